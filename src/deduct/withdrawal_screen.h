// The withdrawal maintenance screen (menu 6, item 5): the templates in the one list window,
// adding, changing, removing and moving one to the top, and the editor of one template on
// rows 22 to 24.
#pragma once

#include "deduct/withdrawal_file.h"

namespace zumoka {

// The maintenance screen: edits the list of templates and, on ESC, writes it as the whole
// withdrawal file (an empty list deletes the file); then the ledger page is drawn again.
void withdrawal_screen();

// Edits one template in eight steps on row 23: start, end, day, shift, the account from the
// list of expense accounts, one of its registered descriptions, principal and rate. Each step
// shows its hint on row 24; a value failing its check beeps and is edited again; "←" at a
// field's first position goes back one step and ESC abandons. Returns 1 with `withdrawal`
// holding the accepted fields, 0 (unchanged) when abandoned. Rows 22 to 24 are blank after.
int edit_withdrawal(WithdrawalTemplate& withdrawal);

}  // namespace zumoka
