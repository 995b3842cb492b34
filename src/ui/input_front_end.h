// Switching the Japanese input front end around text fields. A terminal program reaches no
// input-method switch, so the commands keep their order and the cursor move and switch nothing.
#pragma once

#include <string_view>

namespace zumoka {

void front_end_on();    // cursor to row 1, column 1; "ON" only when FEP is "ON"
void front_end_off();   // "OFF" whatever FEP says
void front_end_command(std::string_view command);  // "ON" / "OFF"; other texts do nothing

}  // namespace zumoka
