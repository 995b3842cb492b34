// Row exchange and macros in the real program in a real terminal (tmux, 80x25): the view
// exported as CSV from menu 5 and the file imported back from menu 5, and a macro file bound
// to SHIFT+F1 through MACRO_F01 picking the income rows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_model.h"
#include "book/record_store.h"
#include "settings/configuration.h"
#include "support/book_in_tmux.h"
#include "support/ledger_book.h"
#include "support/tmux_session.h"
#include "ui/platform/file_system.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::TmuxSession;

class ExchangeTmuxTest : public testing::BookInTmuxTest {
 protected:
  void write_two_rows() {
    Table* ledger = open_table(default_ledger_file_name(), ledger_table_layout());
    ASSERT_NE(ledger, nullptr);
    ASSERT_TRUE(insert(ledger, to_record(testing::make_row(1, "0110", "I", "売上高", "工事代金", 50000, 10, 50000))));
    ASSERT_TRUE(insert(ledger, to_record(testing::make_row(2, "0112", "O", "消耗品費", "ﾄﾞﾘﾙ刃", 3000, 10, 3000))));
    close_table(ledger);
  }
  // Opens menu 5, moves to an item with the keys given (the menu opens on the item last run)
  // and runs it with the name typed into the name box.
  // The item's help line shows when the cursor is on it.
  static void run_menu_five(TmuxSession& session, const std::vector<std::string>& moves, const char* help,
                            const char* name) {
    session.send_keys({"F5"});
    ASSERT_TRUE(session.wait_for_text("マーククリア")) << session.capture();
    // The menu drops keys typed ahead of the one it reads: each move once the last has shown.
    ASSERT_TRUE(session.press(moves)) << session.capture();
    ASSERT_TRUE(session.wait_for_text(help)) << session.capture();
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_text("ﾌｧｲﾙ名")) << session.capture();
    session.send_keys({"Home"});
    ASSERT_TRUE(session.type(name)) << session.capture();
    session.send_keys({"Enter"});
  }
};

TEST_F(ExchangeTmuxTest, MenuFiveExportsTheViewAndImportsItBack) {
  write_two_rows();
  TmuxSession session({ZUMOKA_BINARY}, in_book());
  ASSERT_TRUE(session.wait_for_text("ﾄﾞﾘﾙ刃")) << session.capture();

  run_menu_five(session, {"Down", "Down", "Down", "Down", "Down"}, "表示中の行を CSV 形式のファイルに書き出します.", "OUT.CSV");
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("ﾄﾞﾘﾙ刃")) << session.capture();
  EXPECT_EQ(book.read("OUT.CSV"), sj("1,0110,I,売上高,工事代金,,50000,10,50000,0\r\n"
                                     "2,0112,O,消耗品費,ﾄﾞﾘﾙ刃,,3000,10,3000,0\r\n"));

  run_menu_five(session, {"Up"}, "CSV または K3 形式のファイルの行を出納帳に追加します.", "OUT.CSV");
  // The two rows come back as rows 3 and 4 at the end of the view.
  ASSERT_TRUE(session.wait_for_text("4. 0112")) << session.capture();
  EXPECT_TRUE(session.wait_for_text("3. 0110")) << session.capture();
  end_normally(session);

  Table* ledger = open_table(default_ledger_file_name(), ledger_table_layout());
  ASSERT_NE(ledger, nullptr);
  EXPECT_EQ(record_count(ledger), 4) << "the imported rows were kept";
  close_table(ledger);
}

TEST_F(ExchangeTmuxTest, ShiftF1RunsTheMacroOfMacroF01) {
  write_two_rows();
  std::string configuration = read_file_bytes(std::string(ZUMOKA_BUILD_DIR) + "/share/zumoka/ZUMOKA.CFG").value_or("");
  const std::size_t key = configuration.find("MACRO_F01 =");
  ASSERT_NE(key, std::string::npos);
  book.write("ZUMOKA.CFG", configuration.insert(key + 11, " income.mac"));
  // The totals of the income rows, then a refused command whose prompt holds the run.
  book.write("INCOME.MAC", sj("' income rows only\r\ndisp_syuusi 収入\r\nCALC_TOTAL\r\nDISP_KAMOKU_RESET\r\n"));

  TmuxSession session({ZUMOKA_BINARY}, in_book());
  ASSERT_TRUE(session.wait_for_text("ﾄﾞﾘﾙ刃")) << session.capture();
  session.send_keys({"S-F1"});
  ASSERT_TRUE(session.wait_for_text("科目指定されていません. [RET]続行 [ESC]中断")) << session.capture();
  const std::string screen = session.capture();
  EXPECT_NE(screen.find("収入:    50,000 (    1)"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("ﾄﾞﾘﾙ刃"), std::string::npos) << "the expense row left the view\n" << screen;
  EXPECT_NE(screen.find("工事代金"), std::string::npos) << screen;
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  end_normally(session);
}

}  // namespace
}  // namespace zumoka
