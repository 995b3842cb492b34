// Mark clearing over the whole table (shutdown's form).
#include "deduct/mark_clearing.h"

#include "core/data_files.h"
#include "core/program_state.h"
#include "core/record_store.h"

namespace zumoka {

namespace {

// Every record keeps only the bits of the mask. Rows the mask leaves unchanged are not
// rewritten: the table ends the same, with less to write.
void clear_marks_in_table(int mask) {
  StoreScope scope;
  rewind_ledger("Hyouji");
  LedgerRow row;
  for (; !end_of_table(state.ledger_table); move_next(state.ledger_table)) {
    retrieve_row(state.ledger_table, row);
    std::int32_t kept = row.mark & mask & 0xFFFF;
    if (kept == row.mark) continue;
    row.mark = kept;
    update(state.ledger_table, to_record(row));
  }
  scope.commit();
}

}  // namespace

void clear_marks(int choice) {
  if (choice < 0) {
    if (state.ledger_table != nullptr) clear_marks_in_table(choice);
    return;
  }
}

}  // namespace zumoka
