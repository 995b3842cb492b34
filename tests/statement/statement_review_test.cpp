// The review list of a statement import on the headless console: choosing a row's account and
// description with the entry pickers leaves the import screen as it was, its title and its
// lines whole, not the ledger's status lines and not characters cut by the pickers' window.
#include "statement/statement_review.h"

#include <string>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "support/ledger_book.h"
#include "support/screen.h"
#include "ui/list_selector.h"
#include "ui/platform/cp932.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::screen_text;

class StatementReviewTest : public testing::LedgerBook {
 protected:
  void SetUp() override {
    LedgerBook::SetUp();
    open_account_tables();
    testing::set_menu_titles();
    data_files.ledger_year = "2026";
    // The account names of the list's lines cross the column where the pickers' window starts.
    book.write("2604.CSV", utf8_to_cp932("日付,摘要,出金,入金\r\n"
                                         "2026/04/01,振込 ﾔﾏﾀﾞｼﾖｳﾃﾝ,,330000\r\n"
                                         "2026/04/03,ＮＴＴドコモ,8800,\r\n"
                                         "2026/04/28,ﾐｾｯﾃｲ ｼﾊﾗｲ,1000,\r\n")
                                .value());
    book.write("BANK.RUL", "skip 1\ndate 1\nout 3\nin 4\ntext 2\n"
                           "match 振込 ヤマダ -> 収入 売上高 工事代\n"
                           "match ﾄﾞｺﾓ -> 支出 通信費 携帯電話\n");
  }
};

TEST_F(StatementReviewTest, PickingARowsAccountLeavesTheImportScreenWhole) {
  // The third line, RET, the eleventh expense account (通信費), then the description field: the
  // script ends there, with the screen as the user sees it while typing the description.
  testing::type_keys("2604.CSV{RET}{RET}{DOWN}{DOWN}{RET}K");
  EXPECT_THROW(import_statement(), ScriptExhausted);
  reset_list_windows();
  EXPECT_NE(screen_text(1, 1, 80).find("[入出金明細取込み]"), std::string::npos) << testing::screen_dump();
  for (int row = 19; row <= 22; ++row) EXPECT_EQ(screen_text(row, 1, 80).find("出納>"), std::string::npos) << row;
  EXPECT_NE(screen_text(4, 1, 80).find("330,000 売上高     工事代"), std::string::npos) << testing::screen_dump();
  EXPECT_NE(screen_text(5, 1, 80).find("8,800 通信費     携帯電話"), std::string::npos) << testing::screen_dump();
  EXPECT_NE(screen_text(6, 1, 80).find("1,000 未設定"), std::string::npos) << testing::screen_dump();
}

}  // namespace
}  // namespace zumoka
