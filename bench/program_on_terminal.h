// The real program as a user meets it, for the whole-process measurements: started straight
// from the caller (no shell or helper in between) on a pseudo-terminal of 80x25, everything it
// writes kept, its processor time read from the kernel, its peak memory taken when it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zumoka {

using Clock = std::chrono::steady_clock;

class ProgramOnTerminal {
 public:
  // Starts `binary` with the one argument `ledger_file` in the current directory; on processor
  // `core` alone when it is not -1 (so that the caller, elsewhere, does not take its time).
  ProgramOnTerminal(const std::string& binary, const std::string& ledger_file, int core = -1);
  ~ProgramOnTerminal();  // a program still running is killed
  ProgramOnTerminal(const ProgramOnTerminal&) = delete;
  ProgramOnTerminal& operator=(const ProgramOnTerminal&) = delete;

  bool started() const { return pid_ > 0 && terminal_ >= 0; }
  const std::string& output() const { return output_; }
  Clock::time_point started_at() const { return started_; }

  // Reads until `done(output)` holds; false when the program ends or is silent for
  // `silence_ms` first.
  template <typename Done>
  bool read_until(Done done, int silence_ms = 10'000) {
    while (!done(output_))
      if (!read_some(silence_ms)) return false;
    return true;
  }
  // Everything the program writes until it is silent for `silence_ms`.
  void read_until_silent(int silence_ms) {
    while (read_some(silence_ms)) {
    }
  }

  // Reads what the program writes until it blocks waiting for a key (in poll() with a
  // timeout, asleep), as a user's next key finds it; false when it does not within
  // `limit_ms`. Keys typed before that point may be discarded as typed during other work.
  // With `drawn`, the key last typed must also have drawn something first (a woken program
  // can go back to its poll before it has read the key).
  bool wait_until_reading_keys(int limit_ms = 10'000, bool drawn = false);
  // The program's time on the processor so far, from the kernel's scheduler figures.
  double cpu_seconds() const;
  void type(std::string_view keys);
  // ESC, then RET on the first choice of the exit dialog; true when the program ended with
  // status 0. `exit_seconds`, when given, gets the time from RET to the program's end.
  bool end_normally(double* exit_seconds = nullptr);
  // The peak resident memory of the program in KB, once it has ended (0 before).
  long peak_kb() const { return peak_kb_; }

 private:
  bool read_some(int silence_ms);  // false on silence or the end of the terminal
  std::uint64_t runs_on_processor() const;  // how many times the kernel has run the program

  pid_t pid_ = -1;
  int terminal_ = -1;
  Clock::time_point started_;
  std::string output_;
  long peak_kb_ = 0;
  bool typed_since_wait_ = false;
  std::uint64_t runs_when_typed_ = 0;
  std::size_t output_when_typed_ = 0;
};

// A screen as an untimed run drew it: how many bytes it took from its start, and the last of
// them; every timed run stops at the same count and ending.
struct DrawnScreen {
  std::size_t bytes = 0;
  std::string ending;
  // Learns the screen as what `output` holds from `start` on.
  void learn(const std::string& output, std::size_t start);
  // Whether `output` holds the whole screen, drawn from `start` on.
  bool drawn_by(const std::string& output, std::size_t start) const {
    const std::size_t end = start + bytes;
    return output.size() >= end && output.compare(end - ending.size(), ending.size(), ending) == 0;
  }
};

}  // namespace zumoka
