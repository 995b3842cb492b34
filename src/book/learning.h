// The learning orders of the account and description tables: most recently used first.
#pragma once

#include <cstdint>
#include <string_view>

namespace zumoka {

// The record becomes LN 1 and all others keep their order, numbered 1, 2, ... without gaps
// (nothing when KAMOKU_LEARN / TEKIYOU_LEARN is "OFF"). A missing record ends the program
// (report_search_failure, then FatalEnd): callers name a record they have just picked.
void learn_account(std::string_view side, std::string_view account_name);
void learn_description(std::string_view side, std::int32_t account_code, std::string_view description);

}  // namespace zumoka
