// The pickup filters' commands: one dialog per filter on the condition line (line 22), one
// clear per filter, the configured months, clearing everything and filtering like the row
// under the cursor.
//
// The filters are state.filters. Every command that changes one rebuilds the view with
// build_view(24) (clear_all_filters with build_full_view(24)), which recomputes the totals line
// and places the page; a command that changes nothing leaves the view and the page as they are.
// ESC in a dialog changes nothing.
#pragma once

#include <string_view>

namespace zumoka {

// Date range: from at line 22 column 4, to at column 11, four digits MMDD each. An empty or
// zero date is edited again; ← at the start of the to date goes back to the from date; a from
// date after the to date says "日付指定ｴﾗｰ." and starts again with the typed dates. A date
// typed with fewer than four digits counts as its value with leading zeros ("401" is 0401).
void ask_date_filter();
// Both dates open, when either is set.
void clear_date_filter();
// Month m (1..12): the dates become MONTH_mmSTR .. MONTH_mmEND unless they already are; any
// other m does nothing.
void show_month(int month);

// Income or expense, picked from a two-item list.
void ask_side_filter();
void clear_side_filter();

// Account text edited at column 27 (10 bytes); ↑ / ↓ take the account of the row under the
// cursor; HELP, or RET on a blank field, picks from the account list of a side (INOUT chooses
// the first side, TAB switches). Only RET, in the field or the list, sets the filter.
void ask_account_filter();
void clear_account_filter();

// Description text edited at column 41 (30 bytes); ↑ / ↓ take the description of the row under
// the cursor. Any exit but ESC sets the filter to the trimmed field (blank clears it).
void ask_description_filter();
void clear_description_filter();

// Credit sales (128), credit purchases (64) or either (192), picked from a three-item list.
void ask_credit_filter();
void clear_credit_filter();
// The credit mask of a credit kind named as the macros name it (売掛, 買掛, 両方); 0 for any
// other name.
int credit_mask_named(std::string_view name);

// When any filter is set: all empty and the view of every row. Otherwise nothing.
void clear_all_filters();

// On a view with rows: side, account, description and credit kind become those of the row
// under the cursor (texts trimmed, credit kind MARK AND 192); the dates stay.
void filter_like_current_row();

}  // namespace zumoka
