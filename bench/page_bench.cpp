// The ledger page on a full book (9999 rows) on the headless console: time per paging or cursor
// key, and the terminal output the renderer would send for it (counter "bytes", per key).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_book.h"
#include "book/ledger_view.h"
#include "core/ledger_page.h"
#include "ui/platform/console.h"
#include "ui/platform/terminal.h"

namespace zumoka {
namespace {

// One working year, kept for all the page's benchmarks.
BenchBook& page_book() {
  static BenchBook book;
  return book;
}

// Times `key` over and over on the page, putting it back with `restart` (not timed) whenever
// `at_end` says the key would leave the book; counts the bytes the renderer sends per key.
template <typename AtEnd, typename Restart, typename Key>
void time_page_key(benchmark::State& bench, AtEnd at_end, Restart restart, Key key) {
  std::int64_t bytes = 0;
  for (auto _ : bench) {
    if (at_end()) {
      bench.PauseTiming();
      restart();
      bench.ResumeTiming();
    }
    refresh_screen();  // the frame before the key is on the terminal
    const Screen before = screen;
    key();
    bytes += static_cast<std::int64_t>(render_changes(before, screen).size());
  }
  bench.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

// One ROLL UP: the next 17 rows fetched and drawn, the status lines drawn again. Going back to
// the top is a single assignment, left in the timed key.
void BM_NextPage(benchmark::State& bench) {
  if (!page_book().resume(bench)) return;
  first_page();
  time_page_key(
      bench, [] { return false; }, [] {},
      [] {
        if (ledger_page.page_top + 16 >= ledger_view.count() - 17) ledger_page.page_top = 1;
        next_page();
      });
}
BENCHMARK(BM_NextPage);

// ↓ within the page: only the attributes of two lines change.
void BM_CursorDown(benchmark::State& bench) {
  if (!page_book().resume(bench)) return;
  first_page();
  time_page_key(bench, [] { return ledger_page.cursor_row >= 17; }, first_page, cursor_down);
}
BENCHMARK(BM_CursorDown);

// ↓ on the last line of the page: the 17 lines scroll by one and one row is fetched and drawn.
void BM_CursorDownScroll(benchmark::State& bench) {
  if (!page_book().resume(bench)) return;
  first_page();
  ledger_page.cursor_row = 17;
  draw_page();
  time_page_key(
      bench, [] { return ledger_page.page_top + 16 >= ledger_view.count(); },
      [] {
        ledger_page.page_top = 1;
        draw_page();
      },
      cursor_down);
}
BENCHMARK(BM_CursorDownScroll);

}  // namespace
}  // namespace zumoka
