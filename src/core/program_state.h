// The session state that has no other owner: the change flags of the title line and the
// pickup filters. The other program-wide state lives with its owner: the open tables, record
// buffer and file names in data_files (book/data_files.h), the current view in ledger_view
// (book/ledger_view.h), the page position in ledger_page (core/ledger_page.h), the pick lists in
// pick_lists (core/pickers.h), entry's in entry_state (core/entry.h).
//
// reset_program() (app/program_reset.h) brings every one of them, and the settings, screen and
// toolkit state, back to how the program starts; tests begin with it.
#pragma once

#include <string>

namespace zumoka {

struct PickupFilters {
  std::string date_from;    // MMDD or "" (open)
  std::string date_to;      // MMDD or ""
  std::string side;         // "I", "O" or ""
  std::string account;      // substring of KAMOKU, or ""
  std::string description;  // substring of TEKIYOU, or ""
  int credit_mask = 0;      // 0, 64, 128 or 192
};

// What the session keeps beside the data files, the view and the page: whether rows were added
// or changed since the book was opened (the title's 《変》 mark) and the pickup filters.
struct ProgramState {
  int new_rows_flag = 0;
  int changed_flag = 0;
  PickupFilters filters;
};

extern ProgramState state;

}  // namespace zumoka
