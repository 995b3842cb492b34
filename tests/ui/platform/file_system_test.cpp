// The file system: line splitting, whole-file reads and atomic writes, wildcard listing,
// CP932 names on a UTF-8 file system, and the failures that must not crash, block or lose a file.
#include "ui/platform/file_system.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "support/temp_book.h"
#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

using FileSystem = testing::TempBookTest;
using Lines = std::vector<std::string>;

// Every entry of the current directory, hidden ones included.
std::vector<std::string> all_entries() {
  std::vector<std::string> names;
  DIR* dir = ::opendir(".");
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

TEST(SplitTextLines, CrLfOrLfAndALastLineWithoutEnd) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\r\n", {"a", "b"}},
      {"a\n\n", {"a", ""}},
      {"\r\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\rb\r\n", {"a\rb"}},  // a CR inside a line is text
      {"a\r", {"a"}},          // a CR LF cut short at the end
      {"a\0b\r\nc"s, {"a\0b"s, "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_text_lines(c.bytes), c.lines) << c.bytes;
}

TEST_F(FileSystem, TextFilesRoundTripWithCrLf) {
  using namespace std::string_literals;
  const Lines lines = {"YAGOU = " + "田中工務店"_sj, "", "\x82", "nul\0inside"s, "last"};
  ASSERT_TRUE(write_text_lines("ZUMOKA.CFG", lines));
  EXPECT_EQ(book.read("ZUMOKA.CFG"), "YAGOU = " + "田中工務店"_sj + "\r\n\r\n\x82\r\nnul\0inside\r\nlast\r\n"s);
  EXPECT_EQ(read_text_lines("ZUMOKA.CFG"), lines);

  ASSERT_TRUE(write_text_lines("EMPTY", {}));
  EXPECT_TRUE(book.exists("EMPTY"));
  EXPECT_EQ(read_text_lines("EMPTY"), Lines{});

  for (const char* bytes : {"one\ntwo\n", "one\r\ntwo\r\n", "one\r\ntwo", "one\ntwo"}) {
    book.write("IN", bytes);
    EXPECT_EQ(read_text_lines("IN"), (Lines{"one", "two"})) << bytes;
  }
}

TEST_F(FileSystem, MissingDirectoryFifoAndUnreadableFilesReadAsNothing) {
  EXPECT_EQ(read_file_bytes("MISSING"), std::nullopt);
  EXPECT_EQ(read_text_lines(""), std::nullopt);
  ASSERT_TRUE(make_directory("DIR"));
  EXPECT_EQ(read_file_bytes("DIR"), std::nullopt);
  // A FIFO with no writer would block a plain open: it must come back at once.
  ASSERT_EQ(::mkfifo("FIFO", 0666), 0);
  EXPECT_EQ(read_file_bytes("FIFO"), std::nullopt);
  EXPECT_FALSE(copy_file_bytes("FIFO", "OUT"));
  EXPECT_FALSE(path_exists("OUT"));
  // A file that vanished between listing and reading.
  book.write("GONE", "x");
  ASSERT_EQ(list_matching("GONE").size(), 1u);
  ASSERT_TRUE(delete_file("GONE"));
  EXPECT_EQ(read_file_bytes("GONE"), std::nullopt);
  EXPECT_FALSE(delete_file("GONE"));
  // A name with a NUL byte never reaches the system cut short.
  book.write("A", "a");
  EXPECT_EQ(read_file_bytes(std::string("A\0B", 3)), std::nullopt);
  EXPECT_FALSE(write_file_bytes(std::string("A\0B", 3), "x"));
  EXPECT_EQ(book.read("A"), "a");

  book.write("SECRET", "x");
  ASSERT_EQ(::chmod("SECRET", 0), 0);
  if (::geteuid() != 0) {
    EXPECT_EQ(read_file_bytes("SECRET"), std::nullopt);
  }
}

TEST_F(FileSystem, ReplaceKeepsTheOldFileWhenTheNewCannotBeWritten) {
  ASSERT_TRUE(write_file_bytes("ZUMOKA.CFG", "old contents\r\n"));
  book.write("BIG", std::string(4096, 'b'));
  // A file-size limit makes the write fail halfway, as a full disk would, for root as well.
  struct sigaction ignore {}, saved {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &saved);
  struct rlimit previous {};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  struct rlimit small = previous;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = write_file_bytes("ZUMOKA.CFG", std::string(4096, 'n'));
  const bool copied = copy_file_bytes("BIG", "ZUMOKA.CFG");
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ::sigaction(SIGXFSZ, &saved, nullptr);
  EXPECT_FALSE(written);
  EXPECT_FALSE(copied);
  EXPECT_EQ(book.read("ZUMOKA.CFG"), "old contents\r\n");
  std::vector<std::string> entries = all_entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"BIG", "ZUMOKA.CFG"}));  // no temporary left behind

  // A name below something that is not a directory.
  EXPECT_FALSE(write_text_lines("ZUMOKA.CFG/X", {"x"}));
  EXPECT_FALSE(write_file_bytes("NO_SUCH_DIR/X", "x"));
  // A directory in the way is not replaced.
  ASSERT_TRUE(make_directory("DIR"));
  EXPECT_FALSE(write_file_bytes("DIR", "x"));
  EXPECT_TRUE(path_exists("DIR") && !is_regular_file("DIR"));
}

TEST_F(FileSystem, OnlyTheTemporariesOfAWriterThatNoLongerRunsAreRemoved) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child), alive = std::to_string(::getpid());
  const std::string abandoned = ".ZUMOKA.95." + dead + ".0.tmp";
  book.write("ZUMOKA.95", "the file as it was");
  book.write(abandoned, "half a copy");
  book.write(".ZUMOKA.CFG." + alive + ".3.tmp", "still being written");  // its writer runs
  book.write("ZUMOKA.95." + dead + ".0.tmp", "");                       // not hidden
  book.write(".ZUMOKA.95." + dead + ".x.tmp", "");                      // not a number
  book.write(".notes.tmp", "");
  ASSERT_TRUE(make_directory(".DIR." + dead + ".1.tmp"));

  EXPECT_EQ(remove_abandoned_replacements("."), 1);
  std::vector<std::string> entries = all_entries();
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> kept = {".DIR." + dead + ".1.tmp", ".ZUMOKA.95." + dead + ".x.tmp", ".ZUMOKA.CFG." + alive + ".3.tmp",
                                   ".notes.tmp", "ZUMOKA.95", "ZUMOKA.95." + dead + ".0.tmp"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(entries, kept);
  EXPECT_EQ(book.read("ZUMOKA.95"), "the file as it was");
  EXPECT_EQ(remove_abandoned_replacements("NO_SUCH_DIR"), 0);
}

TEST_F(FileSystem, ReplaceInAReadOnlyDirectoryFailsAndKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  ASSERT_TRUE(make_directory("RO"));
  ASSERT_TRUE(write_file_bytes("RO/FILE", "old"));
  ASSERT_EQ(::chmod("RO", 0555), 0);
  EXPECT_FALSE(write_file_bytes("RO/FILE", "new"));
  EXPECT_EQ(read_file_bytes("RO/FILE"), "old");
  ::chmod("RO", 0755);
}

TEST_F(FileSystem, ReplaceKeepsPermissionsAndSymbolicLinks) {
  ASSERT_TRUE(write_file_bytes("REAL", "one"));
  ASSERT_EQ(::chmod("REAL", 0640), 0);
  ASSERT_EQ(::symlink("REAL", "LINK"), 0);
  ASSERT_TRUE(write_file_bytes("LINK", "two"));
  struct stat info {};
  ASSERT_EQ(::lstat("LINK", &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(::stat("REAL", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(book.read("REAL"), "two");
}

// A file made in place replaces a link under its name instead of writing through it, keeps the
// permissions of a file it replaces, and without its commit leaves the old file and no trace.
TEST_F(FileSystem, AFileInPlaceReplacesALinkKeepsPermissionsAndNeedsItsCommit) {
  ASSERT_TRUE(write_file_bytes("ELSEWHERE", "not ours"));
  ASSERT_EQ(::symlink("ELSEWHERE", "PRINT.ZUM"), 0);
  ASSERT_TRUE(replace_file_bytes("PRINT.ZUM", "the print"));
  struct stat info {};
  ASSERT_EQ(::lstat("PRINT.ZUM", &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(book.read("PRINT.ZUM"), "the print");
  EXPECT_EQ(book.read("ELSEWHERE"), "not ours");

  ASSERT_EQ(::chmod("PRINT.ZUM", 0640), 0);
  ASSERT_TRUE(replace_file_bytes("PRINT.ZUM", "the next print"));
  ASSERT_EQ(::stat("PRINT.ZUM", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  {
    FileInPlace unfinished("PRINT.ZUM");
    ASSERT_TRUE(unfinished.is_open());
    EXPECT_TRUE(unfinished.write("half a print"));
  }
  EXPECT_EQ(book.read("PRINT.ZUM"), "the next print");
  EXPECT_EQ(list_matching(".*").size(), 0u) << "the temporary file is gone";
}

// A file that already holds the bytes is left in place (same inode, nothing replaced); other
// bytes replace it as ever.
TEST_F(FileSystem, WritingTheBytesAFileHoldsLeavesItInPlace) {
  ASSERT_TRUE(write_text_lines("SAME.TXT", {"KPAGE = TOP", "BAK = ON"}));
  struct stat first {}, again {}, changed {};
  ASSERT_EQ(::stat("SAME.TXT", &first), 0);
  ASSERT_TRUE(write_text_lines("SAME.TXT", {"KPAGE = TOP", "BAK = ON"}));
  ASSERT_EQ(::stat("SAME.TXT", &again), 0);
  EXPECT_EQ(again.st_ino, first.st_ino);
  ASSERT_TRUE(write_text_lines("SAME.TXT", {"KPAGE = TOP", "BAK = OFF"}));
  ASSERT_EQ(::stat("SAME.TXT", &changed), 0);
  EXPECT_NE(changed.st_ino, first.st_ino);
  EXPECT_EQ(read_text_lines("SAME.TXT"), (std::vector<std::string>{"KPAGE = TOP", "BAK = OFF"}));
}

TEST_F(FileSystem, FiftyMegabytesOnOneLine) {
  std::string bytes(50u << 20, 'x');
  bytes += "\r\nend";
  ASSERT_TRUE(write_file_bytes("BIG", bytes));
  // The process's own CPU time, so a loaded machine does not count against the reader.
  const std::clock_t start = std::clock();
  const std::optional<Lines> lines = read_text_lines("BIG");
  const double cpu_seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[0].size(), 50u << 20);
  EXPECT_EQ((*lines)[1], "end");
  EXPECT_LT(cpu_seconds, 10.0);
}

TEST(Wildcards, DosPatternsWithoutRegardToCase) {
  struct Case {
    std::string pattern, name;
    bool match;
  } cases[] = {
      {"*.MAC", "ab.mac", true},      {"*.MAC", "AB.MACX", false},  {"*.mac", "AB.MAC", true},
      {"ZUMOKA.?9", "ZUMOKA.99", true}, {"ZUMOKA.?9", "ZUMOKA.9", false}, {"ZUMOKA.?9", "ZUMOKA.990", false},
      {"*.*", "README", true},        {"*.*", "A.B", true},          {"*", "x", true},
      {"ZUMOKA.*", "ZUMOKA", true},   {"ZUMOKA.*", "ZUMOKAX", false}, {"ZUMOKA.*", "ZUMOKA.95", true},
      {"A*B*C", "AXXBYYC", true},     {"A*B*C", "AXXBYY", false},    {"**", "", true},
      {"", "", true},                 {"", "A", false},              {"?", "", false},
      // "?" takes one character, a double-byte one too; case never folds a second byte.
      {"?", "あ"_sj, true},           {"??", "あ"_sj, false},        {"ヂ"_sj, "ア"_sj, false},
      {"*" + "帳簿.MAC"_sj, "年間帳簿.mac"_sj, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
  // Long runs of stars do not take exponential time.
  EXPECT_FALSE(wildcard_match(std::string(200, '*') + "B", std::string(5000, 'A')));
}

TEST_F(FileSystem, ListMatchingGivesRegularFilesOnly) {
  book.write("one.txt", "");
  book.write("TWO.TXT", "");
  book.write("three.dat", "");
  ASSERT_TRUE(make_directory("DIR.TXT"));
  ASSERT_EQ(::symlink("one.txt", "link.txt"), 0);
  ASSERT_EQ(::symlink("NOWHERE", "dangling.txt"), 0);
  ASSERT_TRUE(make_directory("sub"));
  book.write("sub/in.TXT", "");

  std::vector<std::string> found = list_matching("*.TXT");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"TWO.TXT", "link.txt", "one.txt"}));
  EXPECT_EQ(list_matching("sub/*.txt"), std::vector<std::string>{"in.TXT"});
  EXPECT_EQ(list_matching(book.path() + "/sub/*"), std::vector<std::string>{"in.TXT"});
  EXPECT_TRUE(list_matching("MISSING/*").empty());
  EXPECT_TRUE(list_matching("").empty());
}

TEST_F(FileSystem, Cp932NamesOnTheFileSystem) {
  const std::string folder = "帳簿"_sj;
  ASSERT_TRUE(make_directory(folder));
  struct stat info {};
  EXPECT_EQ(::stat(cp932_to_utf8(folder).c_str(), &info), 0);  // stored under its UTF-8 name
  ASSERT_TRUE(change_directory(folder));
  EXPECT_EQ(current_directory(), book.path() + "/" + folder);
  ASSERT_TRUE(write_text_lines("表示DATA.ZUM"_sj, {"x"}));
  EXPECT_EQ(list_matching("*.ZUM"), std::vector<std::string>{"表示DATA.ZUM"_sj});
  ASSERT_TRUE(change_directory(".."));
  EXPECT_EQ(current_directory(), book.path());

  // A name that is not CP932 is used byte for byte, and found again by its listed name.
  const std::string odd = "\x82.BAD";
  EXPECT_EQ(os_name(odd), odd);
  ASSERT_TRUE(write_file_bytes(odd, "odd"));
  EXPECT_EQ(read_file_bytes(odd), "odd");
  // A UTF-8 name with no CP932 form (an emoji) comes back as its bytes and still opens.
  book.write("\xF0\x9F\x98\x80.TXT", "emoji");
  const std::vector<std::string> listed = list_matching("*.TXT");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(read_file_bytes(listed[0]), "emoji");
}

TEST_F(FileSystem, EntriesDirectoriesCopiesAndRenames) {
  EXPECT_FALSE(path_exists("X"));
  EXPECT_EQ(file_size("X"), std::nullopt);
  ASSERT_TRUE(write_file_bytes("X", "12345"));
  EXPECT_TRUE(is_regular_file("X"));
  EXPECT_EQ(file_size("X"), 5u);
  EXPECT_TRUE(make_directory("ZUMBAK"));
  EXPECT_FALSE(make_directory("ZUMBAK"));
  EXPECT_FALSE(is_regular_file("ZUMBAK"));
  EXPECT_FALSE(delete_file("ZUMBAK"));
  EXPECT_FALSE(change_directory("NOWHERE"));
  EXPECT_FALSE(change_directory(""));

  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<char>(i));
  ASSERT_TRUE(write_file_bytes("SRC", bytes));
  for (std::size_t block : {std::size_t{7}, std::size_t{100}, std::size_t{0}, std::size_t{20480}}) {
    ASSERT_TRUE(copy_file_bytes("SRC", "ZUMBAK/SRC", block)) << block;
    EXPECT_EQ(book.read("ZUMBAK/SRC"), bytes) << block;
  }
  EXPECT_FALSE(copy_file_bytes("MISSING", "ZUMBAK/SRC"));
  EXPECT_EQ(book.read("ZUMBAK/SRC"), bytes);
  EXPECT_FALSE(copy_file_bytes("SRC", "NO_DIR/SRC"));

  ASSERT_TRUE(rename_file("X", "Y"));
  EXPECT_FALSE(path_exists("X"));
  EXPECT_EQ(book.read("Y"), "12345");
  EXPECT_FALSE(rename_file("X", "Z"));
  ASSERT_EQ(::symlink("NOWHERE", "DANGLING"), 0);
  EXPECT_TRUE(path_exists("DANGLING"));
  EXPECT_FALSE(is_regular_file("DANGLING"));
}

}  // namespace
}  // namespace zumoka
