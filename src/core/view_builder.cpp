// Building the view of the ledger, in NUMBER order: every row, or the rows that pass the pickup
// filters. Keeps true: the view holds NUMBERs in ascending order, at most row_limit of them,
// and its totals, its mark counts and the page agree with it when a build returns.
#include "core/view_builder.h"

#include <cstdint>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "core/ledger_page.h"
#include "core/program_state.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

// An open end of the date range stands for the first or last day of the year.
const std::string& date_or(const std::string& date, const std::string& open_end) {
  return date.empty() ? open_end : date;
}

}  // namespace

bool contains_on_boundary(std::string_view field, std::string_view needle) {
  if (needle.empty()) return true;
  std::size_t at = 0;
  while (at + needle.size() <= field.size()) {
    if (field.compare(at, needle.size(), needle) == 0) return true;
    // Step over a whole character: a lead byte with the byte after it.
    at += is_lead_byte_value(static_cast<unsigned char>(field[at])) ? 2 : 1;
  }
  return false;
}

bool any_filter_set(const PickupFilters& f) {
  return !f.date_from.empty() || !f.date_to.empty() || !f.side.empty() || !f.account.empty() ||
         !f.description.empty() || f.credit_mask != 0;
}

bool row_passes_filters(const LedgerRow& row, const PickupFilters& f) {
  static const std::string first_day = "0101", last_day = "1231";
  // Dates compare as texts byte by byte (std::string compares bytes unsigned).
  const std::string_view date = std::string_view(row.hizuke).substr(0, 4);
  if (date < std::string_view(date_or(f.date_from, first_day))) return false;
  if (date > std::string_view(date_or(f.date_to, last_day))) return false;
  if (!f.side.empty() && f.side != row.io) return false;
  if (!contains_on_boundary(row.kamoku, f.account)) return false;
  if (!contains_on_boundary(row.tekiyou, f.description)) return false;
  if (f.credit_mask != 0 && (row.mark & f.credit_mask) == 0) return false;
  return true;
}

namespace {

// Reads the ledger in NUMBER order into the view, every row or those that pass the filters,
// with the wait box on `row`, and counts the view's totals and marks anew: each row counts as
// it joins, so the rows are read once.
void read_view(int row, const PickupFilters* filters) {
  show_wait_box("ﾃﾞｰﾀ読込み中"_sj, row);
  rewind_ledger("Hyouji");
  ledger_view.clear();
  Table* ledger = data_files.ledger_table;
  LedgerRow ledger_row;
  for (; !end_of_table(ledger) && ledger_view.count() < data_files.row_limit; move_next(ledger)) {
    const RecordReader record = current_record(ledger);
    // Every row joins a view without filters: its counted fields are read in place.
    if (filters == nullptr) {
      if (!ledger_view.append(CountedRow::of(record))) break;
      continue;
    }
    from_record(record, ledger_row);
    if (row_passes_filters(ledger_row, *filters) && !ledger_view.append(ledger_row)) break;
  }
  show_wait_box("計算中"_sj, row);
}

}  // namespace

void build_full_view(int row) {
  if (row != screen_row::title) draw_status();
  read_view(row, nullptr);
  clear_rows(row, row);
  if (row == screen_row::title) {
    set_text_colour(white, black);
    clear_rows(1, screen_row::title);
  }
  initial_page();
}

void build_view(int row) {
  if (!any_filter_set(state.filters)) {
    build_full_view(row);
    clear_rows(row, row);
    return;
  }
  draw_status();  // the filter line shows the new filters while the view is read
  read_view(row, &state.filters);
  initial_page();
  clear_rows(row, row);
}

}  // namespace zumoka
