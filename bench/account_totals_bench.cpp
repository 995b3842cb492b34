// The account totals screen over a full ledger (9999 rows) on the headless console: every
// account's cached totals recomputed and written, the list loaded, sorted and shown, ESC and
// the ledger page drawn again.
#include <benchmark/benchmark.h>

#include "bench_book.h"
#include "core/menu_file.h"
#include "settings/settings.h"
#include "totals/account_totals_screen.h"
#include "ui/platform/cp932.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

BenchBook& accounts_book() {
  static BenchBook book({.default_accounts = true});
  return book;
}

void BM_AccountTotalsScreen9999(benchmark::State& bench) {
  if (!accounts_book().resume(bench)) return;
  if (menu_tables.menus[2].title.empty()) {
    for (int m = 1; m <= menu_count; ++m) {
      menu_tables.menus[m].title = "集計"_sj;
      menu_tables.menus[m].item_count = 1;
    }
  }
  settings.inout = "OUT";
  settings.kamoku_big = "BIG";  // the sorted list, the slower of the orders
  for (auto _ : bench) {
    use_scripted_input("{ESC}");
    account_totals_screen();
  }
}
BENCHMARK(BM_AccountTotalsScreen9999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
