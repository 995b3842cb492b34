// Start-up as a user meets it: the real program, started on a pseudo-terminal of 80x25 in a
// book folder of 9999 rows that the program last left by a normal end, timed from the moment
// it is started until its first page has been drawn whole; then it is ended through the exit
// dialog, which leaves the folder as the next start finds it.
//
// "Drawn whole" is the page's last byte: a first run, untimed, reads until the program waits
// for a key and keeps how many bytes the page took and how they end; every timed run stops at
// the same count and ending.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "bench_book.h"
#include "book/record_store.h"
#include "ui/platform/program_location.h"

namespace zumoka {
namespace {

using Clock = std::chrono::steady_clock;

// The program running on the controlling side of a pseudo-terminal, all it wrote kept.
class ProgramOnTerminal {
 public:
  ProgramOnTerminal(const std::string& binary, const std::string& ledger_file) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    started_ = Clock::now();
    pid_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("TERM", "xterm-256color", 1);
      ::execl(binary.c_str(), "zumoka", ledger_file.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~ProgramOnTerminal() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) ::close(terminal_);
  }
  ProgramOnTerminal(const ProgramOnTerminal&) = delete;
  ProgramOnTerminal& operator=(const ProgramOnTerminal&) = delete;

  bool started() const { return pid_ > 0 && terminal_ >= 0; }
  const std::string& output() const { return output_; }
  Clock::time_point started_at() const { return started_; }

  // Reads until `done(output)` holds; false when the program ends or is silent for
  // `silence_ms` first.
  template <typename Done>
  bool read_until(Done done, int silence_ms = 10'000) {
    char buffer[65536];
    while (!done(output_)) {
      pollfd ready{terminal_, POLLIN, 0};
      if (::poll(&ready, 1, silence_ms) <= 0) return false;
      const ssize_t got = ::read(terminal_, buffer, sizeof buffer);
      if (got <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
  }

  // Everything the program writes until it is silent for `silence_ms`.
  void read_until_silent(int silence_ms) {
    read_until([](const std::string&) { return false; }, silence_ms);
  }

  // The program's time on the processor so far (ns), from the kernel's scheduler figures.
  double cpu_seconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/schedstat");
    double on_cpu_ns = 0;
    stat >> on_cpu_ns;
    return on_cpu_ns / 1e9;
  }

  void type(std::string_view keys) { (void)!::write(terminal_, keys.data(), keys.size()); }

  // ESC, then RET on the first choice of the exit dialog; true when the program ended with
  // status 0.
  bool end_normally() {
    type("\x1b");
    if (!read_until([](const std::string& out) { return out.find("[終了]") != std::string::npos; })) return false;
    type("\r");
    read_until_silent(10'000);  // until the terminal closes
    int status = 0;
    const bool ended = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  int terminal_ = -1;
  Clock::time_point started_;
  std::string output_;
};

// The first page as the untimed run drew it: how many bytes, and the last of them.
struct FirstPage {
  std::size_t bytes = 0;
  std::string ending;
  bool drawn_by(const std::string& output) const {
    return output.size() >= bytes && output.compare(bytes - ending.size(), ending.size(), ending) == 0;
  }
};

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
  FirstPage page;
  for (int run = 0; run < 2; ++run) {
    ProgramOnTerminal program(binary, ledger_file);
    if (!program.started()) {
      bench.SkipWithError("the program could not be started on a pseudo-terminal");
      return;
    }
    program.read_until_silent(1'000);
    page.bytes = program.output().size();
    page.ending = program.output().substr(page.bytes - std::min<std::size_t>(page.bytes, 32));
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
    const bool drawn = program.started() && program.read_until([&](const std::string& out) { return page.drawn_by(out); });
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
