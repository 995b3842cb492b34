// Layout and start-up in the real program (tmux, 80x25): the question before a ledger is given
// up, in a book folder whose path alone would fill the row, and the page a start places when a
// row still bears the selection mark a killed run left.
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

using testing::TmuxSession;

class LayoutTmuxTest : public testing::BookInTmuxTest {
 protected:
  // The shipped configuration with one setting's line changed.
  void write_configuration(const std::string& line, const std::string& replaced_by) {
    std::string configuration =
        read_file_bytes(std::string(ZUMOKA_BUILD_DIR) + "/share/zumoka/ZUMOKA.CFG").value_or("");
    const std::size_t at = configuration.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    ASSERT_TRUE(write_file_bytes("ZUMOKA.CFG", configuration.replace(at, line.size(), replaced_by)));
  }
};

// With backups on, giving up the ledger asks whether to keep it; ESC throws away every change
// since start-up, so the question must show whole, its keys included, however long the folder.
TEST_F(LayoutTmuxTest, TheSwitchingQuestionAndItsKeysFitTheRowInALongFolder) {
  const std::string folder = book.path() + "/books-of-a-carpenter-kept-in-a-long-folder/year2026";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  write_ledger({testing::make_row(1, "0110", "I", "売上高", "工事代金", 50000, 10, 50000)});
  ASSERT_TRUE(create_ledger_file("ZUMOKA.03", 24));
  ASSERT_NO_FATAL_FAILURE(write_configuration("BAK = OFF", "BAK = ON"));
  TmuxSession::Options options = in_book();
  options.working_directory = folder;
  TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, options);
  ASSERT_TRUE(session.wait_for_text("工事代金")) << session.capture();
  session.send_keys({"F6"});
  ASSERT_TRUE(session.wait_for_text("出納帳ﾌｧｲﾙ切替")) << session.capture();
  session.send_keys({"A"});
  ASSERT_TRUE(session.wait_for_text("/ZUMOKA.03 ")) << session.capture();
  session.send_keys({"B"});
  ASSERT_TRUE(session.wait_for_text("]を保存しますか.")) << session.capture();
  const std::vector<std::string> rows = session.capture_rows();
  ASSERT_GE(rows.size(), 24u);
  EXPECT_NE(rows[23].find("[ [ZUMOKA.95]を保存しますか. RET:はい ESC:いいえ ]"), std::string::npos) << rows[23];
  EXPECT_LE(testing::display_width(rows[23]), 80);
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("出納>ZUMOKA.03")) << session.capture();
  end_normally(session);
}

// A killed run can leave rows bearing the selection mark *. The next start (after the one
// that stops with the recovery messages) still places the page as KPAGE says: with BOTTOM the
// last page with the cursor on the last row, with TOP the first row; the count shows the
// selection.
TEST_F(LayoutTmuxTest, AStartWithARowStillSelectedPlacesThePageAsKpageSays) {
  struct Case {
    const char* kpage;
    int cursor_line;           // screen line of the highlighted row
    const char* cursor_text;   // what that row shows
  };
  const std::vector<Case> cases = {{"BOTTOM", 19, "品目20 "}, {"TOP", 3, "品目1 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kpage);
    std::vector<LedgerRow> rows;
    for (int number = 1; number <= 20; ++number)
      rows.push_back(testing::make_row(number, "0401", "O", "消耗品費", "品目" + std::to_string(number), 100, 10, 100,
                                       number == 2 ? mark_selected : 0));
    std::filesystem::remove("ZUMOKA.95");
    write_ledger(rows);
    ASSERT_NO_FATAL_FAILURE(write_configuration("KPAGE = BOTTOM", std::string("KPAGE = ") + c.kpage));
    TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, in_book());
    ASSERT_TRUE(session.wait_for_text("[    1/   20]")) << session.capture();
    const std::vector<std::string> plain = session.capture_rows();
    const std::vector<std::string> shown = session.capture_rows(true);
    ASSERT_GE(plain.size(), 19u);
    EXPECT_NE(plain[c.cursor_line - 1].find(c.cursor_text), std::string::npos) << session.capture();
    // Reverse video, alone or among other attributes ("\x1b[7m", "\x1b[0;7m").
    auto reversed = [](const std::string& row) {
      return row.find("\x1b[7m") != std::string::npos || row.find(";7m") != std::string::npos;
    };
    for (int line = 3; line <= 19; ++line)
      EXPECT_EQ(reversed(shown[line - 1]), line == c.cursor_line) << "line " << line << ": " << shown[line - 1];
    end_normally(session);
  }
}

}  // namespace
}  // namespace zumoka
