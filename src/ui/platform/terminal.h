// The real terminal: raw mode and the alternate screen for one program run, and the renderer
// that shows the console model on it.
//
// The renderer writes only the cells that changed since the last frame, each run placed with an
// explicit cursor position, with only the colour changes it needs; a frame goes out in one
// write. Every glyph it writes for one cell is narrow in every terminal; a double-byte
// character covers exactly its two cells, whether the terminal draws it narrow or wide.
#pragma once

#include <string>

#include "ui/platform/console.h"

namespace zumoka {

// Terminal bytes that turn a terminal showing `before` into one showing `after`. Empty when
// nothing visible differs.
// The row scrolls `after` notes since `before` are repeated as terminal scrolls when that
// leaves fewer bytes to write; the scrolling region is reset within the same bytes.
std::string render_changes(const Screen& before, const Screen& after);
// Terminal bytes that draw `after` whole on a terminal in any state (used after a resize).
std::string render_full(const Screen& after);

// The notice shown while the terminal is smaller than 80x25 (UTF-8).
inline constexpr const char* small_terminal_notice =
    "端末を80×25以上にしてください / Please enlarge the terminal to 80x25";

// One per program run. Construction saves the tty settings, enters raw mode and the alternate
// screen, hides the cursor, becomes the console backend and the keyboard's input
// (use_terminal_input). Destruction restores all of it; so do the signals TERM, HUP, INT and
// QUIT (which then end the program as they would have), the fatal signals SEGV, BUS, FPE, ILL
// and ABRT, and an uncaught exception (std::terminate). A second live session is refused with
// std::logic_error. Input and output may be a non-tty (tests): then the tty settings are left
// alone and the size is taken to be 80x25.
class TerminalSession : public ConsoleBackend {
 public:
  explicit TerminalSession(int input_fd = 0, int output_fd = 1);
  ~TerminalSession() override;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Shows the model: the changed cells, or everything after a resize; while the terminal is
  // too small, the one-line notice instead.
  void present(const Screen& model) override;
  void bell() override;
  // False while the terminal is smaller than 80x25.
  bool usable() override;
  // Notes a resize (SIGWINCH also does): the size is read again and the next present() draws
  // the whole screen.
  void resized() override;

  // Puts the terminal back as it was; safe to call more than once.
  void restore();

 private:
  void read_size();
  void write_all(const std::string& bytes);

  int output_fd_;
  Screen last_{};
  bool full_redraw_ = true;
  bool notice_shown_ = false;
  int rows_ = screen_rows, columns_ = screen_columns;
};

}  // namespace zumoka
