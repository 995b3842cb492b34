// The year-end statement of a full working year (9999 rows over the 24 default accounts):
// the ledger summed by account as the account totals screen counts it, the accounts put on the
// lines of the 収支内訳書, the typed figures and the account-to-line table read from the book
// folder, every line, the second page and the estimate made.
#include <benchmark/benchmark.h>

#include "bench_book.h"
#include "yearend/year_end_statement.h"

namespace zumoka {
namespace {

BenchBook& year_end_book() {
  static BenchBook book({.default_accounts = true});
  return book;
}

void BM_YearEndStatement9999(benchmark::State& bench) {
  if (!year_end_book().resume(bench)) return;
  for (auto _ : bench) {
    const StatementBook book = read_statement_book();
    const YearEndStatement statement = make_statement(StatementForm::white, book);
    benchmark::DoNotOptimize(statement.estimate.back().amount);
  }
}
BENCHMARK(BM_YearEndStatement9999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
