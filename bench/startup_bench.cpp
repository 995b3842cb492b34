// Start-up on a book of 9999 rows on the headless console: from the first step until the first
// page is drawn (menu file, configuration, file checks, opening the three tables, the view of
// every row, its totals and the last page).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "app/program_reset.h"
#include "app/start_up.h"
#include "bench_book.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "settings/settings.h"
#include "ui/platform/console.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

// What a start-up from closed files finds: no table open, the run marker of a normal end (or,
// with `normal_end` false, none: every page of the files is then checked), fresh settings and
// program state, no key waiting.
void close_for_start_up(bool normal_end = false) {
  close_all_tables();
  ::unlink("ZUMOKA.PWR");
  if (normal_end) record_normal_end();
  reset_settings();
  reset_program();
  use_scripted_input("");
}

// The first start-up copies the resources in; it must reach the first page with every row.
bool first_start_up(const std::string& ledger_file) {
  close_for_start_up();
  try {
    start_up(ledger_file);
  } catch (const FatalEnd&) {
    return false;
  } catch (const ScriptExhausted&) {
    return false;
  }
  return ledger_view.count() == full_year_rows;
}

// The book made and started once; false, with the benchmark skipped, when either failed.
bool started_once(const BenchBook& book, benchmark::State& bench) {
  if (!book.ready(bench)) return false;
  if (first_start_up(book.ledger_file())) return true;
  bench.SkipWithError("start-up did not reach the first page of the book");
  return false;
}

void BM_StartupToFirstPage(benchmark::State& bench) {
  set_console_backend(nullptr);
  BenchBook book({.default_accounts = true});
  if (!started_once(book, bench)) return;
  const std::string ledger_file = book.ledger_file();
  const bool after_normal_end = bench.range(0) == 1;
  for (auto _ : bench) {
    bench.PauseTiming();
    close_for_start_up(after_normal_end);
    bench.ResumeTiming();
    start_up_to_first_page(ledger_file);
    // The wait for the run marker on the disk comes after the page is drawn, as in the real
    // program, whose screen shows the page first.
    bench.PauseTiming();
    make_run_marker_durable();
    bench.ResumeTiming();
  }
}
// /1: after a normal end (the usual start); /0: with no run marker, every page checked.
BENCHMARK(BM_StartupToFirstPage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The exit dialog's normal end on the book just started: RET on the first choice, the marks
// cleared, the tables closed, the configuration, deduction items and run marker written.
void BM_ExitDialog9999(benchmark::State& bench) {
  set_console_backend(nullptr);
  BenchBook book({.default_accounts = true});
  if (!started_once(book, bench)) return;
  const std::string ledger_file = book.ledger_file();
  for (auto _ : bench) {
    use_scripted_input("{RET}");
    try {
      exit_dialog();
      bench.SkipWithError("the exit dialog did not end the program");
      return;
    } catch (const NormalEnd&) {
    }
    bench.PauseTiming();
    close_for_start_up(true);
    start_up(ledger_file);
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_ExitDialog9999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
