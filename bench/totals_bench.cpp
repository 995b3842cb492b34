// The monthly totals screen over a full view (9999 rows) on the headless console: the walk of
// the view, the screen and the ledger page drawn again after ESC.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

#include "bench_book.h"
#include "book/data_model.h"
#include "core/menu_file.h"
#include "deduct/deduction_file.h"
#include "totals/monthly_totals.h"
#include "ui/platform/clock.h"
#include "ui/platform/cp932.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

// The working year with rows the totals leave out (marked for deletion) and credit purchases
// among them.
LedgerRow totals_row(std::int32_t number) {
  LedgerRow row = trade_year_row(number);
  if (number % 97 == 0) row.mark |= mark_delete;
  if (number % 13 == 0 && row.io == "O") row.mark |= mark_credit_purchase;
  return row;
}

BenchBook& totals_book() {
  static BenchBook book({.make_row = totals_row});
  return book;
}

// One visit of the monthly totals screen, ESC included: 9999 rows fetched and summed, the
// table and the estimate drawn, the ledger page drawn again.
void BM_MonthlyTotals9999(benchmark::State& bench) {
  if (!totals_book().resume(bench)) return;
  if (menu_tables.menus[2].title.empty()) {
    for (int m = 1; m <= menu_count; ++m) {
      menu_tables.menus[m].title = "集計"_sj;
      menu_tables.menus[m].item_count = 1;
    }
  }
  set_test_clock(DateTime{1995, 12, 1});
  deductions.count = 1;
  deductions.amounts[1] = 350'000;
  for (auto _ : bench) {
    use_scripted_input("{ESC}");
    show_monthly_totals();
  }
  set_test_clock(std::nullopt);
}
BENCHMARK(BM_MonthlyTotals9999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
