// The help viewer: two pages, each a text file printed line by line under the title, with ↓,
// ↑ and ESC. The files are read when their page is shown, so an edited help file shows at
// once; a missing one shows a one-line notice in its place.
#include "deduct/help_pages.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ledger_page.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/message_box.h"

namespace zumoka {

namespace {

// One page: its title, its file, its key line and the key that turns to the other page (ESC
// leaves either page).
struct HelpPage {
  const std::string& title;
  std::string_view file_name;
  const std::string& key_line;
  const std::string& other_page_key;
};

const std::array<HelpPage, 2>& help_pages() {
  static const std::array<HelpPage, 2> pages{{
      {"[ﾍﾙﾌﾟ表示 1/2]"_sj, "ZUMOKA.HP1", "11[↓]次頁 [ESC]終了"_sj, key_down},
      {"[ﾍﾙﾌﾟ表示 2/2]"_sj, "ZUMOKA.HP2", "11[↑]前頁 [ESC]終了"_sj, key_up},
  }};
  return pages;
}

void print_page(const HelpPage& page) {
  show_title(page.title);
  set_reverse(false);
  set_text_colour(white, black);
  place_cursor(3, 1);
  show_cursor(false);
  const std::optional<std::vector<std::string>> lines = read_text_lines(page.file_name);
  if (!lines) {
    print_line(help_file_missing_notice(std::string(page.file_name)));
  } else {
    for (const std::string& line : *lines) print_line(line);
  }
  show_message_line(page.key_line, 24, white, palette[1]);
}

// Waits for the key to the other page or ESC; true for the other page.
bool wait_for_page_key(const HelpPage& page) {
  for (;;) {
    const std::string key = wait_key();
    if (key == key_esc) return false;
    if (key == page.other_page_key) return true;
  }
}

}  // namespace

std::string help_file_missing_notice(const std::string& file_name) {
  return "ﾍﾙﾌﾟﾌｧｲﾙ「"_sj + file_name + "」がありません."_sj;
}

void show_help_pages() {
  std::size_t shown = 0;
  for (;;) {
    const HelpPage& page = help_pages()[shown];
    print_page(page);
    if (!wait_for_page_key(page)) break;
    shown = 1 - shown;
  }
  clear_rows(1, 24);
  draw_page();
}

}  // namespace zumoka
