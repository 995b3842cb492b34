// The console on a real terminal (tmux, 80x25): glyphs land on their columns, the small-terminal
// notice comes and goes, and the terminal is given back on every way the program ends.
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/tmux_session.h"

namespace zumoka::testing {
namespace {

const std::string demo = std::string(ZUMOKA_BUILD_DIR) + "/zumoka-console-demo";
const char* prompt = "Press any key";

// The pane's tty settings, read from its device: what the next program in the pane would get.
struct TtyModes {
  bool canonical = false, echo = false, signals = false;
};
// Opens the pane's device from the test process. O_NOCTTY keeps it from becoming the test's
// controlling terminal, and O_NONBLOCK keeps the open from waiting on the line. A failed open
// returns all three flags false, which is just what raw mode looks like, so the recorded failure
// is what tells the two apart.
TtyModes tty_modes(const TmuxSession& session) {
  TtyModes modes;
  const std::string device = session.pane_format("#{pane_tty}");
  const int fd = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    ADD_FAILURE() << "cannot open " << device;
    return modes;
  }
  termios settings{};
  if (::tcgetattr(fd, &settings) == 0) {
    modes.canonical = (settings.c_lflag & ICANON) != 0;
    modes.echo = (settings.c_lflag & ECHO) != 0;
    modes.signals = (settings.c_lflag & ISIG) != 0;
  }
  ::close(fd);
  return modes;
}

class ConsoleTmuxTest : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so no session is started without tmux.
  void SetUp() override {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(ConsoleTmuxTest, EveryGlyphLandsOnItsColumn) {
  TmuxSession session({demo});
  ASSERT_TRUE(session.wait_for_text(prompt)) << session.capture();
  const std::vector<std::string> rows = session.capture_rows();
  ASSERT_GE(rows.size(), 25u);
  const std::string& row3 = rows[2];
  struct Case {
    const char* text;
    int column;
  };
  // Columns count from 1 and follow display width: 漢字 fills 1-4 and ｶﾅ 6-7. Each arrow holds two
  // columns, 9-10 and 11-12, which puts X at 13.
  const Case cases[] = {{"漢字", 1}, {"ｶﾅ", 6}, {"↑", 9}, {"→", 11}, {"X", 13}, {"|END", 16}};
  for (const Case& c : cases) EXPECT_EQ(display_column(row3, c.text), c.column) << c.text << " in [" << row3 << "]";
  EXPECT_EQ(display_column(rows[6], "REV"), 13);
  EXPECT_EQ(display_column(rows[24], prompt), 1);

  // Reverse video: the rectangle from column 10, and graphic 135 at column 15.
  const std::vector<std::string> styled = session.capture_rows(true);
  const std::string& rect_row = styled[5];
  const std::size_t reverse_at = rect_row.find("\x1b[7m");
  ASSERT_NE(reverse_at, std::string::npos) << rect_row;
  // Nine plain blanks before the reverse sequence put the rectangle's left edge at column 10; any
  // earlier styling in the row would fail this too.
  EXPECT_EQ(rect_row.substr(0, reverse_at), std::string(9, ' '));
  EXPECT_NE(styled[2].find("\x1b[7m"), std::string::npos);

  // tmux counts the cursor from 0, so 14,24 is column 15 of row 25. The prompt's 13 letters end at
  // column 13, leaving one blank before the cursor.
  EXPECT_EQ(session.pane_format("#{cursor_x},#{cursor_y},#{cursor_flag}"), "14,24,1");
  EXPECT_TRUE(session.alternate_screen_on());
  // With signals off, Ctrl-C reaches the program as a plain byte instead of interrupting it.
  const TtyModes raw = tty_modes(session);
  EXPECT_FALSE(raw.canonical);
  EXPECT_FALSE(raw.echo);
  EXPECT_FALSE(raw.signals);
}

TEST_F(ConsoleTmuxTest, TheTerminalIsGivenBackHoweverTheProgramEnds) {
  struct Case {
    const char* name;
    const char* key;  // ends the demo by key, or
    int signal;       // by a signal from outside
    // A death by signal is expected as 128 plus its number, so SIGTERM (15) gives 143. An uncaught
    // exception ends in abort and shares SIGABRT's status.
    int status;
  };
  const Case cases[] = {
      {"normal end", "x", 0, 0},
      {"abort", "a", 0, 128 + SIGABRT},
      {"uncaught exception", "t", 0, 128 + SIGABRT},
      {"SIGTERM", nullptr, SIGTERM, 128 + SIGTERM},
      {"SIGHUP", nullptr, SIGHUP, 128 + SIGHUP},
      {"SIGINT", nullptr, SIGINT, 128 + SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession session({demo});
    ASSERT_TRUE(session.wait_for_text(prompt)) << session.capture();
    ASSERT_TRUE(session.alternate_screen_on());
    if (c.key) {
      session.send_text(c.key);
    } else {
      // kill() with pid 0 would signal the test's own process group, so the pid is checked first.
      ASSERT_GT(session.command_pid(), 0);
      ASSERT_EQ(::kill(session.command_pid(), c.signal), 0);
    }
    // Waiting for the exit comes before the checks below, which read the pane as the ended program
    // left it.
    EXPECT_EQ(session.wait_for_exit(), c.status);
    EXPECT_FALSE(session.alternate_screen_on()) << session.capture();
    EXPECT_EQ(session.pane_format("#{cursor_flag}"), "1") << "cursor shown again";
    EXPECT_EQ(session.capture().find(prompt), std::string::npos);
    const TtyModes modes = tty_modes(session);
    EXPECT_TRUE(modes.canonical);
    EXPECT_TRUE(modes.echo);
    EXPECT_TRUE(modes.signals);
    if (c.status == 0) {
      EXPECT_NE(session.capture().find("console demo ended"), std::string::npos);
    }
  }
}

TEST_F(ConsoleTmuxTest, ASmallTerminalShowsTheNoticeUntilItIsLargeEnough) {
  TmuxSession session({demo});
  ASSERT_TRUE(session.wait_for_text(prompt)) << session.capture();
  session.resize(72, 20);
  EXPECT_TRUE(session.wait_for_text("Please enlarge the terminal to 80x25")) << session.capture();
  EXPECT_EQ(session.capture().find(prompt), std::string::npos);
  // Larger than 80x25 on both sides, so a centred screen would show: it would move → from column
  // 11 to 21.
  session.resize(100, 30);
  ASSERT_TRUE(session.wait_for_text(prompt)) << session.capture();
  const std::vector<std::string> rows = session.capture_rows();
  EXPECT_EQ(display_column(rows[2], "→"), 11) << "redrawn whole, at the top left";
  EXPECT_EQ(display_column(rows[24], prompt), 1);
  EXPECT_EQ(session.capture().find("Please enlarge"), std::string::npos);
}

}  // namespace
}  // namespace zumoka::testing
