// The one reset of every global of the program: each owner's state back to its start.
#include "app/program_reset.h"

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "core/entry.h"
#include "core/ledger_page.h"
#include "core/menu_file.h"
#include "core/pickers.h"
#include "core/program_state.h"
#include "deduct/deduction_file.h"
#include "settings/settings.h"
#include "ui/field_editor.h"
#include "ui/input_front_end.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"

namespace zumoka {

void reset_program() {
  state = ProgramState();
  data_files = DataFiles();
  ledger_view.clear();
  ledger_page = LedgerPage();
  pick_lists = PickLists();
  entry_state = EntryState();
  deductions = DeductionItems();
  menu_tables = MenuTables();
  reset_settings();  // and the toolkit's copies of them
  reset_console();
  reset_list_windows();
  reset_front_end();
  init_key_codes("MSB");  // the key set every start-up chooses
  apply_display_mode();
}

}  // namespace zumoka
