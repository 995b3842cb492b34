// The pickup filters on a full book (9999 rows) on the headless console: one rebuild of the
// view through an account filter, with the totals and the page that follow it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_book.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "core/program_state.h"
#include "core/view_builder.h"
#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

// The working year with a credit purchase on every seventh expense row, which the view's totals
// leave out.
LedgerRow pickup_row(std::int32_t number) {
  LedgerRow row = trade_year_row(number);
  if (number % 7 == 0 && row.io == "O") row.mark |= mark_credit_purchase;
  return row;
}

BenchBook& filter_book() {
  static BenchBook book({.make_row = pickup_row});
  return book;
}

// An account filter (消耗品費, about a third of the rows) over the whole book: every row read and
// tested, the view's totals recomputed and its last page drawn.
void BM_BuildViewFiltered9999(benchmark::State& bench) {
  if (!filter_book().resume(bench)) return;
  state.filters.account = "消耗品費"_sj;
  for (auto _ : bench) {
    build_view(24);
    benchmark::DoNotOptimize(ledger_view.count());
  }
  bench.counters["rows_in_view"] = ledger_view.count();
}
BENCHMARK(BM_BuildViewFiltered9999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
