// The account totals screen "[科目別集計/ﾒﾝﾃﾅﾝｽ]": the accounts of one side with their year
// totals, or the totals of one month, in the order KAMOKU_BIG chooses; the place where
// accounts are registered, renamed (the ledger rows of the side carried along) and deleted
// (with their descriptions); the window of one account's months and the four-column table
// comparing the months of neighbouring accounts.
//
// On entry every account's cached totals are recomputed from the ledger; they stay in the
// account records. The order chosen with SPACE stays in KAMOKU_BIG. Every change the screen
// shows is on disk by then: a rename of ledger rows and account, and a deletion of an account
// with its descriptions, are each one operation of the store that leaves all or nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

// Runs until ESC, then clears rows 1-24 and draws the ledger page again.
void account_totals_screen();

// The list lines of `side` as the screen shows them, in account_lines / account_codes /
// account_count: the year form in month 0, else the form of that month (1-12); sorted by
// KAMOKU_BIG in the year form only. A side without accounts gives the one line
// "登録科目なし" padded to 39 columns and an account_count of 0.
std::vector<std::string> load_account_totals_list(std::string_view side, int month);

}  // namespace zumoka
