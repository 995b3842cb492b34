// Automatic withdrawals in the real program (tmux, 80x25): a template entered on the
// maintenance screen field by field with its account and description picked, written to
// ZUMOKA.HIK when the screen is left, then inserted from the menu into a ledger of 1995.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_model.h"
#include "book/record_store.h"
#include "support/book_in_tmux.h"
#include "support/headless.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

using testing::TmuxSession;

class WithdrawalTmuxTest : public testing::BookInTmuxTest {
 protected:
  // An empty ledger of 1995 and one description registered for 地代家賃 (code 5 of the default
  // accounts the program seeds at its first start).
  static void make_book() {
    write_ledger({});
    Table* descriptions = open_table("ZUMOKA.TEK", description_table_layout());
    ASSERT_NE(descriptions, nullptr) << last_store_error();
    DescriptionRecord rent;
    rent.ln = 1;
    rent.kcd = 5;
    rent.io = "O";
    rent.tname = testing::sj("事務所家賃");
    rent.kingaku = 80000;
    rent.wariai = 10;
    ASSERT_TRUE(insert(descriptions, to_record(rent))) << last_store_error();
    close_table(descriptions);
  }

  // Types a field's digits once the cursor stands in it, then RET.
  static void fill(TmuxSession& session, int column, const std::string& digits) {
    ASSERT_TRUE(session.wait_for_cursor(23, column)) << session.capture();
    ASSERT_TRUE(session.type(digits)) << session.capture();
    session.send_keys({"Enter"});
  }
};

TEST_F(WithdrawalTmuxTest, ATemplateEnteredOnTheScreenIsInsertedFromTheMenu) {
  make_book();
  TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  session.send_keys({"F6"});
  ASSERT_TRUE(session.wait_for_text("ESC:ｸﾛｰｽﾞ")) << session.capture();
  session.send_keys({"E"});  // the fifth item: withdrawal maintenance
  ASSERT_TRUE(session.wait_for_text("[口座引落ﾃﾞｰﾀﾒﾝﾃﾅﾝｽ]")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("登録ﾃﾞｰﾀなし")) << session.capture();

  session.send_keys({"IC"});
  ASSERT_TRUE(session.wait_for_text("開始 終了 振落日 ｼﾌﾄ")) << session.capture();
  fill(session, 4, "9501");
  fill(session, 9, "0000");
  fill(session, 16, "25");
  ASSERT_TRUE(session.wait_for_text("B:休日前引落 A:休日後引落")) << session.capture();
  fill(session, 22, "");  // shift A
  ASSERT_TRUE(session.wait_for_text("[科目選択]")) << session.capture();
  session.send_keys({"E"});  // row E: 地代家賃
  ASSERT_TRUE(session.wait_for_text("摘要選択【地代家賃")) << session.capture();
  session.send_keys({"A"});
  ASSERT_TRUE(session.wait_for_text("80000")) << session.capture();
  fill(session, 67, "");  // the registered 80,000
  fill(session, 75, "");  // rate 10
  ASSERT_TRUE(session.wait_for_text("9501 0000 25 A 地代家賃   事務所家賃")) << session.capture();
  session.send_keys({"Escape"});
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();

  std::ifstream file("ZUMOKA.HIK", std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, " 9501 0000 25 A " + testing::sj("地代家賃") + "   " + testing::sj("事務所家賃") +
                         std::string(20, ' ') + "   80000 10 \r\n");

  // A ledger of an earlier year: every month is due. 25 February 1995 is a Saturday.
  session.send_keys({"F5"});
  ASSERT_TRUE(session.wait_for_text("ESC:ｸﾛｰｽﾞ")) << session.capture();
  session.send_keys({"B"});
  ASSERT_TRUE(session.wait_for_text("12件の口座引落ﾃﾞｰﾀを挿入しました.")) << session.capture();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("0227 地代家賃   事務所家賃")) << session.capture();
  const std::vector<std::string> rows = session.capture_rows();
  EXPECT_TRUE(page_shows(rows, "0125 地代家賃   事務所家賃")) << session.capture();
  EXPECT_TRUE(page_shows(rows, "1225 地代家賃   事務所家賃")) << session.capture();

  session.send_keys({"F5"});  // a second run finds every row in the ledger
  ASSERT_TRUE(session.wait_for_text("ESC:ｸﾛｰｽﾞ")) << session.capture();
  session.send_keys({"B"});
  ASSERT_TRUE(session.wait_for_text("口座引落ﾃﾞｰﾀは挿入されませんでした.")) << session.capture();
  session.send_keys({"Enter"});
  end_normally(session);
}

}  // namespace
}  // namespace zumoka
