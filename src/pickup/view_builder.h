// Building the view: display_list from the ledger table, through the pickup filters.
#pragma once

namespace zumoka {

// Every row of the table in NUMBER order, ignoring the filters; `row` is the wait-box row
// (25 at start-up, which also clears the screen). Recomputes the totals and places the page.
void build_full_view(int row);

}  // namespace zumoka
