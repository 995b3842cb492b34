// The one ProgramState of the program.
#include "core/program_state.h"

namespace zumoka {

ProgramState state;

void reset_program_state() {
  state = ProgramState();
  ledger_view.clear();
}

}  // namespace zumoka
