// The sums the ledger keeps of its rows in its own file (the record store writes them with every
// change of a row): one cell per month of the date (0 for a date without a month 01-12), side
// of the totals (expense for IO "O", income for any other), credit mark of that side (U on an
// income row, K on an expense row) and delete mark D; each cell counts its rows and sums their
// MOTOKIN and KINGAKU. So any total of the whole ledger under any URIKAKE / KAIKAKE reads a
// hundred cells instead of every row.
#pragma once

#include <cstdint>
#include <vector>

#include "book/record_store.h"

namespace zumoka {

// How the ledger table keeps its sums (the ledger's layout names it).
const KeptSumsLayout& ledger_kept_sums();

// The rows of one cell: month 0..12, the side, the credit mark of that side, D.
struct LedgerCellKey {
  int month = 0;
  bool expense = false;
  bool credit = false;
  bool deleted = false;
};
int ledger_sums_cell(const LedgerCellKey& key);
LedgerCellKey ledger_cell_key(int cell);

// Whether the rows of a cell count in the totals of the view (row_counts_in_totals: never with
// D, credit rows under URIKAKE / KAIKAKE).
bool ledger_cell_counts_in_totals(const LedgerCellKey& key);

// A cell's rows: their count, MOTOKIN and KINGAKU.
struct LedgerCellSums {
  std::int64_t rows = 0, principal = 0, amount = 0;
};
LedgerCellSums ledger_cell_sums(const KeptCell& cell);

}  // namespace zumoka
