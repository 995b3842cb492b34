// The learning orders of the account and description tables: most recently used first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace zumoka {

// The record becomes LN 1 and all others keep their order, numbered 1, 2, ... without gaps
// (nothing when KAMOKU_LEARN / TEKIYOU_LEARN is "OFF"). A missing record ends the program
// (report_search_failure, then FatalEnd): callers name a record they have just picked.
void learn_account(std::string_view side, std::string_view account_name);
void learn_description(std::string_view side, std::int32_t account_code, std::string_view description);
// Many records at once, as if each had been learnt in turn from the last to the first: the
// records named (side and name; side, account code and description), each once and most
// recently used first, become 1, 2, ... in that order, and all others follow in their order.
void learn_accounts(const std::vector<std::pair<std::string, std::string>>& used);
void learn_descriptions(const std::vector<std::tuple<std::string, std::int32_t, std::string>>& used);

}  // namespace zumoka
