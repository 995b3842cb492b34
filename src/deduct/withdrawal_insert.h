// Inserting the withdrawals that have fallen due into the ledger: at start-up when HIKIIN is
// "ON" and from the menu.
#pragma once

namespace zumoka {

// Turns every template of the withdrawal file into one ledger row per due month (see
// due_withdrawals) with the next NUMBERs, IO "O", MARK N, NENDO "0000" and a blank remark,
// skipping a row the ledger already holds with the same date, account, description and
// amount, and a template whose account is not a registered expense account. Stops when the
// ledger holds row_limit rows or the next NUMBER would pass highest_row_number (said on the
// message row). All rows of one run are one transaction; only after it is committed do they
// join the view (whatever the filters) and its sums, and is changed_flag set. `row` is the
// row of its messages: the title row at start-up (no result message), the message row from the
// menu (the page moves to its last page and the count is told). Returns the number of rows
// inserted.
int insert_due_withdrawals(int row);

// Menu 5, item 2.
void insert_due_withdrawals_from_menu();

}  // namespace zumoka
