// The Debian package of this build (cpack -G DEB into a scratch folder, under a umask that lets
// no one else read), read back with dpkg-deb: its control fields (name, version, a dependency
// for every shared library the program and the PDF module are linked with, the font the PDF
// pages embed, the spooler's client as a recommendation, the descriptions in both languages),
// its files (all under /usr, the license as a Debian copyright file), the program it holds
// answering --version from PATH, and lintian's checks of it. Skipped, with the reason, where
// cpack or dpkg-deb is missing; the lintian check where lintian is.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build_info.h"
#include "app/resources.h"
#include "ui/platform/file_system.h"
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

// Held while cpack runs: it runs the build's preinstall step, which two runs at once (the tests
// of this file run side by side) would share.
class PackagingLock {
 public:
  PackagingLock() : fd_(::open(ZUMOKA_BUILD_DIR "/CPackConfig.cmake", O_RDONLY | O_CLOEXEC)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~PackagingLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  PackagingLock(const PackagingLock&) = delete;
  PackagingLock& operator=(const PackagingLock&) = delete;

 private:
  int fd_;
};

class DebianPackageTest : public testing::TempBookTest {
 protected:
  void SetUp() override {
    for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps"})
      if (!have(tool)) GTEST_SKIP() << tool << " is not installed: the Debian package is not built (scripts/install-deps installs it)";
    // Made under umask 077, which the package's folders and files must not take on.
    const auto [made, log] = [&] {
      PackagingLock lock;
      return run_program({"sh", "-c", "umask 077 && exec cpack --config \"$0/CPackConfig.cmake\" -G DEB -B \"$1\"",
                          ZUMOKA_BUILD_DIR, book.path()});
    }();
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
                                       "./usr/share/doc/zumoka/copyright",
                                       "./usr/share/doc/zumoka/changelog.gz"};
  for (const std::string& name : resource_file_names()) expected.push_back("./usr/share/zumoka/" + name);
  for (const std::string& path : expected) EXPECT_TRUE(listed.contains(path)) << path;

  // The program it holds answers from PATH.
  EXPECT_EQ(run_program({"env", "PATH=" + files_ + "/usr/bin", "zumoka", "--version"}),
            std::make_pair(0, std::string("zumoka ") + ZUMOKA_VERSION + "\n"));

  // The copyright file's license is LICENSE's permission text, line for line.
  const std::string copyright = read_file_bytes(files_ + "/usr/share/doc/zumoka/copyright").value_or("");
  const std::string license = read_file_bytes(std::string(ZUMOKA_SOURCE_DIR) + "/LICENSE").value_or("");
  ASSERT_NE(license.find("Permission is hereby granted"), std::string::npos);
  const std::string license_field = "\nLicense: Expat\n";
  const std::size_t at = copyright.find(license_field);
  ASSERT_NE(at, std::string::npos) << copyright;
  std::string text;
  for (const std::string& line : lines_of(copyright.substr(at + license_field.size()))) {
    if (line.empty() || line[0] != ' ') break;
    text += (line == " ." ? "" : line.substr(1)) + "\n";
  }
  EXPECT_EQ(text, license.substr(license.find("Permission is hereby granted"))) << copyright;
}

// Whether `word` stands as a word of its own in a file of the program's source.
bool in_program_source(const std::string& word) {
  const auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(std::string(ZUMOKA_SOURCE_DIR) + "/src")) {
    if (!entry.is_regular_file()) continue;
    const std::string text = lower(read_file_bytes(entry.path().string()).value_or(""));
    for (std::size_t at = text.find(lower(word)); at != std::string::npos; at = text.find(lower(word), at + 1))
      if ((at == 0 || !letter(text[at - 1])) && (at + word.size() == text.size() || !letter(text[at + word.size()])))
        return true;
  }
  return false;
}

// Every tag lintian finds, to the pedantic and experimental ones, fails the test, except these
// notes, each of which says something true of the package that is kept for a reason:
// - hardening-no-bindnow: the programs bind their library symbols as they first call them, as
//   Debian's default build flags leave them; a start binds only what it calls.
// - hardening-no-fortify-functions: the package holds the build's own program, compiled without
//   _FORTIFY_SOURCE; packaging strips it and does not build it again.
// - spelling-error-in-binary, for a word that is nowhere in the program's source: lintian reads
//   the bytes of the machine code as words too.
TEST_F(DebianPackageTest, PassesLintian) {
  if (!have("lintian")) GTEST_SKIP() << "lintian is not installed (scripts/install-deps installs it)";
  // No configuration file of the machine's or the user's: the checks are these, in plain text.
  const auto [status, report] = run_program({"lintian", "--no-cfg", "--color", "never", "--pedantic", "--display-info",
                                             "--display-experimental", "--fail-on", "none", package_});
  ASSERT_EQ(status, 0) << report;
  const std::regex tag_line(R"(^([A-Z]): [^ ]+: ([^ ]+) ?(.*)$)");
  for (const std::string& line : lines_of(report)) {
    std::smatch tag;
    if (line.starts_with("N:") || !std::regex_match(line, tag, tag_line)) continue;
    const std::string name = tag[2];
    const std::string context = tag[3];
    const bool note = tag[1] == "I";
    if (note && (name == "hardening-no-bindnow" || name == "hardening-no-fortify-functions")) continue;
    if (note && name == "spelling-error-in-binary" && !in_program_source(context.substr(0, context.find(' ')))) continue;
    ADD_FAILURE() << line;
  }
}

}  // namespace
}  // namespace zumoka
