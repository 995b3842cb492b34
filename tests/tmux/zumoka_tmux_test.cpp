// The real program in a real terminal (tmux, 80x25): a first start in an empty folder, the
// normal end, a kill and the two starts after it, and the refusal of a ledger name.
#include <signal.h>

#include <cstdio>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "support/book_in_tmux.h"
#include "support/temp_book.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

using testing::TmuxSession;

// Adds to the shared tmux fixture the ledger name to expect when the program is started without
// one, as the first test does.
class ZumokaTmuxTest : public testing::BookInTmuxTest {
 protected:
  // tm_year counts from 1900, so the remainder gives the two-digit year: 2005 is 105 and yields
  // "ZUMOKA.05", where %02d keeps the leading zero.
  static std::string this_years_ledger() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[16];
    std::snprintf(name, sizeof name, "ZUMOKA.%02d", local.tm_year % 100);
    return name;
  }
};

TEST_F(ZumokaTmuxTest, AFirstStartShowsAnEmptyLedgerAndEscapeEndsNormally) {
  TmuxSession session({ZUMOKA_BINARY}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  // Rows count from 0, so rows[24] is the bottom line of the 25-line screen.
  std::vector<std::string> rows = session.capture_rows();
  EXPECT_NE(rows[1].find("番号"), std::string::npos);
  EXPECT_NE(rows[19].find("出納>" + this_years_ledger()), std::string::npos) << rows[19];
  EXPECT_NE(rows[19].find("[    0/    0]"), std::string::npos) << rows[19];
  EXPECT_NE(rows[24].find("ズモカナ"), std::string::npos) << rows[24];
  EXPECT_TRUE(session.alternate_screen_on());
  // The marker must be read while the program still runs: it holds ON until a normal end turns it
  // to OFF.
  EXPECT_EQ(book.read("ZUMOKA.PWR"), "ON\r\n");
  EXPECT_TRUE(book.exists(this_years_ledger()));
  EXPECT_TRUE(book.exists("ZUMOKA.MEN"));

  session.send_keys({"Escape"});
  ASSERT_TRUE(session.wait_for_text("[終了]")) << session.capture();
  EXPECT_TRUE(session.wait_for_text("『ズモカナ』終了"));
  session.send_keys({"Enter"});
  EXPECT_EQ(session.wait_for_exit(), 0);
  // Read only after the exit, since the marker changes during the ending.
  EXPECT_EQ(book.read("ZUMOKA.PWR"), "OFF\r\n");
  EXPECT_FALSE(session.alternate_screen_on());
}

TEST_F(ZumokaTmuxTest, AfterAKillTheNextStartStopsOnceAndTheOneAfterRuns) {
  {
    TmuxSession session({ZUMOKA_BINARY}, in_book());
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    // A pid of 0 or below would make kill() signal a whole process group or more, so the test
    // stops here first.
    ASSERT_GT(session.command_pid(), 0);
    ASSERT_EQ(kill(session.command_pid(), SIGKILL), 0);
    // SIGKILL cannot be caught, so the program gets no chance to write OFF; the status follows the
    // shell convention, 128 + 9 = 137.
    EXPECT_EQ(session.wait_for_exit(), 128 + SIGKILL);
  }
  EXPECT_EQ(book.read("ZUMOKA.PWR"), "ON\r\n");
  {
    TmuxSession session({ZUMOKA_BINARY}, in_book());
    ASSERT_TRUE(session.wait_for_text("前回正常に終了してない可能性があります.")) << session.capture();
    session.send_keys({"Escape"});  // only RET answers the box
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_text("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙと入替えて再起動してください.")) << session.capture();
    session.send_keys({"Enter"});
    EXPECT_EQ(session.wait_for_exit(), 1);
  }
  // The stopped start removes the marker instead of leaving ON, which is why the start below
  // reaches the menu.
  EXPECT_FALSE(book.exists("ZUMOKA.PWR"));
  {
    TmuxSession session({ZUMOKA_BINARY}, in_book());
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    session.send_keys({"Escape"});
    ASSERT_TRUE(session.wait_for_text("[終了]"));
    session.send_keys({"Enter"});
    EXPECT_EQ(session.wait_for_exit(), 0);
  }
}

TEST_F(ZumokaTmuxTest, ALedgerNameWithoutAYearExtensionIsRefused) {
  TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.1995"}, in_book());
  ASSERT_TRUE(session.wait_for_text("出納ﾃﾞｰﾀﾌｧｲﾙ名の拡張子は西暦の下2桁にしてください.")) << session.capture();
  session.send_keys({"Enter"});
  EXPECT_EQ(session.wait_for_exit(), 1);
  // The refusal comes before anything is left in the folder: neither a ledger nor a marker that
  // would stop the next start.
  EXPECT_FALSE(book.exists("ZUMOKA.1995"));
  EXPECT_FALSE(book.exists("ZUMOKA.PWR"));
}

TEST_F(ZumokaTmuxTest, HelpAndVersionPrintAndEnd) {
  // A pane tall enough for the whole text.
  TmuxSession::Options tall = in_book();
  // On 25 lines the top of a longer text could scroll out of the capture.
  tall.rows = 60;
  TmuxSession help({ZUMOKA_BINARY, "--help"}, tall);
  EXPECT_EQ(help.wait_for_exit(), 0);
  EXPECT_NE(help.capture().find("Usage: zumoka [--book DIR] [LEDGER-FILE]"), std::string::npos) << help.capture();
  EXPECT_NE(help.capture().find("zumoka --import-statement FILE --rules RULES [--dry-run]"), std::string::npos)
      << help.capture();
  TmuxSession version({ZUMOKA_BINARY, "--version"}, in_book());
  EXPECT_EQ(version.wait_for_exit(), 0);
  EXPECT_NE(version.capture().find("zumoka 0."), std::string::npos);
  // Checked after both runs: neither option leaves a running marker behind.
  EXPECT_FALSE(book.exists("ZUMOKA.PWR"));
}

}  // namespace
}  // namespace zumoka
