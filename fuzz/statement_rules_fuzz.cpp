// Arbitrary bytes as a statement rules file. Checks that the reader either refuses the file
// with a message (naming a line within the file, or none when a directive is missing from the
// whole of it) or gives directives and rules the import can use: a date column, a way to read
// the money, and rules whose side, rate and texts fit the ledger's fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "statement/statement_rules.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const zumoka::RulesRead read = zumoka::read_rules(bytes);
  if (!read.ok) {
    check(!read.message.empty() && zumoka::is_valid_cp932(read.message));
    check(read.line >= 0 && static_cast<std::size_t>(read.line) <= zumoka::split_text_lines(bytes).size());
    check(read.rules.rules.empty());
    return 0;
  }
  const zumoka::StatementRules& rules = read.rules;
  check(rules.date_column >= 1);
  check(rules.amount_column != 0 || rules.out_column != 0 || rules.in_column != 0);
  check(rules.amount_column == 0 || (rules.out_column == 0 && rules.in_column == 0));
  check(rules.skip >= 0 && rules.footer >= 0);
  for (int column : rules.text_columns) check(column >= 1);
  for (const zumoka::MatchRule& rule : rules.rules) {
    check(rule.side == "I" || rule.side == "O");
    check(rule.rate >= 0 && rule.rate <= 10);
    check((rule.regex != nullptr) != !rule.words.empty());
    for (const std::wstring& word : rule.words) check(!word.empty() && word.find(L' ') == std::wstring::npos);
    check(!rule.account.empty() && rule.account.size() <= 10 && zumoka::is_valid_cp932(rule.account));
    check(!rule.description.empty() && rule.description.size() <= 30 && zumoka::is_valid_cp932(rule.description));
    check(rule.remark.size() <= 30 && zumoka::is_valid_cp932(rule.remark));
    for (const std::string* text : {&rule.account, &rule.description, &rule.remark})
      check(text->find_first_of(",\"") == std::string::npos);
  }
  return 0;
}
