// New ledger rows: the one operation that appends rows to the ledger, whatever brings them
// (entry, import, the withdrawal insert, statements), with the rules a new row follows.
//
// A new row gets the next NUMBER after the highest in the ledger, so the view, which is in
// NUMBER order, takes new rows at its end. The ledger never holds more than data_files.row_limit
// rows and no NUMBER passes highest_row_number. The rows of one append are one transaction: the
// ledger takes the rows before the one that stopped it, or none when a write fails; only once
// the store has committed them do they join the view (whatever the filters) and its sums.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "book/data_model.h"

namespace zumoka {

// How the rows of one append get what the ledger fills in.
struct NewRowPolicy {
  // Where a row's NENDO (year text) and ZANKIN (balance) come from: the row as the caller built
  // it, the highest-numbered row before the append (a blank row in an empty ledger), or, for
  // NENDO, `year_text`.
  enum class From { row, highest_row, year_text };

  std::int32_t mark = mark_new;  // MARK of every row
  From year = From::row;
  std::string year_text;     // NENDO with From::year_text
  From balance = From::row;  // From::row or From::highest_row
  // A row for which this answers true is passed over: it takes no NUMBER and stops nothing. It
  // is asked inside the transaction, so it sees the rows this append has written before it.
  std::function<bool(const LedgerRow&)> passed_over;
};

// Why an append took no more rows.
enum class AppendStop {
  none,             // every row was taken (or passed over)
  ledger_full,      // the ledger holds row_limit rows; the rest are not written
  numbers_used_up,  // the next NUMBER would pass highest_row_number (the user renumbers first)
  write_failed,     // the store refused a write or the commit: no row was taken
};

struct AppendResult {
  int taken = 0;
  AppendStop stop = AppendStop::none;
};

// Appends `rows` in their order under the policy and returns how many the ledger took and why it
// stopped. On return `rows` holds exactly the rows taken, as they were stored (none after a
// failed write). A ledger that is not open takes none (write_failed).
AppendResult append_ledger_rows(std::vector<LedgerRow>& rows, const NewRowPolicy& policy);

// Why the ledger cannot take one more row now (ledger_full when it is not open), or none.
AppendStop new_row_refusal();

// The highest-numbered row of the ledger; a blank row numbered 0 when it is empty or not open.
// Leaves the "Hyouji" index selected.
LedgerRow highest_ledger_row();

// Says on `message_row` what stopped an append when the user must hear it: the failed write,
// and the NUMBERs used up with the way out (renumbering). A full ledger is each caller's own
// to tell, or not.
void report_append_stop(AppendStop stop, int message_row);

}  // namespace zumoka
