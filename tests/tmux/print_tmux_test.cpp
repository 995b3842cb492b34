// The view report from menu 3.1 of the real program in a real terminal (tmux, 80x25): F3 opens
// the printing menu, RET runs its first item, RET answers the dialog, and with paper "FILE" the
// print file appears in the book folder, CP932 with CR LF, the rows of the view in it; with
// printer "PDF" the PDF, drawn by the module beside the program.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/data_model.h"
#include "core/record_store.h"
#include "settings/configuration.h"
#include "support/book_in_tmux.h"
#include "support/ledger_book.h"
#include "support/tmux_session.h"
#include "ui/platform/file_system.h"

namespace zumoka {
namespace {

using testing::TmuxSession;
using testing::sj;

class PrintTmuxTest : public testing::BookInTmuxTest {};

TEST_F(PrintTmuxTest, MenuThreeOnePrintsTheViewToItsFile) {
  // A book of two rows, with the shipped configuration set to paper "FILE".
  Table* ledger = open_table(default_ledger_file_name(), ledger_table_layout());
  ASSERT_NE(ledger, nullptr);
  ASSERT_TRUE(insert(ledger, to_record(testing::make_row(1, "0110", "I", "売上高", "工事代金", 50000, 10, 50000))));
  ASSERT_TRUE(insert(ledger, to_record(testing::make_row(2, "0112", "O", "消耗品費", "ﾄﾞﾘﾙ刃", 3000, 10, 3000))));
  close_table(ledger);
  std::string configuration = read_file_bytes(std::string(ZUMOKA_BUILD_DIR) + "/share/zumoka/ZUMOKA.CFG").value_or("");
  const std::size_t paper = configuration.find("YOUSHI = A4T");
  ASSERT_NE(paper, std::string::npos);
  book.write("ZUMOKA.CFG", configuration.replace(paper, 12, "YOUSHI = FILE"));

  TmuxSession session({ZUMOKA_BINARY}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("ﾄﾞﾘﾙ刃")) << session.capture();
  session.send_keys({"F3"});
  ASSERT_TRUE(session.wait_for_text("表示中の行の印刷")) << session.capture();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("印刷用紙はファイル出力です. 印刷項目は[NDKTG]です.")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("印刷を開始してもいいですか.")) << session.capture();
  session.send_keys({"Enter"});
  // Back on the ledger page once the file is closed.
  ASSERT_TRUE(session.wait_for_text("ﾄﾞﾘﾙ刃")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();

  const std::string printed = book.read("表示DATA.ZUM");
  EXPECT_TRUE(printed.starts_with(sj("【 表示データ印刷 】 20"))) << printed;
  EXPECT_NE(printed.find("\r\n" + sj("    1. 0110 売上高     工事代金") + std::string(23, ' ') + "[   50,000 ]\r\n"),
            std::string::npos);
  EXPECT_NE(printed.find("\r\n" + sj("    2. 0112 消耗品費   ﾄﾞﾘﾙ刃") + std::string(25, ' ') + "     3,000  \r\n"),
            std::string::npos);
  EXPECT_TRUE(printed.ends_with(sj("  差額:") + "    47,000 \r\n\f\r\n")) << printed;
  end_normally(session);
}

// Printer "PDF": the real program loads its drawing module from beside itself and writes the
// PDF; the same program copied to a folder without the module says so and writes none.
TEST_F(PrintTmuxTest, APdfIsDrawnByTheModuleBesideTheProgramOrItsAbsenceIsSaid) {
  Table* ledger = open_table(default_ledger_file_name(), ledger_table_layout());
  ASSERT_NE(ledger, nullptr);
  ASSERT_TRUE(insert(ledger, to_record(testing::make_row(1, "0112", "O", "消耗品費", "ﾄﾞﾘﾙ刃", 3000, 10, 3000))));
  close_table(ledger);
  std::string configuration = read_file_bytes(std::string(ZUMOKA_BUILD_DIR) + "/share/zumoka/ZUMOKA.CFG").value_or("");
  const std::size_t printer = configuration.find("PRINTER = PCPR");
  ASSERT_NE(printer, std::string::npos);
  book.write("ZUMOKA.CFG", configuration.replace(printer, 14, "PRINTER = PDF"));
  const std::string alone = book.path() + "/alone";
  std::filesystem::create_directory(alone);
  std::filesystem::copy_file(ZUMOKA_BINARY, alone + "/zumoka");

  struct Case {
    std::string program;
    bool module_beside;
  };
  for (const Case& c : {Case{ZUMOKA_BINARY, true}, Case{alone + "/zumoka", false}}) {
    SCOPED_TRACE(c.program);
    ::unlink("表示DATA.pdf");
    TmuxSession session({c.program}, in_book());
    ASSERT_TRUE(session.wait_for_text("ﾄﾞﾘﾙ刃")) << session.capture();
    ASSERT_NO_FATAL_FAILURE(print_rows_in_view(session));
    if (c.module_beside) {
      // The PDF is written whole under its name, so it is there complete or not at all.
      EXPECT_TRUE(wait_for_file("表示DATA.pdf"));
      EXPECT_TRUE(book.read("表示DATA.pdf").starts_with("%PDF-")) << session.capture();
      ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    } else {
      ASSERT_TRUE(session.wait_for_text("PDF出力ﾓｼﾞｭｰﾙ(zumoka-pdf.so)を読込めません.")) << session.capture();
      EXPECT_FALSE(book.exists("表示DATA.pdf"));
      session.send_keys({"Enter"});
    }
    end_normally(session);
  }
}

}  // namespace
}  // namespace zumoka
