// Matching statement rows against their rules. Keeps true: a row's text is folded once, and a
// rule never matches a row whose money goes the other way than its side.
#include "statement/rule_matching.h"

#include "statement/matching_text.h"

namespace zumoka {

namespace {

// A regex looks at the first characters of the text only: the regex library's search goes one
// call deeper for each character it takes, and a bank's text is far shorter than this anyway.
constexpr std::size_t regex_text_length = 256;

bool pattern_found(const MatchRule& rule, const std::wstring& text) {
  if (rule.regex) {
    const std::wstring_view head = std::wstring_view(text).substr(0, regex_text_length);
    return std::regex_search(head.begin(), head.end(), *rule.regex);
  }
  for (const std::wstring& word : rule.words)
    if (text.find(word) == std::wstring::npos) return false;
  return true;
}

int first_match(const std::vector<MatchRule>& rules, const StatementRow& row, const std::wstring& text) {
  for (std::size_t i = 0; i < rules.size(); ++i)
    if (rules[i].side == row.side && pattern_found(rules[i], text)) return static_cast<int>(i);
  return no_rule;
}

}  // namespace

int matching_rule(const std::vector<MatchRule>& rules, const StatementRow& row) {
  return first_match(rules, row, folded_for_matching(row.text));
}

std::vector<int> matching_rules(const std::vector<MatchRule>& rules, const std::vector<StatementRow>& rows) {
  std::vector<int> matched;
  matched.reserve(rows.size());
  for (const StatementRow& row : rows) matched.push_back(matching_rule(rules, row));
  return matched;
}

}  // namespace zumoka
