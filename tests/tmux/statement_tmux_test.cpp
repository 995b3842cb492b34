// A bank statement imported in the real program in a real terminal (tmux, 80x25) from menu 5:
// the review list with one row set by hand through the pickers and saved as a rule, one row
// left out, the rows stored; the saved rule then matching the next month's statement in the
// batch form, which also refuses to run beside the program.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_model.h"
#include "book/record_store.h"
#include "support/book_in_tmux.h"
#include "support/ledger_book.h"
#include "support/run_program.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::TmuxSession;
using testing::trimmed_utf8;

// Runs the binary in `directory` with the arguments (no shell words in them); its standard
// output and errors and its exit status.
std::pair<std::string, int> run_binary(const std::string& directory, const std::string& arguments) {
  const auto [status, output] =
      testing::run_shell("cd '" + directory + "' && '" + std::string(ZUMOKA_BINARY) + "' " + arguments + " </dev/null");
  return {output, status};
}

class StatementTmuxTest : public testing::BookInTmuxTest {};

TEST_F(StatementTmuxTest, TheReviewListSetsSkipsSavesARuleAndStores) {
  if (IsSkipped()) return;
  write_ledger({testing::make_row(1, "0301", "O", "雑費", "切手", 84, 10, 84)});
  book.write("BANK.RUL", sj("; bank\r\nskip 1\r\ndate 1\r\nout 3\r\nin 4\r\ntext 2\r\n"
                            "match 振込 ﾔﾏﾀﾞ -> 収入 売上高 工事代\r\nmatch ﾄﾞｺﾓ -> 支出 通信費 携帯電話\r\n"));
  book.write("2604.CSV", sj("日付,摘要,出金,入金\r\n1995/04/05,ﾄﾞｺﾓ,\"8,800\",\r\n1995/04/01,振込 ﾔﾏﾀﾞｼﾖｳﾃﾝ,,\"120,000\"\r\n"
                            "1995/04/03,ﾃﾞﾝﾜ ﾘﾖｳｷﾝ,\"5,500\",\r\n1995/04/04,ｺﾝﾋﾞﾆ,300,\r\n"));

  TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  session.send_keys({"F5"});
  ASSERT_TRUE(session.wait_for_text("マーククリア")) << session.capture();
  ASSERT_TRUE(session.press({"Up"})) << session.capture();
  ASSERT_TRUE(session.wait_for_text("銀行やカードの明細をルールで仕訳けて出納帳に追加します.")) << session.capture();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("明細ﾌｧｲﾙ")) << session.capture();
  ASSERT_TRUE(session.type("2604.CSV")) << session.capture();
  session.send_keys({"Enter"});
  // The only rules file of the folder is offered.
  ASSERT_TRUE(session.wait_for_text("BANK.RUL")) << session.capture();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("未設定")) << session.capture();
  std::string screen = session.capture();
  EXPECT_NE(screen.find("04/01 収入    120,000 売上高     工事代"), std::string::npos) << screen;
  EXPECT_NE(screen.find("04/05 支出      8,800 通信費     携帯電話"), std::string::npos) << screen;

  // The third line by the pickers: 通信費 is the eleventh expense account (K), and with no
  // description registered under it the description is typed.
  ASSERT_TRUE(session.press({"Down"})) << session.capture();
  ASSERT_TRUE(session.wait_for_text("明細4行目 ﾙｰﾙなし ﾃﾞﾝﾜ ﾘﾖｳｷﾝ")) << session.capture();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("科目選択【支出】")) << session.capture();
  session.send_keys({"K"});
  ASSERT_TRUE(session.wait_for_text("摘要:")) << session.capture();
  ASSERT_TRUE(session.type("電話代")) << session.capture();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("* 04/03 支出      5,500 通信費     電話代")) << session.capture();
  // Saved as a rule: the pattern is the row's text, kept as offered.
  session.send_keys({"F2"});
  ASSERT_TRUE(session.wait_for_text("ﾊﾟﾀｰﾝ:")) << session.capture();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("ﾙｰﾙﾌｧｲﾙの最後に追加しました.")) << session.capture();
  session.send_keys({"Enter"});
  // The fourth line left out.
  ASSERT_TRUE(session.press({"Down"})) << session.capture();
  ASSERT_TRUE(session.wait_for_text("明細5行目 ﾙｰﾙなし ｺﾝﾋﾞﾆ")) << session.capture();
  session.send_keys({"Space"});
  ASSERT_TRUE(session.wait_for_text("D 04/04")) << session.capture();
  session.send_keys({"F1"});
  ASSERT_TRUE(session.wait_for_text("3件を書込みます. よろしいですか.")) << session.capture();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("電話代")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();

  // Beside the running program the batch form does not start.
  book.write("2605.CSV", sj("日付,摘要,出金,入金\r\n1995/04/05,ﾄﾞｺﾓ,\"8,800\",\r\n1995/05/07,ﾃﾞﾝﾜ ﾘﾖｳｷﾝ,\"5,800\",\r\n"));
  const auto [refused, refused_status] = run_binary(book.path(), "--import-statement 2605.CSV --rules BANK.RUL");
  EXPECT_EQ(refused_status, 1) << refused;
  EXPECT_NE(refused.find("」は他のズモカナが使用中です."), std::string::npos) << refused;
  end_normally(session);

  EXPECT_TRUE(book.read("BANK.RUL").ends_with(sj("match ﾃﾞﾝﾜ ﾘﾖｳｷﾝ -> 支出 通信費 電話代 10\r\n")));
  {
    Table* ledger = open_table_for_reading(book.path() + "/ZUMOKA.95", ledger_table_layout());
    ASSERT_NE(ledger, nullptr);
    struct Expected {
      const char* date;
      const char* account;
      const char* description;
      std::int32_t amount;
    };
    const Expected expected[] = {{"0301", "雑費", "切手", 84},
                                 {"0401", "売上高", "工事代", 120000},
                                 {"0403", "通信費", "電話代", 5500},
                                 {"0405", "通信費", "携帯電話", 8800}};
    set_index(ledger, "Hyouji");
    move_first(ledger);
    for (const Expected& row : expected) {
      LedgerRow stored;
      ASSERT_TRUE(retrieve_row(ledger, stored));
      EXPECT_EQ(stored.hizuke, row.date);
      EXPECT_EQ(trimmed_utf8(stored.kamoku), row.account);
      EXPECT_EQ(trimmed_utf8(stored.tekiyou), row.description);
      EXPECT_EQ(stored.kingaku, row.amount);
      move_next(ledger);
    }
    EXPECT_TRUE(end_of_table(ledger));
    close_table(ledger);
  }

  // The next month's download repeats a row of April; the saved rule takes the new one.
  const auto [output, status] = run_binary(book.path(), "--import-statement 2605.CSV --rules BANK.RUL");
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output,
            "stored 1 rows\n"
            "0507,O,通信費,電話代,10,5800,ﾃﾞﾝﾜ ﾘﾖｳｷﾝ\n"
            "taken from a statement before, not stored again: 1 rows\n");
}

}  // namespace
}  // namespace zumoka
