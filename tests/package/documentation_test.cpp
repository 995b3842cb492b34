// The man pages and the bash completion: both pages format without a warning (mandoc's lint,
// groff with all warnings, man -l at several widths); every option and report kind that
// `zumoka --help` lists is documented in both pages and offered by the completion, which
// offers the ledger files of the book folder the command line will work in.
#include <stdlib.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/temp_book.h"
#include "ui/platform/file_system.h"

namespace zumoka {
namespace {

namespace fs = std::filesystem;
using testing::run_program;
using testing::run_shell;

const std::vector<std::string> man_pages = {std::string(ZUMOKA_BUILD_DIR) + "/man/man1/zumoka.1",
                                            std::string(ZUMOKA_BUILD_DIR) + "/man/ja/man1/zumoka.1"};

bool have(const std::string& tool) { return run_program({"sh", "-c", "command -v " + tool}).first == 0; }

std::set<std::string> matches(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  const std::regex expression(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1]);
  return found;
}

std::string help_text() { return run_program({ZUMOKA_BINARY, "--help"}).second; }
std::set<std::string> help_options() { return matches(help_text(), R"((?:^|[\s\[(,|])(--[a-z][a-z-]*|-[A-Za-z])(?=[\s\]=,|)]|$))"); }
std::set<std::string> help_report_kinds() { return matches(help_text(), R"(--report ([a-z][a-z-]*))"); }

TEST(ManPages, FormatWithoutAWarning) {
  ASSERT_FALSE(help_options().empty());
  for (const std::string& page : man_pages) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(fs::exists(page));
    if (have("mandoc")) {
      EXPECT_EQ(run_shell("mandoc -Tlint -W warning '" + page + "'"), std::make_pair(0, std::string()));
    } else {
      ADD_FAILURE() << "mandoc is not installed (scripts/install-deps installs it)";
    }
    EXPECT_EQ(run_shell("groff -k -ww -z -man -Tutf8 '" + page + "'"), std::make_pair(0, std::string()));
    if (!have("man")) continue;
    for (const char* width : {"60", "80", "132"}) {
      SCOPED_TRACE(width);
      const auto [status, said] = run_shell(std::string("MANWIDTH=") + width + " man -l '" + page + "' >/dev/null");
      EXPECT_EQ(status, 0);
      EXPECT_EQ(said, "");
    }
  }
}

TEST(ManPages, DocumentEveryOptionAndReportKindOfTheHelp) {
  for (const std::string& page : man_pages) {
    SCOPED_TRACE(page);
    // The roff as text: \- is a hyphen, \: and \c are break points and joins.
    std::string text = read_file_bytes(page).value_or("");
    for (const auto& [escape, plain] : std::vector<std::pair<std::string, std::string>>{{"\\-", "-"}, {"\\:", ""}, {"\\c", ""}})
      for (std::size_t at; (at = text.find(escape)) != std::string::npos;) text.replace(at, escape.size(), plain);
    for (const std::string& option : help_options()) EXPECT_NE(text.find(option), std::string::npos) << option;
    for (const std::string& kind : help_report_kinds())
      EXPECT_TRUE(std::regex_search(text, std::regex("\\.B " + kind + "\n"))) << kind;
  }
}

// What the completion offers for the words of a command line, the last being the one being
// completed; run by bash in `folder` with the given environment.
std::set<std::string> completions(const std::string& words, const std::string& folder, const std::string& environment = "") {
  const std::string script = "source '" + std::string(ZUMOKA_SOURCE_DIR) + "/completion/zumoka'; COMP_WORDS=(" + words +
                             "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _zumoka; printf '%s\\n' \"${COMPREPLY[@]}\"";
  const auto [status, output] =
      run_program({"sh", "-c", "cd \"$1\" && " + environment + " exec bash -c \"$2\"", "sh", folder, script});
  EXPECT_EQ(status, 0) << words;
  std::set<std::string> offered;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) offered.insert(line);
  return offered;
}

TEST(Completion, OffersEveryOptionAndReportKindOfTheHelp) {
  if (!have("bash")) GTEST_SKIP() << "bash is not installed";
  const std::string here = fs::current_path();
  std::set<std::string> options = help_options();
  options.erase("-h");
  EXPECT_EQ(completions("zumoka -", here), options);
  EXPECT_EQ(completions("zumoka --report ''", here), help_report_kinds());
  EXPECT_EQ(completions("zumoka --report = d", here), std::set<std::string>{"descriptions"});
  EXPECT_EQ(completions("zumoka --report csv --encoding ''", here), (std::set<std::string>{"utf-8", "cp932"}));
  EXPECT_EQ(completions("zumoka --report monthly --format ''", here), (std::set<std::string>{"screen", "csv"}));
  EXPECT_EQ(completions("zumoka --report year-end --form ''", here), (std::set<std::string>{"white", "blue"}));
}

class CompletionInBookTest : public testing::TempBookTest {};

TEST_F(CompletionInBookTest, OffersTheLedgersOfTheBookFolderTheCommandWillUse) {
  if (!have("bash")) GTEST_SKIP() << "bash is not installed";
  for (const char* name : {"notes.txt", "shop/ZUMOKA.26", "shop/OLD.25", "shop/ZUMOKA.CFG", "shop/ZUMOKA.2x",
                           ".local/share/zumoka/ZUMOKA.27", "data/zumoka/HOME.27"}) {
    fs::create_directories(fs::path(book.path() + "/" + name).parent_path());
    book.write(name, "");
  }
  EXPECT_EQ(completions("zumoka -C shop ''", book.path()), (std::set<std::string>{"ZUMOKA.26", "OLD.25"}));
  EXPECT_EQ(completions("zumoka --book = shop --report csv Z", book.path()), std::set<std::string>{"ZUMOKA.26"});
  EXPECT_EQ(completions("zumoka --book ''", book.path()), (std::set<std::string>{"shop", ".local", "data"}));
  // Started in the home folder, which holds no book: the ledgers of the data folder.
  const std::string home = "HOME='" + book.path() + "'";
  EXPECT_EQ(completions("zumoka ''", book.path(), home + " XDG_DATA_HOME="), std::set<std::string>{"ZUMOKA.27"});
  EXPECT_EQ(completions("zumoka ''", book.path(), home + " XDG_DATA_HOME='" + book.path() + "/data'"),
            std::set<std::string>{"HOME.27"});
  // A home folder with a book of its own is the book.
  book.write("ZUMOKA.25", "");
  EXPECT_EQ(completions("zumoka ''", book.path(), home), std::set<std::string>{"ZUMOKA.25"});
}

}  // namespace
}  // namespace zumoka
