// The monthly totals screen in the real program (tmux, 80x25): a small book of an earlier year
// opened from the totals menu, its month, total and estimate lines, and ESC back to the page.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/menu.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "support/book_in_tmux.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/temp_book.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

using testing::TmuxSession;

class MonthlyTmuxTest : public testing::BookInTmuxTest {
 protected:
  void SetUp() override {
    BookInTmuxTest::SetUp();
    if (IsSkipped()) return;
    const MenuCommand* command = find_menu_command(2, 1);
    if (command == nullptr || command->run == nullptr)
      GTEST_SKIP() << "the first item of the totals menu does not run show_monthly_totals yet";
  }

  // A ledger of 1995 with income in January and December and one expense in February.
  static void make_small_book() {
    write_ledger({testing::make_row(1, "0110", "I", "売上高", "工事代金", 0, 10, 500'000),
                  testing::make_row(2, "0220", "O", "消耗品費", "工事代金", 100'000, 10, 100'000),
                  testing::make_row(3, "1205", "I", "売上高", "工事代金", 0, 10, 1'000'000)});
  }

};

TEST_F(MonthlyTmuxTest, TheTotalsMenuOpensTheMonthlyTotalsOfASmallBook) {
  make_small_book();
  TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  session.send_keys({"F2"});
  // The menu drops keys typed before it is drawn: RET only once it shows.
  ASSERT_TRUE(session.wait_for_text("ESC:ｸﾛｰｽﾞ")) << session.capture();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("[月別集計]")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("納税額")) << session.capture();
  const std::vector<std::string> rows = session.capture_rows();
  const auto row_has = [&](int row, const std::string& text) {
    return rows[row - 1].find(text) != std::string::npos;
  };
  EXPECT_TRUE(row_has(3, "収入     件数     元金        支出     件数   収入-支出")) << rows[2];
  EXPECT_TRUE(row_has(4, "  1月:   500,000 (    1)          0           0 (    0)    500,000 ")) << rows[3];
  EXPECT_TRUE(row_has(5, "  2月:         0 (    0)    100,000     100,000 (    1)    100,000*")) << rows[4];
  EXPECT_TRUE(row_has(15, " 12月: 1,000,000 (    1)          0           0 (    0)  1,000,000 ")) << rows[14];
  EXPECT_TRUE(row_has(16, " 合計: 1,500,000 (    2)    100,000     100,000 (    1)  1,400,000 ")) << rows[15];
  EXPECT_TRUE(row_has(17, " 平均:   125,000 (    0)      8,333       8,333 (    0)")) << rows[16];
  // An earlier year is not projected; the fifteen deduction items of a new book total 580,000
  // and its configuration takes today's law: 5 % of 820,000, no surtax in 1995.
  EXPECT_TRUE(row_has(19, "     収入額: 1,500,000 ")) << rows[18];
  EXPECT_TRUE(row_has(19, "     控除額:   580,000 ")) << rows[18];
  EXPECT_TRUE(row_has(20, " 課税対象額:   820,000  復興税込")) << rows[19];
  EXPECT_TRUE(row_has(21, "       差額: 1,400,000 ")) << rows[20];
  EXPECT_TRUE(row_has(21, "     納税額:    41,000[   41,000]")) << rows[20];
  EXPECT_TRUE(row_has(22, "ESC:戻る")) << rows[21];

  session.send_keys({"Enter"});  // ignored: only ESC leaves
  session.send_keys({"Escape"});
  ASSERT_TRUE(session.wait_for_text("工事代金")) << session.capture();
  EXPECT_EQ(session.capture().find("[月別集計]"), std::string::npos) << session.capture();

  session.send_keys({"Escape"});
  ASSERT_TRUE(session.wait_for_text("[終了]")) << session.capture();
  session.send_keys({"Enter"});
  EXPECT_EQ(session.wait_for_exit(), 0);
}

}  // namespace
}  // namespace zumoka
