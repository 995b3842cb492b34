// Renumbering the ledger in date order and the running balances of the view.
//
// Keeps true: after renumbering the rows carry NUMBER 1, 2, 3, ... in "Normal" order (date,
// account, description, amount), so the page, which runs in NUMBER order, is in date order;
// each view row's ZANKIN is the balance of the counted rows up to it. Renumbering with its
// balances is one transaction: a crash or a failed write leaves all of it or none of it.
#include "core/renumbering.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/program_state.h"
#include "core/view_builder.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

void report_write_failure() { report_data_file_write_failure(screen_row::message); }

// A balance as the record holds it: a sum beyond 32 bits stops at the nearest end.
std::int32_t held_balance(std::int64_t sum) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Balances in view order; false when a row could not be written.
bool write_balances() {
  std::int64_t sum = 0;
  bool written = true;
  walk_view([&](const ViewRow& r) {
    LedgerRow& row = r.row;
    if (row_counts_in_balance(row))
      sum += is_balance_income(row) ? std::int64_t{row.kingaku} : -std::int64_t{row.kingaku};
    const std::int32_t balance = held_balance(sum);
    if (row.zankin == balance) return true;
    row.zankin = balance;
    written = update(data_files.ledger_table, to_record(row));
    return written;
  });
  return written;
}

// NUMBER 1, 2, 3, ... in "Normal" order, writing only the rows whose number changes; false
// when a row could not be written.
bool write_numbers() {
  rewind_ledger("Normal");
  std::int32_t number = 0;
  LedgerRow row;
  for (; !end_of_table(data_files.ledger_table); move_next(data_files.ledger_table)) {
    retrieve_row(data_files.ledger_table, row);
    ++number;
    if (row.number == number) continue;
    row.number = number;
    if (!update(data_files.ledger_table, to_record(row))) return false;
  }
  return true;
}

// The balances with their wait box; false when a row could not be written.
bool run_balances() {
  show_wait_box("残高計算中"_sj, screen_row::message);
  return ledger_view.empty() || write_balances();
}

}  // namespace

void renumber_rows() {
  if (data_files.ledger_table == nullptr || record_count(data_files.ledger_table) == 0) return;
  const int kept_changed = state.changed_flag, kept_new_rows = state.new_rows_flag;
  bool written;
  {
    StoreScope scope;
    show_wait_box("データ番号整理中"_sj, screen_row::message);
    written = write_numbers();
    if (written) {
      state.changed_flag = 0;
      state.new_rows_flag = 0;
      build_view(screen_row::message);
      written = run_balances();
    }
    written = scope.commit() && written;
  }
  if (!written) {
    // Everything was undone: the flags and the view go back to the table as it is.
    state.changed_flag = kept_changed;
    state.new_rows_flag = kept_new_rows;
    report_write_failure();
    build_view(screen_row::message);
  }
  draw_page();
  clear_rows(screen_row::message, screen_row::message);
}

void recalc_balances() {
  bool written;
  {
    StoreScope scope;
    written = run_balances();
    written = scope.commit() && written;
  }
  if (!written) report_write_failure();
  clear_rows(screen_row::message, screen_row::message);
}

}  // namespace zumoka
