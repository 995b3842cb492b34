// The pickup filters' dialogs on the condition line and the commands that set and clear them.
// Keeps true: a filter changes only here, and every change is followed by a rebuild of the
// view; the dialogs leave the filters untouched when they end on ESC.
#include "pickup/filters.h"

#include <array>
#include <string>
#include <vector>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "core/ledger_page.h"
#include "core/pickers.h"
#include "core/program_state.h"
#include "core/view_builder.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/field_editor.h"
#include "ui/input_front_end.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr int date_from_column = 4, date_to_column = 11, side_column = 19;
constexpr int account_column = 27, description_column = 41, credit_column = 75;
constexpr int account_width = 10, description_width = 30;
constexpr int list_top_row = 4;

// The credit kinds of the list, in its order, with the text the list and the condition line
// show and the name a macro gives the kind by.
struct CreditKind {
  int mask;
  const std::string& (*item)();
  const std::string& (*name)();
};
const std::array<CreditKind, 3> credit_kinds = {{
    {mark_credit_sale, []() -> const std::string& { return "     売 掛     "_sj; },
     []() -> const std::string& { return "売掛"_sj; }},
    {mark_credit_purchase, []() -> const std::string& { return "     買 掛     "_sj; },
     []() -> const std::string& { return "買掛"_sj; }},
    {mark_credit_sale | mark_credit_purchase, []() -> const std::string& { return "     両 方     "_sj; },
     []() -> const std::string& { return "両方"_sj; }},
}};

void show_on_condition_line(int column, const std::string& text) {
  place_cursor(screen_row::filter, column);
  set_text_colour(black, yellow);
  print_text(text);
}

// A date field's text as the editor leaves it, right-aligned digits, made a four-digit MMDD:
// the blanks before fewer digits are the leading zeros of the value.
std::string four_digit_date(const std::string& field) {
  // " 401" becomes "0401". The equal length and the leading zeros are what let ask_date_filter
  // compare two dates as plain strings.
  std::string date = align_right(field, 4);
  for (char& byte : date)
    if (byte == ' ') byte = '0';
  return date;
}

// Edits one date until it holds a value other than 0 or ends on another key than RET and →.
std::string edit_date(int column, std::string& date, std::string_view exit_keys) {
  for (;;) {
    int position = 1, insert_mode = 1;
    const std::string exit =
        edit_number_field(screen_row::filter, column, 4, position, insert_mode, black, yellow, date, exit_keys);
    if (exit == exit_key::esc || exit == exit_key::left) return exit;
    if (leading_number(date) != 0) return exit;
  }
}

// The row under the cursor into data_files.current_row, drawn highlighted; false on an empty view.
bool fetch_cursor_row() {
  // Both numbers are 1-based, hence the less one: page_top 11 and cursor_row 3 give view position
  // 13.
  const int position = ledger_page.page_top + ledger_page.cursor_row - 1;
  if (ledger_view.empty() || position < 1 || position > ledger_view.count()) return false;
  draw_cursor_row();
  return true;
}

// Runs the list window over 1-based items and answers the chosen item, with its exit key.
int pick_from_list(const std::vector<std::string>& items, int item_width, int row_letters,
                   std::string_view exit_keys, int maximum_rows, std::string_view top_text,
                   std::string_view bottom_text, std::string& exit_key) {
  // items[0] is an unused slot, so a vector of three strings is a list of two.
  const int count = static_cast<int>(items.size()) - 1;
  open_list_window(count, list_top_row, 0, item_width, row_letters, exit_keys, 0, maximum_rows);
  const int chosen = run_list_selector(items, std::vector<std::string>(items.size()), exit_key, top_text, bottom_text);
  close_list_window();
  return chosen;
}

// The account pick list of a side, TAB switching the side. Answers the list's exit key and,
// after RET on an item, the chosen line in `line`.
std::string pick_account_line(std::string& line) {
  char side = start_side_io()[0];
  for (;;) {
    const std::string title = "10 科目指定【"_sj + (side == 'I' ? "収入】"_sj : "支出】"_sj);
    const int count = build_account_list(std::string_view(&side, 1), PickListKind::entry);
    std::vector<std::string> items(1);
    for (int i = 1; i <= count && i < static_cast<int>(pick_lists.account_lines.size()); ++i)
      items.push_back(pick_lists.account_lines[static_cast<std::size_t>(i)]);
    const int width = items.size() > 1 ? static_cast<int>(items[1].size()) : 15;
    std::string exit_key;
    const int chosen = pick_from_list(items, width, 1, "zet", 13, title, "01TAB:切替 ESC:戻る "_sj, exit_key);
    if (exit_key == exit_key::tab) {
      side = side == 'I' ? 'O' : 'I';
      continue;
    }
    // RET on a side without accounts picks nothing.
    if (exit_key == exit_key::ret && (chosen < 1 || chosen >= static_cast<int>(items.size()))) return "e";
    if (exit_key == exit_key::ret) line = items[static_cast<std::size_t>(chosen)];
    return exit_key;
  }
}

}  // namespace

void ask_date_filter() {
  PickupFilters& f = state.filters;
  std::string from = f.date_from.empty() ? std::string(4, ' ') : f.date_from;
  std::string to = f.date_to.empty() ? std::string(4, ' ') : f.date_to;
  for (;;) {
    if (edit_date(date_from_column, from, "zer") == exit_key::esc) return;
    const std::string exit = edit_date(date_to_column, to, "zel");
    if (exit == exit_key::esc) return;
    if (exit == exit_key::left) continue;  // back to the from date
    from = four_digit_date(from);
    to = four_digit_date(to);
    if (from > to) {
      show_confirm_box("日付指定ｴﾗｰ."_sj, screen_row::message);
      continue;
    }
    f.date_from = from;
    f.date_to = to;
    build_view(screen_row::message);
    return;
  }
}

void clear_date_filter() {
  PickupFilters& f = state.filters;
  if (f.date_from.empty() && f.date_to.empty()) return;
  f.date_from.clear();
  f.date_to.clear();
  build_view(screen_row::message);
}

void show_month(int month) {
  if (month < 1 || month > 12) return;
  const std::string& from = settings.month_str[static_cast<std::size_t>(month - 1)];
  const std::string& to = settings.month_end[static_cast<std::size_t>(month - 1)];
  PickupFilters& f = state.filters;
  if (f.date_from == from && f.date_to == to) return;
  f.date_from = from;
  f.date_to = to;
  build_view(screen_row::message);
}

void ask_side_filter() {
  const std::string& side = state.filters.side;
  show_on_condition_line(side_column, side.empty() ? std::string(4, ' ') : side == "I" ? "収入"_sj : "支出"_sj);
  const std::vector<std::string> items = {"", "      収 入      "_sj, "      支 出      "_sj};
  std::string exit_key;
  const int chosen = pick_from_list(items, static_cast<int>(items[1].size()), 0, "ze", 12, "10 収支指定"_sj,
                                    "01ESC:戻る "_sj, exit_key);
  if (exit_key == exit_key::esc) return;
  state.filters.side.assign(1, chosen == 2 ? 'O' : 'I');
  build_view(screen_row::message);
}

void clear_side_filter() {
  if (state.filters.side.empty()) return;
  state.filters.side.clear();
  build_view(screen_row::message);
}

void ask_account_filter() {
  std::string field = align_left(state.filters.account, account_width);
  std::string exit;
  for (;;) {
    front_end_on();
    int position = 1, insert_mode = 1;
    exit = edit_text_field(screen_row::filter, account_column, account_width, position, insert_mode, black, yellow,
                           field, "zehou");
    front_end_off();
    if (exit == exit_key::esc) return;
    if ((exit == exit_key::up || exit == exit_key::down) && fetch_cursor_row()) {
      field = align_left(data_files.current_row.kamoku, account_width);
      continue;
    }
    break;
  }
  if (exit == exit_key::help || trim_both(field).empty()) exit = pick_account_line(field);
  if (exit != exit_key::ret) return;
  state.filters.account = trim_both(field);
  build_view(screen_row::message);
}

void clear_account_filter() {
  if (state.filters.account.empty()) return;
  state.filters.account.clear();
  build_view(screen_row::message);
}

void ask_description_filter() {
  std::string field = align_left(state.filters.description, description_width);
  for (;;) {
    front_end_on();
    int position = 1, insert_mode = 1;
    const std::string exit = edit_text_field(screen_row::filter, description_column, description_width, position,
                                             insert_mode, black, yellow, field, "zeou");
    front_end_off();
    if (exit == exit_key::esc) return;
    if ((exit == exit_key::up || exit == exit_key::down) && fetch_cursor_row()) {
      field = align_left(data_files.current_row.tekiyou, description_width);
      continue;
    }
    break;
  }
  state.filters.description = trim_both(field);
  build_view(screen_row::message);
}

void clear_description_filter() {
  if (state.filters.description.empty()) return;
  state.filters.description.clear();
  build_view(screen_row::message);
}

void ask_credit_filter() {
  std::string shown(4, ' ');
  switch (state.filters.credit_mask) {
    case mark_credit_purchase: shown = "買掛"_sj; break;
    case mark_credit_sale: shown = "売掛"_sj; break;
    case mark_credit_purchase | mark_credit_sale: shown = "両方"_sj; break;
    default: break;
  }
  show_on_condition_line(credit_column, shown);
  std::vector<std::string> items(1);
  for (const CreditKind& kind : credit_kinds) items.push_back(kind.item());
  std::string exit_key;
  const int chosen = pick_from_list(items, static_cast<int>(items[1].size()), 0, "ze", 12, "10 掛け指定"_sj,
                                    "01ESC:戻る "_sj, exit_key);
  if (exit_key == exit_key::esc || chosen < 1 || chosen > static_cast<int>(credit_kinds.size())) return;
  state.filters.credit_mask = credit_kinds[static_cast<std::size_t>(chosen - 1)].mask;
  build_view(screen_row::message);
}

int credit_mask_named(std::string_view name) {
  for (const CreditKind& kind : credit_kinds)
    if (name == kind.name()) return kind.mask;
  return 0;
}

void clear_credit_filter() {
  if (state.filters.credit_mask == 0) return;
  state.filters.credit_mask = 0;
  build_view(screen_row::message);
}

void clear_all_filters() {
  if (!any_filter_set(state.filters)) return;
  state.filters = PickupFilters();
  build_full_view(screen_row::message);
}

void filter_like_current_row() {
  if (!fetch_cursor_row()) return;
  const LedgerRow& row = data_files.current_row;
  PickupFilters& f = state.filters;
  f.side = trim_both(row.io);
  f.account = trim_both(row.kamoku);
  f.description = trim_both(row.tekiyou);
  f.credit_mask = row.mark & (mark_credit_sale | mark_credit_purchase);
  build_view(screen_row::message);
}

}  // namespace zumoka
