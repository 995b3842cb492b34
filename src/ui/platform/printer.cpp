// The printer streams: bytes into a file or device, or into a command's standard input.
// Keeps true: a failure anywhere (open, write, a command that stops reading or ends badly) is
// reported by write() or close(), never lost; a command that stops reading cannot kill the
// program with SIGPIPE.
#include "ui/platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "ui/platform/file_system.h"

namespace zumoka {

namespace {

// SIGPIPE ignored while it lives, so a write into a closed pipe fails with EPIPE instead.
class PipeSignalIgnored {
 public:
  PipeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &saved_);
  }
  ~PipeSignalIgnored() { ::sigaction(SIGPIPE, &saved_, nullptr); }
  PipeSignalIgnored(const PipeSignalIgnored&) = delete;
  PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

 private:
  struct sigaction saved_ {};
};

class PathStream final : public PrinterStream {
 public:
  explicit PathStream(int fd) : fd_(fd) {}
  ~PathStream() override { close(); }

  bool write(std::string_view bytes) override {
    if (fd_ < 0 || failed_) return false;
    if (!write_all_bytes(fd_, bytes)) failed_ = true;
    return !failed_;
  }

  bool close() override {
    if (fd_ >= 0) {
      if (::close(fd_) != 0) failed_ = true;
      fd_ = -1;
    }
    return !failed_;
  }

 private:
  int fd_;
  bool failed_ = false;
};

class CommandStream final : public PrinterStream {
 public:
  explicit CommandStream(std::FILE* pipe) : pipe_(pipe) {}
  ~CommandStream() override { close(); }

  bool write(std::string_view bytes) override {
    if (pipe_ == nullptr || failed_) return false;
    PipeSignalIgnored guard;
    if (!write_all_bytes(::fileno(pipe_), bytes)) failed_ = true;
    return !failed_;
  }

  bool close() override {
    if (pipe_ != nullptr) {
      const int status = ::pclose(pipe_);
      pipe_ = nullptr;
      if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed_ = true;
    }
    return !failed_;
  }

 private:
  std::FILE* pipe_;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<PrinterStream> open_printer_path(std::string_view path, bool append) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return nullptr;
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (append ? O_APPEND : O_TRUNC);
  const int fd = ::open(os_name(path).c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<PathStream>(fd);
}

std::unique_ptr<PrinterStream> open_printer_command(std::string_view command) {
  if (command.empty() || command.find('\0') != std::string_view::npos) return nullptr;
  std::fflush(nullptr);
  std::FILE* pipe = ::popen(os_name(command).c_str(), "we");
  if (pipe == nullptr) return nullptr;
  return std::make_unique<CommandStream>(pipe);
}

}  // namespace zumoka
