// Console demo: draws every kind of cell at a known column on the real terminal, then waits for
// a key. The terminal tests read the screen back through tmux.
//
// Layout (row, column): 3,1 漢字 · 3,6 ｶﾅ · 3,9 ↑ · 3,11 → · 3,13 X · 3,15 graphic 135 ·
// 3,16 graphic 150 · 3,17 END; rows 6-8, columns 10-19 in reverse video with REV at 7,13;
// row 25 the prompt. The key ends it: "a" aborts, "t" throws past main, any other key ends
// normally and prints "console demo ended" on the restored terminal.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/keyboard.h"
#include "ui/platform/terminal.h"

namespace {

using namespace zumoka;

void print_at(int row, int column, const std::string& text) {
  place_cursor(row, column);
  print_text(text);
}

void draw_demo() {
  set_text_colour(white, black);
  print_at(1, 1, "ZUMOKA console demo");
  print_at(3, 1, "漢字"_sj);
  print_at(3, 6, "ｶﾅ"_sj);
  print_at(3, 9, "↑"_sj);
  print_at(3, 11, "→"_sj);
  print_at(3, 13, "X");
  place_cursor(3, 15);
  print_graphic(135);
  print_graphic(150);
  print_text("END");
  print_at(7, 13, "REV");
  set_rect_attribute(6, 10, 8, 19, yellow, black, true);
  fill_graphics_rect(0, 16 * 9, 639, 16 * 9 + 15, green);
  print_at(10, 1, "band");
  print_at(25, 1, "Press any key");
  place_cursor(25, 15);
  show_cursor(true);
}

}  // namespace

int main() {
  std::string key;
  {
    zumoka::TerminalSession session;
    draw_demo();
    key = zumoka::wait_key();
    if (key == "a") std::abort();
    if (key == "t") throw std::runtime_error("demo: uncaught");
  }
  std::printf("console demo ended\n");
  return 0;
}
