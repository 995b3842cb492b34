// The account and description pick lists and the two pickers of entry.
//
// Keeps true: account_lines / account_codes hold account_count lines of one side and
// description_lines / description_numbers hold description_count lines of one account, both
// in learning order or, once sorted, in the store's text collation; a picked description's
// amount and rate are the record's own values, whatever the line can show of them.
#include "core/pickers.h"

#include <algorithm>
#include <array>
#include <vector>

#include "book/data_files.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

PickLists pick_lists;

namespace {

constexpr int account_list_capacity = 99;
constexpr int description_list_capacity = descriptions_per_account;
constexpr int picker_top_row = 4;
constexpr int picker_rows = 13;

// The registered amount and rate behind each description line, moved along when the list is
// sorted, so that a picked description gives them exactly (a line shows no minus sign).
struct RegisteredValues {
  std::int32_t amount = 0;
  std::int32_t rate = 0;
};
std::vector<RegisteredValues> description_values(description_list_capacity + 1);

// A month number held to 1..12, so that a stray month never reads outside the groups.
std::size_t month_slot(int month) { return static_cast<std::size_t>(std::clamp(month, 1, 12) - 1); }

std::string account_line(const AccountRecord& account, PickListKind kind, int month) {
  if (kind == PickListKind::year_totals)
    return account.kname + " " + fit_amount(account.mgoukei, 10, 1) + " " + fit_amount(account.jgoukei, 10, 1) +
           " " + fit_amount(account.kensuu, 5, 0) + "件"_sj;
  if (kind == PickListKind::month_totals) {
    const std::size_t m = month_slot(month);
    return account.kname + " " + fit_amount(account.tmgoukei[m], 10, 1) + " " +
           fit_amount(account.tjgoukei[m], 10, 1) + " " + fit_amount(account.tkensuu[m], 5, 0) + "件"_sj;
  }
  return account.kname + std::string(5, ' ');
}

std::string description_line(const DescriptionRecord& description, PickListKind kind) {
  if (kind == PickListKind::year_totals)
    return description.tname + " " + fit_amount(description.mgoukei, 10, 1) + " " +
           fit_amount(description.jgoukei, 10, 1) + " " + fit_amount(description.kensuu, 5, 0) + "件"_sj;
  return description.tname + " " + fit_amount(description.kingaku, 10, 0) + " " +
         align_right(std::to_string(description.wariai), 2) + "割"_sj;
}

// The 1-based lines as the list window takes them.
template <std::size_t N>
std::vector<std::string> window_items(const std::array<std::string, N>& lines, int count) {
  std::vector<std::string> items(static_cast<std::size_t>(count) + 1);
  for (int k = 1; k <= count; ++k) items[static_cast<std::size_t>(k)] = lines[static_cast<std::size_t>(k)];
  return items;
}

int first_line_width(const std::string& line) { return static_cast<int>(line.size()); }

const std::string& order_name(const PickOrderSetting& order) {
  return order.value() == PickOrder::kana ? "５０音順"_sj : "指定なし"_sj;
}

// A count as the system prints a number: a leading blank where a minus would stand.
std::string number_with_sign_blank(int n) { return (n < 0 ? "" : " ") + std::to_string(n); }

// The account list of the side, sorted for "50J"; an empty side gives way to the other.
void load_accounts_for_picker(std::string& side) {
  if (build_account_list(side, PickListKind::entry) == 0) {
    side = other_side(side);
    build_account_list(side, PickListKind::entry);
  }
  if (settings.kamoku_sel.value() == PickOrder::kana) sort_account_list();
}

void load_descriptions_for_picker(std::string_view side, std::int32_t account_code) {
  build_description_list(side, account_code, PickListKind::entry);
  if (settings.tekiyou_sel.value() == PickOrder::kana) sort_description_list();
}

}  // namespace

void switch_pick_order(PickOrderSetting& order) {
  order.set(order.value() == PickOrder::learning ? PickOrder::kana : PickOrder::learning);
}

int build_account_list(std::string_view side, PickListKind kind, int month) {
  PickLists& s = pick_lists;
  s.account_count = 0;
  if (data_files.account_table == nullptr) return 0;
  set_index(data_files.account_table, "LEARN");
  AccountRecord account;
  for (move_first(data_files.account_table); !end_of_table(data_files.account_table) && s.account_count < account_list_capacity;
       move_next(data_files.account_table)) {
    retrieve_row(data_files.account_table, account);
    if (account.io != side) continue;
    ++s.account_count;
    s.account_lines[static_cast<std::size_t>(s.account_count)] = account_line(account, kind, month);
    s.account_codes[static_cast<std::size_t>(s.account_count)] = account.cd;
  }
  return s.account_count;
}

int build_description_list(std::string_view side, std::int32_t account_code, PickListKind kind) {
  PickLists& s = pick_lists;
  s.description_count = 0;
  if (data_files.description_table == nullptr) return 0;
  set_index(data_files.description_table, "LEARN");
  DescriptionRecord description;
  for (move_first(data_files.description_table);
       !end_of_table(data_files.description_table) && s.description_count < description_list_capacity;
       move_next(data_files.description_table)) {
    retrieve_row(data_files.description_table, description);
    if (description.io != side || description.kcd != account_code) continue;
    const auto k = static_cast<std::size_t>(++s.description_count);
    s.description_lines[k] = description_line(description, kind);
    s.description_numbers[k] = description.ln;
    description_values[k] = {description.kingaku, description.wariai};
  }
  return s.description_count;
}

void sort_account_list() {
  const int n = pick_lists.account_count;
  std::vector<std::string> lines = window_items(pick_lists.account_lines, n);
  std::vector<std::int32_t> codes(pick_lists.account_codes.begin(), pick_lists.account_codes.begin() + n + 1);
  sort_names_collated(lines, codes, n);
  for (int k = 1; k <= n; ++k) {
    pick_lists.account_lines[static_cast<std::size_t>(k)] = std::move(lines[static_cast<std::size_t>(k)]);
    pick_lists.account_codes[static_cast<std::size_t>(k)] = codes[static_cast<std::size_t>(k)];
  }
}

void sort_description_list() {
  // The lines are sorted with their positions, and the numbers and values follow the positions.
  const int n = pick_lists.description_count;
  std::vector<std::string> lines = window_items(pick_lists.description_lines, n);
  std::vector<std::int32_t> positions(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) positions[static_cast<std::size_t>(k)] = k;
  sort_names_collated(lines, positions, n);
  const auto numbers = pick_lists.description_numbers;
  const std::vector<RegisteredValues> values = description_values;
  for (int k = 1; k <= n; ++k) {
    const auto from = static_cast<std::size_t>(positions[static_cast<std::size_t>(k)]);
    pick_lists.description_lines[static_cast<std::size_t>(k)] = std::move(lines[static_cast<std::size_t>(k)]);
    pick_lists.description_numbers[static_cast<std::size_t>(k)] = numbers[from];
    description_values[static_cast<std::size_t>(k)] = values[from];
  }
}

std::string pick_account(std::string& side, std::string_view account_text, int& chosen) {
  for (;;) {
    place_cursor(screen_row::message, 13);
    set_text_colour(black, palette[6]);
    print_text(align_left(account_text, 10));

    load_accounts_for_picker(side);
    const int count = pick_lists.account_count;
    if (count == 0) return "e";  // no account on either side: nothing to offer
    const std::vector<std::string> items = window_items(pick_lists.account_lines, count);
    open_list_window(count, picker_top_row, 0, first_line_width(items[1]), 1, "zerlts", 0,
                     picker_rows);
    // The account already in the field is shown first, with the cursor on it.
    const std::string wanted = trim_both(account_text);
    for (int k = 1; k <= count && !wanted.empty(); ++k) {
      if (trim_both(items[static_cast<std::size_t>(k)].substr(0, 10)) == wanted) {
        current_list_window().first_shown = k;
        current_list_window().cursor_row = 1;
        break;
      }
    }
    show_message_line("11TAB:収支切替 SPC:並順切替 ESC:戻る"_sj, screen_row::title, white, palette[1]);
    std::string exit_key;
    const int item = run_list_selector(items, {}, exit_key,
                                       "10 科目選択【"_sj + (side == "O" ? "支出】"_sj : "収入】"_sj),
                                       "11並順:"_sj + order_name(settings.kamoku_sel));
    clear_rows(screen_row::title, screen_row::title);
    draw_status();
    close_list_window();

    if (exit_key == exit_key::space) {
      switch_pick_order(settings.kamoku_sel);
      continue;
    }
    if (exit_key == exit_key::tab) {
      side = other_side(side);
      continue;
    }
    chosen = item;
    return exit_key;
  }
}

std::string pick_description(std::string_view side, std::int32_t account_code, std::string_view account_text,
                             PickedDescription& picked, std::string_view description_text) {
  place_cursor(screen_row::message, 24);
  set_text_colour(black, palette[6]);
  print_text(align_left(description_text, 30));

  load_descriptions_for_picker(side, account_code);
  for (;;) {
    const int count = pick_lists.description_count;
    if (count == 0) return "e";  // nothing registered: nothing to offer
    const std::vector<std::string> items = window_items(pick_lists.description_lines, count);
    open_list_window(count, picker_top_row, 0, first_line_width(items[1]), 1, "zelrs", 0,
                     picker_rows);
    std::string exit_key;
    const std::string top = "10 摘要選択"_sj + "【"_sj + align_left(account_text, 10) + "】 "_sj + "並順:"_sj +
                            order_name(settings.tekiyou_sel) + " " + " " + number_with_sign_blank(count) + "件"_sj;
    const int item = run_list_selector(items, {}, exit_key, top, "01SPC:並順切替 ESC:戻る "_sj);
    close_list_window();

    if (exit_key == exit_key::space) {
      switch_pick_order(settings.tekiyou_sel);
      load_descriptions_for_picker(side, account_code);
      continue;
    }
    if (exit_key == exit_key::ret || exit_key == exit_key::right) {
      const auto k = static_cast<std::size_t>(item);
      picked.tname = align_left(pick_lists.description_lines[k].substr(0, 30), 30);
      picked.amount = description_values[k].amount;
      picked.rate = description_values[k].rate;
    }
    return exit_key;
  }
}

}  // namespace zumoka
