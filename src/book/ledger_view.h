// The current view of the ledger: the NUMBERs of the rows on show, in NUMBER order, with the
// four sums of the totals line and the counts of the D and * marks among them.
//
// `ledger_view` is the only place these live, and its operations are the only ones that change
// them, so the sums and counts always describe the rows of the view as they stand in the table:
//  - with no selection, `totals()` is the sums of the rows of the view that count (see
//    row_counts_in_totals) per side of the totals line;
//  - while rows bear * (`selection_count() > 0`), `totals()` is the sums of those selected rows,
//    whatever their other marks, and `saved_totals()` the sums of the rows that count, which the
//    totals line shows again when the selection ends;
//  - `delete_mark_count()` and `selection_count()` are the rows of the view bearing D and *.
// A row changes in memory only after the table took the change: callers write first, then tell
// the view. The view reads the ledger table but draws nothing.
//
// Readers that go over the view's rows (printing, export, macros, the totals screens, mark
// clearing, the balances) use walk_view; the page reads single positions with fetch_view_row.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "book/data_model.h"

namespace zumoka {

// The four running totals of the totals line: income principal (収元), expense principal
// (支元), income amount (収金), expense amount (支金). 64 bits, so that a year never overflows.
struct Totals {
  std::int64_t income_principal = 0;
  std::int64_t expense_principal = 0;
  std::int64_t income_amount = 0;
  std::int64_t expense_amount = 0;
  bool operator==(const Totals&) const = default;
};

// The two side rules of the ledger. The running balance (ZANKIN) takes a row as income when
// its IO is "I" and as an expense otherwise; the totals line and every total of the view put a
// row on the income side unless its IO is "O". They differ only for an IO that is neither.
bool is_balance_income(const LedgerRow& row);
bool is_totals_income(const LedgerRow& row);

// The fields of a ledger row that the sums, the side rules and the mark counts read, taken
// from a typed row or straight from the row's record in the store (no copy of its texts), so
// that a pass over every row allocates nothing. `io` is 'I' or 'O' for those sides and 0 for
// any other IO; `hizuke` is the date as the row holds it (valid as long as its source).
struct CountedRow {
  std::int32_t number = 0;
  char io = 0;
  std::int32_t motokin = 0;
  std::int32_t kingaku = 0;
  std::int32_t mark = 0;
  std::string_view hizuke;

  static CountedRow of(const LedgerRow& row);
  static CountedRow of(const RecordReader& record);  // a record of the ledger table
};
inline bool is_balance_income(const CountedRow& row) { return row.io == 'I'; }
inline bool is_totals_income(const CountedRow& row) { return row.io != 'O'; }

// Whether a row counts in a sum of the view: never with the delete mark D; a credit-sale row
// (U) only when URIKAKE is "ON", a credit-purchase row (K) only when KAIKAKE is "ON". Which
// credit mark applies follows the side rule of that sum: row_counts_in_totals for the totals
// line, row_counts_in_balance for the running balance.
bool row_counts_in_totals(const LedgerRow& row);
bool row_counts_in_balance(const LedgerRow& row);
bool row_counts_in_totals(const CountedRow& row);
bool row_counts_in_balance(const CountedRow& row);

// Adds (sign 1) or takes away (sign -1) a row's principal and amount on its totals-line side.
void add_to_totals(Totals& sums, const LedgerRow& row, int sign);
void add_to_totals(Totals& sums, const CountedRow& row, int sign);

class LedgerView {
 public:
  static constexpr int capacity = 9999;

  int count() const { return display_count_; }  // display_count: positions 1 .. count()
  bool empty() const { return display_count_ <= 0; }
  // The NUMBER at view position 1 .. count().
  std::int32_t number_at(int position) const { return display_list_[static_cast<std::size_t>(position)]; }
  const Totals& totals() const { return totals_; }  // what the totals line shows
  const Totals& saved_totals() const { return saved_totals_; }
  int selection_count() const { return selection_count_; }
  int delete_mark_count() const { return delete_mark_count_; }

  // The view holds exactly `numbers`, in this order (at most capacity), and is recounted over their
  // rows in the table (a missing row ends the program, as in fetch_view_row).
  void replace(const std::vector<std::int32_t>& numbers);
  // Recounts the sums and both counts over the rows of the view.
  void recount();
  // `row`, just written to the table, joins the end of the view and counts; false (nothing
  // changes) when the view is full.
  bool append(const LedgerRow& row);
  bool append(const CountedRow& row);
  // Position 1 .. count() leaves the view with its contribution; `row` is that position's row
  // as it stood before it left the table.
  void remove(int position, const LedgerRow& row);
  // Adds (sign 1) or takes away (sign -1) one row's contribution as its marks stand: to the
  // sums of the rows that count, to the selection (starting or ending it) when it bears *, to
  // the D count when it bears D. A row of the view that changes (its fields or marks) leaves
  // with its old form and comes back with its new one: count_row(before, -1), count_row(after, 1).
  void count_row(const LedgerRow& row, int sign);
  void count_row(const CountedRow& row, int sign);
  // Back to the empty view with no sums, as at start-up.
  void clear() { *this = LedgerView(); }

 private:
  Totals& counted_sums() { return selection_count_ > 0 ? saved_totals_ : totals_; }

  std::array<std::int32_t, capacity + 1> display_list_{};  // 1-based
  int display_count_ = 0;
  Totals totals_, saved_totals_;
  int selection_count_ = 0;
  int delete_mark_count_ = 0;
};

extern LedgerView ledger_view;

// One row of the view as a walk hands it over: its position in the view (1 ..), its NUMBER and
// the row itself, fetched by NUMBER through the ledger's "Hyouji" index.
struct ViewRow {
  int position;
  std::int32_t number;
  LedgerRow& row;
};

// Visits every row of the view in view order (ascending NUMBER) until `visit` returns false.
// During a visit the row is the ledger table's current record, so the visitor may update it
// (the row's NUMBER kept) or delete it; it must not change the view itself (append, remove,
// replace) — a walk that changes marks tells the view afterwards (recount). A missing row ends
// the program (report_search_failure, then FatalEnd). Leaves the "Hyouji" index selected.
void walk_view(const std::function<bool(const ViewRow&)>& visit);

namespace view_walk {
// The record of the row at view position `position` of `view`, the ledger's "Hyouji" index
// selected: the record after the current one when it is that row (`step_on`, the usual case in
// a walk), else sought by NUMBER. A missing row ends the program as in fetch_view_row.
RecordReader record_at(const LedgerView& view, int position, bool step_on);
// The same for a walk whose visitor never moves in the ledger table: the index chosen at the
// walk's start is still the current one, so only the NUMBER of the next record is checked.
RecordReader record_after_current(const LedgerView& view, int position);
void begin();  // selects the "Hyouji" index for a walk
}  // namespace view_walk

// The same walk reading each row's record in place: `visit(position, record)` with the ledger
// table's current record (valid until the next move; see data_model.h for the fields), returning
// false to stop. For the passes that only read the rows (the totals screens): no copy of a row
// and no call through std::function per row. The visitor must not move in the ledger table.
template <typename Visit>
void walk_view_records(Visit&& visit) {
  view_walk::begin();
  for (int position = 1; position <= ledger_view.count(); ++position) {
    const RecordReader record = position == 1 ? view_walk::record_at(ledger_view, position, false)
                                              : view_walk::record_after_current(ledger_view, position);
    if (!visit(position, record)) return;
  }
}

// Fetches the row at view position `position` (1 .. count()) into `row`; a missing row ends the
// program as an index inconsistency (report_search_failure, then FatalEnd).
void fetch_view_row(int position, LedgerRow& row);

}  // namespace zumoka
