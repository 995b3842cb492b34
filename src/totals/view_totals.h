// The totals line's four running sums over the view.
#pragma once

namespace zumoka {

// Recomputes `totals` over the rows of the view (rows bearing D left out; credit rows only
// when URIKAKE / KAIKAKE are "ON"), with a wait box on `row`. While rows are selected for a
// total (selection_count > 0) the totals are left as they are.
void recalc_list_totals(int row);

}  // namespace zumoka
