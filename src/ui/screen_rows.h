// The rows of the 80 x 25 screen by what they hold. The ledger page fills every one of them;
// the screens drawn over it keep to the same rows for the same kinds of text, so that a message,
// a question or a wait box always stands where the user looks for it.
#pragma once

namespace zumoka::screen_row {

inline constexpr int menu_bar = 1;         // the menu bar; on other screens their title (show_title)
inline constexpr int column_heading = 2;   // the column heading over the page
inline constexpr int first_page_line = 3;  // page line k is screen row k + 2
inline constexpr int last_page_line = 19;
inline constexpr int status = 20;   // the information line: file names and row counts
inline constexpr int totals = 21;   // the totals line
inline constexpr int filter = 22;   // the filter line; a screen's footer or field headings
inline constexpr int work = 23;     // the upper work line: the entry heading, questions, help
inline constexpr int message = 24;  // the entry line, messages, wait and confirmation boxes
inline constexpr int title = 25;    // the title line; the messages of start-up and the end

}  // namespace zumoka::screen_row
