// The Debian package of this build (cpack -G DEB into a scratch folder), read back with dpkg-deb:
// its control fields (name, version, a dependency for every shared library the program and
// the PDF module are linked with, the font the PDF pages embed, the spooler's client as a
// recommendation, the descriptions in both languages), its files (all under /usr), and the
// program it holds answering --version from PATH. Skipped, with the reason, where cpack or
// dpkg-deb is missing.
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build_info.h"
#include "app/resources.h"
#include "support/run_program.h"
#include "support/temp_book.h"

namespace zumoka {
namespace {

namespace fs = std::filesystem;
using testing::run_program;

bool have(const std::string& tool) { return run_program({"sh", "-c", "command -v " + tool}).first == 0; }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The package names of a Depends field, without versions or alternatives' bars.
std::set<std::string> package_names(const std::string& field) {
  std::set<std::string> names;
  std::string name;
  bool in_version = false;
  for (char c : field + ",") {
    if (c == '(') in_version = true;
    else if (c == ')') in_version = false;
    else if (!in_version && (c == ',' || c == '|')) {
      if (!name.empty()) names.insert(name);
      name.clear();
    } else if (!in_version && c != ' ') name += c;
  }
  return names;
}

// The package is made once, in one test: cpack runs the build's preinstall step, which two
// runs at once would share.
class DebianPackageTest : public testing::TempBookTest {
 protected:
  void SetUp() override {
    for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps"})
      if (!have(tool)) GTEST_SKIP() << tool << " is not installed: the Debian package is not built (scripts/install-deps installs it)";
    const auto [made, log] = run_program({"cpack", "--config", std::string(ZUMOKA_BUILD_DIR) + "/CPackConfig.cmake",
                                          "-G", "DEB", "-B", book.path()});
    ASSERT_EQ(made, 0) << log;
    for (const fs::directory_entry& entry : fs::directory_iterator(book.path()))
      if (entry.path().extension() == ".deb") package_ = entry.path();
    ASSERT_FALSE(package_.empty()) << log;
    files_ = book.path() + "/files";
    ASSERT_EQ(run_program({"dpkg-deb", "-x", package_, files_}).first, 0);
  }
  std::string field(const std::string& name) const {
    std::string value = run_program({"dpkg-deb", "-f", package_, name}).second;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  std::string package_;
  std::string files_;  // the package's files, unpacked
};

TEST_F(DebianPackageTest, NamesTheProgramAndWhatItNeedsAndHoldsItsFilesUnderUsr) {
  EXPECT_EQ(field("Package"), "zumoka");
  EXPECT_EQ(field("Version"), ZUMOKA_VERSION);
  EXPECT_EQ(field("Architecture") + "\n", run_program({"dpkg", "--print-architecture"}).second);
  EXPECT_EQ(field("Recommends"), "cups-client");
  const std::set<std::string> depends = package_names(field("Depends"));
  EXPECT_TRUE(depends.contains("fonts-ipafont-gothic")) << field("Depends");
  EXPECT_FALSE(field("Maintainer").empty());

  // Each shared library the two programs are linked with comes from a package it depends on.
  int libraries = 0;
  for (const std::string elf : {"/usr/bin/zumoka", "/usr/lib/zumoka/zumoka-pdf.so"}) {
    for (const std::string& line : lines_of(run_program({"readelf", "-d", files_ + elf}).second)) {
      if (line.find("(NEEDED)") == std::string::npos) continue;
      const std::string library = line.substr(line.find('[') + 1, line.find(']') - line.find('[') - 1);
      SCOPED_TRACE(elf + " needs " + library);
      ++libraries;
      bool provided = false;
      std::string owners = run_program({"dpkg", "-S", "*/" + library}).second;
      for (const std::string& owner : lines_of(owners)) {
        const std::string name = owner.substr(0, owner.find_first_of(":,"));
        provided = provided || depends.contains(name);
      }
      EXPECT_TRUE(provided) << owners << "Depends: " << field("Depends");
    }
  }
  EXPECT_GT(libraries, 0);  // cairo and pango at least, through the PDF module

  // Short and long descriptions, in English and in Japanese.
  const std::vector<std::string> description = lines_of(field("Description"));
  ASSERT_GT(description.size(), 3u);
  EXPECT_NE(description[0].find("cash book"), std::string::npos) << description[0];
  EXPECT_NE(description[0].find("出納帳"), std::string::npos) << description[0];
  EXPECT_NE(field("Description").find("\n ズモカナは"), std::string::npos) << field("Description");

  // The files: all under /usr, nothing in /etc or a home folder.
  std::set<std::string> listed;
  for (const std::string& line : lines_of(run_program({"dpkg-deb", "-c", package_}).second)) {
    const std::string path = line.substr(line.find("./"));
    listed.insert(path);
    EXPECT_EQ(path.rfind("./usr/", 0), 0u) << path;
  }
  std::vector<std::string> expected = {"./usr/bin/zumoka",
                                       "./usr/lib/zumoka/zumoka-pdf.so",
                                       "./usr/share/man/man1/zumoka.1.gz",
                                       "./usr/share/man/ja/man1/zumoka.1.gz",
                                       "./usr/share/bash-completion/completions/zumoka",
                                       "./usr/share/doc/zumoka/README.md",
                                       "./usr/share/doc/zumoka/README.ja.md",
                                       "./usr/share/doc/zumoka/LICENSE",
                                       "./usr/share/doc/zumoka/copyright"};
  for (const std::string& name : resource_file_names()) expected.push_back("./usr/share/zumoka/" + name);
  for (const std::string& path : expected) EXPECT_TRUE(listed.contains(path)) << path;

  // The program it holds answers from PATH.
  EXPECT_EQ(run_program({"env", "PATH=" + files_ + "/usr/bin", "zumoka", "--version"}),
            std::make_pair(0, std::string("zumoka ") + ZUMOKA_VERSION + "\n"));
}

}  // namespace
}  // namespace zumoka
