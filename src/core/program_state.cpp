// The session state that has no other owner: the change flags of the title line and the
// pickup filters.
#include "core/program_state.h"

namespace zumoka {

ProgramState state;

}  // namespace zumoka
