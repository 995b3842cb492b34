// The book folder: the option that names it, the home rule (a start in an empty home folder
// keeps its book in the user's data folder), and the folder's message line.
#include "app/book_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_book.h"
#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

namespace fs = std::filesystem;

TEST(BookFolderOption, IsTakenOutOfTheArgumentsInEachSpellingOrRefused) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> folder;
    std::vector<std::string> rest;
    bool refused;
  };
  const std::vector<Case> cases = {
      {{"ZUMOKA.26"}, std::nullopt, {"ZUMOKA.26"}, false},
      {{"--book", "/b", "ZUMOKA.26"}, "/b", {"ZUMOKA.26"}, false},
      {{"--report", "csv", "-C", "帳簿"}, "帳簿", {"--report", "csv"}, false},
      {{"--book=/b b", "--help"}, "/b b", {"--help"}, false},
      {{"--book"}, std::nullopt, {}, true},
      {{"ZUMOKA.26", "-C"}, std::nullopt, {"ZUMOKA.26"}, true},
      {{"--book="}, "", {}, true},
      {{"-C", "/a", "--book", "/b"}, "/b", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const BookFolderArguments taken = take_book_folder_option(c.arguments);
    EXPECT_EQ(!taken.error.empty(), c.refused) << taken.error;
    if (c.refused) continue;
    EXPECT_EQ(taken.folder, c.folder);
    EXPECT_EQ(taken.rest, c.rest);
  }
}

// A scratch home folder: HOME names it and it is the current folder; XDG_DATA_HOME is unset.
class HomeRuleTest : public testing::TempBookTest {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME"})
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    ::setenv("HOME", book.path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
  }
  void TearDown() override {
    ::unsetenv("XDG_DATA_HOME");
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  std::string home() const { return book.path(); }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(HomeRuleTest, AnEmptyHomeFolderKeepsItsBookInTheDataFolder) {
  const BookFolder chosen = choose_book_folder(std::nullopt);
  EXPECT_TRUE(chosen.by_home_rule);
  EXPECT_EQ(chosen.path, home() + "/.local/share/zumoka");
  // The folder is made with its parents, private to the user, and entered.
  ASSERT_EQ(enter_book_folder(chosen, true), "");
  EXPECT_TRUE(fs::equivalent(fs::current_path(), home() + "/.local/share/zumoka"));
  for (const std::string folder : {"/.local", "/.local/share", "/.local/share/zumoka"})
    EXPECT_EQ(fs::status(home() + folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  EXPECT_EQ(cp932_to_utf8(book_folder_notice(chosen)),
            "10ﾎｰﾑﾌｫﾙﾀﾞには帳簿がないため「~/.local/share/zumoka」で起動しました.");
  // Named: the option wins, and no message is needed.
  EXPECT_EQ(book_folder_notice(choose_book_folder(home())), "");
}

TEST_F(HomeRuleTest, XdgDataHomeIsUsedWhenItIsAnAbsolutePath) {
  const std::string data = home() + "/data";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  EXPECT_EQ(choose_book_folder(std::nullopt).path, data + "/zumoka");
  ::setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(choose_book_folder(std::nullopt).path, home() + "/.local/share/zumoka");
  // A folder outside the home folder is shown whole; one too long for the line, by its end.
  const std::string deep = "/var/tmp/" + std::string(60, 'x');
  ::setenv("XDG_DATA_HOME", deep.c_str(), 1);
  const std::string notice = cp932_to_utf8(book_folder_notice(choose_book_folder(std::nullopt)));
  EXPECT_NE(notice.find("xxx/zumoka」で起動しました."), std::string::npos) << notice;
  EXPECT_LE(book_folder_notice(choose_book_folder(std::nullopt)).size(), 80u);
}

TEST_F(HomeRuleTest, AHomeFolderThatHoldsABookOrAnyOtherFolderIsTheBookItself) {
  // A book of any of the default names (a ledger of another case too) keeps the home folder.
  for (const char* name : {"ZUMOKA.CFG", "zumoka.26"}) {
    SCOPED_TRACE(name);
    book.write(name, "");
    EXPECT_EQ(choose_book_folder(std::nullopt).path, "");
    fs::remove(home() + "/" + name);
  }
  book.write("notes.txt", "");
  EXPECT_TRUE(choose_book_folder(std::nullopt).by_home_rule);
  // A folder under the home folder is not the home folder.
  fs::create_directory(home() + "/books");
  ASSERT_EQ(::chdir("books"), 0);
  EXPECT_EQ(choose_book_folder(std::nullopt).path, "");
  // The home folder reached by another name is.
  ASSERT_EQ(::chdir(".."), 0);
  fs::create_directory_symlink(home(), home() + "/books/link");
  ASSERT_EQ(::chdir("books/link"), 0);
  EXPECT_TRUE(choose_book_folder(std::nullopt).by_home_rule);
  ASSERT_EQ(::chdir(home().c_str()), 0);
}

TEST_F(HomeRuleTest, AFolderThatCannotBeEnteredIsSaidAndNothingIsMade) {
  // A named folder must exist: a mistyped name makes no new book.
  EXPECT_NE(enter_book_folder(choose_book_folder(home() + "/missing"), true), "");
  EXPECT_FALSE(fs::exists(home() + "/missing"));
  // A report does not make the home rule's folder.
  EXPECT_NE(enter_book_folder(choose_book_folder(std::nullopt), false), "");
  EXPECT_FALSE(fs::exists(home() + "/.local"));
  // A file where the folder should be.
  book.write(".local", "");
  EXPECT_NE(enter_book_folder(choose_book_folder(std::nullopt), true), "");
  EXPECT_TRUE(fs::equivalent(fs::current_path(), home()));
}

}  // namespace
}  // namespace zumoka
