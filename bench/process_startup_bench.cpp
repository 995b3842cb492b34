// Start-up as a user meets it: the real program, started on a pseudo-terminal of 80x25 in a
// book folder of 9999 rows that the program last left by a normal end, timed from the moment
// it is started until its first page has been drawn whole; then it is ended through the exit
// dialog, which leaves the folder as the next start finds it.
//
// "Drawn whole" is the page's last byte: a first run, untimed, reads until the program waits
// for a key and keeps how many bytes the page took and how they end; every timed run stops at
// the same count and ending.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <string>

#include "bench_book.h"
#include "book/record_store.h"
#include "program_on_terminal.h"
#include "ui/platform/program_location.h"

namespace zumoka {
namespace {

void BM_WholeProcessStartupToFirstPage(benchmark::State& bench) {
  const std::string binary = executable_directory() + "/zumoka";
  if (::access(binary.c_str(), X_OK) != 0) {
    bench.SkipWithError(("no program at " + binary).c_str());
    return;
  }
  BenchBook book({.default_accounts = true});
  if (!book.ready(bench)) return;
  close_all_tables();  // the program has the book to itself
  const std::string ledger_file = book.ledger_file();

  // The first start makes the book whole (resources, description file) and its normal end
  // leaves the run marker and file states a usual start finds; the second shows the page as
  // every start after it draws it.
  DrawnScreen page;
  for (int run = 0; run < 2; ++run) {
    ProgramOnTerminal program(binary, ledger_file);
    if (!program.started()) {
      bench.SkipWithError("the program could not be started on a pseudo-terminal");
      return;
    }
    program.read_until_silent(1'000);
    page.learn(program.output(), 0);
    if (page.bytes < 2000 || !program.end_normally()) {
      bench.SkipWithError(("the program did not show its first page and end normally:\n" + program.output()).c_str());
      return;
    }
  }

  double cpu_seconds = 0;
  for (auto _ : bench) {
    // The last run's normal end leaves its files' writes still on their way to the disk; each
    // start waits for them first, as a user's start finds a quiet disk, and its time (counted
    // from the start) does not take in their interrupts.
    ::sync();
    ProgramOnTerminal program(binary, ledger_file);
    const bool drawn = program.started() && program.read_until([&](const std::string& out) { return page.drawn_by(out, 0); });
    const Clock::time_point shown = Clock::now();
    cpu_seconds += program.cpu_seconds();
    bench.SetIterationTime(std::chrono::duration<double>(shown - program.started_at()).count());
    if (!drawn) {
      bench.SkipWithError(("the first page was not drawn as before:\n" + program.output()).c_str());
      return;
    }
    if (!program.end_normally()) {
      bench.SkipWithError("the program did not end normally");
      return;
    }
  }
  bench.counters["cpu_ms"] = benchmark::Counter(cpu_seconds * 1e3 / static_cast<double>(bench.iterations()));
  bench.counters["page_bytes"] = static_cast<double>(page.bytes);
  ::sync();  // nor does the next benchmark
}
// Wall time from start to the page drawn; cpu_ms is the program's own processor time by then.
BENCHMARK(BM_WholeProcessStartupToFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
