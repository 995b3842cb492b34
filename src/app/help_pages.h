// The two help pages, the plain text files ZUMOKA.HP1 and ZUMOKA.HP2 of the current directory,
// shown on the HELP key.
#pragma once

#include <string>

namespace zumoka {

// Page 1, then ↓ page 2 and ↑ back; ESC on either page returns to the ledger page (drawn
// again). A page is its file's lines, one per row from row 3 to row 23, each cut to the 80
// columns; a file longer than those 21 rows goes on in further screens of the same page, which
// ↓ and ↑ step through like pages, so nothing scrolls away and no line is hidden under the key
// line. A file that is missing or cannot be read shows the notice of help_file_missing_notice
// on row 3 in its place.
void show_help_pages();
// The notice shown for a missing help file: "ﾍﾙﾌﾟﾌｧｲﾙ「<name>」がありません."
std::string help_file_missing_notice(const std::string& file_name);

}  // namespace zumoka
