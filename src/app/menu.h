// The six pull-down menus of the ledger page: opening one under its title in the menu bar,
// moving between menus, and running the command of the chosen item.
//
// The texts come from menu_tables (read from ZUMOKA.MEN). A menu whose item_count is 0 does not
// open. Each menu remembers the item last under its cursor (also after ESC); the menu left by
// RET or ESC becomes current_menu, which "/" and GRPH open.
#pragma once

#include <string_view>

namespace zumoka {

// Opens menu `menu` (1-6) and runs it: ← / → and f.1-f.6 or "1"-"6" move to another menu, ESC
// closes, RET or a row letter runs the item's command. Returns when the menu is closed and
// the command (if any) has run; the caller then redraws the status lines.
void open_menu(int menu);

// The command behind a menu item. `run` is nullptr for a command that is not in this program
// yet: choosing that item then does nothing.
struct MenuCommand {
  int menu;
  int item;
  std::string_view name;  // the command's name, for the reader and for tests
  void (*run)();
};
// nullptr when the menu has no such item in its command table.
const MenuCommand* find_menu_command(int menu, int item);

}  // namespace zumoka
