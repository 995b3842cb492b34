// Appending new rows to the ledger. Keeps true: the limits are judged once per row, in one
// place; a row reaches the view and its sums only after the store committed it; a failed
// write leaves the ledger and the view as they were before the append.
#include "book/new_rows.h"

#include <cstddef>
#include <utility>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

// The limit that a row numbered `number` would pass with `held` rows in the ledger.
AppendStop limit_passed(int held, std::int32_t number) {
  if (held >= data_files.row_limit) return AppendStop::ledger_full;
  if (number > highest_row_number) return AppendStop::numbers_used_up;
  return AppendStop::none;
}

void fill_in(LedgerRow& row, std::int32_t number, const NewRowPolicy& policy, const LedgerRow& highest) {
  row.number = number;
  row.mark = policy.mark;
  if (policy.year == NewRowPolicy::From::highest_row) row.nendo = highest.nendo;
  if (policy.year == NewRowPolicy::From::year_text) row.nendo = policy.year_text;
  if (policy.balance == NewRowPolicy::From::highest_row) row.zankin = highest.zankin;
}

}  // namespace

LedgerRow highest_ledger_row() {
  LedgerRow last;
  Table* table = data_files.ledger_table;
  if (table == nullptr) return last;
  select_ledger_index("Hyouji");
  move_last(table);
  if (end_of_table(table) || !retrieve_row(table, last)) return LedgerRow();
  return last;
}

AppendStop new_row_refusal() {
  if (data_files.ledger_table == nullptr) return AppendStop::ledger_full;
  return limit_passed(record_count(data_files.ledger_table), highest_ledger_row().number + 1);
}

AppendResult append_ledger_rows(std::vector<LedgerRow>& rows, const NewRowPolicy& policy) {
  Table* table = data_files.ledger_table;
  if (table == nullptr) {
    rows.clear();
    return {0, AppendStop::write_failed};
  }
  const LedgerRow highest = highest_ledger_row();
  std::int32_t number = highest.number + 1;
  int held = record_count(table);
  // The rows taken move to the front of `rows` as they are written: no row is copied.
  std::size_t taken = 0;
  AppendStop stop = AppendStop::none;
  {
    StoreScope scope;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      LedgerRow& row = rows[i];
      if (policy.passed_over && policy.passed_over(row)) continue;
      stop = limit_passed(held, number);
      if (stop != AppendStop::none) break;
      fill_in(row, number, policy, highest);
      if (!insert(table, to_record(row))) {
        stop = AppendStop::write_failed;
        break;
      }
      ++number;
      ++held;
      if (taken != i) rows[taken] = std::move(row);
      ++taken;
    }
    // A failed write has undone the scope already; its commit then only confirms it.
    if (!scope.commit()) stop = AppendStop::write_failed;
  }
  if (stop == AppendStop::write_failed) taken = 0;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(taken), rows.end());
  for (const LedgerRow& row : rows) ledger_view.append(row);
  return {static_cast<int>(taken), stop};
}

void report_append_stop(AppendStop stop, int message_row) {
  if (stop == AppendStop::write_failed) report_data_file_write_failure(message_row);
  if (stop == AppendStop::numbers_used_up)
    show_confirm_box("番号が9999を超えます. HOME/CLRで番号を整理してください."_sj, message_row);
}

}  // namespace zumoka
