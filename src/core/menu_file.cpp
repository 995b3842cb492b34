// Reading ZUMOKA.MEN into the six menus. Whatever the file holds, every menu ends up with at
// most 11 items whose labels all have the width of the first, so the menu window can always
// be drawn; a block the file lacks leaves its menu empty (it does not open).
#include "core/menu_file.h"

#include <algorithm>

#include "ui/platform/fatal_end.h"
#include "settings/configuration.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/message_box.h"
#include "ui/screen_rows.h"

namespace zumoka {

MenuTables menu_tables;

namespace {

// A label wider than this could not be framed on the 80-column screen even at column 1.
constexpr int widest_label = 76;

int label_width(const Menu& menu) {
  int width = static_cast<int>(menu.labels[1].size());
  if (width == 0)  // an empty first label would make a window nothing fits in
    for (int i = 1; i <= menu.item_count; ++i) width = std::max(width, static_cast<int>(menu.labels[i].size()));
  return std::min(width, widest_label);
}

}  // namespace

void parse_menu_lines(const std::vector<std::string>& lines, MenuTables& tables) {
  tables = MenuTables{};
  std::size_t next = 0;
  for (int m = 1; m <= menu_count && next < lines.size(); ++m) {
    // The declared count decides how many label and help pairs the block holds, so that a
    // block with too many items still leaves the following blocks in step.
    const std::int64_t declared = configuration_number(lines[next++]);
    if (next >= lines.size()) break;  // no title: the block is incomplete
    Menu& menu = tables.menus[m];
    menu.title = lines[next++];
    for (std::int64_t item = 1; item <= declared && next < lines.size(); ++item) {
      std::string label = lines[next++];
      std::string help = next < lines.size() ? lines[next++] : std::string();
      if (item > menu_item_limit) continue;
      menu.labels[item] = std::move(label);
      menu.helps[item] = std::move(help);
      menu.item_count = static_cast<int>(item);
    }
    const int width = label_width(menu);
    for (int i = 1; i <= menu.item_count; ++i) menu.labels[i] = fit_to_width(menu.labels[i], width);
  }
}

void read_menu_file() {
  std::optional<std::vector<std::string>> lines = read_text_lines("ZUMOKA.MEN");
  if (!lines) {
    show_confirm_box("「ZUMOKA.MEN」がありません."_sj, screen_row::title);
    throw FatalEnd{1};
  }
  parse_menu_lines(*lines, menu_tables);
}

}  // namespace zumoka
