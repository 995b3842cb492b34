// The six pull-down menus read from ZUMOKA.MEN: titles, item labels and help texts, the item
// last chosen in each menu and the current menu.
//
// The file holds six blocks: an item count (1-11), the title, then a label and a help text (a
// coded text) per item. A damaged file never fails: the declared count says how many label and
// help pairs a block holds (so later blocks stay in step), the first 11 are kept, a count below 1
// or a block the file lacks leaves that menu empty (item_count 0, it does not open), and every
// label is padded or cut to the first label's width (at most 76) without splitting a character.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

inline constexpr int menu_count = 6;
inline constexpr int menu_item_limit = 11;

struct Menu {
  std::string title;
  int item_count = 0;  // 0: the block was missing, the menu does not open
  std::array<std::string, menu_item_limit + 1> labels{};  // 1-based
  std::array<std::string, menu_item_limit + 1> helps{};   // 1-based, coded texts
  int last_item = 1;
};

struct MenuTables {
  std::array<Menu, menu_count + 1> menus{};  // 1-based
  int current_menu = 1;
};

extern MenuTables menu_tables;

// Outcome of reading the menu file.
enum class MenuFileStatus { ok, missing };
// Parses the lines of a menu file into `tables`, which start afresh (last items 1, menu 1).
void parse_menu_lines(const std::vector<std::string>& lines, MenuTables& tables);
// Reads ZUMOKA.MEN of the current directory into menu_tables; when it is missing shows
// "「ZUMOKA.MEN」がありません." on line 25 and ends the program (FatalEnd).
void read_menu_file();

}  // namespace zumoka
