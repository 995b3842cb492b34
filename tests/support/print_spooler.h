// The system's print spooler (CUPS) for a test: its own daemon, started with its own
// configuration in a fresh directory and listening on a socket of that directory only, with
// one raw queue whose printer is a socket device this object listens on, so the bytes that
// reach the printer can be compared. CUPS_SERVER points the spooler's client (lp) at the
// daemon while the object lives.
//
// The daemon needs root (as in CI) and cupsd, lpadmin and lpstat; without them available() is
// false and reason() says why, for GTEST_SKIP.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace zumoka::testing {

class PrintSpooler {
 public:
  PrintSpooler();
  ~PrintSpooler();
  PrintSpooler(const PrintSpooler&) = delete;
  PrintSpooler& operator=(const PrintSpooler&) = delete;

  bool available() const { return reason_.empty(); }
  const std::string& reason() const { return reason_; }
  // The queue's name.
  static const std::string& queue();
  // The bytes of the `n`-th job (from 1) the printer received, once they have all arrived;
  // nullopt when they did not within a minute.
  std::optional<std::string> wait_for_job(std::size_t n);

 private:
  bool start();
  void listen_for_jobs();

  std::string reason_;
  std::string directory_;
  std::string socket_path_;
  std::optional<std::string> previous_server_;
  pid_t daemon_ = -1;
  int printer_socket_ = -1;
  int printer_port_ = 0;
  bool stopping_ = false;
  std::thread printer_;
  std::mutex mutex_;
  std::condition_variable job_arrived_;
  std::vector<std::string> jobs_;
};

}  // namespace zumoka::testing
