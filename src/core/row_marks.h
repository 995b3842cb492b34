// The three row marks set from the ledger page and deleting rows.
//
// Each works on the cursor row of the page (nothing on an empty view), writes the row first and
// only then tells the view (ledger_view), so the sums and counts always follow what the table
// holds. A failed write is said on line 24 and changes nothing else.
#pragma once

namespace zumoka {

// SPACE: D on the cursor row, or off; the row leaves the totals with D and comes back without
// it. Shows the row and moves the cursor down.
void toggle_delete_mark();
// C: * on the cursor row, or off. The first selected row of the view makes the totals line show
// the selection's sums (the view's own wait in saved_totals); the last one gives them back.
void toggle_selection();
// K on an expense row, U on an income row, or off; with KAIKAKE / URIKAKE not "ON" the mark
// takes the row out of the sums or puts it back.
void toggle_credit_mark();
// DEL: with D rows in the view, asks "n件のデータを削除してもいいですか." and deletes them in one
// transaction, then builds the view anew; without, asks "反転中データを削除してもいいですか."
// and deletes the cursor row. Sets changed_flag when the user said yes.
void delete_rows();

}  // namespace zumoka
