// The terminal renderer: its output, played on a small model terminal, shows the console's
// screen; changes cost little; characters of uncertain width never shift what follows.
#include "ui/platform/terminal.h"

#include <csignal>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ui/platform/console.h"
#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

// A model of an 80x25 terminal with autowrap off, enough for the renderer's output. Characters
// outside the plainly narrow and plainly wide ranges are drawn one or two columns wide as the
// terminal is set (`ambiguous_wide`), as real terminals differ.
class ModelTerminal {
 public:
  struct Cell {
    std::string glyph = " ";
    int fg = 39, bg = 49;
    bool reverse = false, underline = false, overline = false;
    bool tail = false;  // the second column of a wide glyph
    bool operator==(const Cell&) const = default;
  };

  explicit ModelTerminal(bool ambiguous_wide) : ambiguous_wide_(ambiguous_wide) { clear(); }

  void play(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = escape(bytes, i);
      } else if (b == '\a') {
        ++bells;
        ++i;
      } else if (b == '\n') {
        // A line feed at the foot of the scrolling region scrolls it up.
        if (row == region_bottom) {
          scroll_region(true);
        } else if (row < 25) {
          ++row;
        }
        ++i;
      } else if (b < 0x20 || b == 0x7f) {
        ADD_FAILURE() << "control byte " << int(b) << " in output";
        ++i;
      } else {
        std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        put(bytes.substr(i, length));
        i += length;
      }
    }
  }

  const Cell& at(int row, int column) const { return cells_[row - 1][column - 1]; }
  // The glyph seen at a column: a wide glyph's second column reads as "".
  std::string glyph(int row, int column) const { return at(row, column).tail ? "" : at(row, column).glyph; }
  // Glyphs of columns first..last joined.
  std::string text(int row, int first, int last) const {
    std::string s;
    for (int c = first; c <= last; ++c) s += glyph(row, c);
    return s;
  }
  bool same_cells(const ModelTerminal& other) const { return cells_ == other.cells_; }

  int row = 1, column = 1;
  int region_top = 1, region_bottom = 25;  // the scrolling region
  bool cursor_visible = true;
  int cursor_style = 0;
  int bells = 0;

 private:
  void clear() {
    for (auto& r : cells_)
      for (auto& c : r) {
        c = Cell{};
        c.fg = pen_.fg;
        c.bg = pen_.bg;
      }
  }

  // The region's rows move by one; the row that comes free is filled with a mark in colours
  // no frame uses, as terminals differ in what they fill it with.
  void scroll_region(bool up) {
    if (up) {
      for (int r = region_top; r < region_bottom; ++r) cells_[r - 1] = cells_[r];
    } else {
      for (int r = region_bottom; r > region_top; --r) cells_[r - 1] = cells_[r - 2];
    }
    for (Cell& cell : cells_[(up ? region_bottom : region_top) - 1]) cell = Cell{"?", 35, 45};
  }

  std::size_t escape(const std::string& bytes, std::size_t i) {
    if (i + 1 < bytes.size() && bytes[i + 1] == 'M') {
      // Reverse index: at the head of the region it scrolls the region down.
      if (row == region_top) {
        scroll_region(false);
      } else if (row > 1) {
        --row;
      }
      return i + 2;
    }
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      ADD_FAILURE() << "unknown escape";
      return i + 1;
    }
    std::size_t j = i + 2;
    bool private_mode = false;
    if (j < bytes.size() && bytes[j] == '?') {
      private_mode = true;
      ++j;
    }
    std::vector<int> params{0};
    std::string intermediate;
    for (; j < bytes.size(); ++j) {
      const char ch = bytes[j];
      if (ch >= '0' && ch <= '9') {
        params.back() = params.back() * 10 + (ch - '0');
      } else if (ch == ';') {
        params.push_back(0);
      } else if (ch == ' ') {
        intermediate += ch;
      } else {
        break;
      }
    }
    if (j >= bytes.size()) {
      ADD_FAILURE() << "unfinished escape";
      return j;
    }
    const char final_byte = bytes[j];
    if (private_mode && (final_byte == 'h' || final_byte == 'l')) {
      if (params[0] == 25) cursor_visible = final_byte == 'h';
      else if (params[0] != 1049 && params[0] != 7) ADD_FAILURE() << "mode " << params[0];
    } else if (intermediate == " " && final_byte == 'q') {
      cursor_style = params[0];
    } else if (final_byte == 'H') {
      row = params.size() > 0 && params[0] ? params[0] : 1;
      column = params.size() > 1 && params[1] ? params[1] : 1;
      EXPECT_TRUE(row >= 1 && row <= 25 && column >= 1 && column <= 80) << row << ";" << column;
    } else if (final_byte == 'r') {
      region_top = params.size() > 0 && params[0] ? params[0] : 1;
      region_bottom = params.size() > 1 && params[1] ? params[1] : 25;
      EXPECT_LT(region_top, region_bottom);
      row = column = 1;
    } else if (final_byte == 'J' && params[0] == 2) {
      clear();
    } else if (final_byte == 'm') {
      for (int p : params) sgr(p);
    } else {
      ADD_FAILURE() << "unknown sequence ending " << final_byte;
    }
    return j + 1;
  }

  void sgr(int p) {
    if (p == 0) pen_ = Cell{};
    else if (p == 7) pen_.reverse = true;
    else if (p == 27) pen_.reverse = false;
    else if (p == 4) pen_.underline = true;
    else if (p == 24) pen_.underline = false;
    else if (p == 53) pen_.overline = true;
    else if (p == 55) pen_.overline = false;
    else if ((p >= 30 && p <= 37) || p == 39) pen_.fg = p;
    else if ((p >= 40 && p <= 47) || p == 49) pen_.bg = p;
    else ADD_FAILURE() << "SGR " << p;
  }

  int width_of(const std::string& utf8) const {
    const auto b0 = static_cast<unsigned char>(utf8[0]);
    char32_t cp = b0;
    if (utf8.size() == 2) cp = ((b0 & 0x1F) << 6) | (utf8[1] & 0x3F);
    if (utf8.size() == 3) cp = ((b0 & 0x0F) << 12) | ((utf8[1] & 0x3F) << 6) | (utf8[2] & 0x3F);
    if (cp < 0x7F || (cp >= 0xFF61 && cp <= 0xFF9F)) return 1;
    if ((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xFF01 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6)) return 2;
    return ambiguous_wide_ ? 2 : 1;
  }

  void blank(int r, int c) {
    Cell& cell = cells_[r - 1][c - 1];
    cell.glyph = " ";
    cell.tail = false;
  }

  void put(const std::string& glyph) {
    const int width = width_of(glyph);
    if (column + width - 1 > 80) {
      ADD_FAILURE() << "a wide glyph written at column 80";
      return;
    }
    // Overwriting half of a wide glyph erases its other half.
    if (cells_[row - 1][column - 1].tail) blank(row, column - 1);
    const int last = column + width - 1;
    if (last < 80 && cells_[row - 1][last].tail) blank(row, last + 1);
    Cell& cell = cells_[row - 1][column - 1];
    cell = pen_;
    cell.glyph = glyph;
    cell.tail = false;
    if (width == 2) {
      Cell& tail = cells_[row - 1][column];
      tail = pen_;
      tail.glyph = "";
      tail.tail = true;
    }
    column = std::min(column + width, 80);  // autowrap off: the cursor stays at the edge
  }

  bool ambiguous_wide_;
  Cell pen_;
  std::array<std::array<Cell, 80>, 25> cells_;
};

class TerminalRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_console(); }
  void TearDown() override { reset_console(); }
};

void print_at(int row, int column, const std::string& cp932) {
  place_cursor(row, column);
  print_text(cp932);
}

// A row with every kind of cell at a known column.
void draw_sample_row() {
  print_at(5, 1, "A漢ｶ↑→×x"_sj);  // A 1, 漢 2-3, ｶ 4, ↑ 5-6, → 7-8, × 9-10, x 11
  place_cursor(5, 12);
  print_graphic(135);
  print_graphic(150);
  print_text("z");
}

TEST_F(TerminalRenderTest, EveryCellLandsOnItsColumnInNarrowAndWideTerminals) {
  draw_sample_row();
  for (bool wide : {false, true}) {
    ModelTerminal terminal(wide);
    terminal.play(render_full(screen));
    SCOPED_TRACE(wide ? "ambiguous wide" : "ambiguous narrow");
    EXPECT_EQ(terminal.glyph(5, 1), "A");
    EXPECT_EQ(terminal.glyph(5, 2), "漢");
    EXPECT_EQ(terminal.glyph(5, 3), "");
    EXPECT_EQ(terminal.glyph(5, 4), "ｶ");
    EXPECT_EQ(terminal.glyph(5, 5), "↑");
    EXPECT_EQ(terminal.glyph(5, 6), wide ? "" : " ");
    EXPECT_EQ(terminal.glyph(5, 7), "→");
    EXPECT_EQ(terminal.glyph(5, 9), "×");
    EXPECT_EQ(terminal.glyph(5, 11), "x");
    EXPECT_EQ(terminal.glyph(5, 12), " ");
    EXPECT_NE(terminal.at(5, 12).reverse, false) << "graphic 135 is a reverse blank";
    EXPECT_EQ(terminal.glyph(5, 13), "|");
    EXPECT_EQ(terminal.glyph(5, 14), "z");
    EXPECT_EQ(terminal.text(5, 15, 80), std::string(66, ' '));
  }
}

TEST_F(TerminalRenderTest, ColoursMapToTheTerminalsNumbers) {
  const int expected_fg[8] = {30, 34, 31, 35, 32, 36, 33, 37};
  for (int colour = 0; colour < 8; ++colour) {
    set_text_colour(colour, 7 - colour);
    print_at(colour + 1, 1, "c");
  }
  ModelTerminal terminal(false);
  terminal.play(render_full(screen));
  for (int colour = 0; colour < 8; ++colour) {
    EXPECT_EQ(terminal.at(colour + 1, 1).fg, expected_fg[colour]) << colour;
    EXPECT_EQ(terminal.at(colour + 1, 1).bg, expected_fg[7 - colour] + 10) << colour;
  }
}

TEST_F(TerminalRenderTest, GraphicsShowWhereTheBackgroundIs0) {
  fill_graphics_rect(0, 16, 639, 31, green);  // row 2
  set_text_colour(white, 0);
  print_at(2, 1, "on band");
  set_text_colour(white, red);
  print_at(2, 20, "own bg");
  set_rect_attribute(3, 1, 3, 80, yellow, 0, true);
  outline_graphics_rect(16, 64, 623, 95, cyan);  // top of row 5, bottom of row 6
  ModelTerminal terminal(false);
  terminal.play(render_full(screen));
  EXPECT_EQ(terminal.at(2, 1).bg, 42);
  EXPECT_EQ(terminal.at(2, 10).bg, 42) << "a blank cell shows the band too";
  EXPECT_EQ(terminal.at(2, 20).bg, 41);
  EXPECT_EQ(terminal.at(1, 1).bg, 40);
  EXPECT_TRUE(terminal.at(3, 40).reverse);
  EXPECT_EQ(terminal.at(3, 40).fg, 33);
  EXPECT_TRUE(terminal.at(5, 10).overline);
  EXPECT_TRUE(terminal.at(6, 10).underline);
  EXPECT_EQ(terminal.at(6, 10).fg, 36) << "a line through an empty cell has the line's colour";
  EXPECT_EQ(terminal.glyph(5, 3), "|") << "the left line";
  EXPECT_FALSE(terminal.at(7, 10).underline);
}

TEST_F(TerminalRenderTest, CursorShapeAndVisibilityComeLast) {
  Screen before = screen;
  print_at(10, 5, "abc");
  place_cursor(12, 7);
  show_cursor(true);
  set_cursor_shape(CursorShape::low_bar);
  const std::string out = render_changes(before, screen);
  EXPECT_NE(out.find("\x1b[4 q"), std::string::npos);
  const std::string tail = "\x1b[12;7H\x1b[4 q\x1b[?25h";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);

  before = screen;
  set_cursor_shape(CursorShape::block);
  EXPECT_EQ(render_changes(before, screen), "\x1b[12;7H\x1b[2 q\x1b[?25h");
  before = screen;
  show_cursor(false);
  EXPECT_EQ(render_changes(before, screen), "\x1b[?25l");
  before = screen;
  EXPECT_EQ(render_changes(before, screen), "") << "nothing changed, nothing written";
}

// The ledger page's cursor move: two rows change their attributes only.
TEST_F(TerminalRenderTest, MovingTheHighlightRewritesTwoRowsOnly) {
  for (int row = 3; row <= 19; ++row)
    print_at(row, 1, cp932_literal("  " + std::to_string(row) + " 0401 売上高       工事代金 ｶﾜｻｷ        120,000 10 120,000"));
  set_rect_attribute(7, 1, 7, 80, yellow, 0, true);
  const Screen before = screen;
  set_rect_attribute(7, 1, 7, 80, white, 0, false);
  set_rect_attribute(8, 1, 8, 80, yellow, 0, true);
  const std::string out = render_changes(before, screen);
  EXPECT_LE(out.size(), 400u);
  EXPECT_NE(out.find("\x1b[7;1H"), std::string::npos);
  EXPECT_NE(out.find("\x1b[8;1H"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[9;"), std::string::npos);

  ModelTerminal incremental(false), full(false);
  incremental.play(render_full(before));
  incremental.play(out);
  full.play(render_full(screen));
  EXPECT_TRUE(incremental.same_cells(full));
}

// ↓ on the last line of the page: the terminal scrolls the page's rows itself, and only the
// new row and the two rows of the highlight are written.
TEST_F(TerminalRenderTest, ScrollingThePageByOneRowWritesTheNewRowAndTheHighlight) {
  auto page_line = [](int number) {
    static const char* const accounts[] = {"売上高    工事代金 ｶﾜｻｷ  ", "消耗品費  釘 ﾎｰﾑｾﾝﾀｰ   ", "旅費交通費ガソリン     ",
                                           "通信費    電話代       ", "地代家賃  倉庫         "};
    return cp932_literal("  " + std::to_string(number) + " 04" + std::to_string(number % 20 + 10) + " " +
                         accounts[number % 5] + "   " + std::to_string(number * 731 % 90000 + 10000) + " 10 " +
                         std::to_string(number * 377 % 90000 + 10000));
  };
  for (bool down : {true, false}) {
    SCOPED_TRACE(down ? "down" : "up");
    reset_console();
    for (int row = 3; row <= 19; ++row) print_at(row, 1, page_line(row + 100));
    const int edge = down ? 19 : 3;
    set_rect_attribute(edge, 1, edge, 80, yellow, 0, true);
    const Screen before = screen;
    if (down) {
      scroll_rect_up(3, 1, 19, 80);
    } else {
      scroll_rect_down(3, 1, 19, 80);
    }
    print_at(edge, 1, page_line(down ? 120 : 102));
    const std::string out = render_changes(before, screen);
    EXPECT_LE(out.size(), 400u);
    EXPECT_NE(out.find("\x1b[3;19r"), std::string::npos);
    for (bool wide : {false, true}) {
      ModelTerminal incremental(wide), full(wide);
      incremental.play(render_full(before));
      incremental.play(out);
      full.play(render_full(screen));
      EXPECT_TRUE(incremental.same_cells(full));
      EXPECT_EQ(incremental.region_top, 1);
      EXPECT_EQ(incremental.region_bottom, 25);
    }
  }
}

// Whatever changes, the changed cells drawn over the old frame give the same terminal as the
// new frame drawn whole: in both width conventions.
TEST_F(TerminalRenderTest, ChangesDrawnOverTheLastFrameEqualTheWholeFrame) {
  const std::vector<std::string> texts = {"漢字"_sj, "ab"_sj, "↑↓"_sj, "ｱｲ"_sj, "○×※"_sj, "─│"_sj, "x", "αЖ"_sj};
  for (bool wide : {false, true}) {
    reset_console();
    std::mt19937 random(7);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    ModelTerminal incremental(wide);
    Screen last = screen;
    incremental.play(render_full(last));
    for (int step = 0; step < 400; ++step) {
      switch (pick(0, 6)) {
        case 0:
        case 1:
          set_text_colour(pick(0, 7), pick(0, 1) ? 0 : pick(0, 7));
          set_reverse(pick(0, 3) == 0);
          print_at(pick(1, 25), pick(1, 80), texts[static_cast<std::size_t>(pick(0, 7))]);
          break;
        case 2:
          place_cursor(pick(1, 25), pick(1, 80));
          print_graphic(pick(0, 1) ? 135 : 150);
          break;
        case 3: {
          const int row = pick(1, 25);
          set_rect_attribute(row, pick(1, 40), row, pick(40, 80), pick(0, 7), 0, pick(0, 1) == 1);
          break;
        }
        case 4: {
          // Parts of rows, or whole rows (which the terminal may scroll itself), up or down.
          const bool whole = pick(0, 1) == 1;
          const int top = pick(1, 12), bottom = pick(12, 25);
          const int left = whole ? 1 : pick(1, 40), right = whole ? 80 : pick(40, 79);
          for (int times = pick(1, 3); times > 0; --times) {
            if (pick(0, 1))
              scroll_rect_up(top, left, bottom, right);
            else
              scroll_rect_down(top, left, bottom, right);
          }
          if (pick(0, 1)) print_at(bottom, pick(1, 80), texts[static_cast<std::size_t>(pick(0, 7))]);
          break;
        }
        case 5:
          fill_graphics_rect(pick(0, 639), pick(0, 399), pick(0, 639), pick(0, 399), pick(0, 7));
          break;
        case 6:
          outline_graphics_rect(pick(0, 639), pick(0, 399), pick(0, 639), pick(0, 399), pick(0, 7));
          break;
      }
      place_cursor(pick(1, 25), pick(1, 80));
      show_cursor(pick(0, 1) == 1);
      incremental.play(render_changes(last, screen));
      screen.scrolls.clear();  // as the terminal backend's frame is shown
      last = screen;
      ModelTerminal full(wide);
      full.play(render_full(screen));
      ASSERT_TRUE(incremental.same_cells(full)) << "step " << step << (wide ? " wide" : " narrow");
      ASSERT_EQ(incremental.region_top, 1) << "a frame leaves no scrolling region behind";
      ASSERT_EQ(incremental.region_bottom, 25);
      if (screen.cursor_visible) {
        ASSERT_TRUE(incremental.cursor_visible);
        ASSERT_EQ(incremental.row, screen.cursor_row);
        ASSERT_EQ(incremental.column, screen.cursor_column);
      } else {
        ASSERT_FALSE(incremental.cursor_visible);
      }
    }
  }
}

TEST_F(TerminalRenderTest, BytesThatAreNoCharacterShowAsOneNarrowDot) {
  cell_at(1, 1).byte = 0x80;
  cell_at(1, 2).byte = 0x82;  // a lead byte with no second byte after it
  cell_at(1, 4).byte = 0x07;  // a control byte is never sent
  ModelTerminal terminal(true);
  terminal.play(render_full(screen));
  EXPECT_EQ(terminal.glyph(1, 1), "･");
  EXPECT_EQ(terminal.glyph(1, 2), "･");
  EXPECT_EQ(terminal.glyph(1, 3), " ");
  EXPECT_EQ(terminal.glyph(1, 4), " ");
  EXPECT_EQ(terminal.bells, 0);
}

// Runs a terminal session on a pipe in a child process: a page whose rows scroll is shown,
// then the session ends by its destruction (signal 0) or by the signal; everything it wrote.
std::string session_output_ending_by(int signal_number) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    const int input = ::open("/dev/null", O_RDONLY);
    {
      TerminalSession session(input, pipe_fds[1]);
      reset_console();
      for (int row = 3; row <= 19; ++row) print_at(row, 1, "row " + std::to_string(row) + std::string(60, 'x'));
      refresh_screen();
      scroll_rect_up(3, 1, 19, 80);
      print_at(19, 1, "the new row");
      refresh_screen();
      if (signal_number != 0) ::raise(signal_number);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(got));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return out;
}

// The scrolling region is put back on every way out of the terminal, after the frame's own
// reset, so that a frame cut short by a signal leaves no region on the user's terminal.
TEST(TerminalSessionScrolls, TheScrollingRegionIsResetOnEndAndOnASignal) {
  for (int signal_number : {0, SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    const std::string out = session_output_ending_by(signal_number);
    const std::size_t scrolled = out.find("\x1b[3;19r");
    ASSERT_NE(scrolled, std::string::npos) << "the page's rows were scrolled by the terminal";
    const std::size_t leave = out.rfind("\x1b[?1049l");
    ASSERT_NE(leave, std::string::npos);
    const std::size_t reset = out.rfind("\x1b[r", leave);
    ASSERT_NE(reset, std::string::npos);
    EXPECT_GT(reset, out.find("the new row")) << "reset again as the terminal is given back";
  }
}

TEST(TerminalSessionScrolls, TheSmallTerminalNoticeStartsWithTheWholeScreenAsRegion) {
  int master = -1, slave = -1;
  winsize small{};
  small.ws_row = 20;
  small.ws_col = 72;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &small), 0);
  {
    TerminalSession session(slave, slave);
    reset_console();
    refresh_screen();
  }
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  std::string out;
  char buffer[4096];
  for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(got));
  ::close(slave);
  ::close(master);
  const std::size_t notice = out.find("Please enlarge the terminal");
  ASSERT_NE(notice, std::string::npos) << out;
  // The notice clears the screen (after the session's own clear on entry); the region is put
  // back with it.
  const std::size_t notice_clear = out.rfind("\x1b[2J", notice);
  ASSERT_NE(notice_clear, std::string::npos);
  ASSERT_GT(notice_clear, 0u);
  const std::size_t entry_clear = out.rfind("\x1b[2J", notice_clear - 1);
  ASSERT_NE(entry_clear, std::string::npos);
  const std::size_t reset = out.rfind("\x1b[r", notice_clear);
  ASSERT_NE(reset, std::string::npos);
  EXPECT_GT(reset, entry_clear);
}

}  // namespace
}  // namespace zumoka
