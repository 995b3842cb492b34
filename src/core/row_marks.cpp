// The three row marks set from the page (D delete, * totalling selection, K/U credit) and
// deleting rows, with the bookkeeping of the totals line they share.
//
// Keeps true, between full recomputations of the view's totals:
//  - with no selection, `totals` is the principal and amount sums of the counted rows of the
//    view (no D, not an excluded credit row) per side;
//  - while rows are selected, `totals` is the sums of the selected rows of the view and
//    `saved_totals` the counted sums as above;
//  - selection_count and delete_mark_count follow the * and D marks they count.
// A mark is changed in memory only once the row is written; deleting the marked rows is one
// transaction, and when it fails the counts are left as they were.
#include <algorithm>
#include <string>

#include "core/data_files.h"
#include "core/ledger_page.h"
#include "core/maintenance.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "pickup/view_builder.h"
#include "settings/settings.h"
#include "totals/view_totals.h"
#include "ui/platform/cp932.h"
#include "ui/message_box.h"

namespace zumoka {

namespace {

constexpr int message_row = 24;

void report_write_failure() { show_confirm_box("ﾃﾞｰﾀﾌｧｲﾙへの書き込みに失敗しました."_sj, message_row); }

// The side rule of the totals line: a row is on the income side unless its IO is "O".
bool is_income(const LedgerRow& row) { return row.io != "O"; }

// Adds (sign 1) or takes away (sign -1) a row's principal and amount on its side.
void adjust(Totals& sums, const LedgerRow& row, int sign) {
  const std::int64_t principal = std::int64_t{row.motokin} * sign;
  const std::int64_t amount = std::int64_t{row.kingaku} * sign;
  if (is_income(row)) {
    sums.income_principal += principal;
    sums.income_amount += amount;
  } else {
    sums.expense_principal += principal;
    sums.expense_amount += amount;
  }
}

// The counted sums of the view: `saved_totals` while a selection exists, else `totals`.
Totals& view_sums() { return state.selection_count > 0 ? state.saved_totals : state.totals; }

bool view_is_empty() { return state.display_count <= 0; }

// Writes the cursor row with its new mark into the table (the row was just fetched, so it is
// the table's current record). The buffer takes the mark only when the write succeeded.
bool write_mark(std::int32_t new_mark) {
  LedgerRow row = state.current_row;
  row.mark = new_mark;
  if (!update(state.ledger_table, to_record(row))) {
    report_write_failure();
    return false;
  }
  state.current_row = row;
  return true;
}

void show_and_step_down() {
  draw_cursor_row();
  cursor_down();
}

int cursor_position() { return state.page_top + state.cursor_row - 1; }

// The counts and sums that deleting changes, to put back when the deletion is undone.
struct Bookkeeping {
  Totals totals, saved_totals;
  int selection_count, delete_mark_count;
};
Bookkeeping current_bookkeeping() {
  return {state.totals, state.saved_totals, state.selection_count, state.delete_mark_count};
}
void restore(const Bookkeeping& kept) {
  state.totals = kept.totals;
  state.saved_totals = kept.saved_totals;
  state.selection_count = kept.selection_count;
  state.delete_mark_count = kept.delete_mark_count;
}

// Every row of the view bearing D, in view order, until delete_mark_count reaches 0.
void delete_marked_rows() {
  show_wait_box("データ削除中"_sj, message_row);
  const Bookkeeping kept = current_bookkeeping();
  bool written = true;
  {
    StoreScope scope;
    LedgerRow row;
    for (int position = 1; position <= state.display_count && state.delete_mark_count > 0 && written; ++position) {
      fetch_view_row(position, row);
      if (!(row.mark & mark_delete)) continue;
      written = delete_current(state.ledger_table);
      if (!written) break;
      if ((row.mark & mark_selected) && state.selection_count > 0) {
        --state.selection_count;
        adjust(state.totals, row, -1);
      }
      --state.delete_mark_count;
    }
    written = scope.commit() && written;
  }
  if (!written) {
    restore(kept);
    report_write_failure();
  }
  state.record_count = record_count(state.ledger_table);
  build_view(message_row);
}

// The highlighted row alone (no D marks anywhere).
void delete_highlighted_row() {
  const int position = cursor_position();
  LedgerRow row;
  fetch_view_row(position, row);
  if (!delete_current(state.ledger_table)) {
    report_write_failure();
    return;
  }
  if ((row.mark & mark_selected) && state.selection_count > 0) {
    if (row_counts_in_totals(row)) adjust(state.saved_totals, row, -1);
    if (state.selection_count <= 1) {
      state.selection_count = 0;
      state.totals = state.saved_totals;
    } else {
      --state.selection_count;
      adjust(state.totals, row, -1);
    }
  } else if (row_counts_in_totals(row)) {
    adjust(view_sums(), row, -1);
  }

  const bool was_last = position == state.display_count;
  std::copy(state.display_list.begin() + position + 1, state.display_list.begin() + state.display_count + 1,
            state.display_list.begin() + position);
  --state.display_count;
  state.record_count = record_count(state.ledger_table);
  if (was_last) {
    if (state.cursor_row == 1) {
      last_page();
      return;
    }
    --state.cursor_row;
  }
  draw_page();
}

}  // namespace

void toggle_delete_mark() {
  if (view_is_empty()) return;
  draw_cursor_row();
  const LedgerRow before = state.current_row;
  if (!write_mark(before.mark ^ mark_delete)) return;
  // Only a row that counts without its D moves the sums; an excluded credit row never did.
  LedgerRow undeleted = before;
  undeleted.mark &= ~mark_delete;
  const bool counts = row_counts_in_totals(undeleted);
  if (state.current_row.mark & mark_delete) {
    ++state.delete_mark_count;
    if (counts) adjust(view_sums(), before, -1);
  } else {
    state.delete_mark_count = std::max(state.delete_mark_count - 1, 0);
    if (counts) adjust(view_sums(), before, 1);
  }
  show_and_step_down();
}

void toggle_selection() {
  if (view_is_empty()) return;
  draw_cursor_row();
  const LedgerRow row = state.current_row;
  if (!write_mark(row.mark ^ mark_selected)) return;
  if (state.current_row.mark & mark_selected) {
    if (state.selection_count == 0) {
      state.saved_totals = state.totals;
      state.totals = Totals{};
    }
    ++state.selection_count;
    adjust(state.totals, row, 1);
  } else if (state.selection_count == 1) {
    state.selection_count = 0;
    state.totals = state.saved_totals;
  } else if (state.selection_count > 1) {
    --state.selection_count;
    adjust(state.totals, row, -1);
  }
  show_and_step_down();
}

void toggle_credit_mark() {
  if (view_is_empty()) return;
  draw_cursor_row();
  const LedgerRow before = state.current_row;
  const std::int32_t bit = is_income(before) ? mark_credit_sale : mark_credit_purchase;
  if (!write_mark(before.mark ^ bit)) return;
  // With URIKAKE / KAIKAKE not "ON" the mark takes the row out of the sums or puts it back.
  const bool counted_before = row_counts_in_totals(before);
  const bool counted_after = row_counts_in_totals(state.current_row);
  if (counted_before != counted_after) adjust(view_sums(), before, counted_after ? 1 : -1);
  show_and_step_down();
}

void delete_rows() {
  if (view_is_empty()) return;
  draw_cursor_row();
  const std::string question = state.delete_mark_count > 0
                                   ? std::to_string(state.delete_mark_count) + "件のデータを削除してもいいですか."_sj
                                   : "反転中データを削除してもいいですか."_sj;
  if (ask_yes_no(question, message_row) != "YES") return;
  if (state.delete_mark_count > 0)
    delete_marked_rows();
  else
    delete_highlighted_row();
  state.changed_flag = 1;
}

}  // namespace zumoka
