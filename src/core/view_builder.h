// Building the view: ledger_view from the ledger table, in NUMBER order, through the pickup
// filters of state.filters.
//
// Both builders replace the rows of the view (never more than row_limit), which recounts the
// totals line and the D and * counts over the new view, and place the page with initial_page. `row` is
// the screen row of the wait box: the message row from the dialogs, the title row at start-up.
#pragma once

#include <string_view>

#include "book/data_model.h"
#include "core/program_state.h"

namespace zumoka {

// Every row of the table in NUMBER order, ignoring the filters; the title row (start-up) also
// clears the screen.
void build_full_view(int row);

// The rows that pass every set filter. With no filter set it is build_full_view followed by
// clearing the wait-box row.
void build_view(int row);

// A filter is set when its text is not empty or, for the credit mask, not 0.
bool any_filter_set(const PickupFilters& filters);

// Whether a ledger row passes the filters: date within from ("0101" when open) and to ("1231"
// when open) as 4-byte texts in byte order; side equal to IO; account text inside KAMOKU;
// description text inside TEKIYOU (the remark is not searched); and, with a credit mask, a
// MARK sharing a bit with it. The texts are found only where they start on a character of the
// field, so a single-byte filter never matches the second byte of a double-byte character.
bool row_passes_filters(const LedgerRow& row, const PickupFilters& filters);

// Whether `needle` occurs in the CP932 text `field` starting on one of its character
// boundaries. An empty needle occurs everywhere.
bool contains_on_boundary(std::string_view field, std::string_view needle);

}  // namespace zumoka
