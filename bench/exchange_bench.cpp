// Row exchange over a full year: the CSV export of 9999 rows in view, and the import of such a
// file into an empty ledger (one transaction), each from the name typed to the page redrawn.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_book.h"
#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "files/csv_rows.h"
#include "files/row_exchange.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

void BM_ExportCsv9999(benchmark::State& bench) {
  BenchBook book;
  if (!book.ready(bench)) return;
  for (auto _ : bench) {
    use_scripted_input("{HOME}OUT.CSV{RET}{RET}");
    export_rows(ExportKind::csv);
  }
  bench.counters["bytes"] = static_cast<double>(file_size("OUT.CSV").value_or(0));
}
BENCHMARK(BM_ExportCsv9999)->Unit(benchmark::kMillisecond);

void empty_the_ledger() {
  StoreScope scope;
  move_first(data_files.ledger_table);
  while (!end_of_table(data_files.ledger_table)) delete_current(data_files.ledger_table);
  scope.commit();
  ledger_view.clear();
}

void BM_ImportCsv9999(benchmark::State& bench) {
  BenchBook book({.rows = 0});
  if (!book.ready(bench)) return;
  std::vector<std::string> lines;
  for (std::int32_t number = 1; number <= full_year_rows; ++number) lines.push_back(csv_row_text(trade_year_row(number)));
  if (!write_text_lines("IN.CSV", lines)) {
    bench.SkipWithError("IN.CSV could not be written");
    return;
  }
  std::int64_t imported = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    empty_the_ledger();
    use_scripted_input("{HOME}IN.CSV{RET}");
    bench.ResumeTiming();
    import_rows();
    imported = record_count(data_files.ledger_table);
  }
  bench.counters["rows"] = static_cast<double>(imported);
}
BENCHMARK(BM_ImportCsv9999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
