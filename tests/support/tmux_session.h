// A program run in a detached tmux pane of a private tmux server, for tests of the real terminal.
//
//   TmuxSession session({ZUMOKA_BINARY}, {.working_directory = book});
//   ASSERT_TRUE(session.wait_for_text("[menu]"));
//   session.send_keys({"F1"});        // tmux key names: Enter, Escape, Up, NPage, F1, S-F3 ...
//   session.send_text("ｱｲｳ");         // literal UTF-8 text
//   std::vector<std::string> rows = session.capture_rows();
//   std::optional<int> status = session.wait_for_exit();
//
// Each session has its own server socket (tmux -L), so tests never touch the user's tmux or
// each other. The command runs under sh in a pane of the given size with LANG=C.UTF-8; its exit
// status (128+n when killed by signal n) is recorded when it ends, and the pane stays so that
// its last screen can still be read. Destruction kills the server. Tests call
// GTEST_SKIP() when tmux_available() is false.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zumoka::testing {

bool tmux_available();

// Display columns of UTF-8 text as a terminal counts them (wcwidth in a UTF-8 locale).
int display_width(std::string_view utf8);
// 1-based display column where `needle` starts in a captured row, or 0 when absent.
int display_column(std::string_view row, std::string_view needle);

class TmuxSession {
 public:
  struct Options {
    int columns = 80, rows = 25;
    std::string working_directory;  // empty: the test's own
    std::vector<std::pair<std::string, std::string>> environment;
  };
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds default_timeout{10000};

  // Starts `command` (program and arguments, not a shell line). Throws std::runtime_error when
  // tmux cannot start.
  explicit TmuxSession(const std::vector<std::string>& command, Options options);
  explicit TmuxSession(const std::vector<std::string>& command) : TmuxSession(command, Options{}) {}
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name, each sent as one key.
  void send_keys(const std::vector<std::string>& key_names);
  // Text typed as it stands (send-keys -l).
  void send_text(std::string_view utf8);

  // Keys as a person types them: each one only once the pane shows what the one before it
  // did. The program drops keys typed ahead in places (a list window or an option field on
  // every pass, the ledger page after a command, a digit field as it opens); a key sent once
  // the screen has answered the one before reaches the state it was meant for.
  // Sends the keys (tmux key names) one by one, each time waiting until the pane's rows or
  // its cursor have changed and settled; false when one changed nothing within the timeout,
  // or the command has ended.
  bool press(const std::vector<std::string>& key_names, std::chrono::milliseconds timeout = default_timeout);
  // Text typed character by character (a whole UTF-8 character at a time), each awaited.
  bool type(std::string_view utf8, std::chrono::milliseconds timeout = default_timeout);
  // The pane's rows and its cursor position: what press() compares.
  std::string screen_state() const;

  // The visible pane, one string per row (trailing blanks kept), UTF-8; with escapes, the
  // colours and attributes too (capture-pane -e).
  std::vector<std::string> capture_rows(bool with_escapes = false) const;
  std::string capture(bool with_escapes = false) const;  // rows joined by '\n'

  // Polls every 50 ms until the text is on the screen, then until the screen holds still;
  // false after the timeout. A screen with the program's wait box ("[...] お待ちください.")
  // does not count, unless the text is in the box: the program is still working, and keys
  // sent then may be dropped with the keys typed ahead once it is done.
  bool wait_for_text(std::string_view utf8, std::chrono::milliseconds timeout = default_timeout) const;
  // Polls until the terminal's cursor stands at the 1-based row and column (a field has opened
  // there), with no wait box shown, and the screen holds still; false after the timeout.
  bool wait_for_cursor(int row, int column, std::chrono::milliseconds timeout = default_timeout) const;
  // Polls until the command has ended; its exit status, or nullopt after the timeout.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout = default_timeout) const;
  bool command_ended() const;
  // Process id of the command itself (not of the shell around it); 0 when not known yet.
  int command_pid() const;
  // Process id of the program: the command, or the one child of the tracer (strace) it runs
  // under; 0 when the command is another program (a shell, a script) or not known yet.
  int program_pid() const;
  // Waits until the program sleeps in its wait for a key, so that a key sent next is never
  // type-ahead it drops on its way there (the ledger page drops type-ahead after drawing
  // itself, even while the pane already shows it). send_keys, send_text, press and type wait
  // so before they send. True at once where the process cannot be looked at (another user's,
  // a kernel that hides it, a command that is not the program), as the screen alone then
  // tells; false when the command ended or the timeout passed first.
  bool wait_until_waiting_for_key(std::chrono::milliseconds timeout = default_timeout) const;

  // A tmux format evaluated for the pane, e.g. "#{alternate_on}", "#{cursor_x}".
  std::string pane_format(std::string_view format) const;
  bool alternate_screen_on() const { return pane_format("#{alternate_on}") == "1"; }
  // Resizes the pane's window (tests of the small-terminal notice).
  void resize(int columns, int rows);

 private:
  std::pair<int, std::string> tmux(std::vector<std::string> arguments) const;
  // Waits until screen_state() differs from `before` and holds still.
  bool wait_for_answer(const std::string& before, std::chrono::milliseconds timeout) const;
  // A large redraw can reach the pane in pieces: waits until screen_state() holds still after
  // `now`, so that what a wait saw is the whole screen and not the first half of a redraw.
  void settle(std::string now) const;

  std::string socket_;
  std::string socket_path_;
  std::string work_dir_;  // private scratch directory for the status and pid files
  std::string target_;
};

}  // namespace zumoka::testing
