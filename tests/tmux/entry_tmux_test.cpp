// Rows entered by keys in the real program in a real terminal (tmux, 80x25): three rows typed
// with INS, one of them with Japanese text typed as UTF-8, shown on the page, and still there
// after the program is ended and started again.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/book_in_tmux.h"
#include "support/temp_book.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

using testing::TmuxSession;

// Drives the program through its keyboard in two sessions on one book folder. The first session
// types three rows, waiting for known text at the main steps so that keys reach the field they are
// meant for, then ends the program. The second starts it again and looks for the same rows, which
// can then come only from what was saved. ASSERT is used for the steps later keys depend on,
// EXPECT mainly for what the page shows.
class EntryTmuxTest : public testing::BookInTmuxTest {
 protected:
  // Looks at a single capture without waiting, so a wait_for_text for the finished page has to
  // come first.
  static bool page_shows(const TmuxSession& session, const std::string& text) {
    return BookInTmuxTest::page_shows(session.capture_rows(), text);
  }
};

TEST_F(EntryTmuxTest, ThreeRowsTypedWithInsAreShownAndKeptAfterARestart) {
  {
    TmuxSession session({ZUMOKA_BINARY}, in_book());
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();

    // An income row: the amount alone.
    ASSERT_TRUE(session.press({"IC"})) << session.capture();
    ASSERT_TRUE(session.wait_for_text("摘要[HELP:登録摘要一覧]")) << session.capture();
    ASSERT_TRUE(session.press({"Enter"})) << session.capture();
    ASSERT_TRUE(session.wait_for_text("科目選択【収入】")) << session.capture();
    ASSERT_TRUE(session.type("A")) << session.capture();
    ASSERT_TRUE(session.type("工事代金")) << session.capture();
    // The first Enter ends the description, the second leaves the remark empty.
    ASSERT_TRUE(session.press({"Enter", "Enter"})) << session.capture();
    ASSERT_TRUE(session.type("250000")) << session.capture();
    ASSERT_TRUE(session.press({"Enter"})) << session.capture();
    ASSERT_TRUE(session.wait_for_text("未登録摘要です")) << session.capture();
    // Escape leaves the description unregistered; the row is still kept, and entry moves on to row
    // 2.
    ASSERT_TRUE(session.press({"Escape"})) << session.capture();

    // An expense with Japanese description and remark, principal and rate 8.
    ASSERT_TRUE(session.wait_for_text("    2.")) << session.capture();
    ASSERT_TRUE(session.press({"Enter"})) << session.capture();
    ASSERT_TRUE(session.wait_for_text("科目選択【収入】")) << session.capture();
    // The account list opens on the income side; Tab turns it to expenses.
    ASSERT_TRUE(session.press({"Tab"})) << session.capture();
    ASSERT_TRUE(session.wait_for_text("科目選択【支出】")) << session.capture();
    ASSERT_TRUE(session.type("J")) << session.capture();
    ASSERT_TRUE(session.type("ガソリン代")) << session.capture();
    ASSERT_TRUE(session.press({"Enter"})) << session.capture();
    ASSERT_TRUE(session.type("社用車")) << session.capture();
    ASSERT_TRUE(session.press({"Enter"})) << session.capture();
    ASSERT_TRUE(session.type("5000")) << session.capture();
    ASSERT_TRUE(session.press({"Enter", "Home"})) << session.capture();
    ASSERT_TRUE(session.type("8")) << session.capture();
    ASSERT_TRUE(session.press({"Enter"})) << session.capture();
    ASSERT_TRUE(session.wait_for_text("未登録摘要です")) << session.capture();
    ASSERT_TRUE(session.press({"Enter"})) << session.capture();  // registered by name

    // A third row; the account learned above is now first on its side.
    ASSERT_TRUE(session.wait_for_text("    3.")) << session.capture();
    ASSERT_TRUE(session.press({"Enter", "Tab"})) << session.capture();
    ASSERT_TRUE(session.wait_for_text("科目選択【支出】")) << session.capture();
    // Picks the account that took J in row 2, which the check for "旅費交通費 PARKING" below confirms.
    ASSERT_TRUE(session.type("A")) << session.capture();
    ASSERT_TRUE(session.type("PARKING")) << session.capture();
    ASSERT_TRUE(session.press({"Enter", "Enter"})) << session.capture();
    ASSERT_TRUE(session.type("600")) << session.capture();
    // The second Enter accepts the rate as offered, where row 2 typed its own.
    ASSERT_TRUE(session.press({"Enter", "Enter"})) << session.capture();
    ASSERT_TRUE(session.wait_for_text("未登録摘要です")) << session.capture();
    ASSERT_TRUE(session.press({"Escape"})) << session.capture();
    ASSERT_TRUE(session.wait_for_text("    4.")) << session.capture();
    // Entry has gone on to an empty row 4; Escape leaves it without adding a row, so the count
    // stays at 3.
    ASSERT_TRUE(session.press({"Escape"})) << session.capture();

    ASSERT_TRUE(session.wait_for_text("[    3/    3]")) << session.capture();
    EXPECT_TRUE(page_shows(session, "工事代金")) << session.capture();
    EXPECT_TRUE(page_shows(session, "ガソリン代:社用車")) << session.capture();
    EXPECT_TRUE(page_shows(session, "旅費交通費 PARKING")) << session.capture();
    // Income amounts stand in brackets, expenses do not.
    EXPECT_TRUE(page_shows(session, "[  250,000 ]")) << session.capture();
    // Principal, rate and resulting amount: 5,000 x 8 / 10 = 4,000.
    EXPECT_TRUE(page_shows(session, "5,000 8      4,000")) << session.capture();

    // The program must have ended before the next start, as a second one on the same folder is
    // refused while the first runs.
    end_normally(session);
  }
  {
    TmuxSession session({ZUMOKA_BINARY}, in_book());
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    // Also holds back the single-capture checks below until the rows are counted.
    EXPECT_TRUE(session.wait_for_text("[    3/    3]")) << session.capture();
    EXPECT_TRUE(page_shows(session, "N   1. "));
    // The account name fills ten columns plus a space: 売上高 takes six, so five spaces follow, while
    // 旅費交通費 takes all ten and leaves one.
    EXPECT_TRUE(page_shows(session, "売上高     工事代金")) << session.capture();
    EXPECT_TRUE(page_shows(session, "旅費交通費 ガソリン代:社用車")) << session.capture();
    EXPECT_TRUE(page_shows(session, "N   3. ")) << session.capture();
    end_normally(session);
  }
}

}  // namespace
}  // namespace zumoka
