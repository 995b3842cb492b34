// The main loop: waits on the ledger page for a key, looks it up in the binding table and runs
// its command, then redraws the status lines and drops the keys typed meanwhile.
//
// Keeps true: the loop never returns; every key, bound or not, leads back to waiting; held
// ROLL UP / ROLL DOWN keys are served without waiting for whole pages (a page drawing cut short
// by a paging key is followed at once by that key's movement).
#include "app/main_loop.h"

#include <string>
#include <vector>

#include "app/help_pages.h"
#include "app/menu.h"
#include "app/start_up.h"
#include "book/data_files.h"
#include "book/record_store.h"
#include "core/entry.h"
#include "core/ledger_page.h"
#include "core/mark_clearing.h"
#include "core/menu_file.h"
#include "core/renumbering.h"
#include "core/row_marks.h"
#include "macro/macro_runner.h"
#include "pickup/filters.h"
#include "settings/settings.h"
#include "totals/month_windows.h"
#include "ui/date_number.h"
#include "ui/field_editor.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/screen_rows.h"
#include "yearend/statement_screen.h"

namespace zumoka {

namespace {

void roll_up() { roll_page(true); }
void roll_down() { roll_page(false); }

// → : the balance layout and the principal layout take turns.
void toggle_balance_layout() {
  settings.zankin.set(!settings.zankin.on());
  draw_status();
  draw_page();
}

// "L": the totals line shows the sums or hides them behind asterisks.
void toggle_totals_hiding() { settings.io_hide.set(!settings.io_hide.on()); }

// "W": everything written so far goes to disk now. A failure is said, never passed over.
void save_tables() {
  alarm_beep();
  if (!flush_all_tables()) report_data_file_write_failure(screen_row::message);
}

void open_current_menu() { open_menu(menu_tables.current_menu); }

// The keys the loop serves before it looks at GRPH: the movements, the two monthly totals
// windows, "W", → , "C" and "L" keep their meaning with GRPH held. With any other key GRPH
// opens the menu, as GRPH turns such a key into a graphic character that no command is bound to.
bool served_before_grph(std::string_view key) {
  static const std::string* const keys[] = {&key_up,     &key_down,   &key_roll_up, &key_roll_down,
                                            &key_ctrl_k, &key_ctrl_t, &key_right};
  for (const std::string* served : keys)
    if (key == *served) return true;
  return key == "W" || key == "C" || key == "L";
}

constexpr NextStep status = NextStep::redraw_status;
constexpr NextStep flush = NextStep::flush_keys;
constexpr NextStep next_key = NextStep::next_key;

// Same command with and without SHIFT.
KeyBinding both(std::string key, std::string_view name, void (*run)(), NextStep next = status) {
  return KeyBinding{std::move(key), {name, run, next}, {name, run, next}};
}
KeyBinding split(std::string key, KeyAction plain, KeyAction shifted) {
  return KeyBinding{std::move(key), plain, shifted};
}

// Every key of the ledger page. A nullptr command belongs to a part of the program not written
// yet: its key does nothing until the function is filled in here.
const std::vector<KeyBinding>& key_bindings() {
  static const std::vector<KeyBinding> table = {
      split(key_up, {"cursor_up", cursor_up, next_key}, {"previous_month", previous_month, flush}),
      split(key_down, {"cursor_down", cursor_down, next_key}, {"next_month", next_month, flush}),
      split(key_roll_up, {"next_page", roll_up, flush}, {"first_page", first_page, flush}),
      split(key_roll_down, {"previous_page", roll_down, flush}, {"last_page", last_page, flush}),
      both(key_ctrl_k, "show_cursor_row_account_months", show_cursor_row_account_months, flush),
      both(key_ctrl_t, "show_cursor_row_description_months", show_cursor_row_description_months, flush),
      both(key_ctrl_n, "year_end_statement_screen", year_end_statement_screen),
      both("W", "save_tables", save_tables, flush),
      both(key_right, "toggle_balance_layout", toggle_balance_layout),
      both("C", "toggle_selection", toggle_selection),
      both("L", "toggle_totals_hiding", toggle_totals_hiding),
      both(key_esc, "exit_dialog", exit_dialog),
      both(key_ret, "edit_current_row", edit_current_row),
      both(key_ins, "enter_new_rows", enter_new_rows),
      both(key_home_clr, "renumber_rows", renumber_rows),
      both(key_del, "delete_rows", delete_rows),
      both(" ", "toggle_delete_mark", toggle_delete_mark),
      both("B", "toggle_credit_mark", toggle_credit_mark),
      split("M", {"", nullptr, status}, {"clear_all_marks", clear_all_marks, status}),
      both(key_help, "show_help_pages", show_help_pages),
      both(key_shift_function(1), "run_key_macro", [] { run_key_macro(1); }),
      both(key_shift_function(2), "run_key_macro", [] { run_key_macro(2); }),
      both(key_shift_function(3), "run_key_macro", [] { run_key_macro(3); }),
      both(key_shift_function(4), "run_key_macro", [] { run_key_macro(4); }),
      both(key_shift_function(5), "run_key_macro", [] { run_key_macro(5); }),
      both(key_shift_function(6), "run_key_macro", [] { run_key_macro(6); }),
      both(key_shift_function(7), "run_key_macro", [] { run_key_macro(7); }),
      both(key_shift_function(8), "run_key_macro", [] { run_key_macro(8); }),
      both(key_shift_function(9), "run_key_macro", [] { run_key_macro(9); }),
      both(key_shift_function(10), "run_key_macro", [] { run_key_macro(10); }),
      both("1", "show_month", [] { show_month(1); }),  // January: MONTH_01STR .. MONTH_01END
      both("2", "show_month", [] { show_month(2); }),
      both("3", "show_month", [] { show_month(3); }),
      both("4", "show_month", [] { show_month(4); }),
      both("5", "show_month", [] { show_month(5); }),
      both("6", "show_month", [] { show_month(6); }),
      both("7", "show_month", [] { show_month(7); }),
      both("8", "show_month", [] { show_month(8); }),
      both("9", "show_month", [] { show_month(9); }),
      both("0", "show_month", [] { show_month(10); }),  // October
      both("-", "show_month", [] { show_month(11); }),  // November
      both("^", "show_month", [] { show_month(12); }),  // December
      split("H", {"ask_date_filter", ask_date_filter, status}, {"clear_date_filter", clear_date_filter, status}),
      split("S", {"ask_side_filter", ask_side_filter, status}, {"clear_side_filter", clear_side_filter, status}),
      split("K", {"ask_account_filter", ask_account_filter, status},
            {"clear_account_filter", clear_account_filter, status}),
      split("T", {"ask_description_filter", ask_description_filter, status},
            {"clear_description_filter", clear_description_filter, status}),
      split("U", {"ask_credit_filter", ask_credit_filter, status},
            {"clear_credit_filter", clear_credit_filter, status}),
      split("Z", {"filter_like_current_row", filter_like_current_row, status},
            {"clear_all_filters", clear_all_filters, status}),
      split("D", {"mark_all_deleted", mark_all_deleted, status},
            {"unmark_all_deleted", unmark_all_deleted, status}),
      both(key_function(1), "open_menu", [] { open_menu(1); }),
      both(key_function(2), "open_menu", [] { open_menu(2); }),
      both(key_function(3), "open_menu", [] { open_menu(3); }),
      both(key_function(4), "open_menu", [] { open_menu(4); }),
      both(key_function(5), "open_menu", [] { open_menu(5); }),
      both(key_function(6), "open_menu", [] { open_menu(6); }),
      both("/", "open_current_menu", open_current_menu),
  };
  return table;
}

}  // namespace

std::string main_loop_key(std::string_view key) {
  if (key.size() != 1) return std::string(key);
  return kana_key_to_letter(to_upper_ascii(key));
}

const KeyAction* find_key_action(std::string_view key, bool shift) {
  for (const KeyBinding& binding : key_bindings())
    if (binding.key == key) return shift ? &binding.shifted : &binding.plain;
  return nullptr;
}

void run_key_macro(int key_number) {
  if (key_number < 1 || key_number > static_cast<int>(settings.macro.size())) return;
  std::string& file_name = settings.macro[key_number - 1];
  if (trim_both(file_name).empty()) {
    show_confirm_box("そのキーにはマクロが定義されていません."_sj, screen_row::message);
    return;
  }
  // The run hands back the name it used, which the key keeps from now on.
  run_macro_file(file_name);
}

void main_loop() {
  NextStep next = NextStep::redraw_status;
  for (;;) {
    if (next == NextStep::redraw_status) draw_status();
    if (next != NextStep::next_key) flush_keyboard();
    const std::string key = wait_key();
    const bool grph = modifier_held(Modifier::grph);
    const bool shift = modifier_held(Modifier::shift);
    const std::string handled = main_loop_key(key);
    next = NextStep::redraw_status;
    if (grph && !served_before_grph(handled)) {  // GRPH opens the menu last used
      open_current_menu();
      continue;
    }
    const KeyAction* action = find_key_action(handled, shift);
    if (action == nullptr) continue;
    next = action->next;
    if (action->run != nullptr) action->run();
  }
}

}  // namespace zumoka
