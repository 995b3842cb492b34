// Clearing mark bits of ledger rows.
#pragma once

namespace zumoka {

// A negative choice is itself a 16-bit mask ANDed into MARK of every row of the whole table,
// silently, as one transaction (shutdown uses -34: clears D and *). The choices 1-7 of the
// mark-clearing dialog act on the rows of the view.
void clear_marks(int choice);

}  // namespace zumoka
