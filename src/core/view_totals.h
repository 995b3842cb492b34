// The totals line's four running sums over the view, recomputed with their wait box. Which rows
// count, and on which side, is the view's rule (book/ledger_view.h).
#pragma once

namespace zumoka {

// Recounts the view's sums and its D and * counts over the rows of the view as they stand in
// the table (ledger_view.recount), with a wait box on `row`, then clears that row. While rows
// are selected for a total (selection_count > 0) nothing is recounted and no box shows.
// Leaves the ledger's "Hyouji" index selected.
void recalc_list_totals(int row);

// The same recount after the marks of the view changed in bulk, also while rows are selected:
// the selection's sums stay on the totals line and the view's own sums, which come back when
// the selection ends, are recounted with them.
void recount_view_totals(int row);

}  // namespace zumoka
