// Makes files stop growing past a size while it lives, as a full disk does, for root as well
// (RLIMIT_FSIZE, with SIGXFSZ ignored so that a write past the limit fails instead of ending
// the test). The previous limit and signal action come back when it ends.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace zumoka::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previous_signal_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previous_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previous_signal_;
};

}  // namespace zumoka::testing
