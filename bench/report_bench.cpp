// The batch monthly report on a book of 9999 rows, in-process: from the closed files to the
// report's text (configuration, file check, reading the ledger, the view, the totals, the
// lines in UTF-8). /1: the book as a normal end of the program leaves it, as a report between
// two runs finds it; /0: with no run marker, as while the program runs, every page checked.
#include <benchmark/benchmark.h>

#include <string>

#include "app/batch_report.h"
#include "app/program_reset.h"
#include "app/start_up.h"
#include "bench_book.h"
#include "book/record_store.h"
#include "book/book_configuration.h"
#include "settings/settings.h"
#include "ui/platform/console.h"

namespace zumoka {
namespace {

void BM_ReportMonthly9999(benchmark::State& bench) {
  const bool after_normal_end = bench.range(0) == 1;
  set_console_backend(nullptr);
  BenchBook book;
  if (!book.ready(bench)) return;
  close_all_tables();
  if (after_normal_end) {
    // The files' states under the names the report takes them by, as a normal end records them.
    settings.datafile = book.ledger_file();
    read_configuration_file();
    record_normal_end();
  }
  ReportRequest request;
  request.kind = ReportKind::monthly;
  request.ledger_file = book.ledger_file();
  std::string out, error;
  for (auto _ : bench) {
    bench.PauseTiming();
    close_all_tables();
    reset_settings();
    reset_program();
    bench.ResumeTiming();
    if (run_report(request, out, error) != 0) {
      bench.SkipWithError(("the report was refused: " + error).c_str());
      return;
    }
  }
  bench.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_ReportMonthly9999)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
