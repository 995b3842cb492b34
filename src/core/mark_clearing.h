// Setting and clearing mark bits of ledger rows in bulk: the delete mark on every row of the
// view (D, SHIFT+D), the mark-clearing dialog with its seven choices (menu 5, item 1), all
// marks of the view (SHIFT+M), and the silent whole-table form that shutdown uses.
//
// Every walk that writes rows is one transaction: a failed write leaves the table, the mark
// counts and the totals as they were and says so on line 24. After a walk of the view the
// totals are recomputed and the page is drawn again.
#pragma once

#include <string>
#include <vector>

namespace zumoka {

// The seven choices of the dialog in list order: the list text, the name in the wait box and
// the 16-bit mask ANDed into MARK (choice 7 keeps no bit, 8 and 16 included).
struct MarkClearingChoice {
  const std::string& item;
  const std::string& name;
  int mask;
};
const std::vector<MarkClearingChoice>& mark_clearing_choices();

// A negative choice is itself a 16-bit mask ANDed into MARK of every row of the whole table,
// silently, as one transaction (shutdown uses -34: clears D and *). Choices 1-7 clear the bits
// of that choice in the rows of the view, with the wait box on line 24, and recount the view's
// sums and marks (so choices 1 and 7 leave no D counted, 6 and 7 no selection). Any other
// choice does nothing.
void clear_marks(int choice);
// SHIFT+M: every mark of the rows of the view (choice 7).
void clear_all_marks();
// D: the delete mark on every row of the view that lacks it, counted in the view's D count.
void mark_all_deleted();
// SHIFT+D: the delete mark off every row of the view that bears it.
void unmark_all_deleted();
// Menu 5, item 1: the list of the seven choices; RET or a row letter runs clear_marks with it,
// ESC changes nothing.
void mark_clearing_dialog();

}  // namespace zumoka
