// The ledger page scrolled one row at a time in the real program (tmux, 80x25): the terminal
// scrolls the page's rows itself, and what it shows is the page, row for row, with the
// terminal's scrolling region the whole screen again after every key.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_model.h"
#include "book/record_store.h"
#include "support/book_in_tmux.h"
#include "support/ledger_book.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

using testing::TmuxSession;

class PageScrollTmuxTest : public testing::BookInTmuxTest {
 protected:
  // Rows 1-40, each with its number in its description.
  static void make_book() {
    std::vector<LedgerRow> rows;
    for (int number = 1; number <= 40; ++number)
      rows.push_back(
          testing::make_row(number, "0401", "O", "消耗品費", "品目" + std::to_string(number), 100 * number, 10, 100 * number));
    write_ledger(rows);
  }

  static void press(TmuxSession& session, const char* key, int times) {
    for (int i = 0; i < times; ++i) session.send_keys({key});
  }

  // The page shows rows first..first+16 on its lines 3-19, once its first line shows `first`
  // (each key sequence below ends on a page its keys reach only with their last key).
  static void expect_page_from(TmuxSession& session, int first) {
    const std::string first_text = "品目" + std::to_string(first) + " ";
    std::vector<std::string> rows;
    const auto deadline = TmuxSession::Clock::now() + TmuxSession::default_timeout;
    for (;;) {
      rows = session.capture_rows();
      if (rows.size() >= 19 && rows[2].find(first_text) != std::string::npos) break;
      ASSERT_LT(TmuxSession::Clock::now(), deadline) << session.capture();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (int line = 3; line <= 19; ++line) {
      const std::string text = "品目" + std::to_string(first + line - 3) + " ";
      EXPECT_NE(rows[line - 1].find(text), std::string::npos) << "line " << line << ": " << rows[line - 1];
    }
    EXPECT_EQ(session.pane_format("#{scroll_region_upper},#{scroll_region_lower}"), "0,24");
  }
};

TEST_F(PageScrollTmuxTest, RowsScrolledUpAndDownShowThePageRowForRow) {
  make_book();
  TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  expect_page_from(session, 24);  // the last page, the cursor on its last line
  press(session, "Up", 16 + 3);       // to the top line, then three rows back
  expect_page_from(session, 21);
  press(session, "Down", 16 + 5);  // to the foot, then five rows on (the last is row 40)
  expect_page_from(session, 24);
  end_normally(session);
}

}  // namespace
}  // namespace zumoka
