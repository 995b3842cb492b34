// The description totals screen "[摘要別集計/ﾒﾝﾃﾅﾝｽ]", in two levels: first an account of one
// side is picked; then the descriptions registered for it are listed with their totals (in the
// order TEKIYOU_BIG chooses) or with their registered amount and rate (learning order), and
// are registered, changed (a new name carried through the ledger rows of the account) and
// deleted there. → opens the window of one description's months.
//
// The cached totals of an account's descriptions are recomputed each time the account is
// opened. KAMOKU_SEL and TEKIYOU_BIG keep the orders chosen here. Every change is on disk when
// the list shows it; a rename of ledger rows with the description is one operation of the
// store that leaves all or nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

// Runs until ESC on the account level, then clears rows 1-24 and draws the ledger page again.
// Choosing on an empty account list does nothing.
void description_totals_screen();

// The description lines of an account as the screen lists them, in description_lines /
// description_numbers / description_count: the totals form (kind 2) sorted by TEKIYOU_BIG, or
// the registration form (kind 1) in learning order. An account without descriptions gives
// the one line "登録摘要なし" followed by 48 blanks and a description_count of 0.
std::vector<std::string> load_description_totals_list(std::string_view side, std::int32_t account_code,
                                                      bool totals_form);

}  // namespace zumoka
