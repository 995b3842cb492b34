// Entering new rows and editing the row under the cursor on line 24 of the ledger page.
#pragma once

#include <string>

namespace zumoka {

void enter_new_rows();
void edit_current_row();
// A movement key from an open field: moves the page and answers 1, else 0.
int navigate_from_field(const std::string& exit_key);

}  // namespace zumoka
