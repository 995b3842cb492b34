// The book's copies of the resource files against the versions the program has shipped: an
// unchanged copy of an earlier version becomes today's, whole or not at all; a copy its user
// changed, a link and the configuration are left as they are.
#include "app/resources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/resource_versions.h"
#include "support/file_size_limit.h"
#include "support/temp_book.h"
#include "ui/platform/file_system.h"
#include "ui/platform/sha256.h"

namespace zumoka {
namespace {

// A file that cannot be read gives the same empty string as an empty one, so two missing files
// would compare equal; the version test therefore asserts that a copy is not empty before it
// compares.
std::string bytes_of(const std::string& path) { return read_file_bytes(path).value_or(""); }
// Today's copy of a resource, as the source holds it and the build ships it.
std::string todays(const std::string& name) { return bytes_of(std::string(ZUMOKA_SOURCE_DIR) + "/resources/" + name); }
// The first menu file and help page as the program once shipped them.
std::string first_shipped(const std::string& name) {
  return bytes_of(std::string(ZUMOKA_SOURCE_DIR) + "/tests/app/earlier_resources/" + name);
}

// Keeps the order of shipped_versions(), on which the test below depends: front() is taken as the
// first copy shipped and back() as today's.
std::vector<ShippedVersion> versions_of(const std::string& name) {
  std::vector<ShippedVersion> versions;
  for (const ShippedVersion& version : shipped_versions())
    if (version.file == name) versions.push_back(version);
  return versions;
}

// Reads the current folder, so a test can compare the whole set of names and catch a stray file as
// well as a missing one.
std::set<std::string> folder_entries() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

TEST(ShippedVersions, EachFilesLastVersionIsTheOneInResourcesAndTheFirstOnesAreKnown) {
  for (const std::string& name : resource_file_names()) {
    const std::vector<ShippedVersion> versions = versions_of(name);
    if (name == "ZUMOKA.CFG") {
      EXPECT_TRUE(versions.empty()) << "the configuration is the book's settings and is never replaced";
      continue;
    }
    // Stops here on an empty list, since back() below needs at least one entry.
    ASSERT_FALSE(versions.empty()) << name;
    const std::string shipped = todays(name);
    ASSERT_FALSE(shipped.empty()) << name;
    EXPECT_EQ(versions.back().size, shipped.size()) << name;
    EXPECT_EQ(versions.back().sha256, sha256_hex(shipped))
        << "resources/" << name << " changed: list its size and digest after its others in src/app/resource_versions.cpp";
  }
  for (const char* name : {"ZUMOKA.MEN", "ZUMOKA.HP1"}) {
    const std::string first = first_shipped(name);
    ASSERT_FALSE(first.empty()) << name;
    const std::vector<ShippedVersion> versions = versions_of(name);
    // With a single entry, front() and back() would be the same version and no earlier copy would
    // be known.
    ASSERT_GE(versions.size(), 2u) << name;
    EXPECT_EQ(versions.front().size, first.size()) << name;
    EXPECT_EQ(versions.front().sha256, sha256_hex(first)) << name;
  }
}

class RenewResourcesTest : public testing::TempBookTest {};

TEST_F(RenewResourcesTest, AnUnchangedEarlierCopyBecomesTodaysAndEveryOtherCopyIsLeftAsItIs) {
  // One added line gives the page another size and digest than the first shipped copy, as an edit
  // by the user would.
  const std::string own_help = first_shipped("ZUMOKA.HP1") + "; my own line\r\n";
  book.write("ZUMOKA.MEN", first_shipped("ZUMOKA.MEN"));
  book.write("ZUMOKA.HP1", own_help);
  book.write("ZUMOKA.KAN", todays("ZUMOKA.KAN"));
  book.write("ZUMOKA.CFG", "YAGOU = x\r\n");
  // The inode number shows a replacement by a new file even when its bytes are the same, which
  // comparing contents would miss.
  struct stat settings_pages_before {};
  ASSERT_EQ(::stat("ZUMOKA.KAN", &settings_pages_before), 0);

  // Of the four files only the menu counts: the help page was edited, ZUMOKA.KAN is already
  // today's and the configuration has no listed versions.
  EXPECT_EQ(renew_unchanged_resources(), 1);
  EXPECT_EQ(book.read("ZUMOKA.MEN"), todays("ZUMOKA.MEN"));
  EXPECT_EQ(book.read("ZUMOKA.HP1"), own_help) << "a copy its user changed";
  EXPECT_EQ(book.read("ZUMOKA.CFG"), "YAGOU = x\r\n");
  struct stat settings_pages_after {};
  ASSERT_EQ(::stat("ZUMOKA.KAN", &settings_pages_after), 0);
  EXPECT_EQ(settings_pages_after.st_ino, settings_pages_before.st_ino) << "today's copy is not written again";
  // Resources absent from the folder are not added either.
  EXPECT_EQ(folder_entries(), (std::set<std::string>{"ZUMOKA.CFG", "ZUMOKA.HP1", "ZUMOKA.KAN", "ZUMOKA.MEN"}));

  EXPECT_EQ(renew_unchanged_resources(), 0) << "nothing is left to bring up to date";
}

TEST_F(RenewResourcesTest, ALinkIsLeftAndACopyThatCannotBeWrittenStaysWhole) {
  const std::string first_menu = first_shipped("ZUMOKA.MEN");
  book.write("MINE.MEN", first_menu);
  // The target holds the first shipped menu, so its bytes alone would qualify it for renewal; only
  // the link keeps it as it is.
  ASSERT_EQ(::symlink("MINE.MEN", "ZUMOKA.MEN"), 0);
  EXPECT_EQ(renew_unchanged_resources(), 0);
  EXPECT_TRUE(is_symbolic_link("ZUMOKA.MEN"));
  EXPECT_EQ(book.read("MINE.MEN"), first_menu);

  // Removes the link itself and leaves MINE.MEN, so the next write makes a plain file of that
  // name.
  ASSERT_EQ(::unlink("ZUMOKA.MEN"), 0);
  book.write("ZUMOKA.MEN", first_menu);
  {
    // The limit lasts only for this block, so the checks after it run without it.
    const testing::FileSizeLimit full_disk(100);
    EXPECT_EQ(renew_unchanged_resources(), 0);
  }
  EXPECT_EQ(book.read("ZUMOKA.MEN"), first_menu);
  EXPECT_EQ(folder_entries(), (std::set<std::string>{"MINE.MEN", "ZUMOKA.MEN"})) << "no half-written file beside it";
}

}  // namespace
}  // namespace zumoka
