// The totals line's four running sums over the view, and the rule for which rows count in any
// total of the view.
#pragma once

#include "core/data_model.h"

namespace zumoka {

// Whether a row counts in the totals of the view: never with the delete mark D; an income row
// (IO other than "O") with the credit-sale mark U only when URIKAKE is "ON"; an expense row
// with the credit-purchase mark K only when KAIKAKE is "ON".
bool row_counts_in_totals(const LedgerRow& row);

// Recomputes `totals` over the rows of the view that count (see above), with a wait box on
// `row`. While rows are selected for a total (selection_count > 0) the totals are left as they
// are and no box shows. Leaves the ledger's "Hyouji" index selected.
void recalc_list_totals(int row);

// The totals after the view or its marks changed: without a selection, recalc_list_totals;
// with one, the selection's sums stay on the totals line and the view's own sums, which come
// back when the selection ends, are recounted into saved_totals.
void recount_view_totals(int row);

}  // namespace zumoka
