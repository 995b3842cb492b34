// The maintenance screen of the deduction items "[控除項目ﾒﾝﾃﾅﾝｽ]" (menu 6, item 4) and its
// one-item editing box.
#pragma once

#include <string>

namespace zumoka {

// The list of items with their total; RET edits an item, INS adds one (up to 50), DEL removes
// an added item (fixed items "*" stay), HELP on the life-insurance or spouse items runs their
// calculator. ESC returns to the ledger page (drawn again). With no items it only says the file
// is damaged and returns.
void deduction_items_screen();

// The editing box over rows 9-11: the name (only when `flag` is not "*"; never left blank) and
// the amount text (8 bytes). 1 when the name followed by the amount text differs from what was
// passed in, and `name` (34 bytes) and `amount_text` then hold the new texts; 0 on ESC or no
// change, the texts as they were. The screen under the box is put back.
int edit_deduction_item(const std::string& flag, std::string& name, std::string& amount_text);

}  // namespace zumoka
