// The printer streams: bytes into a file or device, or into a program's standard input (the
// print spooler's client among them).
// Keeps true: a failure anywhere (open, write, a program that is missing, stops reading or ends
// badly) is reported by write() or close(), never lost; a program that stops reading cannot
// kill this one with SIGPIPE; programs get an argument list, never a shell command line, and
// write nothing onto the screen.
#include "ui/platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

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
  CommandStream(pid_t child, int input) : child_(child), input_(input) {}
  ~CommandStream() override { close(); }

  bool write(std::string_view bytes) override {
    if (input_ < 0 || failed_) return false;
    PipeSignalIgnored guard;
    if (!write_all_bytes(input_, bytes)) failed_ = true;
    return !failed_;
  }

  bool close() override {
    if (input_ >= 0) {
      if (::close(input_) != 0) failed_ = true;
      input_ = -1;
      int status = 0;
      pid_t ended;
      do {
        ended = ::waitpid(child_, &status, 0);
      } while (ended < 0 && errno == EINTR);
      if (ended != child_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed_ = true;
    }
    return !failed_;
  }

 private:
  pid_t child_;
  int input_;
  bool failed_ = false;
};

// The spawn's file actions: the pipe's reading end as standard input, /dev/null for the output
// streams, since the terminal shows this program's screen.
class ChildStreams {
 public:
  explicit ChildStreams(int input) {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawn_file_actions_adddup2(&actions_, input, 0);
    ::posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
  }
  ~ChildStreams() { ::posix_spawn_file_actions_destroy(&actions_); }
  ChildStreams(const ChildStreams&) = delete;
  ChildStreams& operator=(const ChildStreams&) = delete;
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

std::unique_ptr<PrinterStream> open_printer_path(std::string_view path, bool append) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return nullptr;
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (append ? O_APPEND : O_TRUNC);
  const int fd = ::open(os_name(path).c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<PathStream>(fd);
}

std::unique_ptr<PrinterStream> open_printer_command(const std::vector<std::string>& argv) {
  if (argv.empty() || argv.front().empty()) return nullptr;
  for (const std::string& argument : argv)
    if (argument.find('\0') != std::string::npos) return nullptr;
  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  pid_t child = -1;
  int started;
  {
    ChildStreams streams(ends[0]);
    started = ::posix_spawnp(&child, arguments[0], streams.actions(), nullptr, arguments.data(), environ);
  }
  ::close(ends[0]);
  if (started != 0) {
    ::close(ends[1]);
    return nullptr;
  }
  return std::make_unique<CommandStream>(child, ends[1]);
}

std::vector<std::string> spooler_job_arguments(std::string_view queue, bool raw, std::string_view title) {
  std::vector<std::string> argv = {"lp"};
  if (!queue.empty()) argv.insert(argv.end(), {"-d", os_name(queue)});
  if (raw) argv.insert(argv.end(), {"-o", "raw"});
  argv.insert(argv.end(), {"-t", os_name(title)});
  return argv;
}

std::unique_ptr<PrinterStream> open_spooler_job(std::string_view queue, bool raw, std::string_view title) {
  return open_printer_command(spooler_job_arguments(queue, raw, title));
}

}  // namespace zumoka
