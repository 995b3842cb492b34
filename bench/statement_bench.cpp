// A month's worth of statements at a year's scale: 5,000 statement rows read through a rules
// file of 50 rules (words and regexes, the row's rule anywhere in the file) and stored into a
// ledger of 4,999 rows of the working year, with their digests, in one transaction.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "bench_book.h"
#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "book/side_tables.h"
#include "statement/statement_import.h"
#include "ui/platform/cp932.h"
#include "ui/platform/text_bytes.h"

namespace zumoka {
namespace {

constexpr int statement_rows = 5000;
constexpr int ledger_rows = 4999;
constexpr int rule_count = 50;

std::string sj(std::string_view utf8) { return utf8_to_cp932(utf8).value_or(""); }

// The default accounts by code (1 ..), as a fresh account file numbers them.
const std::array<const char*, 24> default_accounts = {
    "給与賃金", "外注工賃", "減価償却費", "貸倒金", "地代家賃", "利子割引料", "租税公課", "荷造運賃",
    "水道光熱費", "旅費交通費", "通信費", "広告宣伝費", "接待交際費", "損害保険料", "修繕費", "消耗品費",
    "福利厚生費", "雑費", "その他支出", "売上高", "アルバイト", "原稿料", "印税", "その他収入"};
const std::array<const char*, 10> payees = {"ﾌﾘｺﾐ", "ｶｰﾄﾞ", "ﾃﾞﾝｷ", "ｶﾞｽ", "ｽｲﾄﾞｳ", "ﾂｳｼﾝ", "ﾔﾁﾝ", "ｻﾞｲﾓｸ", "ｺｳﾑﾃﾝ", "ﾎｹﾝ"};
const std::array<const char*, 5> names = {"ﾔﾏﾀﾞ", "ﾀﾅｶ", "ｽｽﾞｷ", "ｻﾄｳ", "ｲﾄｳ"};

struct StatementFiles {
  std::string rules;
  std::string statement;
};

// Rule k names payee k / 5 and name k % 5 and gives a registered description of the working
// year with its account; every tenth is a regex. Row i falls under rule (7 i) mod 50, its money
// the way the rule's side goes.
StatementFiles make_files() {
  const std::vector<DescriptionRecord>& descriptions = trade_year().descriptions;
  StatementFiles files;
  files.rules = sj("; 50 rules for a bank's two-column statement\r\nskip 1\r\ndate 1\r\nout 3\r\nin 4\r\ntext 2\r\n");
  std::array<std::string, rule_count> sides;
  for (int k = 0; k < rule_count; ++k) {
    const DescriptionRecord& description = descriptions[(static_cast<std::size_t>(k) * 7) % descriptions.size()];
    const std::string payee = payees[static_cast<std::size_t>(k / 5)], name = names[static_cast<std::size_t>(k % 5)];
    const std::string pattern = k % 10 == 9 ? "/^" + payee + ".*" + name + "/" : payee + " " + name;
    sides[static_cast<std::size_t>(k)] = description.io;
    files.rules += sj("match " + pattern + " -> ") + (description.io == "I" ? sj("収入") : sj("支出")) + " " +
                   sj(default_accounts[static_cast<std::size_t>(description.kcd - 1)]) + " \"" +
                   std::string(without_trailing_blanks(description.tname)) + "\" " + std::to_string(description.wariai) +
                   "\r\n";
  }
  files.statement = sj("日付,摘要,お支払金額,お預り金額\r\n");
  for (int i = 0; i < statement_rows; ++i) {
    const int k = (7 * i) % rule_count;
    const int month = 1 + (i * 12) / statement_rows, day = 1 + (i * 7) % 28;
    const std::string amount = std::to_string(300 + (i * 7919) % 250000);
    const bool money_in = sides[static_cast<std::size_t>(k)] == "I";
    files.statement += "1995/" + std::to_string(month) + "/" + std::to_string(day) + "," +
                       sj(std::string(payees[static_cast<std::size_t>(k / 5)]) + " ﾕｳｹﾞﾝｶﾞｲｼﾔ " +
                          names[static_cast<std::size_t>(k % 5)]) +
                       "," + (money_in ? "," + amount : amount + ",") + "\r\n";
  }
  return files;
}

void BM_ImportStatement5000(benchmark::State& bench) {
  BenchBook book({.rows = ledger_rows, .default_accounts = true});
  if (!book.ready(bench)) return;
  const StatementFiles files = make_files();
  int stored = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    // Back to the 4,999 rows and no digests.
    {
      StoreScope scope;
      Table* ledger = data_files.ledger_table;
      set_index(ledger, "Hyouji");
      seek_equal(ledger, {FieldValue{std::int32_t{ledger_rows + 1}}});
      while (!end_of_table(ledger)) delete_current(ledger);
      change_side_table(ledger, "DROP TABLE IF EXISTS {}.MEISAI", {});
      scope.commit();
    }
    std::vector<std::int32_t> numbers;
    for (std::int32_t number = 1; number <= ledger_rows; ++number) numbers.push_back(number);
    ledger_view.replace(numbers);
    bench.ResumeTiming();
    const PreparedImport prepared = prepare_statement_lines(files.statement, files.rules);
    const StoredImport result = store_statement_lines(prepared.lines);
    if (!result.ok) {
      bench.SkipWithError(cp932_to_utf8(result.message).c_str());
      return;
    }
    stored = result.stored;
  }
  bench.counters["stored"] = stored;
  bench.counters["rows"] = record_count(data_files.ledger_table);
}
BENCHMARK(BM_ImportStatement5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
