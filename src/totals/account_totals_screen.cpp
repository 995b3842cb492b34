// The account totals screen: the list of one side's accounts with their totals, its heads,
// the exit keys of the list and the registration, rename and deletion of accounts.
//
// Keeps true: the list always shows the figures of the mode in force (it is loaded again on
// every return from a change of side, mode, order or account); a line's first 10 bytes are its
// account's name; an account is deleted only while its principal total is 0, and its
// descriptions go with it in the same operation; a rename reaches only the rows of the side.
#include "totals/account_totals_screen.h"

#include <array>
#include <cstdint>
#include <string>

#include "book/cached_totals.h"
#include "book/data_files.h"
#include "book/data_model.h"
#include "book/learning.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/maintenance.h"
#include "core/pickers.h"
#include "settings/settings.h"
#include "totals/account_comparison.h"
#include "totals/month_windows.h"
#include "totals/totals_list_window.h"
#include "totals/totals_order.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/field_editor.h"
#include "ui/input_front_end.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/clock.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr int list_top = 5, list_left = 2, list_rows = 15;
constexpr std::string_view list_exit_keys = "zeidrlts1234";
constexpr int name_width = 10;
constexpr int amount_field_start = 24, amount_field_width = 11;  // JGOUKEI in the year form
constexpr int editor_row = 10, editor_column = 40, editor_box_width = 20;
constexpr int months_top = 7, months_left = 21;

// What lives while the screen runs.
struct AccountsScreen {
  std::string side;  // "I" or "O"
  int month = 0;     // 0: year totals; 1-12: that month's
  std::vector<std::string> items;  // the list lines, 1-based
  bool empty = false;              // the side has no account: items[1] is the notice line
};

// The label of the order last shown, for a KAMOKU_BIG that is none of the four.
std::string shown_order_label;

// What the screen does after a key of the list.
enum class Next {
  same_list,  // back to the heads and the same window
  reload,     // the window closed: load the list again in the mode in force
  leave,
};

std::string side_label(std::string_view side) { return side == "O" ? "【支出】"_sj : "【収入】"_sj; }

// The account (side, name) made current on "Normal"; a missing one ends the program, as the
// name comes from the list the table has just given.
AccountRecord find_listed_account(std::string_view side, std::string_view name) {
  const std::optional<AccountRecord> account = find_account(side, name);
  if (!account) end_on_search_failure();
  return *account;
}

std::string selected_name(const AccountsScreen& s, int item) {
  return s.items[static_cast<std::size_t>(item)].substr(0, name_width);
}

// --- heads ---

void draw_heads(const AccountsScreen& s) {
  if (s.month == 0)
    show_message_line("10 [通常表示ﾓｰﾄﾞ] F2:月別表示ﾓｰﾄﾞ移行"_sj, 3, 7, palette[1]);
  else
    show_message_line("10 [月別表示ﾓｰﾄﾞ] F2:通常表示ﾓｰﾄﾞ移行 F3:前月 F4:次月"_sj, 3, 7, palette[1]);
  show_message_line("11↑↓:移動 →:月別集計 TAB:収支切替 SPC:並順切替 F1:表示切替"_sj, screen_row::work, 7, palette[1]);
  show_message_line("11INS:登録 RET:修正 DEL:削除"_sj, screen_row::message, 7, palette[1]);
}

std::string order_label() {
  shown_order_label = totals_order_label(settings.kamoku_big.value(), shown_order_label);
  return shown_order_label;
}

std::string list_footer(const AccountsScreen& s) {
  if (s.month == 0) return "01ESC:戻る "_sj;
  return "01" + zero_pad(s.month, 2) + "月度 ESC:戻る "_sj;
}

// --- account changes ---

// The name typed in the boxed editor: ESC gives "", a blank name is asked again, and so is
// one that `refused` turns away.
template <typename Refused>
std::string ask_account_name(std::string name, const std::string& title, Refused refused) {
  for (;;) {
    int position = 1;
    front_end_on();
    const std::string key =
        edit_field_in_box(editor_row, editor_column, editor_box_width, name_width, position, name, title, "ESC:戻る"_sj);
    front_end_off();
    if (key == exit_key::esc) return "";
    name = fit_to_width(name, name_width);
    if (!all_blanks(name) && !refused(name)) return name;
  }
}

Next register_new_account(AccountsScreen& s) {
  if (free_account_code() == 0) {
    show_confirm_box("これ以上登録できません."_sj, screen_row::message);
    return Next::same_list;
  }
  clear_rows(screen_row::message, screen_row::message);
  const std::string name =
      ask_account_name(std::string(name_width, ' '), "科目登録"_sj, [](const std::string&) { return false; });
  if (name.empty()) return Next::same_list;
  if (register_account(s.side, name) == AccountRegistration::name_taken) {
    show_confirm_box("登録済みの科目です."_sj, screen_row::message);
    return Next::same_list;
  }
  learn_account(s.side, name);
  account_totals(s.side, name);
  return Next::reload;
}

Next rename_account(AccountsScreen& s, int item) {
  if (s.empty) return Next::same_list;
  const std::string old_name = selected_name(s, item);
  find_listed_account(s.side, old_name);
  const std::string new_name =
      ask_account_name(old_name, "科目修正"_sj, [&old_name](const std::string& name) { return name == old_name; });
  if (new_name.empty()) {
    clear_rows(screen_row::work, screen_row::work);
    return Next::same_list;
  }
  // A name the side already has would make two accounts of one name: the rows of both would
  // be counted under each of them, and only the first could be found again.
  if (find_account(s.side, new_name)) {
    show_confirm_box("登録済みの科目です."_sj, screen_row::message);
    return Next::same_list;
  }
  bool written = true;
  {
    // The ledger rows and the account record change together or not at all.
    StoreScope scope;
    rename_account_in_ledger(s.side, old_name, new_name);
    AccountRecord account = find_listed_account(s.side, old_name);
    account.kname = new_name;
    written = update(data_files.account_table, to_record(account));
    written = scope.commit() && written;
  }
  if (!written) {
    report_data_file_write_failure(screen_row::message);
    return Next::reload;
  }
  learn_account(s.side, new_name);
  return Next::reload;
}

Next delete_account(AccountsScreen& s, int item) {
  if (s.empty) return Next::same_list;
  const std::string name = selected_name(s, item);
  const AccountRecord account = find_listed_account(s.side, name);
  if (account.mgoukei != 0) {
    show_confirm_box("入力済みの科目は削除できません."_sj, screen_row::message);
    return Next::same_list;
  }
  if (ask_yes_no("【"_sj + name + "】削除してもいいですか."_sj, screen_row::message) != Answer::yes)
    return Next::same_list;
  bool written = true;
  {
    // The account and its descriptions go together or not at all.
    StoreScope scope;
    find_listed_account(s.side, name);
    written = delete_current(data_files.account_table);
    if (written) delete_descriptions_of_account(account.cd);
    written = scope.commit() && written;
  }
  if (!written) report_data_file_write_failure(screen_row::message);
  return Next::reload;
}

// --- the keys of the list ---

int month_before(int month) { return month == 1 ? 12 : month - 1; }
int month_after(int month) { return month == 12 ? 1 : month + 1; }

const std::array<TotalsListKey<AccountsScreen, Next>, 11> list_keys{{
    {"s",
     [](AccountsScreen& s, int) {
       settings.kamoku_big.set(next_totals_order(settings.kamoku_big.value()));
       s.month = 0;
       return Next::reload;
     }},
    {"2",
     [](AccountsScreen& s, int) {
       s.month = s.month != 0 ? 0 : current_date_time().month;
       return Next::reload;
     }},
    {"3",
     [](AccountsScreen& s, int) {
       if (s.month == 0) return Next::same_list;
       s.month = month_before(s.month);
       return Next::reload;
     }},
    {"4",
     [](AccountsScreen& s, int) {
       if (s.month == 0) return Next::same_list;
       s.month = month_after(s.month);
       return Next::reload;
     }},
    {"1",
     [](AccountsScreen& s, int) {
       show_account_comparison(s.side, s.items, s.empty ? 0 : static_cast<int>(s.items.size()) - 1);
       return Next::same_list;
     }},
    {"e", [](AccountsScreen&, int) { return Next::leave; }},
    {"t",
     [](AccountsScreen& s, int) {
       s.side = other_side(s.side);
       return Next::reload;
     }},
    {"i", [](AccountsScreen& s, int) { return register_new_account(s); }},
    {"z", rename_account},
    {"d", delete_account},
    {"r",
     [](AccountsScreen& s, int item) {
       if (!s.empty) show_account_months(s.side, selected_name(s, item), months_top, months_left);
       return Next::same_list;
     }},
}};

// One window of the list: heads and selector until a key asks for another list or ESC.
Next run_list_window(AccountsScreen& s) {
  return run_totals_list_window<AccountsScreen, Next>(
      s, s.items, {list_top, list_left, list_rows, list_exit_keys}, list_keys, [&s] { draw_heads(s); },
      [&s] { return "10 科目選択"_sj + side_label(s.side) + " " + order_label(); }, [&s] { return list_footer(s); });
}

}  // namespace

std::vector<std::string> load_account_totals_list(std::string_view side, int month) {
  if (month == 0)
    build_account_list(side, PickListKind::year_totals);
  else
    build_account_list(side, PickListKind::month_totals, month);
  const int n = pick_lists.account_count;
  if (n == 0) return {"", "登録科目なし"_sj + std::string(27, ' ')};
  // The pick list itself is sorted, so that its lines and codes stay in the order shown.
  if (month == 0 && settings.kamoku_big.value() == TotalsOrder::kana)
    sort_account_list();
  else if (month == 0)
    sort_by_amount_field(pick_lists.account_lines, pick_lists.account_codes, n, amount_field_start, amount_field_width,
                         settings.kamoku_big.value());
  return std::vector<std::string>(pick_lists.account_lines.begin(), pick_lists.account_lines.begin() + n + 1);
}

void account_totals_screen() {
  if (data_files.account_table == nullptr) return;
  show_title("[科目別集計/ﾒﾝﾃﾅﾝｽ]"_sj);
  AccountsScreen s;
  s.side = start_side_io();
  show_wait_box("集計中"_sj, screen_row::message);
  recompute_account_totals();
  clear_rows(screen_row::message, screen_row::message);
  for (;;) {
    s.items = load_account_totals_list(s.side, s.month);
    s.empty = pick_lists.account_count == 0;
    if (run_list_window(s) == Next::leave) break;
  }
  clear_rows(1, screen_row::message);
  draw_page();
}

}  // namespace zumoka
