// Starting the program on a pseudo-terminal, reading what it writes, and ending it.
#include "program_on_terminal.h"

#include <poll.h>
#include <sched.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace zumoka {

ProgramOnTerminal::ProgramOnTerminal(const std::string& binary, const std::string& ledger_file, int core) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  started_ = Clock::now();
  pid_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    if (core >= 0) {
      cpu_set_t only;
      CPU_ZERO(&only);
      CPU_SET(core, &only);
      ::sched_setaffinity(0, sizeof only, &only);
    }
    ::setenv("TERM", "xterm-256color", 1);
    ::execl(binary.c_str(), "zumoka", ledger_file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
}

ProgramOnTerminal::~ProgramOnTerminal() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (terminal_ >= 0) ::close(terminal_);
}

bool ProgramOnTerminal::read_some(int silence_ms) {
  char buffer[65536];
  pollfd ready{terminal_, POLLIN, 0};
  if (::poll(&ready, 1, silence_ms) <= 0) return false;
  const ssize_t got = ::read(terminal_, buffer, sizeof buffer);
  if (got <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

bool ProgramOnTerminal::wait_until_reading_keys(int limit_ms, bool drawn) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(limit_ms);
  const std::string process = "/proc/" + std::to_string(pid_);
  while (Clock::now() < until) {
    while (read_some(0)) {
    }
    // A key typed since the last wait must have woken the program first: until then it still
    // sleeps in the poll it was in.
    const bool woken = runs_on_processor() > runs_when_typed_ && (!drawn || output_.size() > output_when_typed_);
    if (!typed_since_wait_ || woken) {
      // "7 fds nfds 0xffffffff ...": poll with no timeout, which the program enters only when
      // no key is pending, not even half of one; and the process asleep in it.
      std::ifstream syscall(process + "/syscall");
      long number = -1;
      std::string fds, count, timeout;
      syscall >> number >> fds >> count >> timeout;
      if (number == 7 && timeout == "0xffffffff") {
        std::ifstream stat(process + "/stat");
        std::string pid, name, state;
        stat >> pid >> name >> state;  // the name holds no blank: the program is "zumoka"
        if (state == "S") {
          typed_since_wait_ = false;
          return true;
        }
      }
    }
    const timespec pause{0, 20'000};
    ::nanosleep(&pause, nullptr);
  }
  return false;
}

std::uint64_t ProgramOnTerminal::runs_on_processor() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/schedstat");
  std::uint64_t on_cpu_ns = 0, waiting_ns = 0, runs = 0;
  stat >> on_cpu_ns >> waiting_ns >> runs;
  return runs;
}

double ProgramOnTerminal::cpu_seconds() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/schedstat");
  double on_cpu_ns = 0;
  stat >> on_cpu_ns;
  return on_cpu_ns / 1e9;
}

void ProgramOnTerminal::type(std::string_view keys) {
  runs_when_typed_ = runs_on_processor();
  output_when_typed_ = output_.size();
  typed_since_wait_ = true;
  (void)!::write(terminal_, keys.data(), keys.size());
}

bool ProgramOnTerminal::end_normally(double* exit_seconds) {
  if (!wait_until_reading_keys()) return false;
  type("\x1b");
  if (!read_until([](const std::string& out) { return out.find("[終了]") != std::string::npos; }) ||
      !wait_until_reading_keys())
    return false;
  const Clock::time_point asked = Clock::now();
  type("\r");
  int status = 0;
  rusage usage{};
  const bool ended = ::wait4(pid_, &status, 0, &usage) == pid_;
  if (exit_seconds) *exit_seconds = std::chrono::duration<double>(Clock::now() - asked).count();
  read_until_silent(0);  // what the last screen wrote
  peak_kb_ = usage.ru_maxrss;
  pid_ = -1;
  return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void DrawnScreen::learn(const std::string& output, std::size_t start) {
  bytes = output.size() - start;
  ending = output.substr(output.size() - std::min<std::size_t>(bytes, 32));
}

}  // namespace zumoka
