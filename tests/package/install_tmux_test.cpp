// The installed program: this build installed with `cmake --install` into a scratch prefix
// (DESTDIR) and run from there in tmux, with nothing of the build tree to lean on. A first start
// in an empty folder copies the resource files in from share/zumoka and shows the page; a PDF
// print finds the drawing module in lib/zumoka.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/resources.h"
#include "support/book_in_tmux.h"
#include "support/ledger_book.h"
#include "support/run_program.h"
#include "support/tmux_session.h"
#include "ui/platform/file_system.h"

namespace zumoka {
namespace {

namespace fs = std::filesystem;
using testing::TmuxSession;

class InstallTmuxTest : public testing::BookInTmuxTest {};

TEST_F(InstallTmuxTest, TheInstalledProgramStartsABookFromItsShareFolderAndPrintsAPdf) {
  const std::string root = book.path() + "/root";
  const auto [installed, log] =
      testing::run_program({"env", "DESTDIR=" + root, "cmake", "--install", ZUMOKA_BUILD_DIR, "--prefix", "/usr"});
  ASSERT_EQ(installed, 0) << log;
  const std::string program = root + "/usr/bin/zumoka";
  const std::string share = root + "/usr/share/zumoka";
  ASSERT_TRUE(fs::exists(program));
  ASSERT_TRUE(fs::exists(root + "/usr/lib/zumoka/zumoka-pdf.so"));
  // Nothing beside the program: what it finds, it finds from ../share and ../lib.
  EXPECT_EQ(std::distance(fs::directory_iterator(root + "/usr/bin"), fs::directory_iterator()), 1);

  fs::create_directory(book.path() + "/book");
  ASSERT_EQ(::chdir("book"), 0);
  TmuxSession::Options options = in_book();
  options.working_directory = book.path() + "/book";
  {
    TmuxSession session({"env", "-u", "ZUMOKA_SHARE_DIR", program}, options);
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    end_normally(session);
  }
  for (const std::string& name : resource_file_names()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(name));
    // The configuration is written back at the end; the others stay as they came.
    if (name != "ZUMOKA.CFG") {
      EXPECT_EQ(read_file_bytes(name), read_file_bytes(share + "/" + name));
    }
  }

  // The same book printing to PDF.
  write_ledger({testing::make_row(1, "0112", "O", "消耗品費", "ﾄﾞﾘﾙ刃", 3000, 10, 3000)});
  std::string configuration = read_file_bytes("ZUMOKA.CFG").value_or("");
  const std::size_t printer = configuration.find("PRINTER = PCPR");
  ASSERT_NE(printer, std::string::npos);
  ASSERT_TRUE(write_file_bytes("ZUMOKA.CFG", configuration.replace(printer, 14, "PRINTER = PDF")));
  TmuxSession session({"env", "-u", "ZUMOKA_SHARE_DIR", program, "ZUMOKA.95"}, options);
  ASSERT_TRUE(session.wait_for_text("ﾄﾞﾘﾙ刃")) << session.capture();
  ASSERT_NO_FATAL_FAILURE(print_rows_in_view(session));
  EXPECT_TRUE(wait_for_file("表示DATA.pdf"));
  EXPECT_TRUE(read_file_bytes("表示DATA.pdf").value_or("").starts_with("%PDF-")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  end_normally(session);
}

}  // namespace
}  // namespace zumoka
