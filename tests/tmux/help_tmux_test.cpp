// The help pages in the real program in a real terminal (tmux, 80x25): HELP (End or F11) opens
// page 1 of the shipped help, ↓ and ↑ turn the pages, ESC returns to the ledger page, and a
// help file removed while the program runs shows its notice in place of the page.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "support/book_in_tmux.h"
#include "support/temp_book.h"
#include "support/tmux_session.h"
#include "ui/platform/key_values.h"

namespace zumoka {
namespace {

using testing::TmuxSession;

class HelpTmuxTest : public testing::BookInTmuxTest {
 protected:
  void SetUp() override {
    BookInTmuxTest::SetUp();
    if (IsSkipped()) return;
    const KeyAction* help = find_key_action(key_help, false);
    if (help == nullptr || help->run == nullptr)
      GTEST_SKIP() << "the HELP key is not bound to show_help_pages in the main loop yet";
  }
};

TEST_F(HelpTmuxTest, HelpShowsBothPagesAndEscapeReturnsToTheLedger) {
  TmuxSession session({ZUMOKA_BINARY}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();

  for (const char* help_key : {"End", "F11"}) {
    SCOPED_TRACE(help_key);
    session.send_keys({help_key});
    ASSERT_TRUE(session.wait_for_text("[ﾍﾙﾌﾟ表示 1/2]")) << session.capture();
    std::vector<std::string> rows = session.capture_rows();
    EXPECT_EQ(rows[2].rfind("【出納帳の画面のキー】", 0), 0u) << rows[2];
    EXPECT_NE(rows[23].find("次頁 [ESC]終了"), std::string::npos) << rows[23];

    session.send_keys({"Down"});
    ASSERT_TRUE(session.wait_for_text("[ﾍﾙﾌﾟ表示 2/2]")) << session.capture();
    EXPECT_TRUE(session.wait_for_text("前頁 [ESC]終了")) << session.capture();
    session.send_keys({"Up"});
    ASSERT_TRUE(session.wait_for_text("[ﾍﾙﾌﾟ表示 1/2]")) << session.capture();

    session.send_keys({"Escape"});
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    EXPECT_EQ(session.capture().find("ﾍﾙﾌﾟ表示 1/2"), std::string::npos) << session.capture();
  }
  end_normally(session);
}

TEST_F(HelpTmuxTest, AHelpFileRemovedWhileRunningShowsItsNotice) {
  TmuxSession session({ZUMOKA_BINARY}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  ASSERT_EQ(std::remove((book.path() + "/ZUMOKA.HP2").c_str()), 0);

  session.send_keys({"End"});
  ASSERT_TRUE(session.wait_for_text("[ﾍﾙﾌﾟ表示 1/2]")) << session.capture();
  session.send_keys({"Down"});
  ASSERT_TRUE(session.wait_for_text("ﾍﾙﾌﾟﾌｧｲﾙ「ZUMOKA.HP2」がありません.")) << session.capture();
  EXPECT_TRUE(session.wait_for_text("[ﾍﾙﾌﾟ表示 2/2]"));
  session.send_keys({"Escape"});
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  end_normally(session);
}

}  // namespace
}  // namespace zumoka
