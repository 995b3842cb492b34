// The year-end statement screen "[年末集計]" (totals menu, and CTRL+N on the ledger page): the
// statement of the ledger's year in the chosen form's line order in one list window, the
// estimate of the return under it. RET on a typed line opens its figure in the digit editor
// and keeps it in the ledger's typed-figures file at once; TAB changes the form (kept in
// KESSAN); F1 shows the monthly sales and purchases; F5 prints; ESC goes back to the ledger
// page. Rows 22-24 say which accounts were put on blank lines or on 雑費, the keys, and what
// the line under the cursor holds.
#pragma once

namespace zumoka {

void year_end_statement_screen();

}  // namespace zumoka
