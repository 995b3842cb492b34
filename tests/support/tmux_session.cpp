// Drives a private tmux server for tests; see tmux_session.h.
#include "support/tmux_session.h"

#include "support/run_program.h"

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a command inside a pane of its own tmux server, then types into that pane and reads it back
// by starting the tmux client for each request. The constructor wraps the command in two shells
// that leave a pid file and a status file in a scratch directory, and questions about the process
// are answered from those files and /proc. Sending first waits for the program to sleep in poll.
// The screen waits compare or search snapshots from screen_state and end in settle, so a snapshot
// taken before a key is what proves the key was answered.
extern char** environ;

namespace zumoka::testing {

namespace {

constexpr std::chrono::milliseconds poll_interval{50};
constexpr std::chrono::milliseconds settle_interval{30};
// The program's wait box: shown while it works, before the screen that then reads a key. A
// screen with it is not yet the answer to a key, whatever else it shows.
constexpr std::string_view wait_box_text = "] お待ちください.";

bool shows_wait_box(const std::string& state) { return state.find(wait_box_text) != std::string::npos; }

std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (char ch : text) {
    // A quote cannot be escaped inside single quotes, so it closes them, adds an escaped quote and
    // opens them again: it's becomes 'it'\''s'.
    if (ch == '\'') quoted += "'\\''";
    else quoted += ch;
  }
  return quoted + "'";
}

// nullopt means the file could not be opened; an empty file gives an empty string. wait_for_exit
// relies on the difference.
std::optional<std::string> read_whole_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Blank lines stay as empty entries, so screen row n is found at index n - 1.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace

bool tmux_available() {
  static const bool available = run_program({"tmux", "-V"}).first == 0;
  return available;
}

int display_width(std::string_view utf8) {
  // Made once and kept for the life of the process. uselocale switches the calling thread alone,
  // and the thread's previous locale is put back before returning.
  static locale_t utf8_locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  locale_t previous = utf8_locale ? uselocale(utf8_locale) : static_cast<locale_t>(0);
  int width = 0;
  std::mbstate_t state{};
  std::size_t i = 0;
  while (i < utf8.size()) {
    wchar_t wide = 0;
    const std::size_t length = std::mbrtowc(&wide, utf8.data() + i, utf8.size() - i, &state);
    // An invalid byte, a sequence cut off at the end and a NUL each count as one column and
    // advance one byte, so the loop always moves on. The state is reset because a failed or
    // partial conversion leaves it unusable for the next character.
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2) || length == 0) {
      state = std::mbstate_t{};
      ++width;
      ++i;
      continue;
    }
    const int w = ::wcwidth(wide);
    width += w < 0 ? 1 : w;
    i += length;
  }
  if (utf8_locale) uselocale(previous);
  return width;
}

int display_column(std::string_view row, std::string_view needle) {
  const std::size_t at = row.find(needle);
  // find reports an empty needle at position 0, which would come out as column 1, so it is turned
  // into 0 here.
  if (at == std::string_view::npos || needle.empty()) return 0;
  // For the row "売上 10" and the needle "10", the text in front is 2 + 2 + 1 = 5 columns wide, so
  // the result is 6.
  return display_width(row.substr(0, at)) + 1;
}

TmuxSession::TmuxSession(const std::vector<std::string>& command, Options options) {
  static std::atomic<int> counter{0};
  // The pid keeps test processes running side by side apart, the counter the sessions within one
  // process.
  socket_ = "zumoka-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  char scratch[] = "/tmp/zumoka-tmux-XXXXXX";
  if (!::mkdtemp(scratch)) throw std::runtime_error("no scratch directory for tmux");
  work_dir_ = scratch;
  target_ = "zumoka";

  // The inner shell writes its pid and becomes the command, so the pid is the command's own;
  // the outer shell records the exit status and keeps the pane open for reading.
  std::string inner = "echo $$ > " + shell_quote(work_dir_ + "/pid") + "; exec";
  for (const std::string& argument : command) inner += " " + shell_quote(argument);
  const std::string status_file = work_dir_ + "/status";
  // The status is written under another name and then moved into place, because command_ended
  // looks only at whether the file exists and wait_for_exit reads it as soon as it does. The echo
  // must directly follow the inner shell, or $? would belong to something else.
  const std::string outer = "sh -c " + shell_quote(inner) + "; echo $? > " + shell_quote(status_file + ".new") +
                            "; mv " + shell_quote(status_file + ".new") + " " + shell_quote(status_file) +
                            "; exec sleep 1000000";

  std::vector<std::string> arguments = {"new-session", "-d", "-s", target_, "-x", std::to_string(options.columns),
                                        "-y", std::to_string(options.rows), "-e", "LANG=C.UTF-8"};
  if (!options.working_directory.empty()) {
    arguments.push_back("-c");
    arguments.push_back(options.working_directory);
  }
  for (const auto& [name, value] : options.environment) {
    arguments.push_back("-e");
    arguments.push_back(name + "=" + value);
  }
  arguments.insert(arguments.end(), {"sh", "-c", outer});
  if (tmux(arguments).first != 0) throw std::runtime_error("tmux could not start a session");
  // Asked while the server is alive, since the destructor needs the path after the server has
  // gone.
  socket_path_ = tmux({"display-message", "-p", "#{socket_path}"}).second;
  while (!socket_path_.empty() && socket_path_.back() == '\n') socket_path_.pop_back();
}

TmuxSession::~TmuxSession() {
  // The server must go first: the client reaches it through the socket that is removed next.
  tmux({"kill-server"});
  std::error_code ignored;
  // The server leaves its socket behind.
  if (!socket_path_.empty()) std::filesystem::remove(socket_path_, ignored);
  std::filesystem::remove_all(work_dir_, ignored);
}

std::pair<int, std::string> TmuxSession::tmux(std::vector<std::string> arguments) const {
  // These options belong to tmux itself and must stand before the subcommand. The /dev/null
  // configuration keeps the user's own settings out of the tests.
  arguments.insert(arguments.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
  return run_program(arguments);
}

void TmuxSession::send_keys(const std::vector<std::string>& key_names) {
  // The result is not looked at, so the keys are sent even after a timeout. One wait covers the
  // whole list; press calls this with a single key at a time.
  wait_until_waiting_for_key();
  std::vector<std::string> arguments = {"send-keys", "-t", target_};
  arguments.insert(arguments.end(), key_names.begin(), key_names.end());
  tmux(arguments);
}

void TmuxSession::send_text(std::string_view utf8) {
  wait_until_waiting_for_key();
  // With -l a text such as "Enter" is typed as five letters, and -- keeps a text starting with a
  // dash from being read as an option.
  tmux({"send-keys", "-t", target_, "-l", "--", std::string(utf8)});
}

std::string TmuxSession::screen_state() const {
  // The cursor is part of the state so that a key which only moves it still counts as an answer.
  // wait_for_cursor and wait_for_text depend on its being the first line.
  return pane_format("#{cursor_x},#{cursor_y}") + "\n" + capture();
}

// `before` must be taken before the key is sent; otherwise a quick answer would already be in it
// and no change would be seen.
bool TmuxSession::wait_for_answer(const std::string& before, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  std::string now = screen_state();
  while (now == before || shows_wait_box(now)) {
    if (command_ended() || Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(settle_interval);
    now = screen_state();
  }
  settle(std::move(now));
  // The command can end while the screen settles, so this is asked again.
  return !command_ended();
}

namespace {

std::string process_name(int process) {
  std::string name = read_whole_file("/proc/" + std::to_string(process) + "/comm").value_or("");
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

// What /proc says of the process's system call: nullopt when it cannot be read, else whether
// it sleeps in poll with a timeout (the wait for a key; a timeout of 0 is the look for a key
// that does not wait).
std::optional<bool> sleeps_in_poll(int process) {
  std::istringstream call(read_whole_file("/proc/" + std::to_string(process) + "/syscall").value_or(""));
  std::string number, fds, count, timeout;
  // A process that is running shows a word here instead of a number, which gives false rather than
  // nullopt, so the caller keeps polling.
  if (!(call >> number)) return std::nullopt;
  // Poll is system call 7 on x86-64, and its arguments follow in hex. "7 0x7ffc10 0x1 0x32" has
  // the timeout 0x32 and is true; with 0x0 in its place it is false.
  return number == "7" && call >> fds >> count >> timeout && timeout != "0x0";
}

}  // namespace

int TmuxSession::program_pid() const {
  const int command = command_pid();
  if (command == 0) return 0;
  int process = command;
  if (process_name(command) == "strace") {
    const std::string tracer = std::to_string(command);
    std::istringstream children(read_whole_file("/proc/" + tracer + "/task/" + tracer + "/children").value_or(""));
    // The tracer may not have started its child yet, which counts as not known.
    if (!(children >> process)) return 0;
  }
  // Until the inner shell's exec the pid still carries the shell's name, so this gives 0 and
  // wait_until_waiting_for_key returns at once.
  return process_name(process) == "zumoka" ? process : 0;
}

bool TmuxSession::wait_until_waiting_for_key(std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Checked first because the pid file outlives the command and its number would no longer name
    // it.
    if (command_ended()) return false;
    const int process = program_pid();
    if (process == 0) return true;
    const std::optional<bool> waiting = sleeps_in_poll(process);
    if (!waiting || *waiting) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool TmuxSession::press(const std::vector<std::string>& key_names, std::chrono::milliseconds timeout) {
  for (const std::string& key : key_names) {
    wait_until_waiting_for_key(timeout);
    // Taken only after the program waits for a key, so that drawing left over from the previous
    // key is not mistaken for the answer to this one.
    const std::string before = screen_state();
    send_keys({key});
    // The timeout applies to each key separately, and the keys after an unanswered one are not
    // sent.
    if (!wait_for_answer(before, timeout)) return false;
  }
  return true;
}

bool TmuxSession::type(std::string_view utf8, std::chrono::milliseconds timeout) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    // A lead byte and its continuation bytes (10xxxxxx) make one character.
    std::size_t end = i + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    wait_until_waiting_for_key(timeout);
    const std::string before = screen_state();
    // For "aｱ" (bytes 61 EF BD B1) the first pass sends byte 0 and the second sends bytes 1 to 3
    // together.
    send_text(utf8.substr(i, end - i));
    if (!wait_for_answer(before, timeout)) return false;
    i = end;
  }
  return true;
}

std::vector<std::string> TmuxSession::capture_rows(bool with_escapes) const {
  std::vector<std::string> arguments = {"capture-pane", "-p", "-N", "-t", target_};
  if (with_escapes) arguments.push_back("-e");
  return split_lines(tmux(arguments).second);
}

std::string TmuxSession::capture(bool with_escapes) const {
  std::string joined;
  for (const std::string& row : capture_rows(with_escapes)) joined += row + "\n";
  return joined;
}

void TmuxSession::settle(std::string now) const {
  // Bounded only against a screen that never holds still.
  const auto deadline = Clock::now() + default_timeout;
  for (;;) {
    std::this_thread::sleep_for(settle_interval);
    std::string again = screen_state();
    // Two equal snapshots one interval apart count as still. Reaching the deadline returns in the
    // same way, so callers are not told which happened.
    if (again == now || Clock::now() >= deadline) return;
    now = std::move(again);
  }
}

// Text already on the screen counts at once, so wait for something the previous screen did not
// show. A text that wraps onto the next row is not found, as a line end stands between the rows.
bool TmuxSession::wait_for_text(std::string_view utf8, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const std::string now = screen_state();
    // The text is looked for in the rows, past the cursor position in front of them.
    if (now.find(utf8, now.find('\n')) != std::string::npos &&
        (!shows_wait_box(now) || utf8.find(wait_box_text) != std::string_view::npos)) {
      settle(now);
      return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(poll_interval);
  }
}

bool TmuxSession::wait_for_cursor(int row, int column, std::chrono::milliseconds timeout) const {
  // tmux counts from 0 and the state puts x first: row 24, column 57 becomes "56,23".
  const std::string wanted = std::to_string(column - 1) + "," + std::to_string(row - 1);
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const std::string now = screen_state();
    // The line end is part of the match, since "5,2" alone would also fit a cursor at "5,23".
    if (now.rfind(wanted + "\n", 0) == 0 && !shows_wait_box(now)) {
      settle(now);
      return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(poll_interval);
  }
}

bool TmuxSession::command_ended() const { return std::filesystem::exists(work_dir_ + "/status"); }

std::optional<int> TmuxSession::wait_for_exit(std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (auto status = read_whole_file(work_dir_ + "/status")) {
      try {
        return std::stoi(*status);
      } catch (const std::exception&) {
        // The command has ended but its status is not a number; -1 keeps that apart from the
        // nullopt of a timeout.
        return -1;
      }
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(poll_interval);
  }
}

int TmuxSession::command_pid() const {
  // The shell creates the file before it writes the number, so a missing file and an empty one
  // both mean not known yet.
  const auto pid = read_whole_file(work_dir_ + "/pid");
  if (!pid) return 0;
  try {
    return std::stoi(*pid);
  } catch (const std::exception&) {
    return 0;
  }
}

std::string TmuxSession::pane_format(std::string_view format) const {
  // The line end is cut off so that values compare directly, as alternate_screen_on does with "1".
  std::string value = tmux({"display-message", "-p", "-t", target_, std::string(format)}).second;
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

void TmuxSession::resize(int columns, int rows) {
  // This does not wait for the program to redraw; a test has to wait for the new screen itself.
  tmux({"resize-window", "-t", target_, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

}  // namespace zumoka::testing
