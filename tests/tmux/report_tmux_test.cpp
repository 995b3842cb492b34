// The batch reports of the real binary, without a terminal, beside the program running in tmux
// on the same book: the same figures as its monthly totals screen, the run marker and the
// ledger untouched; and the command line's help and mistakes.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_model.h"
#include "book/record_store.h"
#include "support/book_in_tmux.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/run_program.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

using testing::TmuxSession;

// Runs the binary in `directory` with the arguments (no shell words in them), standard input
// from /dev/null; its standard output and exit status.
std::pair<std::string, int> run_binary(const std::string& directory, const std::string& arguments) {
  const auto [status, output] =
      testing::run_shell("cd '" + directory + "' && '" + std::string(ZUMOKA_BINARY) + "' " + arguments + " </dev/null");
  return {output, status};
}

class ReportTmuxTest : public testing::BookInTmuxTest {
 protected:
  // A ledger of 1995 with income in January and December and one expense in February.
  static void make_small_book() {
    write_ledger({testing::make_row(1, "0110", "I", "売上高", "工事代金", 0, 10, 500'000),
                  testing::make_row(2, "0220", "O", "消耗品費", "工事代金", 100'000, 10, 100'000),
                  testing::make_row(3, "1205", "I", "売上高", "工事代金", 0, 10, 1'000'000)});
  }
};

TEST_F(ReportTmuxTest, AReportBesideTheRunningProgramShowsItsFiguresAndTouchesNothing) {
  make_small_book();
  TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  const std::string marker = book.read("ZUMOKA.PWR");
  const std::string ledger = book.read("ZUMOKA.95");
  ASSERT_EQ(marker.substr(0, 2), "ON");

  const auto [report, status] = run_binary(book.path(), "--report monthly ZUMOKA.95");
  EXPECT_EQ(status, 0) << report;
  EXPECT_EQ(book.read("ZUMOKA.PWR"), marker);
  EXPECT_EQ(book.read("ZUMOKA.95"), ledger);
  const auto [csv, csv_status] = run_binary(book.path(), "--report csv --encoding utf-8 ZUMOKA.95");
  EXPECT_EQ(csv_status, 0);
  EXPECT_EQ(csv,
            "1,0110,I,売上高,工事代金,,0,10,500000,0\n"
            "2,0220,O,消耗品費,工事代金,,100000,10,100000,0\n"
            "3,1205,I,売上高,工事代金,,0,10,1000000,0\n");

  // The program's own screen of the same book agrees line for line.
  session.send_keys({"F2"});
  // The menu drops keys typed before it shows.
  ASSERT_TRUE(session.wait_for_text("月別集計・税額試算")) << session.capture();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("納税額")) << session.capture();
  const std::vector<std::string> rows = session.capture_rows();
  std::size_t start = 0;
  for (int row = 3; row <= 21; ++row) {
    const std::size_t end = report.find('\n', start);
    ASSERT_NE(end, std::string::npos) << report;
    const std::string line = report.substr(start, end - start);
    start = end + 1;
    EXPECT_NE(rows[row - 1].find(line), std::string::npos) << "row " << row << ": " << rows[row - 1];
  }
  session.send_keys({"Escape"});
  ASSERT_TRUE(session.wait_for_text("工事代金")) << session.capture();
  end_normally(session);
}

TEST_F(ReportTmuxTest, HelpListsTheReportsAndAMistakeEndsWithStatusTwo) {
  const auto [help, help_status] = run_binary(book.path(), "--help");
  EXPECT_EQ(help_status, 0);
  EXPECT_NE(help.find("--report monthly"), std::string::npos) << help;
  EXPECT_NE(help.find("--encoding"), std::string::npos) << help;
  const auto [mistake, mistake_status] = run_binary(book.path(), "--report weekly");
  EXPECT_EQ(mistake_status, 2);
  EXPECT_NE(mistake.find("unknown report: weekly"), std::string::npos) << mistake;
  // A folder without a book: the ledger is said to be missing, status 1, and nothing made.
  const auto [refusal, refusal_status] = run_binary(book.path(), "--report csv ZUMOKA.95");
  EXPECT_EQ(refusal_status, 1);
  EXPECT_NE(refusal.find("出納ﾃﾞｰﾀﾌｧｲﾙ「" + book.path() + "/ZUMOKA.95」がありません."), std::string::npos) << refusal;
  EXPECT_FALSE(book.exists("ZUMOKA.95"));
  EXPECT_FALSE(book.exists("ZUMOKA.CFG"));
}

}  // namespace
}  // namespace zumoka
