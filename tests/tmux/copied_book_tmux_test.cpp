// A book folder in the real program in a real terminal (tmux, 80x25): a rate typed over the
// rate the entry line offers is the rate stored, and a copy of the folder, started elsewhere,
// works on its own files and leaves every file of the folder it was copied from as it was.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/book_in_tmux.h"
#include "support/temp_book.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

using testing::TmuxSession;

// Entry line fields (line 24): the description, the principal's first digit, the rate.
constexpr int entry_line = 24;
constexpr int description_column = 24, principal_digit_column = 57, rate_column = 65;

class CopiedBookTmuxTest : public testing::BookInTmuxTest {
 protected:
  // One expense row on the entry line (travel, the tenth account): description X, no remark,
  // the principal, then `rate_keys` in the rate field, which opens offering 10.
  static void enter_expense(TmuxSession& session, const std::string& principal, const std::string& rate_keys) {
    session.send_keys({"IC"});
    ASSERT_TRUE(session.wait_for_text("摘要[HELP:登録摘要一覧]")) << session.capture();
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_text("科目選択【収入】")) << session.capture();
    session.send_keys({"Tab"});
    ASSERT_TRUE(session.wait_for_text("科目選択【支出】")) << session.capture();
    session.send_text("J");
    ASSERT_TRUE(session.wait_for_cursor(entry_line, description_column)) << session.capture();
    session.send_text("X");
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_cursor(entry_line, description_column + 2)) << session.capture();  // remark
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_cursor(entry_line, principal_digit_column)) << session.capture();
    session.send_text(principal);
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_cursor(entry_line, rate_column)) << session.capture();
    if (!rate_keys.empty()) session.send_text(rate_keys);
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for_text("未登録摘要です")) << session.capture();
    session.send_keys({"Escape"});  // nothing registered
  }

  // Every file below a folder with its bytes.
  static std::map<std::string, std::string> files_of(const testing::TempBook& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
      if (entry.is_regular_file()) {
        const std::string name = std::filesystem::relative(entry.path(), folder.path()).string();
        files[name] = folder.read(name);
      }
    return files;
  }
};

TEST_F(CopiedBookTmuxTest, ATypedRateIsStoredAndACopiedFolderKeepsToItsOwnFiles) {
  {
    TmuxSession session({ZUMOKA_BINARY}, in_book());
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    enter_expense(session, "1000", "5");
    ASSERT_TRUE(session.wait_for_text("    2.")) << session.capture();
    session.send_keys({"Escape"});
    ASSERT_TRUE(session.wait_for_text("[    1/    1]")) << session.capture();
    // 1,000 at rate 5 is 500, not the full 1,000 of a rate read as 51 and taken as 10.
    EXPECT_TRUE(page_shows(session.capture_rows(), "1,000 5        500")) << session.capture();
    end_normally(session);
  }
  const std::string configuration = book.read("ZUMOKA.CFG");
  EXPECT_EQ(configuration.find(book.path()), std::string::npos) << configuration;
  EXPECT_NE(configuration.find("KAMOKUFILE = ZUMOKA.KAM"), std::string::npos) << configuration;

  const std::map<std::string, std::string> original = files_of(book);
  testing::TempBook copy;
  std::filesystem::copy(book.path(), copy.path(), std::filesystem::copy_options::recursive);
  {
    TmuxSession session({ZUMOKA_BINARY}, {.working_directory = copy.path(), .environment = {}});
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    ASSERT_TRUE(session.wait_for_text("[    1/    1]")) << session.capture();
    enter_expense(session, "2000", "");  // the offered rate kept by RET alone
    ASSERT_TRUE(session.wait_for_text("    3.")) << session.capture();
    session.send_keys({"Escape"});
    ASSERT_TRUE(session.wait_for_text("[    2/    2]")) << session.capture();
    EXPECT_TRUE(page_shows(session.capture_rows(), "2,000")) << session.capture();
    end_normally(session);
  }
  EXPECT_EQ(files_of(book), original);
  EXPECT_EQ(copy.read("ZUMOKA.CFG").find(book.path()), std::string::npos);
}

}  // namespace
}  // namespace zumoka
