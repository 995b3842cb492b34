// zumoka-session-timer BINARY LEDGER RUNS [CORE]: times the program as a user meets it, in the book
// folder that is the current directory, each run a new process on a pseudo-terminal of 80x25,
// started straight from here. Prints one figure a line, "name value":
//   first_page_ms      start to the first page drawn whole (median of RUNS)
//   first_page_cpu_ms  the program's processor time by then (median)
//   monthly_ms         start to the monthly totals screen drawn whole, opened from the totals
//                      menu (F2, RET) as soon as each screen before it was there (median)
//   exit_ms            RET on the exit dialog to the process ended (median)
//   key_cpu_ms, key_bytes, key_bytes_max
//                      over 100 cursor keys up and 100 down from the last page (moving the
//                      highlight and scrolling): processor time and bytes written per key
//   peak_mb            the largest peak resident memory of the runs
// Each screen is learned first by an untimed run that reads until the program waits; timed
// runs stop at the same byte count and ending. Before each key the timer waits until the
// program waits for one, as a user's key finds it (keys typed during other work are dropped).
// With CORE the program runs on that processor alone, so that the timer's own watching (run it
// on another) takes none of its time. The book is left as a normal end leaves it.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "program_on_terminal.h"

using namespace zumoka;

namespace {

constexpr const char* key_f2 = "\x1bOQ";
constexpr const char* key_up = "\x1b[A";
constexpr const char* key_down = "\x1b[B";

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double seconds_since(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

struct Screens {
  DrawnScreen page, menu, monthly;
};

[[noreturn]] void fail(const std::string& what, const ProgramOnTerminal& program) {
  std::fprintf(stderr, "zumoka-session-timer: %s\n%s\n", what.c_str(), program.output().c_str());
  std::exit(1);
}

// The untimed runs: a first start makes the book whole (the resources a first start copies in)
// and its normal end leaves the file states every later start finds; the second reads each
// screen until the program waits for a key.
Screens learn_screens(const std::string& binary, const std::string& ledger, int core) {
  {
    ProgramOnTerminal first(binary, ledger, core);
    first.read_until_silent(1'000);
    if (!first.end_normally()) fail("the program did not start and end normally", first);
  }
  Screens screens;
  ProgramOnTerminal program(binary, ledger, core);
  if (!program.started()) fail("the program could not be started", program);
  program.read_until_silent(1'000);
  screens.page.learn(program.output(), 0);
  program.wait_until_reading_keys();
  std::size_t start = program.output().size();
  program.type(key_f2);
  program.wait_until_reading_keys();
  program.read_until_silent(100);
  screens.menu.learn(program.output(), start);
  start = program.output().size();
  program.type("\r");
  program.wait_until_reading_keys();
  program.read_until_silent(100);
  screens.monthly.learn(program.output(), start);
  program.type("\x1b");
  if (screens.page.bytes < 2000 || screens.menu.bytes == 0 || screens.monthly.bytes < 500 || !program.end_normally())
    fail("the program did not show its page, the totals menu and the monthly totals and end normally", program);
  return screens;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: zumoka-session-timer BINARY LEDGER RUNS [CORE]\n");
    return 2;
  }
  const std::string binary = argv[1], ledger = argv[2];
  const int runs = std::max(1, std::atoi(argv[3]));
  const int core = argc == 5 ? std::atoi(argv[4]) : -1;
  const Screens screens = learn_screens(binary, ledger, core);
  std::vector<double> first_page, first_page_cpu, monthly, exit_times;
  long peak_kb = 0;

  for (int run = 0; run < runs; ++run) {
    ::sync();  // each start on a quiet disk, the last run's writes finished
    ProgramOnTerminal program(binary, ledger, core);
    if (!program.read_until([&](const std::string& out) { return screens.page.drawn_by(out, 0); }))
      fail("the first page was not drawn as before", program);
    first_page.push_back(seconds_since(program.started_at()));
    first_page_cpu.push_back(program.cpu_seconds());
    double exit_seconds = 0;
    if (!program.end_normally(&exit_seconds)) fail("the program did not end normally", program);
    exit_times.push_back(exit_seconds);
    peak_kb = std::max(peak_kb, program.peak_kb());
  }

  for (int run = 0; run < runs; ++run) {
    ::sync();
    ProgramOnTerminal program(binary, ledger, core);
    if (!program.read_until([&](const std::string& out) { return screens.page.drawn_by(out, 0); }))
      fail("the first page was not drawn as before", program);
    program.wait_until_reading_keys();
    std::size_t start = program.output().size();
    program.type(key_f2);
    if (!program.read_until([&](const std::string& out) { return screens.menu.drawn_by(out, start); }))
      fail("the totals menu was not drawn as before", program);
    program.wait_until_reading_keys();
    start = program.output().size();
    program.type("\r");
    if (!program.read_until([&](const std::string& out) { return screens.monthly.drawn_by(out, start); }))
      fail("the monthly totals were not drawn as before", program);
    monthly.push_back(seconds_since(program.started_at()));
    program.wait_until_reading_keys();
    program.type("\x1b");
    if (!program.end_normally()) fail("the program did not end normally", program);
    peak_kb = std::max(peak_kb, program.peak_kb());
  }

  // The keys: each one's output read whole (until the program waits for a key again) before the
// next.
  ::sync();
  ProgramOnTerminal program(binary, ledger, core);
  if (!program.read_until([&](const std::string& out) { return screens.page.drawn_by(out, 0); }))
    fail("the first page was not drawn as before", program);
  program.wait_until_reading_keys();
  const double cpu_before = program.cpu_seconds();
  const std::size_t bytes_before = program.output().size();
  std::size_t bytes_max = 0;
  const int keys = 200;
  for (int key = 0; key < keys; ++key) {
    const std::size_t before = program.output().size();
    program.type(key < keys / 2 ? key_up : key_down);
    if (!program.wait_until_reading_keys(10'000, true)) fail("a cursor key was not served", program);
    bytes_max = std::max(bytes_max, program.output().size() - before);
  }
  const double key_cpu = (program.cpu_seconds() - cpu_before) / keys;
  const double key_bytes = static_cast<double>(program.output().size() - bytes_before) / keys;
  if (!program.end_normally()) fail("the program did not end normally", program);

  std::printf("first_page_ms %.2f\n", median(first_page) * 1e3);
  std::printf("first_page_cpu_ms %.2f\n", median(first_page_cpu) * 1e3);
  std::printf("monthly_ms %.2f\n", median(monthly) * 1e3);
  std::printf("exit_ms %.2f\n", median(exit_times) * 1e3);
  std::printf("key_cpu_ms %.4f\n", key_cpu * 1e3);
  std::printf("key_bytes %.0f\n", key_bytes);
  std::printf("key_bytes_max %zu\n", bytes_max);
  std::printf("peak_mb %.1f\n", static_cast<double>(peak_kb) / 1024);
  return 0;
}
