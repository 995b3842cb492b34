// Renumbering the ledger in date order and the running balances of the view.
//
// Each runs in one transaction: a crash or a failed write (said on line 24) leaves all of it or
// none of it.
#pragma once

namespace zumoka {

// HOME/CLR: NUMBER 1, 2, 3, ... in "Normal" order (date, account, description, amount), only
// the rows whose number changes written; then the view is built anew, the balances of its rows
// written and the page drawn. The change flags are cleared; when the work is undone they and
// the view go back to the table as it is.
void renumber_rows();
// ZANKIN of every row of the view: the sum so far of the rows that count for the balance
// (row_counts_in_balance), income when IO is "I"; a sum beyond 32 bits stops at the nearest end.
void recalc_balances();

}  // namespace zumoka
