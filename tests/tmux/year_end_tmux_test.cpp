// The year-end statement in the real program (tmux, 80x25): the totals menu opens it, a typed
// figure goes into its line, F5 prints the worksheet to its file with paper "FILE", and after
// a restart CTRL+N opens it again with the typed figure kept.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_model.h"
#include "support/book_in_tmux.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/tmux_session.h"
#include "ui/platform/file_system.h"
#include "yearend/statement_text.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::TmuxSession;

class YearEndTmuxTest : public testing::BookInTmuxTest {
 protected:
  void SetUp() override {
    BookInTmuxTest::SetUp();
    if (IsSkipped()) return;
    write_ledger({testing::make_row(1, "0110", "I", "売上高", "工事代金", 0, 10, 1'500'000),
                  testing::make_row(2, "0220", "O", "消耗品費", "釘", 100'000, 10, 100'000),
                  testing::make_row(3, "1205", "I", "売上高", "工事代金", 0, 10, 300'000)});
    // The shipped configuration with paper "FILE".
    std::string configuration = read_file_bytes(std::string(ZUMOKA_BUILD_DIR) + "/share/zumoka/ZUMOKA.CFG").value_or("");
    const std::size_t paper = configuration.find("YOUSHI = A4T");
    ASSERT_NE(paper, std::string::npos);
    book.write("ZUMOKA.CFG", configuration.replace(paper, 12, "YOUSHI = FILE"));
  }
  // A line of the statement as the screen and the worksheet lay it out (UTF-8).
  static std::string line(const char* mark, const char* name, std::int64_t amount) {
    return testing::utf8(statement_line_text(sj(mark), sj(name), amount));
  }
};

TEST_F(YearEndTmuxTest, TheTotalsMenuOpensTheStatementWhichPrintsToItsFileAndKeepsATypedFigure) {
  {
    TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, in_book());
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    ASSERT_TRUE(session.wait_for_text("工事代金")) << session.capture();
    session.send_keys({"F2"});
    ASSERT_TRUE(session.wait_for_text("年末集計        ^N")) << session.capture();
    session.send_keys({"D"});  // the fourth item's row letter
    ASSERT_TRUE(session.wait_for_text("[年末集計]")) << session.capture();
    ASSERT_TRUE(session.wait_for_text("1995年分 収支内訳書(一般用)")) << session.capture();
    ASSERT_TRUE(session.wait_for_text(line("1", "売上(収入)金額", 1'800'000))) << session.capture();
    // The list and the digit editor drop keys typed ahead: each key once the last one shows.
    session.send_keys({"Down"});
    ASSERT_TRUE(session.wait_for_text("RET:金額を入力します")) << session.capture();
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_text("金額:")) << session.capture();
    std::string typed;
    for (const char* digit : {"2", "0", "0", "0", "0"}) {
      session.send_keys({digit});
      typed += digit;
      ASSERT_TRUE(session.wait_for_text("金額: " + typed)) << session.capture();
    }
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_text(line("2", "家事消費", 20'000))) << session.capture();
    session.send_keys({"F5"});
    ASSERT_TRUE(session.wait_for_text("印刷を開始してもいいですか.")) << session.capture();
    session.send_keys({"Enter"});
    ASSERT_TRUE(wait_for_file("年末集計.ZUM")) << session.capture();
    ASSERT_TRUE(session.wait_for_text("TAB:白色/青色")) << session.capture();
    session.send_keys({"Escape"});
    ASSERT_TRUE(session.wait_for_text("工事代金")) << session.capture();
    end_normally(session);
  }
  const std::string printed = book.read("年末集計.ZUM");
  EXPECT_TRUE(printed.starts_with(sj("【 収支内訳書(一般用) 】 1995年"))) << printed;
  // 1,720,000 less the 580,000 of a new book's deductions: 5 %, no surtax in 1995.
  for (const std::string& printed_line :
       {line("1", "売上(収入)金額", 1'800'000), line("2", "家事消費", 20'000), line("ヌ", "消耗品費", 100'000),
        line("21", "所得金額", 1'720'000), line("", "申告納税額", 57'000)})
    EXPECT_NE(printed.find(sj(printed_line) + "\r\n"), std::string::npos) << printed_line << "\n" << testing::utf8(printed);
  EXPECT_TRUE(printed.ends_with("\f\r\n"));

  TmuxSession again({ZUMOKA_BINARY, "ZUMOKA.95"}, in_book());
  ASSERT_TRUE(again.wait_for_text("工事代金")) << again.capture();
  again.send_keys({"C-n"});
  ASSERT_TRUE(again.wait_for_text("[年末集計]")) << again.capture();
  ASSERT_TRUE(again.wait_for_text(line("2", "家事消費", 20'000))) << again.capture();
  again.send_keys({"Escape"});
  ASSERT_TRUE(again.wait_for_text("工事代金")) << again.capture();
  end_normally(again);
}

}  // namespace
}  // namespace zumoka
