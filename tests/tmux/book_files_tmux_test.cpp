// Files written where the user sends them, in the real program (tmux, 80x25): the export and
// import boxes of menu 5 in a book folder whose path alone would fill their field, and a
// ledger file whose name holds line ends, which must reach neither the switching list nor the
// configuration.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "support/book_in_tmux.h"
#include "support/ledger_book.h"
#include "support/tmux_session.h"
#include "ui/platform/file_system.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::TmuxSession;

class BookFilesTmuxTest : public testing::BookInTmuxTest {};

// RET on the offered name writes ZUMOKA.CSV beside the ledger, and the import offers and reads
// that same file back.
TEST_F(BookFilesTmuxTest, TheOfferedExchangeNameIsTheBooksOwnFileInALongFolder) {
  const std::string folder = book.path() + "/an-ordinary-home-folder/long-folder-name-for-a-book/year";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  write_ledger({testing::make_row(1, "0110", "I", "売上高", "工事代金", 50000, 10, 50000)});
  TmuxSession::Options options = in_book();
  options.working_directory = folder;
  TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, options);
  ASSERT_TRUE(session.wait_for_text("工事代金")) << session.capture();

  struct Step {
    std::vector<std::string> moves;  // in menu 5, from the item last run
    const char* help;                // the item's help line
    const char* after;               // what shows once it has run
  };
  const std::vector<Step> steps = {
      {{"Down", "Down", "Down", "Down", "Down"}, "表示中の行を CSV 形式のファイルに書き出します.", "[menu]"},
      {{"Up"}, "CSV または K3 形式のファイルの行を出納帳に追加します.", "2. 0110"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.help);
    session.send_keys({"F5"});
    ASSERT_TRUE(session.wait_for_text("マーククリア")) << session.capture();
    ASSERT_TRUE(session.press(step.moves)) << session.capture();
    ASSERT_TRUE(session.wait_for_text(step.help)) << session.capture();
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_text("ﾌｧｲﾙ名")) << session.capture();
    ASSERT_TRUE(session.wait_for_text("ZUMOKA.CSV ")) << session.capture();
    EXPECT_EQ(session.capture().find(folder.substr(0, 20)), std::string::npos) << session.capture();
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_text(step.after)) << session.capture();
  }
  EXPECT_EQ(read_file_bytes(folder + "/ZUMOKA.CSV").value_or(""), sj("1,0110,I,売上高,工事代金,,50000,10,50000,0\r\n"));
  end_normally(session);
  // Nothing was written beside the folder under a name cut from its path.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder).parent_path()))
    EXPECT_TRUE(entry.is_directory()) << entry.path();
}

// A ledger named with CR LF and a setting line inside is not offered by 6.1, and the run ends
// with a configuration that still starts the book.
TEST_F(BookFilesTmuxTest, ALedgerNamedWithLineEndsNeverReachesTheListOrTheConfiguration) {
  write_ledger({testing::make_row(1, "0110", "I", "売上高", "工事代金", 50000, 10, 50000)});
  ASSERT_TRUE(create_ledger_file("A\r\nPRINTQUEUE = pwned\r\nB.25", 24));
  ASSERT_TRUE(create_ledger_file("ZUMOKA.03", 24));
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, in_book());
    ASSERT_TRUE(session.wait_for_text("工事代金")) << session.capture();
    session.send_keys({"F6"});
    ASSERT_TRUE(session.wait_for_text("出納帳ﾌｧｲﾙ切替")) << session.capture();
    session.send_keys({"A"});
    ASSERT_TRUE(session.wait_for_text("/ZUMOKA.03 ")) << session.capture();
    const std::string listed = session.capture();
    EXPECT_EQ(listed.find("PRINTQUEUE"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("B.25"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("C|"), std::string::npos) << "新規作成 and ZUMOKA.03 only\n" << listed;
    session.send_keys({"Escape"});
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    end_normally(session);
    EXPECT_EQ(book.read("ZUMOKA.CFG").find("pwned"), std::string::npos) << book.read("ZUMOKA.CFG");
  }
}

}  // namespace
}  // namespace zumoka
