// The settings screen and the file switching in the real program in a real terminal (tmux,
// 80x25): DISPLAY changed from COLOR to MONO on the display page recolours the ledger page and
// is saved at exit; the ledger is switched to another year's file and back.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "settings/configuration.h"
#include "support/book_in_tmux.h"
#include "support/ledger_book.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

using testing::TmuxSession;

class SettingsTmuxTest : public testing::BookInTmuxTest {
 protected:
  // Polls the screen with its colours until `seen` holds; false after the session's timeout.
  template <typename Seen>
  static bool wait_for_screen(const TmuxSession& session, Seen seen) {
    const auto deadline = TmuxSession::Clock::now() + TmuxSession::default_timeout;
    while (TmuxSession::Clock::now() < deadline) {
      if (seen(session.capture_rows(true))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Whether a word is drawn on the yellow of the current choice or the current field's label.
  static bool highlighted(const std::vector<std::string>& styled_rows, int row, const std::string& word) {
    return styled_rows.size() >= static_cast<std::size_t>(row) &&
           styled_rows[static_cast<std::size_t>(row - 1)].find("43m" + word) != std::string::npos;
  }
  // The background the band under the file-name line (row 20) is drawn in.
  static bool band_in(const std::vector<std::string>& styled_rows, const char* background) {
    return styled_rows.size() >= 20 && styled_rows[19].find(background) != std::string::npos;
  }
};

TEST_F(SettingsTmuxTest, DisplayChangedToMonoRecoloursThePageAndIsSaved) {
  if (IsSkipped()) return;
  book.write("ZUMOKA.CFG", "DISPLAY = COLOR\r\n");
  TmuxSession session({ZUMOKA_BINARY}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  ASSERT_TRUE(band_in(session.capture_rows(true), "\x1b[41m")) << session.capture(true);  // IRO_TITLE red

  session.send_keys({"F6"});
  ASSERT_TRUE(session.wait_for_text("環境設定")) << session.capture();
  session.send_keys({"F"});  // the sixth item by its row letter
  ASSERT_TRUE(session.wait_for_text("選択[ﾌｧｲﾙ/入力/表示/集計/印刷/ETC.]")) << session.capture();
  session.send_keys({"Right"});
  ASSERT_TRUE(wait_for_screen(session, [](const auto& rows) { return highlighted(rows, 3, "入力"); }));
  session.send_keys({"Right"});
  ASSERT_TRUE(wait_for_screen(session, [](const auto& rows) { return highlighted(rows, 3, "表示"); }));
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("[環境設定 表示]")) << session.capture();

  // The third field is DISPLAY, showing COLOR; ← chooses MONO.
  session.send_keys({"Enter"});
  ASSERT_TRUE(wait_for_screen(session, [](const auto& rows) { return highlighted(rows, 5, "残高の表示"); }));
  session.send_keys({"Enter"});
  ASSERT_TRUE(wait_for_screen(session, [](const auto& rows) { return highlighted(rows, 7, "画面の色"); }));
  session.send_keys({"Left"});
  ASSERT_TRUE(wait_for_screen(session, [](const auto& rows) { return highlighted(rows, 7, "MONO"); }))
      << session.capture(true);
  session.send_keys({"Escape"});
  ASSERT_TRUE(wait_for_screen(session, [](const auto& rows) { return highlighted(rows, 3, "表示"); }));
  EXPECT_EQ(session.capture().find("[環境設定 表示]"), std::string::npos);
  session.send_keys({"Escape"});
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();

  // The page is drawn in the MONO colours: the band blue, no longer in IRO_TITLE.
  const std::vector<std::string> styled = session.capture_rows(true);
  EXPECT_TRUE(band_in(styled, "\x1b[44m")) << styled[19];
  EXPECT_FALSE(band_in(styled, "\x1b[41m")) << styled[19];
  end_normally(session);
  EXPECT_NE(book.read("ZUMOKA.CFG").find("DISPLAY = MONO\r\n"), std::string::npos) << book.read("ZUMOKA.CFG");
}

TEST_F(SettingsTmuxTest, TheLedgerSwitchesToAnotherYearAndBack) {
  if (IsSkipped()) return;
  // A ledger of 2003 with one row, beside the book's own ledger of this year.
  ASSERT_TRUE(create_ledger_file("ZUMOKA.03", 24));
  {
    Table* other = open_table("ZUMOKA.03", ledger_table_layout());
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(insert(other, to_record(testing::make_row(1, "0315", "I", "売上高", "工事代", 50000, 10, 50000))));
    close_table(other);
  }
  const std::string own_ledger = default_ledger_file_name();

  TmuxSession session({ZUMOKA_BINARY}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("出納>" + own_ledger)) << session.capture();

  for (const std::string& ledger : {std::string("ZUMOKA.03"), own_ledger}) {
    SCOPED_TRACE(ledger);
    session.send_keys({"F6"});
    ASSERT_TRUE(session.wait_for_text("出納帳ﾌｧｲﾙ切替")) << session.capture();
    session.send_keys({"A"});
    ASSERT_TRUE(session.wait_for_text("出納ﾃﾞｰﾀﾌｧｲﾙ切替")) << session.capture();
    ASSERT_TRUE(session.wait_for_text("新規作成")) << session.capture();
    ASSERT_TRUE(session.wait_for_text("/" + ledger + " ")) << session.capture();
    session.send_keys({"B"});  // the one file listed after 新規作成
    ASSERT_TRUE(session.wait_for_text("出納>" + ledger)) << session.capture();
  }
  EXPECT_FALSE(page_shows(session.capture_rows(), "工事代"));

  // The 2003 ledger once more: its row is on the page under its year.
  session.send_keys({"F6"});
  ASSERT_TRUE(session.wait_for_text("出納帳ﾌｧｲﾙ切替")) << session.capture();
  session.send_keys({"A"});
  ASSERT_TRUE(session.wait_for_text("/ZUMOKA.03 ")) << session.capture();
  session.send_keys({"B"});
  ASSERT_TRUE(session.wait_for_text("出納>ZUMOKA.03")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("03年")) << session.capture();
  EXPECT_TRUE(page_shows(session.capture_rows(), "工事代")) << session.capture();
  end_normally(session);
  // The next start opens the 2003 ledger.
  EXPECT_NE(book.read("ZUMOKA.CFG").find("ZUMOKA.03\r\n"), std::string::npos) << book.read("ZUMOKA.CFG");
}

}  // namespace
}  // namespace zumoka
