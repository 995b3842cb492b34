// The description input box: name, registered amount and rate of one description.
#pragma once

#include <cstdint>
#include <string>

namespace zumoka {

// name (30), amount text (7), rate text (2), all in/out. Returns 1 when the name was changed.
int edit_description(std::string& name, std::string& amount_text, std::string& rate_text);

// The registered amount and rate the box's texts stand for: a blank amount is 0 and a blank
// rate 10; an amount is held to 0..9,999,999 and a rate to 0..10.
std::int32_t registered_amount(const std::string& amount_text);
std::int32_t registered_rate(const std::string& rate_text);

}  // namespace zumoka
