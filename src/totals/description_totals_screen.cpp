// The description totals screen: the account level, the description level with its two list
// forms, and the registration, change and deletion of descriptions.
//
// Keeps true: the description list always belongs to the account opened and is loaded again
// after every change; a line's first 30 bytes are its description; the ledger is rewritten
// only when a description's name changed, and then only the rows of its side and account;
// the amount and rate as they stand when the dialog ends are stored, ESC or not.
#include "totals/description_totals_screen.h"

#include <array>
#include <string>

#include "book/cached_totals.h"
#include "book/data_files.h"
#include "book/data_model.h"
#include "book/learning.h"
#include "book/record_store.h"
#include "core/description_box.h"
#include "core/ledger_page.h"
#include "core/maintenance.h"
#include "core/pickers.h"
#include "settings/settings.h"
#include "totals/month_windows.h"
#include "totals/totals_list_window.h"
#include "totals/totals_order.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr int account_list_top = 3, account_list_left = 2, account_list_rows = 14;
constexpr std::string_view account_exit_keys = "zets";
constexpr int description_list_top = 5, description_list_left = 11, description_list_rows = 14;
constexpr std::string_view description_exit_keys = "zeidrts1";
constexpr int account_name_width = 10, description_width = 30;
constexpr int amount_field_start = 44, amount_field_width = 11;  // JGOUKEI in the totals form
constexpr int months_top = 7, months_left = 25;

// The account opened at the description level.
struct OpenAccount {
  std::string side;
  std::string name;   // 10 bytes
  std::int32_t code = 0;
  std::string line;   // its line of the account list
};

// What lives while the description level runs.
struct DescriptionsLevel {
  OpenAccount account;
  bool totals_form = true;
  std::vector<std::string> items;  // 1-based
  bool empty = false;
};

enum class Next {
  same_list,  // back to the key help and the same window
  reload,     // the window closed: load the list again
  recompute,  // the window closed: recompute the totals, then load the list
  leave,      // the window closed: back to the account level
};

// The description (side, code, name) made current on "Normal"; missing ends the program, as the
// name comes from the list the table has just given.
DescriptionRecord find_listed_description(const OpenAccount& account, std::string_view name) {
  const std::optional<DescriptionRecord> record = find_description(account.side, account.code, name);
  if (!record) end_on_search_failure();
  return *record;
}

std::string chosen_description(const DescriptionsLevel& level, int item) {
  return level.items[static_cast<std::size_t>(item)].substr(0, description_width);
}

void report_write_failure() { report_data_file_write_failure(screen_row::message); }

// A description the account already has, said on line 24: a second record of the same text
// would be counted twice by every total over the account's descriptions.
bool description_taken(const OpenAccount& account, std::string_view name) {
  if (!find_description(account.side, account.code, name)) return false;
  show_confirm_box("既に登録されている摘要です."_sj, screen_row::message);
  return true;
}

// --- the description level ---

std::string description_title(const DescriptionsLevel& level) {
  const std::string order = level.totals_form ? totals_order_label(settings.tekiyou_big.value(), "") : "";
  return "10 摘要選択"_sj + "【"_sj + level.account.line + "】 "_sj + order + " " +
         align_right(std::to_string(pick_lists.description_count), 4) + "件"_sj +
         (level.totals_form ? " [集計一覧]"_sj : " [登録一覧]"_sj);
}

void draw_description_help(const DescriptionsLevel& level) {
  show_message_line(level.totals_form ? "11↑↓:移動 →:月別集計 INS:登録 RET:修正 DEL:削除 SPC:並順切替 F1:登録一覧"_sj
                                      : "11↑↓:移動 INS:登録 RET:修正 DEL:削除 F1:集計一覧"_sj,
                    screen_row::message, 7, palette[1]);
}

Next register_new_description(DescriptionsLevel& level, int) {
  if (pick_lists.description_count >= descriptions_per_account) {
    show_confirm_box("これ以上登録できません."_sj, screen_row::message);
    return Next::same_list;
  }
  clear_rows(screen_row::message, screen_row::message);
  std::string name(description_width, ' ');
  std::string amount(7, ' ');
  std::string rate = "10";
  if (edit_description(name, amount, rate) == 1) {
    const OpenAccount& a = level.account;
    if (description_taken(a, name)) return Next::same_list;
    if (insert_description(a.side, a.code, name, amount, rate)) {
      learn_description(a.side, a.code, name);
      description_totals(a.side, a.name, name);
    }
  }
  return Next::reload;
}

Next change_description(DescriptionsLevel& level, int item) {
  if (level.empty) return Next::same_list;
  const OpenAccount& a = level.account;
  const std::string old_name = chosen_description(level, item);
  DescriptionRecord record = find_listed_description(a, old_name);
  std::string name = record.tname;
  std::string amount = record.kingaku == 0 ? std::string(7, ' ') : align_left(std::to_string(record.kingaku), 7);
  std::string rate = align_left(std::to_string(record.wariai), 2);
  const bool renamed = edit_description(name, amount, rate) == 1;
  if (renamed && description_taken(a, name)) return Next::same_list;
  const std::int32_t new_amount = registered_amount(amount);
  const std::int32_t new_rate = registered_rate(rate);
  if (!renamed && new_amount == record.kingaku && new_rate == record.wariai) return Next::reload;

  bool written = true;
  {
    // The ledger rows and the description change together or not at all.
    StoreScope scope;
    if (renamed) {
      rename_description_in_ledger(a.side, a.name, old_name, name);
      record = find_listed_description(a, old_name);
      record.tname = fit_to_width(name, description_width);
    }
    record.kingaku = new_amount;
    record.wariai = new_rate;
    written = update(data_files.description_table, to_record(record));
    written = scope.commit() && written;
  }
  if (!written) {
    report_write_failure();
    return Next::reload;
  }
  if (renamed) learn_description(a.side, a.code, name);
  return Next::reload;
}

Next delete_description(DescriptionsLevel& level, int item) {
  if (level.empty) return Next::same_list;
  const std::string name = chosen_description(level, item);
  if (ask_yes_no("【"_sj + name + "】削除してもいいですか."_sj, screen_row::message) != Answer::yes)
    return Next::same_list;
  find_listed_description(level.account, name);
  if (!delete_current(data_files.description_table)) report_write_failure();
  return Next::recompute;
}

const std::array<TotalsListKey<DescriptionsLevel, Next>, 7> description_keys{{
    {"s", [](DescriptionsLevel& level, int) {
       if (!level.totals_form) return Next::same_list;
       settings.tekiyou_big.set(next_totals_order(settings.tekiyou_big.value()));
       return Next::reload;
     }},
    {"e", [](DescriptionsLevel&, int) { return Next::leave; }},
    {"1", [](DescriptionsLevel& level, int) {
       level.totals_form = !level.totals_form;
       return Next::reload;
     }},
    {"i", register_new_description},
    {"z", change_description},
    {"d", delete_description},
    {"r", [](DescriptionsLevel& level, int item) {
       if (level.totals_form && !level.empty) {
         const OpenAccount& a = level.account;
         show_description_months(a.side, a.name, a.code, chosen_description(level, item), months_top, months_left);
       }
       return Next::same_list;
     }},
}};

Next run_description_window(DescriptionsLevel& level) {
  return run_totals_list_window<DescriptionsLevel, Next>(
      level, level.items,
      {description_list_top, description_list_left, description_list_rows, description_exit_keys},
      description_keys, [&level] { draw_description_help(level); }, [&level] { return description_title(level); },
      [] { return "01ESC:戻る "_sj; });
}

void run_description_level(const OpenAccount& account) {
  DescriptionsLevel level;
  level.account = account;
  Next next = Next::recompute;
  while (next != Next::leave) {
    if (next == Next::recompute) {
      show_wait_box("集計中"_sj, screen_row::message);
      recompute_description_totals(account.side, account.code, account.name);
      clear_rows(screen_row::message, screen_row::message);
    }
    level.items = load_description_totals_list(account.side, account.code, level.totals_form);
    level.empty = pick_lists.description_count == 0;
    next = run_description_window(level);
  }
}

// --- the account level ---

std::string account_footer() {
  if (settings.kamoku_sel.value() == PickOrder::learning) return "01並順:指定なし "_sj;
  if (settings.kamoku_sel.value() == PickOrder::kana) return "01並順:５０音順 "_sj;
  return "01並順:"_sj;
}

// One window of the account list; true when the screen is left.
bool run_account_window(std::string& side) {
  build_account_list(side, PickListKind::entry);
  if (settings.kamoku_sel.value() == PickOrder::kana) sort_account_list();
  const int count = pick_lists.account_count;
  std::vector<std::string> items(pick_lists.account_lines.begin(), pick_lists.account_lines.begin() + count + 1);
  const int width = count > 0 ? static_cast<int>(items[1].size()) : account_name_width + 5;
  std::vector<std::int32_t> codes(pick_lists.account_codes.begin(), pick_lists.account_codes.begin() + count + 1);
  open_list_window(count, account_list_top, account_list_left, width, 1, account_exit_keys, 0, account_list_rows);
  for (;;) {
    show_message_line("11TAB:収支切替 SPC:並順切替 ESC:戻る"_sj, screen_row::message, 7, palette[1]);
    std::string exit_key;
    const int item = run_list_selector(items, {}, exit_key, "10 科目選択【"_sj + (side == "O" ? "支出】"_sj : "収入】"_sj),
                                       account_footer());
    if (exit_key == exit_key::space) {
      switch_pick_order(settings.kamoku_sel);
      break;
    }
    if (exit_key == exit_key::tab) {
      side = other_side(side);
      break;
    }
    if (exit_key == exit_key::esc) {
      close_list_window();
      return true;
    }
    if (exit_key == exit_key::ret && count > 0) {
      const auto k = static_cast<std::size_t>(item);
      run_description_level({side, items[k].substr(0, account_name_width), codes[k], items[k]});
    }
  }
  close_list_window();
  return false;
}

}  // namespace

std::vector<std::string> load_description_totals_list(std::string_view side, std::int32_t account_code,
                                                      bool totals_form) {
  build_description_list(side, account_code, totals_form ? PickListKind::year_totals : PickListKind::entry);
  const int n = pick_lists.description_count;
  if (n == 0) return {"", "登録摘要なし"_sj + std::string(48, ' ')};
  if (totals_form && settings.tekiyou_big.value() == TotalsOrder::kana)
    sort_description_list();
  else if (totals_form)
    sort_by_amount_field(pick_lists.description_lines, pick_lists.description_numbers, n, amount_field_start,
                         amount_field_width, settings.tekiyou_big.value());
  return std::vector<std::string>(pick_lists.description_lines.begin(), pick_lists.description_lines.begin() + n + 1);
}

void description_totals_screen() {
  if (data_files.account_table == nullptr || data_files.description_table == nullptr) return;
  show_title("[摘要別集計/ﾒﾝﾃﾅﾝｽ]"_sj);
  std::string side = start_side_io();
  show_wait_box("準備中"_sj, screen_row::message);
  while (!run_account_window(side)) {
  }
  clear_rows(1, screen_row::message);
  draw_page();
}

}  // namespace zumoka
