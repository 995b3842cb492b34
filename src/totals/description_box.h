// The description input box: name, registered amount and rate of one description.
#pragma once

#include <string>

namespace zumoka {

// name (30), amount text (7), rate text (2), all in/out. Returns 1 when the name was changed.
int edit_description(std::string& name, std::string& amount_text, std::string& rate_text);

}  // namespace zumoka
