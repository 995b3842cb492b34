// Rows entered by keys in the real program in a real terminal (tmux, 80x25): three rows typed
// with INS, one of them with Japanese text typed as UTF-8, shown on the page, and still there
// after the program is ended and started again.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/book_in_tmux.h"
#include "support/temp_book.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

using testing::TmuxSession;
using namespace std::chrono_literals;

class EntryTmuxTest : public testing::BookInTmuxTest {
 protected:
  // The digit fields drop keys typed ahead of the one they read, as a held key would repeat:
  // keys go one at a time, at a typist's pace.
  static void press(TmuxSession& session, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      session.send_keys({key});
      std::this_thread::sleep_for(120ms);
    }
  }
  static void type(TmuxSession& session, const std::string& ascii) {
    for (char c : ascii) {
      session.send_text(std::string(1, c));
      std::this_thread::sleep_for(120ms);
    }
  }
  static bool page_shows(const TmuxSession& session, const std::string& text) {
    return BookInTmuxTest::page_shows(session.capture_rows(), text);
  }
};

TEST_F(EntryTmuxTest, ThreeRowsTypedWithInsAreShownAndKeptAfterARestart) {
  {
    TmuxSession session({ZUMOKA_BINARY}, in_book());
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();

    // An income row: the amount alone.
    press(session, {"IC"});
    ASSERT_TRUE(session.wait_for_text("摘要[HELP:登録摘要一覧]")) << session.capture();
    press(session, {"Enter"});
    ASSERT_TRUE(session.wait_for_text("科目選択【収入】")) << session.capture();
    type(session, "A");
    session.send_text("工事代金");
    press(session, {"Enter", "Enter"});
    type(session, "250000");
    press(session, {"Enter"});
    ASSERT_TRUE(session.wait_for_text("未登録摘要です")) << session.capture();
    press(session, {"Escape"});

    // An expense with Japanese description and remark, principal and rate 8.
    ASSERT_TRUE(session.wait_for_text("    2.")) << session.capture();
    press(session, {"Enter"});
    ASSERT_TRUE(session.wait_for_text("科目選択【収入】")) << session.capture();
    press(session, {"Tab"});
    ASSERT_TRUE(session.wait_for_text("科目選択【支出】")) << session.capture();
    type(session, "J");
    session.send_text("ガソリン代");
    press(session, {"Enter"});
    session.send_text("社用車");
    press(session, {"Enter"});
    type(session, "5000");
    press(session, {"Enter", "Home"});
    type(session, "8");
    press(session, {"Enter"});
    ASSERT_TRUE(session.wait_for_text("未登録摘要です")) << session.capture();
    press(session, {"Enter"});  // registered by name

    // A third row; the account learned above is now first on its side.
    ASSERT_TRUE(session.wait_for_text("    3.")) << session.capture();
    press(session, {"Enter", "Tab"});
    ASSERT_TRUE(session.wait_for_text("科目選択【支出】")) << session.capture();
    type(session, "A");
    type(session, "PARKING");
    press(session, {"Enter", "Enter"});
    type(session, "600");
    press(session, {"Enter", "Enter"});
    ASSERT_TRUE(session.wait_for_text("未登録摘要です")) << session.capture();
    press(session, {"Escape"});
    ASSERT_TRUE(session.wait_for_text("    4.")) << session.capture();
    press(session, {"Escape"});

    ASSERT_TRUE(session.wait_for_text("[    3/    3]")) << session.capture();
    EXPECT_TRUE(page_shows(session, "工事代金")) << session.capture();
    EXPECT_TRUE(page_shows(session, "ガソリン代:社用車")) << session.capture();
    EXPECT_TRUE(page_shows(session, "旅費交通費 PARKING")) << session.capture();
    EXPECT_TRUE(page_shows(session, "[  250,000 ]")) << session.capture();
    EXPECT_TRUE(page_shows(session, "5,000 8      4,000")) << session.capture();

    press(session, {"Escape"});
    ASSERT_TRUE(session.wait_for_text("[終了]")) << session.capture();
    press(session, {"Enter"});
    EXPECT_EQ(session.wait_for_exit(), 0);
  }
  {
    TmuxSession session({ZUMOKA_BINARY}, in_book());
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    EXPECT_TRUE(session.wait_for_text("[    3/    3]")) << session.capture();
    EXPECT_TRUE(page_shows(session, "N   1. "));
    EXPECT_TRUE(page_shows(session, "売上高     工事代金")) << session.capture();
    EXPECT_TRUE(page_shows(session, "旅費交通費 ガソリン代:社用車")) << session.capture();
    EXPECT_TRUE(page_shows(session, "N   3. ")) << session.capture();
    press(session, {"Escape"});
    ASSERT_TRUE(session.wait_for_text("[終了]")) << session.capture();
    press(session, {"Enter"});
    EXPECT_EQ(session.wait_for_exit(), 0);
  }
}

}  // namespace
}  // namespace zumoka
