// Rendering cost of the ledger page's cursor move: the highlight leaves one row and lands on
// the next; only those two rows' attributes change.
#include <string>

#include <benchmark/benchmark.h>

#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/terminal.h"

namespace {

using namespace zumoka;

// Redraws the global `screen` from fixed text, so both benchmarks measure the same page whichever
// runs first; callers read `screen` afterwards.
void draw_ledger_page() {
  reset_console();
  set_text_colour(white, black);
  place_cursor(1, 1);
  print_text(cp932_literal("[menu]  ファイル 表示 集計 印刷 設定 その他                [HELP:ﾍﾙﾌﾟ表示]"));
  place_cursor(2, 1);
  print_text(cp932_literal(" 番号 日付 科目       摘要                 備考         元金 割     金額"));
  fill_graphics_rect(0, 16, 639, 31, blue);
  // Rows 3 to 19 give numbers 123 to 139 and days 13 to 29, so number and date keep the same width
  // on every line.
  for (int row = 3; row <= 19; ++row) {
    const int number = row + 120;
    const std::string line = "  " + std::to_string(number) + " 04" + std::to_string(10 + row) +
                             " 売上高     工事代金 ｶﾜｻｷﾋﾞﾙ      外壁補修      120,000 10  120,000";
    place_cursor(row, 1);
    print_text(cp932_literal(line));
  }
  for (int row = 20; row <= 25; ++row) {
    place_cursor(row, 1);
    print_text(cp932_literal(" 収入 1,234,567  支出 456,789  残高 777,778  件数 123"));
  }
}

void BM_RenderRowAttributes(benchmark::State& state) {
  draw_ledger_page();
  set_rect_attribute(10, 1, 10, 80, yellow, 0, true);
  // A copy, because the calls below go on changing `screen`.
  const Screen on_row_10 = screen;
  // Without this step on_row_11 would hold both highlights, and the diff would miss the cost of
  // clearing the old row.
  set_rect_attribute(10, 1, 10, 80, white, 0, false);
  set_rect_attribute(11, 1, 11, 80, yellow, 0, true);
  const Screen on_row_11 = screen;

  std::size_t bytes = 0;
  bool down = true;
  for (auto _ : state) {
    // Alternating the direction makes each diff start from the state the previous one ended in,
    // with no redrawing inside the timed loop.
    const std::string out = down ? render_changes(on_row_10, on_row_11) : render_changes(on_row_11, on_row_10);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
    down = !down;
  }
  // The size of the last iteration's output, not a sum over iterations.
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderRowAttributes);

// A whole frame after a resize, for comparison.
void BM_RenderFullScreen(benchmark::State& state) {
  // Drawn once before the loop, so only render_full is timed.
  draw_ledger_page();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = render_full(screen);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderFullScreen);

}  // namespace
