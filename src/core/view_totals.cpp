// The totals line recomputed over the view when its rows or their marks changed in bulk.
#include "core/view_totals.h"

#include "book/ledger_view.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"

namespace zumoka {

void recalc_list_totals(int row) {
  if (ledger_view.selection_count() != 0) return;
  recount_view_totals(row);
}

void recount_view_totals(int row) {
  show_wait_box("計算中"_sj, row);
  ledger_view.recount();
  clear_rows(row, row);
}

}  // namespace zumoka
