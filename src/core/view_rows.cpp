// Fetching the rows of the view by their NUMBER.
#include "core/view_rows.h"

#include "core/data_files.h"
#include "core/fatal_end.h"
#include "core/program_state.h"
#include "ui/message_box.h"

namespace zumoka {

void fetch_view_row(int k, LedgerRow& row) {
  select_ledger_index("Hyouji");
  seek_equal(state.ledger_table, {FieldValue{state.display_list[k]}});
  if (!retrieve_row(state.ledger_table, row)) {
    report_search_failure();
    throw FatalEnd{1};
  }
}

}  // namespace zumoka
