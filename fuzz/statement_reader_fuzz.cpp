// Arbitrary bytes as a bank's or card company's statement, read through one of three rules
// files (the first byte chooses it: two columns, one signed column, a card's with heading and
// totals lines). Checks that the reader either refuses the file naming a line within it, or
// hands out rows of the ledger's year with a real MMDD, a side, a sum the ledger can show and a
// valid CP932 text, numbered among their equals in order; and that matching every row against
// a set of word and regex rules gives a rule of the row's side or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "statement/rule_matching.h"
#include "statement/statement_cells.h"
#include "statement/statement_reader.h"
#include "statement/statement_rules.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

const char* const rules_files[] = {
    "skip 1\ndate 1\nout 3\nin 4\ntext 2\n"
    "match ﾄﾞｺﾓ -> 支出 通信費 携帯\nmatch 振込 -> 収入 売上高 振込入金\n",
    "encoding auto\ndate 2\namount 3\ntext 1 4\n"
    "match /^(jr|ntt).*日本/ -> O 旅費交通費 電車賃\nmatch a b -> I 雑収入 その他 5 備考\n",
    "skip 2\nfooter 1\nencoding cp932\nseparator tab\ndate 1\nout 2\ntext 3\n"
    "match /\\d{3,}/ -> 支出 消耗品費 材料\n",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const zumoka::RulesRead rules = zumoka::read_rules(rules_files[data[0] % 3]);
  check(rules.ok);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const zumoka::StatementRead read = zumoka::read_statement(bytes, rules.rules, 2026, 9999);
  if (!read.ok) {
    check(read.rows.empty() && !read.message.empty() && zumoka::is_valid_cp932(read.message));
    check(read.line >= 0 && static_cast<std::size_t>(read.line) <= zumoka::split_text_lines(bytes).size() + 1);
    return 0;
  }
  std::map<std::tuple<std::string, std::string, std::int32_t, std::string>, int> seen;
  int last_line = 0;
  for (const zumoka::StatementRow& row : read.rows) {
    check(row.line > last_line);
    last_line = row.line;
    check(row.hizuke.size() == 4);
    const int month = (row.hizuke[0] - '0') * 10 + (row.hizuke[1] - '0');
    const int day = (row.hizuke[2] - '0') * 10 + (row.hizuke[3] - '0');
    check(month >= 1 && month <= 12 && day >= 1 && day <= 31);
    check(row.side == "I" || row.side == "O");
    check(row.amount > 0 && row.amount <= zumoka::largest_statement_amount);
    check(zumoka::is_valid_cp932(row.text) && row.text.size() <= zumoka::longest_statement_line);
    check(row.occurrence == ++seen[{row.hizuke, row.side, row.amount, row.text}]);
    const int rule = zumoka::matching_rule(rules.rules.rules, row);
    check(rule == zumoka::no_rule || rules.rules.rules[static_cast<std::size_t>(rule)].side == row.side);
  }
  return 0;
}
