// The one reset of every global of the program, to how it starts: the program's own start and
// every test begin from it.
#pragma once

namespace zumoka {

// Every global of the program back to its start: the session state, data_files, ledger_view,
// ledger_page, pick_lists, entry_state, the settings, the deduction items, the menu tables, the
// console, the list windows and the input front end. Open tables are not closed here: their
// owner closes them first.
void reset_program();

}  // namespace zumoka
