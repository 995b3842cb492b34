// Which rule of a rules file a statement row falls under: the first, in the order of the file,
// whose pattern the row's folded text holds (every word somewhere, or the regex found within
// its first 256 characters) and whose side is the way the row's money went.
#pragma once

#include <string>
#include <vector>

#include "statement/statement_reader.h"
#include "statement/statement_rules.h"

namespace zumoka {

inline constexpr int no_rule = -1;

// The index in rules.rules of the rule that matches, or no_rule.
int matching_rule(const std::vector<MatchRule>& rules, const StatementRow& row);
// The same for each row, in order.
std::vector<int> matching_rules(const std::vector<MatchRule>& rules, const std::vector<StatementRow>& rows);

}  // namespace zumoka
