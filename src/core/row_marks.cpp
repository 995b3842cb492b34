// The three row marks set from the page (D delete, * totalling selection, K/U credit) and
// deleting rows. A mark is changed in the view's sums and counts only once the row is written:
// the row leaves the view's bookkeeping with its old marks and comes back with its new ones.
// Deleting the marked rows is one transaction, after which the view is built anew from the
// table, so its counts follow what was committed.
#include "core/row_marks.h"

#include <cstdint>
#include <string>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/program_state.h"
#include "core/view_builder.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

void report_write_failure() { report_data_file_write_failure(screen_row::message); }

// Writes the cursor row with its new mark into the table (the row was just fetched, so it is
// the table's current record). The buffer and the view take the mark only when the write
// succeeded.
bool write_mark(std::int32_t new_mark) {
  LedgerRow row = data_files.current_row;
  row.mark = new_mark;
  if (!update(data_files.ledger_table, to_record(row))) {
    report_write_failure();
    return false;
  }
  ledger_view.count_row(data_files.current_row, -1);
  ledger_view.count_row(row, 1);
  data_files.current_row = row;
  return true;
}

// Toggles the mark bit that `bit_for` names for the cursor row, then shows the row and steps
// down. Nothing on an empty view.
void toggle_mark(std::int32_t (*bit_for)(const LedgerRow&)) {
  if (ledger_view.empty()) return;
  draw_cursor_row();
  if (!write_mark(data_files.current_row.mark ^ bit_for(data_files.current_row))) return;
  draw_cursor_row();
  cursor_down();
}

int cursor_position() { return ledger_page.page_top + ledger_page.cursor_row - 1; }

// Every row of the view bearing D, in view order, in one transaction; then the view is read
// anew.
void delete_marked_rows() {
  show_wait_box("データ削除中"_sj, screen_row::message);
  const int marked = ledger_view.delete_mark_count();
  int deleted = 0;
  bool written = true;
  {
    StoreScope scope;
    walk_view([&](const ViewRow& r) {
      if (!(r.row.mark & mark_delete)) return true;
      written = delete_current(data_files.ledger_table);
      return written && ++deleted < marked;
    });
    written = scope.commit() && written;
  }
  if (!written) report_write_failure();
  build_view(screen_row::message);
}

// The highlighted row alone (no D marks in the view).
void delete_highlighted_row() {
  const int position = cursor_position();
  LedgerRow row;
  fetch_view_row(position, row);
  if (!delete_current(data_files.ledger_table)) {
    report_write_failure();
    return;
  }
  const bool was_last = position == ledger_view.count();
  ledger_view.remove(position, row);
  if (was_last) {
    if (ledger_page.cursor_row == 1) {
      last_page();
      return;
    }
    --ledger_page.cursor_row;
  }
  draw_page();
}

}  // namespace

void toggle_delete_mark() {
  toggle_mark([](const LedgerRow&) -> std::int32_t { return mark_delete; });
}

void toggle_selection() {
  toggle_mark([](const LedgerRow&) -> std::int32_t { return mark_selected; });
}

// K on an expense row, U on an income row (the side of the totals line).
void toggle_credit_mark() {
  toggle_mark([](const LedgerRow& row) -> std::int32_t {
    return is_totals_income(row) ? mark_credit_sale : mark_credit_purchase;
  });
}

void delete_rows() {
  if (ledger_view.empty()) return;
  draw_cursor_row();
  const int marked = ledger_view.delete_mark_count();
  const std::string question = marked > 0 ? std::to_string(marked) + "件のデータを削除してもいいですか."_sj
                                   : "反転中データを削除してもいいですか."_sj;
  if (ask_yes_no(question, screen_row::message) != Answer::yes) return;
  if (marked > 0)
    delete_marked_rows();
  else
    delete_highlighted_row();
  state.changed_flag = 1;
}

}  // namespace zumoka
