// The pull-down menus: the open menu's title marked in the menu bar, its items in a list window
// under the title with row letters and the item's help on line 24, and the command table.
//
// Keeps true: every window opened here is closed before the menu moves on or returns, lines 23
// and 24 are blank and the normal menu bar is back when a command runs or the menu closes.
#include "app/menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "core/entry.h"
#include "core/ledger_page.h"
#include "core/maintenance.h"
#include "core/mark_clearing.h"
#include "core/menu_file.h"
#include "core/renumbering.h"
#include "core/row_marks.h"
#include "deduct/deduction_screen.h"
#include "deduct/withdrawal_insert.h"
#include "deduct/withdrawal_screen.h"
#include "files/file_switching.h"
#include "files/row_exchange.h"
#include "macro/macro_runner.h"
#include "pickup/filters.h"
#include "print/printing.h"
#include "setup/settings_screens.h"
#include "statement/statement_review.h"
#include "totals/account_totals_screen.h"
#include "totals/description_totals_screen.h"
#include "totals/monthly_totals.h"
#include "ui/exit_keys.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"
#include "yearend/statement_screen.h"

namespace zumoka {

namespace {

constexpr int menu_window_top = 4;
constexpr int menu_window_rows = 12;
constexpr std::string_view menu_exit_keys = "123456zelr";

// Items whose command belongs to a part of the program not written yet carry nullptr: adding
// the command is filling in its function here.
const MenuCommand menu_commands[] = {
    {1, 1, "enter_new_rows", enter_new_rows},
    {1, 2, "edit_current_row", edit_current_row},
    {1, 3, "delete_rows", delete_rows},
    {1, 4, "renumber_rows", renumber_rows},
    {1, 5, "exit_dialog", exit_dialog},
    {2, 1, "show_monthly_totals", show_monthly_totals},
    {2, 2, "account_totals_screen", account_totals_screen},
    {2, 3, "description_totals_screen", description_totals_screen},
    {2, 4, "year_end_statement_screen", year_end_statement_screen},
    {3, 1, "print_view", print_view},
    {3, 2, "print_all_accounts", print_all_accounts},
    {4, 1, "ask_date_filter", ask_date_filter},
    {4, 2, "ask_side_filter", ask_side_filter},
    {4, 3, "ask_account_filter", ask_account_filter},
    {4, 4, "ask_description_filter", ask_description_filter},
    {4, 5, "ask_credit_filter", ask_credit_filter},
    {4, 6, "clear_date_filter", clear_date_filter},
    {4, 7, "clear_side_filter", clear_side_filter},
    {4, 8, "clear_account_filter", clear_account_filter},
    {4, 9, "clear_description_filter", clear_description_filter},
    {4, 10, "clear_credit_filter", clear_credit_filter},
    {4, 11, "clear_all_filters", clear_all_filters},
    {5, 1, "mark_clearing_dialog", mark_clearing_dialog},
    {5, 2, "insert_due_withdrawals", insert_due_withdrawals_from_menu},
    {5, 3, "register_descriptions_of_view", register_descriptions_of_view},
    {5, 4, "run_macro_file_dialog", run_macro_file_dialog},
    {5, 5, "import_rows", import_rows},
    {5, 6, "export_rows_csv", export_rows_csv},
    {5, 7, "export_rows_k3", export_rows_k3},
    {5, 8, "export_shown_form", export_shown_form},
    {5, 9, "import_statement", import_statement},
    {6, 1, "switch_ledger_file", switch_ledger_file},
    {6, 2, "switch_account_file", switch_account_file},
    {6, 3, "switch_description_file", switch_description_file},
    {6, 4, "deduction_items_screen", deduction_items_screen},
    {6, 5, "withdrawal_data_maintenance", withdrawal_screen},
    {6, 6, "settings_menu", settings_menu},
};

bool menu_opens(int menu) {
  return menu >= 1 && menu <= menu_count && menu_tables.menus[menu].item_count > 0;
}

// The nearest menu in `direction` (+1 or -1) that opens, wrapping from 6 to 1 and back;
// `menu` itself when no other one opens.
int neighbour_menu(int menu, int direction) {
  int candidate = menu;
  for (int step = 0; step < menu_count; ++step) {
    candidate = (candidate - 1 + direction + menu_count) % menu_count + 1;
    if (menu_opens(candidate)) return candidate;
  }
  return menu;
}

// Runs one opening of `menu`: returns the exit key and leaves the chosen item in last_item.
std::string run_menu_window(int menu) {
  Menu& m = menu_tables.menus[menu];
  const int count = std::min(m.item_count, menu_item_limit);
  const int title_column = draw_menu_bar(menu);
  show_message_line("11[ ﾛﾛﾛﾛ Menu Help ﾛﾛﾛﾛ ]"_sj, screen_row::work, white, black);

  // The window hangs from the title; near the right edge it moves left so that it stays on
  // the screen (two columns of row letters and two of frame around the labels).
  const int width = std::clamp(static_cast<int>(m.labels[1].size()), 0, screen_columns - 4);
  const int left = std::clamp(title_column, 1, screen_columns - (width + 3));
  open_list_window(count, menu_window_top, left, width, 1, menu_exit_keys, screen_row::message, menu_window_rows);
  ListWindow& window = current_list_window();
  const int item = std::clamp(m.last_item, 1, count);
  if (item > window.visible) {
    window.first_shown = item - window.visible + 1;
    window.cursor_row = window.visible;
  } else {
    window.first_shown = 1;
    window.cursor_row = item;
  }

  const std::vector<std::string> labels(m.labels.begin(), m.labels.begin() + count + 1);
  const std::vector<std::string> helps(m.helps.begin(), m.helps.begin() + count + 1);
  std::string exit_key;
  const int chosen = run_list_selector(labels, helps, exit_key, "10 [" + m.title + "]", "01ESC:ｸﾛｰｽﾞ "_sj);
  close_list_window();

  m.last_item = std::clamp(chosen, 1, count);
  clear_rows(screen_row::work, screen_row::message);
  draw_menu_bar();
  return exit_key;
}

}  // namespace

const MenuCommand* find_menu_command(int menu, int item) {
  for (const MenuCommand& command : menu_commands)
    if (command.menu == menu && command.item == item) return &command;
  return nullptr;
}

void open_menu(int menu) {
  if (!menu_opens(menu)) return;
  for (;;) {
    const std::string exit_key = run_menu_window(menu);
    if (exit_key.size() == 1 && exit_key[0] >= '1' && exit_key[0] <= '6') {
      const int target = exit_key[0] - '0';
      if (menu_opens(target)) menu = target;  // a menu without items stays shut
      continue;
    }
    if (exit_key == exit_key::left) {
      menu = neighbour_menu(menu, -1);
      continue;
    }
    if (exit_key == exit_key::right) {
      menu = neighbour_menu(menu, +1);
      continue;
    }
    menu_tables.current_menu = menu;
    if (exit_key == exit_key::ret) {
      const MenuCommand* command = find_menu_command(menu, menu_tables.menus[menu].last_item);
      if (command != nullptr && command->run != nullptr) command->run();
    }
    return;
  }
}

}  // namespace zumoka
