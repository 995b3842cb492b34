// The terminal backend: renders console frames as escape sequences and owns the tty's state.
//
// What it keeps true: the tty is put back (settings, main screen, cursor, colours) on every way
// the program can end; the signal path uses only write() and tcsetattr() on data prepared
// before the signal; a frame's output never depends on what the terminal did with a glyph of
// uncertain width, because everything after such a glyph is placed explicitly.
#include "ui/platform/terminal.h"

#include <csignal>
#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string_view>

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "ui/platform/cp932.h"
#include "ui/platform/keyboard.h"

namespace zumoka {

namespace {

// ---------------------------------------------------------------- rendering

// Puts the scrolling region back to the whole screen (the cursor goes to the top left).
constexpr char reset_scroll_region[] = "\x1b[r";

// The console's colour numbers in ANSI order: black, blue, red, magenta, green, cyan, yellow,
// white are ANSI 0, 4, 1, 5, 2, 6, 3, 7.
constexpr int ansi_colour[8] = {0, 4, 1, 5, 2, 6, 3, 7};

struct Sgr {
  int fg = -1, bg = -1;  // -1: unknown
  bool reverse = false, underline = false, overline = false;
  bool known = false;
  // The whole look as one number: two looks are equal exactly when their numbers are, and a
  // cell's look is compared with the terminal's once per cell.
  std::uint32_t key() const {
    return static_cast<std::uint32_t>(fg & 0xFF) | static_cast<std::uint32_t>(bg & 0xFF) << 8 |
           static_cast<std::uint32_t>(reverse) << 16 | static_cast<std::uint32_t>(underline) << 17 |
           static_cast<std::uint32_t>(overline) << 18 | static_cast<std::uint32_t>(known) << 19;
  }
};

// Width of the unit starting at each cell, walking from column 1: 2 for a double-byte
// character, 1 for anything else, 0 for the second cell of a double-byte character.
using UnitWidths = std::array<std::uint8_t, screen_columns>;
UnitWidths unit_widths(const std::array<Cell, screen_columns>& row) {
  std::array<std::uint8_t, screen_columns + 1> roles;
  for (int c = 0; c < screen_columns; ++c) roles[c] = cell_role(row[c]);
  roles[screen_columns] = 0;  // nothing ends a character past the edge
  UnitWidths widths;
  for (int c = 0; c < screen_columns;) {
    if ((roles[c] & (roles[c + 1] >> 1) & cell_can_lead) != 0) {
      widths[c] = 2;
      widths[c + 1] = 0;
      c += 2;
    } else {
      widths[c++] = 1;
    }
  }
  return widths;
}

// Where the terminal's cursor is left and how it looks.
struct CursorLook {
  int row = 1, column = 1;
  bool visible = false;
  CursorShape shape = CursorShape::block;
};
CursorLook cursor_look(const Screen& screen) {
  return {screen.cursor_row, screen.cursor_column, screen.cursor_visible, screen.cursor_shape};
}

// First code point of a UTF-8 text (0 when there is none).
char32_t first_code_point(std::string_view utf8) {
  if (utf8.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(utf8[0]);
  auto continuation = [&](std::size_t i) -> char32_t {
    return i < utf8.size() ? static_cast<char32_t>(static_cast<unsigned char>(utf8[i]) & 0x3F) : 0;
  };
  if (b0 < 0x80) return b0;
  if (b0 < 0xE0) return (static_cast<char32_t>(b0 & 0x1F) << 6) | continuation(1);
  if (b0 < 0xF0) return (static_cast<char32_t>(b0 & 0x0F) << 12) | (continuation(1) << 6) | continuation(2);
  return (static_cast<char32_t>(b0 & 0x07) << 18) | (continuation(1) << 12) | (continuation(2) << 6) | continuation(3);
}

// Code points every terminal draws two columns wide (East Asian Width W or F) among those
// CP932 reaches. Anything else is drawn the cautious way.
bool surely_wide(char32_t cp) {
  return (cp >= 0x3000 && cp <= 0x303E) || (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
         (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF01 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6);
}

// How a CP932 character is drawn: its UTF-8 text, and whether its width on the terminal is
// uncertain. A frame draws the same few characters over and over, and each conversion of its
// own is a call into iconv, so the last ones are kept, a slot for each code the code picks.
struct DrawnCharacter {
  std::uint16_t code = 0;  // the character's bytes, lead byte high; 0 for a free slot
  bool cautious = false;
  std::string utf8;
};

const DrawnCharacter& drawn_character(std::string_view cp932) {
  static std::array<DrawnCharacter, 4096> slots;
  std::uint16_t code = 0;
  for (char c : cp932) code = static_cast<std::uint16_t>(code << 8 | static_cast<unsigned char>(c));
  DrawnCharacter& slot = slots[(code ^ code >> 12) & (slots.size() - 1)];
  if (slot.code == code && !slot.utf8.empty()) return slot;
  slot.code = code;
  slot.utf8 = cp932_to_utf8(cp932);
  slot.cautious = false;
  if (cp932.size() == 2) {
    const char32_t cp = first_code_point(slot.utf8);
    slot.cautious = is_ambiguous_width(cp932) || !surely_wide(cp) ||
                    slot.utf8.size() != (cp < 0x800 ? 2u : cp < 0x10000 ? 3u : 4u);
  }
  return slot;
}

class Renderer {
 public:
  explicit Renderer(std::string& out) : out_(out) {}

  // Draws the cells of `after` marked in `dirty`; `widths` are the row's unit widths.
  void draw_row(int row, const std::array<Cell, screen_columns>& cells, const UnitWidths& widths,
                const std::array<bool, screen_columns>& dirty) {
    for (int c = 0; c < screen_columns; ++c) {
      if (widths[c] == 0 || !dirty[c]) continue;
      draw_unit(row, c + 1, cells, widths[c]);
    }
  }

  void finish(const Screen& after, const CursorLook* before) {
    const bool shape_changed = !before || before->shape != after.cursor_shape;
    if (after.cursor_visible) {
      const int column = std::min(after.cursor_column, screen_columns);
      if (!out_.empty() || !before || !before->visible || before->row != after.cursor_row ||
          before->column != after.cursor_column || shape_changed) {
        move_to(after.cursor_row, column);
        if (shape_changed) out_ += after.cursor_shape == CursorShape::block ? "\x1b[2 q" : "\x1b[4 q";
        out_ += "\x1b[?25h";
      }
    } else if (!before || before->visible) {
      out_ += "\x1b[?25l";
    }
  }

  void move_to(int row, int column) {
    if (row == row_ && column == column_) return;
    out_ += "\x1b[";
    out_ += std::to_string(row);
    out_ += ';';
    out_ += std::to_string(column);
    out_ += 'H';
    row_ = row;
    column_ = column;
  }

 private:
  void set_sgr(const Sgr& wanted) {
    if (sgr_.key() == wanted.key()) return;
    std::string codes;
    auto add = [&](int code) {
      if (!codes.empty()) codes += ';';
      codes += std::to_string(code);
    };
    if (!sgr_.known) {
      add(0);
      sgr_ = Sgr{};
      sgr_.known = true;
    }
    if (wanted.reverse != sgr_.reverse) add(wanted.reverse ? 7 : 27);
    if (wanted.underline != sgr_.underline) add(wanted.underline ? 4 : 24);
    if (wanted.overline != sgr_.overline) add(wanted.overline ? 53 : 55);
    if (wanted.fg != sgr_.fg) add(30 + ansi_colour[wanted.fg]);
    if (wanted.bg != sgr_.bg) add(40 + ansi_colour[wanted.bg]);
    sgr_ = wanted;
    sgr_.known = true;
    out_ += "\x1b[";
    out_ += codes;
    out_ += 'm';
  }

  void draw_unit(int row, int column, const std::array<Cell, screen_columns>& cells, int width) {
    const Cell& cell = cells[column - 1];
    std::uint8_t edges = cell.edges;
    if (width == 2) edges = static_cast<std::uint8_t>(edges | cells[column].edges);
    const bool blank = width == 1 && cell.glyph == CellGlyph::text && cell.byte == ' ';

    Sgr wanted;
    wanted.known = true;
    wanted.fg = cell.fg & 7;
    // Background 0 lets the graphics plane show.
    wanted.bg = (cell.bg != 0 ? cell.bg : cell.graphics) & 7;
    wanted.reverse = cell.reverse;
    wanted.underline = (edges & edge_bottom) != 0;
    wanted.overline = (edges & edge_top) != 0;
    // A line through an empty cell takes the line's colour.
    if (blank && edges != edge_none) wanted.fg = cell.edge_colour & 7;

    std::string_view glyph;
    bool cautious = false;
    if (width == 2) {
      const char pair[2] = {static_cast<char>(cell.byte), static_cast<char>(cells[column].byte)};
      const DrawnCharacter& drawn = drawn_character(std::string_view(pair, 2));
      glyph = drawn.utf8;
      cautious = drawn.cautious;
    } else {
      switch (cell.glyph) {
        case CellGlyph::block_135:
          glyph = " ";  // a block: the cell's colour shown as background
          wanted.reverse = !wanted.reverse;
          break;
        case CellGlyph::bar_150:
          glyph = "|";
          break;
        case CellGlyph::text:
          if (cell.byte >= 0x20 && cell.byte < 0x7F) {
            glyph = std::string_view(reinterpret_cast<const char*>(&cell.byte), 1);
            if (blank && (edges & (edge_left | edge_right))) glyph = "|";
          } else if (cell.byte >= 0xA1 && cell.byte <= 0xDF) {
            glyph = drawn_character(std::string_view(reinterpret_cast<const char*>(&cell.byte), 1)).utf8;
          } else if (cell.byte < 0x20 || cell.byte == 0x7F) {
            glyph = " ";
          } else {
            glyph = "\xEF\xBD\xA5";  // U+FF65 halfwidth middle dot: a byte that is no character
          }
          break;
      }
    }

    set_sgr(wanted);
    if (cautious) {
      // Blank the second cell, then the glyph on the first: right in narrow and wide terminals.
      move_to(row, column + 1);
      out_ += ' ';
      column_ = -1;
      move_to(row, column);
      out_ += glyph;
      row_ = column_ = -1;
      return;
    }
    move_to(row, column);
    out_ += glyph;
    const int next = column + width;
    if (next > screen_columns) {
      row_ = column_ = -1;  // the terminal's cursor sits at the edge
    } else {
      column_ = next;
    }
  }

  std::string& out_;
  Sgr sgr_;
  int row_ = -1, column_ = -1;  // where the terminal's cursor is, -1 when not known
};

// Cells to redraw in one row that differs: the changed ones, widened to whole characters as
// they were and as they are (a character that was two cells wide leaves both when it changes).
std::array<bool, screen_columns> dirty_cells(const std::array<Cell, screen_columns>& before,
                                             const std::array<Cell, screen_columns>& after,
                                             const UnitWidths& new_widths) {
  std::array<bool, screen_columns> dirty;
  for (int c = 0; c < screen_columns; ++c) dirty[c] = cell_word(before[c]) != cell_word(after[c]);
  const auto old_widths = unit_widths(before);
  // A cell and the next are tied when one character covered both, before or now; a run of
  // tied cells is redrawn whole when any cell of it changed.
  int run_start = 0;
  bool run_changed = false;
  for (int c = 0; c < screen_columns; ++c) {
    run_changed = run_changed || dirty[c];
    if (old_widths[c] == 2 || new_widths[c] == 2) continue;  // never at the last column
    if (run_changed)
      for (int k = run_start; k <= c; ++k) dirty[k] = true;
    run_start = c + 1;
    run_changed = false;
  }
  return dirty;
}

std::string render(const Screen* before, const Screen& after) {
  std::string out;
  out.reserve(before ? 512 : 8192);
  Renderer renderer(out);
  if (!before) {
    out += "\x1b[0m\x1b[2J";
  }
  std::array<bool, screen_columns> all;
  all.fill(true);
  bool hid_cursor = false;
  for (int r = 0; r < screen_rows; ++r) {
    // Most rows of a frame are as they were.
    if (before && std::memcmp(before->cells[r].data(), after.cells[r].data(), sizeof after.cells[r]) == 0) continue;
    const UnitWidths widths = unit_widths(after.cells[r]);
    const auto dirty = before ? dirty_cells(before->cells[r], after.cells[r], widths) : all;
    if (!hid_cursor && before && before->cursor_visible) {
      out += "\x1b[?25l";  // no cursor flickering over the cells being drawn
      hid_cursor = true;
    }
    renderer.draw_row(r + 1, after.cells[r], widths, dirty);
  }
  if (!before) {
    renderer.finish(after, nullptr);
  } else {
    CursorLook shown = cursor_look(*before);
    if (hid_cursor) shown.visible = false;
    renderer.finish(after, &shown);
  }
  return out;
}

// ---------------------------------------------------------------- the tty

// Prepared before any signal can arrive; read by the signal path only.
// Both also put the scrolling region back, in case a frame that scrolls was cut short.
constexpr char enter_sequence[] = "\x1b[?1049h\x1b[r\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J";
constexpr char restore_sequence[] = "\x1b[r\x1b[0m\x1b[0 q\x1b[?7h\x1b[?25h\x1b[?1049l";

TerminalSession* live_session = nullptr;
volatile std::sig_atomic_t restored = 1;
volatile std::sig_atomic_t size_changed = 0;
int tty_fd = -1;       // the fd whose settings were saved, -1 when none
int out_fd = -1;
struct termios saved_termios;

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int ending_signal_count = sizeof ending_signals / sizeof ending_signals[0];
struct sigaction previous_actions[ending_signal_count];
struct sigaction previous_winch;
std::terminate_handler previous_terminate = nullptr;

// Async-signal-safe: write() and tcsetattr() only.
void restore_tty() {
  if (restored) return;
  restored = 1;
  if (out_fd >= 0) {
    const char* p = restore_sequence;
    std::size_t left = sizeof restore_sequence - 1;
    while (left > 0) {
      const ssize_t n = ::write(out_fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  if (tty_fd >= 0) ::tcsetattr(tty_fd, TCSAFLUSH, &saved_termios);
}

void on_ending_signal(int signal_number) {
  const int saved_errno = errno;
  restore_tty();
  errno = saved_errno;
  // SA_RESETHAND put the default action back: the signal now ends the program as it would
  // have. It is blocked while this handler runs and is delivered on return.
  ::raise(signal_number);
}

void on_window_change(int) { size_changed = 1; }

[[noreturn]] void on_terminate() {
  restore_tty();
  if (previous_terminate) previous_terminate();
  std::abort();
}

// A cell whose look the renderer does not know (a row a terminal scroll brought in, blank in
// whatever colours the terminal fills with): it differs from every cell of a model.
Cell unknown_cell() {
  Cell cell;
  cell.glyph = static_cast<CellGlyph>(0xFF);
  return cell;
}

// Repeats the model's row scrolls on a terminal that shows `shown`, and makes `shown` what the
// terminal shows afterwards. Each scroll sets the scrolling region to its rows, moves them with
// a line feed at the region's foot (up) or a reverse index at its head (down), and resets the
// region at once, so a region is never left set between writes. The terminal's cursor is then
// at no known place and hidden.
std::string replay_scrolls(Screen& shown, const std::vector<RowScroll>& scrolls) {
  std::string out;
  if (shown.cursor_visible) {
    out += "\x1b[?25l";
    shown.cursor_visible = false;
  }
  for (const RowScroll& scroll : scrolls) {
    const int top = std::clamp(scroll.top, 1, screen_rows), bottom = std::clamp(scroll.bottom, 1, screen_rows);
    if (top >= bottom) continue;
    const std::string region = "\x1b[" + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
    auto& rows = shown.cells;
    if (scroll.up) {
      out += region + "\x1b[" + std::to_string(bottom) + ";1H\n";
      for (int r = top; r < bottom; ++r) rows[r - 1] = rows[r];
      rows[bottom - 1].fill(unknown_cell());
    } else {
      out += region + "\x1b[" + std::to_string(top) + ";1H\x1bM";
      for (int r = bottom; r > top; --r) rows[r - 1] = rows[r - 2];
      rows[top - 1].fill(unknown_cell());
    }
    out += reset_scroll_region;
  }
  return out;
}

}  // namespace

std::string render_changes(const Screen& before, const Screen& after) {
  std::string cells_only = render(&before, after);
  if (after.scrolls.empty()) return cells_only;
  // The scrolls pay when they leave fewer cells to write; otherwise the cells alone go out.
  Screen scrolled = before;
  std::string with_scrolls = replay_scrolls(scrolled, after.scrolls);
  with_scrolls += render(&scrolled, after);
  return with_scrolls.size() < cells_only.size() ? with_scrolls : cells_only;
}
std::string render_full(const Screen& after) { return render(nullptr, after); }

TerminalSession::TerminalSession(int input_fd, int output_fd) : output_fd_(output_fd) {
  if (live_session) throw std::logic_error("a terminal session is already open");
  live_session = this;

  tty_fd = -1;
  out_fd = output_fd;
  if (::tcgetattr(input_fd, &saved_termios) == 0) {
    tty_fd = input_fd;
    struct termios raw = saved_termios;
    raw.c_iflag &= static_cast<tcflag_t>(~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON));
    raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
    raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
    raw.c_cflag &= static_cast<tcflag_t>(~(CSIZE | PARENB));
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(input_fd, TCSAFLUSH, &raw);
  }
  restored = 0;

  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int i = 0; i < ending_signal_count; ++i) ::sigaction(ending_signals[i], &action, &previous_actions[i]);
  struct sigaction winch {};
  winch.sa_handler = on_window_change;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &winch, &previous_winch);
  previous_terminate = std::set_terminate(on_terminate);

  write_all(enter_sequence);
  read_size();
  set_console_backend(this);
  use_terminal_input(input_fd);
}

TerminalSession::~TerminalSession() {
  restore();
  set_console_backend(nullptr);
  std::set_terminate(previous_terminate);
  ::sigaction(SIGWINCH, &previous_winch, nullptr);
  for (int i = 0; i < ending_signal_count; ++i) ::sigaction(ending_signals[i], &previous_actions[i], nullptr);
  live_session = nullptr;
}

void TerminalSession::restore() { restore_tty(); }

void TerminalSession::read_size() {
  size_changed = 0;
  struct winsize size {};
  if (::ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    rows_ = screen_rows;
    columns_ = screen_columns;
  }
}

void TerminalSession::resized() {
  size_changed = 1;
}

bool TerminalSession::usable() {
  if (size_changed) {
    read_size();
    full_redraw_ = true;
    notice_shown_ = false;
  }
  return rows_ >= screen_rows && columns_ >= screen_columns;
}

void TerminalSession::present(const Screen& model) {
  if (restored) return;  // the terminal is no longer ours
  if (!usable()) {
    if (!notice_shown_) {
      // Wrapped rather than cut where the terminal is narrower than the notice.
      write_all(std::string(reset_scroll_region) + "\x1b[0m\x1b[?25l\x1b[2J\x1b[H\x1b[?7h" + small_terminal_notice +
                "\x1b[?7l");
      notice_shown_ = true;
    }
    full_redraw_ = true;
    return;
  }
  const std::string frame = full_redraw_ ? render_full(model) : render_changes(last_, model);
  last_ = model;
  full_redraw_ = false;
  write_all(frame);
}

void TerminalSession::bell() {
  if (!restored) write_all("\a");
}

void TerminalSession::write_all(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(output_fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone; nothing more can be shown
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace zumoka
