// The account totals in the real program (tmux, 80x25): the screen of a small book opened from
// the totals menu with its list and an account's month window, and CTRL+K on a ledger row.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_model.h"
#include "book/record_store.h"
#include "support/book_in_tmux.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

using testing::TmuxSession;

class AccountTotalsTmuxTest : public testing::BookInTmuxTest {
 protected:
  // A ledger of 1995: sales in January and March, one expense in February.
  static void make_small_book() {
    write_ledger({testing::make_row(1, "0110", "I", "売上高", "工事代金", 0, 10, 500'000),
                  testing::make_row(2, "0220", "O", "消耗品費", "工事代金", 100'000, 10, 100'000),
                  testing::make_row(3, "0305", "I", "売上高", "工事代金", 0, 10, 250'000)});
  }

  static bool row_has(const std::vector<std::string>& rows, int row, const std::string& text) {
    return rows[static_cast<std::size_t>(row - 1)].find(text) != std::string::npos;
  }
};

TEST_F(AccountTotalsTmuxTest, TheScreenOfASmallBookWithAnAccountsMonths) {
  make_small_book();
  TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  session.send_keys({"F2"});
  ASSERT_TRUE(session.wait_for_text("ESC:ｸﾛｰｽﾞ")) << session.capture();
  session.send_keys({"B"});  // the second item: account totals
  ASSERT_TRUE(session.wait_for_text("[科目別集計/ﾒﾝﾃﾅﾝｽ]")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("INS:登録 RET:修正 DEL:削除")) << session.capture();
  std::vector<std::string> rows = session.capture_rows();
  EXPECT_TRUE(row_has(rows, 3, "[通常表示ﾓｰﾄﾞ] F2:月別表示ﾓｰﾄﾞ移行")) << rows[2];
  EXPECT_TRUE(row_has(rows, 5, "科目選択【収入】 並順:指定なし")) << rows[4];
  EXPECT_TRUE(row_has(rows, 6, "売上高              0     750,000      2件")) << rows[5];
  EXPECT_TRUE(row_has(rows, 7, "アルバイト          0           0      0件")) << rows[6];

  session.send_keys({"Right"});  // the months of 売上高
  ASSERT_TRUE(session.wait_for_text("月別集計【売上高")) << session.capture();
  rows = session.capture_rows();
  EXPECT_EQ(testing::display_column(rows[6], "月別集計【売上高"), 22) << rows[6];
  EXPECT_TRUE(row_has(rows, 9, " 1月:         0     500,000 (    1)")) << rows[8];
  EXPECT_TRUE(row_has(rows, 11, " 3月:         0     250,000 (    1)")) << rows[10];
  EXPECT_TRUE(row_has(rows, 22, "合計:         0     750,000 (    2)")) << rows[21];

  session.send_keys({"Escape"});  // the window closes, the list is back
  ASSERT_TRUE(session.wait_for_text("売上高              0     750,000      2件")) << session.capture();
  session.send_keys({"Escape"});
  ASSERT_TRUE(session.wait_for_text("工事代金")) << session.capture();
  EXPECT_EQ(session.capture().find("[科目別集計/ﾒﾝﾃﾅﾝｽ]"), std::string::npos) << session.capture();
  end_normally(session);
}

TEST_F(AccountTotalsTmuxTest, CtrlKOnALedgerRowShowsItsAccountsMonths) {
  make_small_book();
  TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("工事代金")) << session.capture();
  session.send_keys({"C-k"});  // the cursor stands on the last row of the last page: 売上高
  ASSERT_TRUE(session.wait_for_text("月別集計【売上高")) << session.capture();
  const std::vector<std::string> rows = session.capture_rows();
  EXPECT_EQ(testing::display_column(rows[2], "月別集計【売上高"), 22) << rows[2];
  EXPECT_TRUE(row_has(rows, 5, " 1月:         0     500,000 (    1)")) << rows[4];
  session.send_keys({"Escape"});  // the page comes back from under the window
  ASSERT_TRUE(session.wait_for_text("0220 消耗品費   工事代金")) << session.capture();
  EXPECT_EQ(session.capture().find("月別集計"), std::string::npos) << session.capture();
  end_normally(session);
}

}  // namespace
}  // namespace zumoka
