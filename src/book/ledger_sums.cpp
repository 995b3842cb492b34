// The ledger's cells of kept sums, reading each row as the totals do (CountedRow).
#include "book/ledger_sums.h"

#include "book/data_model.h"
#include "book/ledger_view.h"

namespace zumoka {

namespace {

constexpr int month_cells = 13;  // 0 (no month) and 1..12
constexpr int cells_per_month = 8;  // side, credit, D

void ledger_cell_of(const RecordReader& record, int& cell, std::int64_t& principal, std::int64_t& amount) {
  const CountedRow row = CountedRow::of(record);
  LedgerCellKey key;
  key.month = month_of_date(row.hizuke);
  key.expense = !is_totals_income(row);
  key.credit = (row.mark & (key.expense ? mark_credit_purchase : mark_credit_sale)) != 0;
  key.deleted = (row.mark & mark_delete) != 0;
  cell = ledger_sums_cell(key);
  principal = row.motokin;
  amount = row.kingaku;
}

}  // namespace

const KeptSumsLayout& ledger_kept_sums() {
  static const KeptSumsLayout layout{"KD_SUMS", month_cells * cells_per_month, 1, ledger_cell_of};
  return layout;
}

int ledger_sums_cell(const LedgerCellKey& key) {
  return key.month * cells_per_month + (key.expense ? 4 : 0) + (key.credit ? 2 : 0) + (key.deleted ? 1 : 0);
}

LedgerCellKey ledger_cell_key(int cell) {
  return {cell / cells_per_month, (cell & 4) != 0, (cell & 2) != 0, (cell & 1) != 0};
}

bool ledger_cell_counts_in_totals(const LedgerCellKey& key) {
  // A row of the cell, as the totals read one.
  CountedRow row;
  row.io = key.expense ? 'O' : 'I';
  row.mark = (key.credit ? (key.expense ? mark_credit_purchase : mark_credit_sale) : 0) | (key.deleted ? mark_delete : 0);
  return row_counts_in_totals(row);
}

LedgerCellSums ledger_cell_sums(const KeptCell& cell) { return {cell.count, cell.first, cell.second}; }

}  // namespace zumoka
