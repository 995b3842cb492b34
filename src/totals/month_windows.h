// The framed windows of one account's or one description's twelve monthly totals (principal,
// amount and count per month and for the year), and the two ledger-page commands that open
// them for the cursor row (CTRL+K for its account, CTRL+T for its description).
//
// A window shows the figures cached in the record; the caller has recomputed them. It covers
// 17 rows and 39 columns from its top left corner, waits for ESC alone and puts back exactly
// what it covered. A record with no counted rows (KENSUU 0) shows nothing at all.
#pragma once

#include <cstdint>
#include <string_view>

namespace zumoka {

// The account (side, name): a name the caller took from the account table. A record that is
// not there is an index inconsistency: the search-failure screen, then the program ends.
void show_account_months(std::string_view side, std::string_view name, int top, int left);
// The description (side, account code, description); the code finds it, the account's name
// is the caller's own. The same rule for a record that is not there.
void show_description_months(std::string_view side, std::string_view account_name, std::int32_t account_code,
                             std::string_view description, int top, int left);

// CTRL+K and CTRL+T on the ledger page: nothing on an empty view; otherwise the cursor row is
// drawn, the totals of its account (or of its description) are recomputed and its window opens
// at row 3, column 21. A row whose account, or whose description, is not registered shows the
// one-line notice "未登録の科目です." or "未登録の摘要です." on row 24 and the page stays as it was.
void show_cursor_row_account_months();
void show_cursor_row_description_months();

}  // namespace zumoka
