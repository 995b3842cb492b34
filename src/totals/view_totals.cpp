// The four sums of the totals line over the rows of the view. Rows bearing D never count;
// credit rows count only when their setting (URIKAKE for sales, KAIKAKE for purchases) is "ON".
#include "totals/view_totals.h"

#include "core/data_files.h"
#include "core/ledger_page.h"
#include "core/program_state.h"
#include "settings/settings.h"
#include "ui/platform/cp932.h"
#include "ui/message_box.h"

namespace zumoka {

bool row_counts_in_totals(const LedgerRow& row) {
  if (row.mark & mark_delete) return false;
  if (row.io != "O") return !(row.mark & mark_credit_sale) || settings.urikake == "ON";
  return !(row.mark & mark_credit_purchase) || settings.kaikake == "ON";
}

void recalc_list_totals(int row) {
  if (state.selection_count != 0) return;
  show_wait_box("計算中"_sj, row);
  Totals sums;
  if (state.ledger_table != nullptr) rewind_ledger("Hyouji");
  LedgerRow ledger_row;
  for (int k = 1; k <= state.display_count; ++k) {
    fetch_view_row(k, ledger_row);
    if (!row_counts_in_totals(ledger_row)) continue;
    if (ledger_row.io != "O") {
      sums.income_principal += ledger_row.motokin;
      sums.income_amount += ledger_row.kingaku;
    } else {
      sums.expense_principal += ledger_row.motokin;
      sums.expense_amount += ledger_row.kingaku;
    }
  }
  state.totals = sums;
  clear_rows(row, row);
}

void recount_view_totals(int row) {
  if (state.selection_count == 0) {
    recalc_list_totals(row);
    return;
  }
  const Totals selected = state.totals;
  const int selected_rows = state.selection_count;
  state.selection_count = 0;
  recalc_list_totals(row);
  state.saved_totals = state.totals;
  state.totals = selected;
  state.selection_count = selected_rows;
}

}  // namespace zumoka
