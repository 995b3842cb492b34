// Building the view of every row of the ledger, in NUMBER order.
#include "pickup/view_builder.h"

#include "core/data_files.h"
#include "core/ledger_page.h"
#include "core/program_state.h"
#include "totals/view_totals.h"
#include "ui/console.h"
#include "ui/cp932.h"
#include "ui/message_box.h"

namespace zumoka {

void build_full_view(int row) {
  if (row != 25) draw_status();
  show_wait_box("ﾃﾞｰﾀ読込み中"_sj, row);
  rewind_ledger("Hyouji");
  state.display_count = 0;
  LedgerRow ledger_row;
  // Ends at row_limit entries even when the table holds more, so the list index never passes
  // row_limit.
  for (; !end_of_table(state.ledger_table) && state.display_count < state.row_limit;
       move_next(state.ledger_table)) {
    retrieve_row(state.ledger_table, ledger_row);
    // The count goes up first, so entries start at index 1 and display_count is also the last
    // one's index.
    state.display_list[++state.display_count] = ledger_row.number;
  }
  // Needs the finished list; the wait box's row is cleared only afterwards.
  recalc_list_totals(row);
  clear_rows(row, row);
  if (row == 25) {
    set_text_colour(white, black);
    clear_rows(1, 25);
  }
  initial_page();
}

}  // namespace zumoka
