// The view report from menu 3.1 of the real program in a real terminal (tmux, 80x25): F3 opens
// the printing menu, RET runs its first item, RET answers the dialog, and with paper "FILE" the
// print file appears in the book folder, CP932 with CR LF, the rows of the view in it; with
// printer "PDF" the PDF, drawn by the module beside the program.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

using testing::TmuxSession;
using testing::sj;

class PrintTmuxTest : public testing::BookInTmuxTest {
 protected:
  // A book of two rows, with the shipped configuration set to paper "FILE".
  void make_book_printing_to_file() {
    Table* ledger = open_table(default_ledger_file_name(), ledger_table_layout());
    ASSERT_NE(ledger, nullptr);
    ASSERT_TRUE(insert(ledger, to_record(testing::make_row(1, "0110", "I", "売上高", "工事代金", 50000, 10, 50000))));
    ASSERT_TRUE(insert(ledger, to_record(testing::make_row(2, "0112", "O", "消耗品費", "ﾄﾞﾘﾙ刃", 3000, 10, 3000))));
    close_table(ledger);
    std::string configuration = read_file_bytes(std::string(ZUMOKA_BUILD_DIR) + "/share/zumoka/ZUMOKA.CFG").value_or("");
    const std::size_t paper = configuration.find("YOUSHI = A4T");
    ASSERT_NE(paper, std::string::npos);
    book.write("ZUMOKA.CFG", configuration.replace(paper, 12, "YOUSHI = FILE"));
  }

  // F3, RET on its first item, RET to the dialog; back on the ledger page once the file is
  // closed, then the normal end.
  void print_view_from_menu() {
    TmuxSession session({ZUMOKA_BINARY}, in_book());
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    ASSERT_TRUE(session.wait_for_text("ﾄﾞﾘﾙ刃")) << session.capture();
    session.send_keys({"F3"});
    ASSERT_TRUE(session.wait_for_text("表示中の行の印刷")) << session.capture();
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_text("印刷用紙はファイル出力です. 印刷項目は[NDKTG]です.")) << session.capture();
    ASSERT_TRUE(session.wait_for_text("印刷を開始してもいいですか.")) << session.capture();
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_text("ﾄﾞﾘﾙ刃")) << session.capture();
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    end_normally(session);
  }
};

TEST_F(PrintTmuxTest, MenuThreeOnePrintsTheViewToItsFile) {
  make_book_printing_to_file();
  print_view_from_menu();
  const std::string printed = book.read("表示DATA.ZUM");
  EXPECT_TRUE(printed.starts_with(sj("【 表示データ印刷 】 20"))) << printed;
  EXPECT_NE(printed.find("\r\n" + sj("    1. 0110 売上高     工事代金") + std::string(23, ' ') + "[   50,000 ]\r\n"),
            std::string::npos);
  EXPECT_NE(printed.find("\r\n" + sj("    2. 0112 消耗品費   ﾄﾞﾘﾙ刃") + std::string(25, ' ') + "     3,000  \r\n"),
            std::string::npos);
  EXPECT_TRUE(printed.ends_with(sj("  差額:") + "    47,000 \r\n\f\r\n")) << printed;
}

// A print file name that is a symbolic link to a file elsewhere: the print replaces the link in
// the book folder with a file of its own; the file the link pointed at is not touched.
TEST_F(PrintTmuxTest, APrintFileThatIsALinkIsReplacedNeverWrittenThrough) {
  make_book_printing_to_file();
  const std::filesystem::path elsewhere = std::filesystem::path(book.path()).parent_path() /
                                          (std::filesystem::path(book.path()).filename().string() + "-elsewhere.txt");
  { std::ofstream(elsewhere, std::ios::binary) << "someone else's file\n"; }
  const std::filesystem::path print_file = std::filesystem::path(book.path()) / "表示DATA.ZUM";
  std::filesystem::create_symlink(elsewhere, print_file);
  print_view_from_menu();
  std::ifstream kept(elsewhere, std::ios::binary);
  const std::string outside((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  std::filesystem::remove(elsewhere);
  EXPECT_EQ(outside, "someone else's file\n");
  EXPECT_FALSE(std::filesystem::is_symlink(print_file));
  EXPECT_TRUE(book.read("表示DATA.ZUM").starts_with(sj("【 表示データ印刷 】 20")));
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
