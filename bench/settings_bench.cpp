// The settings screen and the file switching: one settings page handed over and taken back
// (ZUMOKA.DSI written, the page of the shipped ZUMOKA.KAN read, drawn on the headless console,
// the values read back into the settings), and the candidates of the ledger list in a folder of
// 1,000 files of which 100 are ledgers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/resources.h"
#include "bench_book.h"
#include "book/data_files.h"
#include "files/file_switching.h"
#include "settings/settings.h"
#include "setup/screen_page.h"
#include "setup/settings_screens.h"
#include "ui/message_box.h"
#include "ui/platform/file_system.h"

namespace zumoka {
namespace {

void BM_SettingsPageRoundTrip(benchmark::State& bench) {
  BenchBook book({.rows = 0});
  if (!book.ready(bench)) return;
  copy_missing_resources();
  if (!is_regular_file("ZUMOKA.KAN")) {
    bench.SkipWithError("the shipped ZUMOKA.KAN was not found");
    return;
  }
  const int page_id = 1;  // the files page, the one with the most fields
  for (auto _ : bench) {
    write_scratch_text_lines("ZUMOKA.DSI", settings_values_lines(page_id));
    const std::optional<std::vector<std::string>> lines = read_text_lines("ZUMOKA.KAN");
    std::optional<ScreenPage> page = parse_screen_page(*lines, page_id, load_screen_values);
    clear_rows(page->clear_first, page->clear_last);
    show_title(page->title);
    draw_screen_page(*page);
    write_scratch_text_lines("ZUMOKA.DSI", screen_values_lines(*page));
    take_back_settings_values(page_id, load_screen_values("ZUMOKA.DSI"));
    benchmark::DoNotOptimize(settings.datafile);
  }
}
BENCHMARK(BM_SettingsPageRoundTrip)->Unit(benchmark::kMillisecond);

void BM_ListLedgerCandidates(benchmark::State& bench) {
  BenchBook book({.rows = 0});
  if (!book.ready(bench)) return;
  for (int i = 0; i < 900; ++i) write_file_bytes("NOTE" + std::to_string(i) + ".TXT", "a foreign file\r\n");
  for (int i = 0; i < 100; ++i) {
    const std::string year = std::to_string(i / 10) + std::to_string(i % 10);
    if (!create_ledger_file("L" + std::to_string(i) + "." + year, 24)) {
      bench.SkipWithError("a ledger could not be made");
      return;
    }
  }
  std::size_t listed = 0;
  for (auto _ : bench) {
    const std::vector<std::string> candidates = list_switch_candidates(SwitchedFile::ledger);
    listed = candidates.size();
    benchmark::DoNotOptimize(candidates.data());
  }
  bench.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_ListLedgerCandidates)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
