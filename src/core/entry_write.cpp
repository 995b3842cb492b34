// Writing the rows that entry built. Keeps true: nothing reaches the view, the counts or the
// totals unless the store took the row; the totals move by exactly what the written row adds
// to the sums they hold; no amount or sum overflows.
#include "core/entry_write.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "book/data_files.h"
#include "book/learning.h"
#include "book/ledger_view.h"
#include "book/new_rows.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/pickers.h"
#include "core/program_state.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/platform/fatal_end.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

// The same text whatever trailing blanks either side carries.
bool same_text(std::string_view a, std::string_view b) {
  const auto end_a = a.find_last_not_of(' ');
  const auto end_b = b.find_last_not_of(' ');
  a = end_a == std::string_view::npos ? std::string_view{} : a.substr(0, end_a + 1);
  b = end_b == std::string_view::npos ? std::string_view{} : b.substr(0, end_b + 1);
  return a == b;
}

void report_write_failure() { report_data_file_write_failure(screen_row::message); }

// The four ways to register a description: what goes into its amount and its rate.
struct RegistrationChoice {
  const std::string& (*text)();
  bool with_amount;
  bool with_rate;
};
const RegistrationChoice registration_choices[] = {
    {[]() -> const std::string& { return "  名称だけを登録     "_sj; }, false, false},
    {[]() -> const std::string& { return "  名称と金額を登録   "_sj; }, true, false},
    {[]() -> const std::string& { return "  名称と割合を登録   "_sj; }, false, true},
    {[]() -> const std::string& { return "  全項目登録する     "_sj; }, true, true},
};

}  // namespace

std::optional<std::int32_t> amount_from_principal(std::int64_t principal, std::int64_t rate) {
  long long product = 0;
  if (__builtin_mul_overflow(static_cast<long long>(principal), static_cast<long long>(rate), &product))
    return std::nullopt;
  const long long amount = product / 10;  // C++ division truncates toward zero
  if (amount < INT32_MIN || amount > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(amount);
}

int count_duplicates(const LedgerRow& row) {
  Table* table = data_files.ledger_table;
  if (table == nullptr) return 0;
  rewind_ledger("Normal");
  seek_equal(table, {FieldValue{row.hizuke}, FieldValue{row.kamoku}, FieldValue{row.tekiyou},
                     FieldValue{row.kingaku}});
  // Rows with the same four keys stand together in "Normal" order; among them, those that
  // differ in rate or principal are passed over, not taken for the end of the run.
  int count = 0;
  LedgerRow other;
  while (!end_of_table(table) && retrieve_row(table, other)) {
    if (!same_text(other.hizuke, row.hizuke) || !same_text(other.kamoku, row.kamoku) ||
        !same_text(other.tekiyou, row.tekiyou) || other.kingaku != row.kingaku)
      break;
    if (other.wariai == row.wariai && other.motokin == row.motokin) ++count;
    move_next(table);
  }
  return count;
}

WriteResult write_new_row(LedgerRow& row) {
  if (settings.nijyuu.on()) {
    const int duplicates = count_duplicates(row);
    if (duplicates != 0) {
      const std::string question = "すでに同じデータが"_sj + " " + std::to_string(duplicates) + "件"_sj +
                                   "入力済みですが書き込みますか."_sj;
      if (ask_yes_no(question, screen_row::title) == Answer::no) return WriteResult::refused;
    }
  }
  // The row carries the year and the balance of the highest-numbered row, as the record buffer
  // it was built in did. A new row joins the view whatever the filters say, so the user sees
  // what was typed.
  std::vector<LedgerRow> rows{row};
  NewRowPolicy policy;
  policy.year = policy.balance = NewRowPolicy::From::highest_row;
  if (append_ledger_rows(rows, policy).taken != 1) {
    report_write_failure();
    return WriteResult::failed;
  }
  row = rows.front();
  state.new_rows_flag = 1;
  last_page();
  return WriteResult::written;
}

bool write_edited_row(const LedgerRow& entered) {
  Table* table = data_files.ledger_table;
  if (table == nullptr) {
    report_write_failure();
    return false;
  }
  select_ledger_index("Hyouji");
  seek_equal(table, {FieldValue{entered.number}});
  LedgerRow stored;
  if (end_of_table(table) || !retrieve_row(table, stored)) {
    report_search_failure();
    throw FatalEnd{};
  }
  LedgerRow row = stored;
  row.hizuke = entered.hizuke;
  row.io = entered.io;
  row.kamoku = entered.kamoku;
  row.tekiyou = entered.tekiyou;
  row.bikou = entered.bikou;
  row.motokin = entered.motokin;
  row.wariai = entered.wariai;
  row.kingaku = entered.kingaku;
  row.mark |= mark_changed;
  if (!update(table, to_record(row))) {
    report_write_failure();
    return false;
  }
  data_files.current_row = row;
  // The row leaves what it counted before and counts anew: on its old side and its new one,
  // in the view's sums and, when it is selected, in the selection's.
  ledger_view.count_row(stored, -1);
  ledger_view.count_row(row, 1);
  state.changed_flag = 1;
  draw_status();
  return true;
}

void offer_description_registration(const LedgerRow& row, std::int32_t account_code) {
  if (data_files.description_table == nullptr) return;
  const int count = build_description_list(row.io, account_code, PickListKind::entry);
  if (count >= descriptions_per_account) return;
  for (int i = 1; i <= count; ++i)
    if (same_text(std::string_view(pick_lists.description_lines[i]).substr(0, 30), row.tekiyou)) return;

  alarm_beep();
  std::vector<std::string> items(1);
  for (const RegistrationChoice& choice : registration_choices) items.push_back(choice.text());
  open_list_window(4, 0, 0, static_cast<int>(items[1].size()), 0, "ze", 0, 12);
  std::string exit_key;
  const int chosen = run_list_selector(items, {}, exit_key, "10 未登録摘要です"_sj, "01ESC:登録しない "_sj);
  close_list_window();
  if (exit_key != exit_key::ret || chosen < 1 || chosen > static_cast<int>(std::size(registration_choices))) return;

  const RegistrationChoice& choice = registration_choices[chosen - 1];
  DescriptionRecord description;
  description.ln = 0;
  description.kcd = account_code;
  description.io = row.io;
  description.cd = 0;
  description.tname = fit_to_width(row.tekiyou, 30);
  description.kingaku = choice.with_amount ? row.motokin : 0;
  description.wariai = choice.with_rate ? row.wariai : 10;
  // An income row typed as an amount alone has its value there, not in the principal.
  if (choice.with_amount && row.io == "I" && row.motokin == 0) {
    description.kingaku = row.kingaku;
    description.wariai = 10;
  }
  if (!insert(data_files.description_table, to_record(description))) {
    report_write_failure();
    return;
  }
  learn_description(row.io, account_code, description.tname);
}

}  // namespace zumoka
