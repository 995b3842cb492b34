// The help viewer: two pages, each a text file shown line by line under the title in screens of
// 21 rows, with ↓, ↑ and ESC. The files are read when the viewer opens, so an edited help file
// shows at once; a missing one shows a one-line notice in its place. Keeps true: nothing is
// printed below row 23 but the key line, so the screen never scrolls.
#include "app/help_pages.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ledger_page.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr int first_text_row = 3;
constexpr std::size_t rows_per_screen = screen_row::work - first_text_row + 1;

// One help page: its title and its file.
struct HelpPage {
  const std::string& title;
  std::string_view file_name;
};

const std::array<HelpPage, 2>& help_pages() {
  static const std::array<HelpPage, 2> pages{{
      {"[ﾍﾙﾌﾟ表示 1/2]"_sj, "ZUMOKA.HP1"},
      {"[ﾍﾙﾌﾟ表示 2/2]"_sj, "ZUMOKA.HP2"},
  }};
  return pages;
}

// One screenful of a page: the page's title and up to 21 of its lines.
struct HelpScreen {
  const HelpPage* page;
  std::vector<std::string> lines;
};

// Both pages as screens in turn; each page takes at least one screen. The files are read now,
// so that an edited help file shows at once.
std::vector<HelpScreen> help_screens() {
  std::vector<HelpScreen> screens;
  for (const HelpPage& page : help_pages()) {
    std::optional<std::vector<std::string>> lines = read_text_lines(page.file_name);
    if (!lines) lines = std::vector<std::string>{help_file_missing_notice(std::string(page.file_name))};
    std::size_t at = 0;
    do {
      const std::size_t end = std::min(lines->size(), at + rows_per_screen);
      screens.push_back({&page, std::vector<std::string>(lines->begin() + static_cast<std::ptrdiff_t>(at),
                                                         lines->begin() + static_cast<std::ptrdiff_t>(end))});
      at = end;
    } while (at < lines->size());
  }
  return screens;
}

// The key line names the keys that lead somewhere from this screen.
const std::string& key_line(bool has_previous, bool has_next) {
  static const std::string& next_only = "11[↓]次頁 [ESC]終了"_sj;
  static const std::string& previous_only = "11[↑]前頁 [ESC]終了"_sj;
  static const std::string& both = "11[↑]前頁 [↓]次頁 [ESC]終了"_sj;
  if (has_previous && has_next) return both;
  return has_next ? next_only : previous_only;
}

void print_screen(const HelpScreen& screen, bool has_previous, bool has_next) {
  show_title(screen.page->title);
  set_reverse(false);
  set_text_colour(white, black);
  show_cursor(false);
  int row = first_text_row;
  for (const std::string& line : screen.lines) {
    place_cursor(row++, 1);
    print_text(fit_to_width(line, screen_columns));
  }
  show_message_line(key_line(has_previous, has_next), screen_row::message, white, palette[1]);
}

}  // namespace

std::string help_file_missing_notice(const std::string& file_name) {
  return "ﾍﾙﾌﾟﾌｧｲﾙ「"_sj + file_name + "」がありません."_sj;
}

void show_help_pages() {
  const std::vector<HelpScreen> screens = help_screens();
  std::size_t shown = 0;
  for (bool leave = false; !leave;) {
    const bool has_previous = shown > 0, has_next = shown + 1 < screens.size();
    print_screen(screens[shown], has_previous, has_next);
    for (;;) {
      const std::string key = wait_key();
      if (key == key_esc) {
        leave = true;
        break;
      }
      if (key == key_down && has_next) {
        ++shown;
        break;
      }
      if (key == key_up && has_previous) {
        --shown;
        break;
      }
    }
  }
  clear_rows(1, screen_row::message);
  draw_page();
}

}  // namespace zumoka
