// The four-column table of the account totals screen: the twelve monthly totals and the year
// total, with counts, of four neighbouring accounts of the list side by side over a ruled
// graphics frame, as business amounts or as principals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

// `lines[1..count]` are the list lines of `side` (a line's first 10 bytes name its account).
// Clears rows 3-24 and draws the table; ← and → move it by one account (it never moves past
// the last four), SPACE switches between business amounts and principals; any other key
// clears rows 3-24 again and returns. A listed account that the table cannot find is an index
// inconsistency: the search-failure screen, then the program ends.
void show_account_comparison(std::string_view side, const std::vector<std::string>& lines, int count);

}  // namespace zumoka
