// The real program's book folder: started in an empty home folder it keeps the book in the
// user's data folder and says so; --book and -C work in the named folder from anywhere, the
// reports too; a folder that is not there is refused and nothing is made.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/book_in_tmux.h"
#include "support/run_program.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

namespace fs = std::filesystem;
using testing::TmuxSession;

// Runs a shell command line in `directory`; its standard output and error, and exit status.
std::pair<std::string, int> run_in(const std::string& directory, const std::string& command_line) {
  const auto [status, output] = testing::run_shell("cd '" + directory + "' && " + command_line + " </dev/null");
  return {output, status};
}

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

using BookFolderTmuxTest = testing::BookInTmuxTest;

TEST_F(BookFolderTmuxTest, AStartInAnEmptyHomeFolderKeepsTheBookInTheDataFolderAndSaysWhere) {
  // The scratch folder is the home folder; the program is started in it.
  TmuxSession::Options options = in_book();
  options.environment = {{"HOME", book.path()}};
  const std::string program = std::string(ZUMOKA_BINARY);
  {
    TmuxSession session({"env", "-u", "XDG_DATA_HOME", program, "ZUMOKA.95"}, options);
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    const std::vector<std::string> rows = session.capture_rows();
    EXPECT_NE(rows[23].find("ﾎｰﾑﾌｫﾙﾀﾞには帳簿がないため「~/.local/share/zumoka」で起動しました."), std::string::npos)
        << session.capture();
    end_normally(session);
  }
  EXPECT_EQ(names_in(book.path()), std::vector<std::string>{".local"});
  const std::string data = book.path() + "/.local/share/zumoka";
  for (const char* name : {"ZUMOKA.95", "ZUMOKA.KAM", "ZUMOKA.TEK", "ZUMOKA.CFG", "ZUMOKA.MEN", "ZUMOKA.PWR"})
    EXPECT_TRUE(fs::exists(data + "/" + name)) << name;

  // A report started in the home folder reads the same book.
  const auto [report, status] =
      run_in(book.path(), "HOME='" + book.path() + "' XDG_DATA_HOME= '" + program + "' --report monthly ZUMOKA.95");
  EXPECT_EQ(status, 0) << report;
  EXPECT_EQ(names_in(book.path()), std::vector<std::string>{".local"});
}

TEST_F(BookFolderTmuxTest, TheNamedBookFolderIsUsedFromAnywhereAndAMissingOneIsRefused) {
  fs::create_directory(book.path() + "/shop");
  fs::create_directory(book.path() + "/elsewhere");
  const std::string program = std::string(ZUMOKA_BINARY);
  TmuxSession::Options options = in_book();
  options.working_directory = book.path() + "/elsewhere";
  {
    // Relative to where it is started; the ledger named after it is read in the book folder.
    TmuxSession session({program, "-C", "../shop", "ZUMOKA.95"}, options);
    ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
    EXPECT_NE(session.capture_rows()[19].find("出納>ZUMOKA.95"), std::string::npos) << session.capture();
    end_normally(session);
  }
  EXPECT_TRUE(fs::is_empty(book.path() + "/elsewhere"));
  EXPECT_TRUE(fs::exists(book.path() + "/shop/ZUMOKA.95"));
  EXPECT_TRUE(fs::exists(book.path() + "/shop/ZUMOKA.CFG"));

  const auto [report, status] = run_in(book.path() + "/elsewhere", "'" + program + "' --report csv --book ../shop ZUMOKA.95");
  EXPECT_EQ(status, 0) << report;
  EXPECT_EQ(report, "");  // the book has no rows yet

  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"--book ../mistyped", "does not exist"},
      {"--book=../mistyped --report csv", "does not exist"},
      {"-C", "needs a folder"},
  };
  for (const auto& [arguments, reason] : refusals) {
    SCOPED_TRACE(arguments);
    const auto [said, refused] = run_in(book.path() + "/elsewhere", "'" + program + "' " + arguments);
    EXPECT_EQ(refused, 2);
    EXPECT_NE(said.find(reason), std::string::npos) << said;
  }
  EXPECT_FALSE(fs::exists(book.path() + "/mistyped"));
  EXPECT_TRUE(fs::is_empty(book.path() + "/elsewhere"));
}

}  // namespace
}  // namespace zumoka
