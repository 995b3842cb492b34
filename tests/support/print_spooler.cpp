// A private CUPS daemon with a socket printer for the printing tests; see print_spooler.h.
#include "support/print_spooler.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/run_program.h"

// Runs a private cupsd and plays the printer at its far end, so a test can print and compare the
// bytes. The constructor checks for root and the tools; start() then writes the configuration,
// opens the printer socket and its thread, spawns the daemon, points CUPS_SERVER at it and adds
// the queue. Jobs pass from the client through the daemon to listen_for_jobs, which stores them in
// jobs_ for wait_for_job. mutex_ guards jobs_ and stopping_, which the two threads share.
extern char** environ;

namespace zumoka::testing {

namespace {

constexpr auto job_timeout = std::chrono::seconds(60);
constexpr auto start_timeout = std::chrono::seconds(30);

// A program on PATH, or in the system folders root's PATH holds.
std::string find_program(const std::string& name) {
  std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin:/usr/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string candidate = path.substr(start, end - start) + "/" + name;
    // An empty piece, as between the colons of "/a::/b", has end equal to start and is skipped;
    // its candidate would lie in the root folder.
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

bool write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

const std::string& PrintSpooler::queue() {
  static const std::string name = "zumoka-test";
  return name;
}

PrintSpooler::PrintSpooler() {
  if (::geteuid() != 0) {
    reason_ = "the spooler's daemon is started as root only (as in CI)";
    return;
  }
  if (find_program("cupsd").empty() || find_program("lpadmin").empty() || find_program("lp").empty()) {
    reason_ = "CUPS (cups, cups-client) is not installed";
    return;
  }
  if (!start()) {
    // start() may have set a more exact reason. One must be set in any case, because an empty
    // reason_ counts as available.
    if (reason_.empty()) reason_ = "the spooler's daemon did not start";
  }
}

bool PrintSpooler::start() {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/zumoka-cups-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return false;
  // Set only after mkdtemp has filled in the name, so the destructor removes no directory that was
  // not created.
  directory_ = pattern;
  // The daemon's children run as the user lp: they must reach the directory and its spool.
  fs::permissions(directory_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  for (const char* sub : {"spool", "cache", "state", "log", "tmp"}) fs::create_directories(directory_ + "/" + sub);
  // Other users may create files here, while the sticky bit stops them from removing each other's.
  fs::permissions(directory_ + "/tmp", fs::perms::all | fs::perms::sticky_bit);
  socket_path_ = directory_ + "/cups.sock";
  const bool written =
      write_text(directory_ + "/cupsd.conf",
                 "Listen " + socket_path_ +
                     "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n") &&
      write_text(directory_ + "/cups-files.conf",
                 "ServerRoot " + directory_ + "\nRequestRoot " + directory_ + "/spool\nCacheDir " + directory_ +
                     "/cache\nStateDir " + directory_ + "/state\nTempDir " + directory_ + "/tmp\nErrorLog " +
                     directory_ + "/log/error_log\nAccessLog " + directory_ + "/log/access_log\nPageLog " +
                     directory_ + "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                     "SystemGroup root\n");
  if (!written) return false;

  // The printer: a socket on the loopback that takes each job's bytes on one connection.
  printer_socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the system picks a free one; getsockname reads it back for the queue's
  // device address.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (printer_socket_ < 0 || ::bind(printer_socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(printer_socket_, 4) != 0 ||
      ::getsockname(printer_socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return false;
  printer_port_ = ntohs(address.sin_port);
  // Started once the socket listens and before a daemon exists that could connect to it.
  printer_ = std::thread([this] { listen_for_jobs(); });

  const std::string daemon = find_program("cupsd");
  const std::string config = directory_ + "/cupsd.conf", files = directory_ + "/cups-files.conf";
  // -f keeps cupsd in the foreground, so daemon_ remains the process that the destructor signals
  // and waits for.
  std::vector<std::string> arguments = {daemon, "-f", "-c", config, "-s", files};
  std::vector<char*> argv;
  // These pointers lead into the strings of arguments, which must stay unchanged until posix_spawn
  // returns.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawn(&daemon_, daemon.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // The pid is unspecified after a failed spawn; -1 keeps the destructor from signalling some
    // other process.
    daemon_ = -1;
    return false;
  }

  if (const char* server = std::getenv("CUPS_SERVER")) previous_server_ = server;
  ::setenv("CUPS_SERVER", socket_path_.c_str(), 1);
  const auto deadline = std::chrono::steady_clock::now() + start_timeout;
  // A spawned daemon may not answer yet, so lpstat is asked again after 50 ms pauses until the
  // deadline. The poll without descriptors is the pause.
  while (run_program({find_program("lpstat"), "-r"}).second.find("scheduler is running") == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::poll(nullptr, 0, 50);
  }
  // After -p, -E enables the queue and lets it accept jobs; before -p it would ask for encryption
  // instead.
  const auto added = run_program({find_program("lpadmin"), "-p", queue(), "-E", "-v",
                                  "socket://127.0.0.1:" + std::to_string(printer_port_)});
  if (added.first != 0) {
    reason_ = "lpadmin could not add the test queue";
    return false;
  }
  return true;
}

void PrintSpooler::listen_for_jobs() {
  for (;;) {
    pollfd waiting{printer_socket_, POLLIN, 0};
    // The 100 ms limit brings the thread back to stopping_ even when no job comes, so the
    // destructor's join can finish.
    const int ready = ::poll(&waiting, 1, 100);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
    }
    if (ready <= 0) continue;
    const int connection = ::accept4(printer_socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::string bytes;
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(connection, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // The sender closing its connection marks the end of the job; a read error ends it too and
      // keeps the bytes so far.
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(connection);
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(bytes));
    job_arrived_.notify_all();
  }
}

std::optional<std::string> PrintSpooler::wait_for_job(std::size_t n) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A job that came earlier satisfies the condition at once. For n = 2 with one job stored, it
  // waits for a size of 2 and returns a copy of jobs_[1].
  if (!job_arrived_.wait_for(lock, job_timeout, [&] { return jobs_.size() >= n; })) return std::nullopt;
  return jobs_[n - 1];
}

PrintSpooler::~PrintSpooler() {
  // The daemon is stopped first: while the printer thread reads a connection it does not look at
  // stopping_, and the join below waits for it.
  if (daemon_ > 0) {
    ::kill(daemon_, SIGTERM);
    int status = 0;
    while (::waitpid(daemon_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (printer_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    printer_.join();
  }
  // Closed only after the join, since the thread polls and accepts on this descriptor.
  if (printer_socket_ >= 0) ::close(printer_socket_);
  if (!socket_path_.empty()) {
    if (previous_server_)
      ::setenv("CUPS_SERVER", previous_server_->c_str(), 1);
    else
      ::unsetenv("CUPS_SERVER");
  }
  if (!directory_.empty()) {
    // With an error code remove_all reports failures without throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

}  // namespace zumoka::testing
