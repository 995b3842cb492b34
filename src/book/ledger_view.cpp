// The one current view of the ledger and the operations that keep its sums and mark counts
// equal to what its rows hold in the table.
#include "book/ledger_view.h"

#include <algorithm>

#include "book/data_files.h"
#include "book/record_store.h"
#include "settings/settings.h"
#include "ui/platform/fatal_end.h"

namespace zumoka {

LedgerView ledger_view;

namespace {

// The credit rule with the side a sum puts the row on.
bool counts_on_side(const CountedRow& row, bool income) {
  // A row marked D counts nowhere, whatever the settings. Each credit mark is looked at on its own
  // side only: a row put on the income side with K but not U still counts when kaikake is off.
  if (row.mark & mark_delete) return false;
  if (income) return !(row.mark & mark_credit_sale) || settings.urikake.on();
  return !(row.mark & mark_credit_purchase) || settings.kaikake.on();
}

// Anything but exactly one byte "I" or "O" gives 0, so a blank or overlong IO has no side code.
char side_code(std::string_view io) { return io.size() == 1 && (io[0] == 'I' || io[0] == 'O') ? io[0] : 0; }

void fetch_row(const LedgerView& view, int position, LedgerRow& row) {
  from_record(view_walk::record_at(view, position, false), row);
}

void walk(const LedgerView& view, const std::function<bool(const ViewRow&)>& visit) {
  LedgerRow row;
  for (int position = 1; position <= view.count(); ++position) {
    // The first position seeks and later ones try to step. The same LedgerRow is refilled for
    // every visit, so its contents last only until the next one.
    from_record(view_walk::record_at(view, position, position > 1), row);
    if (!visit(ViewRow{position, view.number_at(position), row})) return;
  }
}

}  // namespace

namespace view_walk {

void begin() { select_ledger_index("Hyouji"); }

// The view holds NUMBERs in ascending order, so in a walk the next row is most often the next
// record: a walk steps on to it and seeks only where the view skips rows (or a visitor moved
// away).
RecordReader record_at(const LedgerView& view, int position, bool step_on) {
  Table* ledger = data_files.ledger_table;
  if (ledger != nullptr && position >= 1 && position <= view.count()) {
    const std::int32_t number = view.number_at(position);
    // Stepping makes sense only in NUMBER order, hence the index check. With 3 and 7 in the view,
    // the step from 3 may land on 4; the numbers differ and the seek below finds 7.
    if (step_on && !end_of_table(ledger) && index_is(ledger, "Hyouji")) {
      move_next(ledger);
      if (const RecordReader record = current_record(ledger); record && record.number(ledger_number) == number)
        return record;
    }
    select_ledger_index("Hyouji");
    seek_equal(ledger, {FieldValue{number}});
    if (const RecordReader record = current_record(ledger)) return record;
  }
  // Reached when the table is not open, the position is outside 1..count, or the ledger has no row
  // of that NUMBER. Callers therefore never get an empty record back.
  report_search_failure();
  throw FatalEnd{};
}

RecordReader record_after_current(const LedgerView& view, int position) {
  Table* ledger = data_files.ledger_table;
  if (ledger != nullptr && position >= 1 && position <= view.count() && !end_of_table(ledger)) {
    move_next(ledger);
    // The index is not checked here as in record_at; the number comparison alone decides whether
    // the step is accepted, and a mismatch falls back to a seek.
    if (const RecordReader record = current_record(ledger); record && record.number(ledger_number) == view.number_at(position))
      return record;
  }
  return record_at(view, position, false);
}

}  // namespace view_walk

CountedRow CountedRow::of(const LedgerRow& row) {
  return {row.number, side_code(row.io), row.motokin, row.kingaku, row.mark, row.hizuke};
}

CountedRow CountedRow::of(const RecordReader& record) {
  // MARK comes raw from the store here and must pass marks_of_stored; a LedgerRow filled by
  // from_record has already had that done.
  return {record.number(ledger_number), side_code(record.text(ledger_io)), record.number(ledger_motokin),
          record.number(ledger_kingaku), marks_of_stored(record.number(ledger_mark)), record.text(ledger_hizuke)};
}

bool is_balance_income(const LedgerRow& row) { return row.io == "I"; }
// An IO that is neither "I" nor "O" is income here but not in is_balance_income: a row with a
// blank IO adds to the totals' income yet falls under the expense credit rule in the balance.
bool is_totals_income(const LedgerRow& row) { return row.io != "O"; }

bool row_counts_in_totals(const CountedRow& row) { return counts_on_side(row, is_totals_income(row)); }
bool row_counts_in_balance(const CountedRow& row) { return counts_on_side(row, is_balance_income(row)); }
bool row_counts_in_totals(const LedgerRow& row) { return row_counts_in_totals(CountedRow::of(row)); }
bool row_counts_in_balance(const LedgerRow& row) { return row_counts_in_balance(CountedRow::of(row)); }

void add_to_totals(Totals& sums, const CountedRow& row, int sign) {
  // Widened before the multiplication, since negating the lowest 32-bit value would overflow.
  const std::int64_t principal = std::int64_t{row.motokin} * sign;
  const std::int64_t amount = std::int64_t{row.kingaku} * sign;
  if (is_totals_income(row)) {
    sums.income_principal += principal;
    sums.income_amount += amount;
  } else {
    sums.expense_principal += principal;
    sums.expense_amount += amount;
  }
}
void add_to_totals(Totals& sums, const LedgerRow& row, int sign) { add_to_totals(sums, CountedRow::of(row), sign); }

void LedgerView::replace(const std::vector<std::int32_t>& numbers) {
  display_count_ = static_cast<int>(std::min<std::size_t>(numbers.size(), capacity));
  // Positions start at 1, so slot 0 is skipped; numbers beyond the capacity are dropped.
  std::copy_n(numbers.begin(), display_count_, display_list_.begin() + 1);
  recount();
}

void LedgerView::recount() {
  // The counts must be zero before the walk, because count_row starts a new selection only when
  // selection_count_ is 0.
  totals_ = saved_totals_ = Totals{};
  selection_count_ = delete_mark_count_ = 0;
  for (int position = 1; position <= display_count_; ++position)
    count_row(CountedRow::of(view_walk::record_at(*this, position, position > 1)), 1);
}

bool LedgerView::append(const LedgerRow& row) { return append(CountedRow::of(row)); }

bool LedgerView::append(const CountedRow& row) {
  if (display_count_ >= capacity) return false;
  display_list_[static_cast<std::size_t>(++display_count_)] = row.number;
  count_row(row, 1);
  return true;
}

void LedgerView::remove(int position, const LedgerRow& row) {
  if (position < 1 || position > display_count_) return;
  // The row must be passed as it was last counted; other marks or amounts would leave the sums and
  // counts off. Then the list closes up: removing position 2 of 5 moves slots 3..5 to 2..4.
  count_row(row, -1);
  std::copy(display_list_.begin() + position + 1, display_list_.begin() + display_count_ + 1, display_list_.begin() + position);
  --display_count_;
}

void LedgerView::count_row(const LedgerRow& row, int sign) { count_row(CountedRow::of(row), sign); }

void LedgerView::count_row(const CountedRow& row, int sign) {
  if (row.mark & mark_delete) delete_mark_count_ = std::max(delete_mark_count_ + sign, 0);
  const bool counts = row_counts_in_totals(row);
  const bool selected = (row.mark & mark_selected) != 0;
  if (sign > 0) {
    // The first selected row moves the counted sums aside and starts the selection's own.
    if (selected) {
      if (selection_count_ == 0) {
        saved_totals_ = totals_;
        totals_ = Totals{};
      }
      ++selection_count_;
      // A selected row enters the selection's sums even if it does not count in the totals, for
      // instance when marked D.
      add_to_totals(totals_, row, 1);
    }
    if (counts) add_to_totals(counted_sums(), row, 1);
    return;
  }
  // Must come before the counted sums are restored. With 1000 counted, adding a selected, counting
  // row of 300 makes the saved sums 1300 and the shown ones 300; removing it first brings the
  // saved sums back to 1000, which then return to the totals line.
  if (counts) add_to_totals(counted_sums(), row, -1);
  if (!selected || selection_count_ == 0) return;
  // The last selected row gives the counted sums back to the totals line.
  if (selection_count_ == 1) {
    selection_count_ = 0;
    totals_ = saved_totals_;
  } else {
    --selection_count_;
    add_to_totals(totals_, row, -1);
  }
}

void walk_view(const std::function<bool(const ViewRow&)>& visit) {
  view_walk::begin();
  walk(ledger_view, visit);
}

void fetch_view_row(int position, LedgerRow& row) { fetch_row(ledger_view, position, row); }

}  // namespace zumoka
