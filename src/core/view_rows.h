// Reaching the rows of the view: display_list[k] is a NUMBER, found with seek-equal on the
// ledger's "Hyouji" index. A NUMBER the table does not hold is an index inconsistency, which
// ends the program through the search-failure screen.
#pragma once

#include "core/data_model.h"

namespace zumoka {

// Fetches the row at view position k (1 .. display_count) into `row` and leaves it current
// in the ledger table. Selects "Hyouji" when another index is current.
void fetch_view_row(int k, LedgerRow& row);

}  // namespace zumoka
