// File-name splitting and completion, the key lookup, line lists, copying and the 12-column
// directory list.
#include "ui/file_helpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_book.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"

namespace zumoka {
namespace {

using FileHelpers = testing::TempBookTest;

// Name and directory come back in upper case, the extension as typed. The extension starts at the
// first dot of the file name, so "a.b.c" gives "b.c", while a dot in a folder's name does not
// count. The directory loses its closing slash unless it is the root.
TEST(FileNames, Parts) {
  struct Case {
    const char* path;
    const char* name;
    const char* directory;
    const char* extension;
  } cases[] = {
      {"/ZUMOKA.CFG", "ZUMOKA.CFG", "/", "CFG"},
      {"/work/x.dat", "X.DAT", "/WORK", "dat"},
      {"books/Zumoka.95", "ZUMOKA.95", "BOOKS", "95"},
      {"x.dat", "X.DAT", "", "dat"},
      {"a.b.c", "A.B.C", "", "b.c"},
      {"abc.", "ABC.", "", ""},
      {"abc", "ABC", "", ""},
      {"/dir.x/abc", "ABC", "/DIR.X", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file_name_part(c.path), c.name) << c.path;
    EXPECT_EQ(directory_part(c.path), c.directory) << c.path;
    EXPECT_EQ(extension_part(c.path), c.extension) << c.path;
  }
  // Only ASCII letters change case; a double-byte character whose second byte is a
  // lower-case letter in ASCII stays as it is.
  EXPECT_EQ(file_name_part("/x/" + "ヂ"_sj + "a.mac"), "ヂ"_sj + "A.MAC");
}

// The path must end in a dot and exactly two digits, with a name before the dot; ".95" alone
// fails.
TEST(FileNames, NumberExtension) {
  struct Case {
    const char* path;
    bool result;
  } cases[] = {
      {"/data/ZUMOKA.95", true}, {"ZUMOKA.00", true},    {"a.95", true},         {"dir.1/ZUMOKA.95", true},
      {"ZUMOKA.9", false},       {"ZUMOKA.950", false},  {"ZUMOKA.0A", false},   {".95", false},
      {"ZUMOKA", false},         {"ZUMOKA.95.X", false}, {"ZUMOKA.95/X", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(has_number_extension(c.path), c.result) << c.path;
}

TEST(FileNames, NameForMessageKeepsTheTailAndWholeCharacters) {
  struct Case {
    std::string name;
    int width;
    std::string shown;
  } cases[] = {
      {"/books/ZUMOKA.95", 16, "/books/ZUMOKA.95"},
      {"/books/ZUMOKA.95", 15, "...ks/ZUMOKA.95"},
      {"/very/long/folder/ZUMOKA.95", 12, "...ZUMOKA.95"},
      // Cutting at byte 5 would leave the second byte of 本 in front: the cut moves past it.
      {"ab" + "日本"_sj + "/X.95", 9, ".../X.95"},
      {"ab" + "日本"_sj + "/X.95", 10, "..." + "本"_sj + "/X.95"},
      {"/x/ZUMOKA.95", 2, ".."},
  };
  // The width includes the three dots. "/books/ZUMOKA.95" has 16 bytes, so at width 15 the last 12
  // follow the dots. When the cut moves past half a character the result is shorter than the
  // width: ".../X.95" has 8 bytes for a width of 9.
  for (const Case& c : cases) EXPECT_EQ(name_for_message(c.name, c.width), c.shown) << c.name << " " << c.width;
}

TEST_F(FileHelpers, FullPathCompletesWithTheCurrentDirectoryAndKeepsCase) {
  EXPECT_EQ(full_path("x.dat"), book.path() + "/x.dat");
  EXPECT_EQ(full_path("sub/X.Dat"), book.path() + "/sub/X.Dat");
  EXPECT_EQ(full_path("/other/Zumoka.95"), "/other/Zumoka.95");
  EXPECT_EQ(full_path(""), "");
  ASSERT_TRUE(change_directory("/"));
  // The root already ends in a slash, so no second one may be put in.
  EXPECT_EQ(full_path("x.dat"), "/x.dat");
  // Goes back to the book folder, which the fixture had made the current directory.
  ASSERT_TRUE(change_directory(book.path()));
}

TEST_F(FileHelpers, BookRelativePathIsThePathFromTheCurrentDirectory) {
  // Undoes full_path for a file below the current directory; any other text comes back unchanged,
  // the folder's own path included.
  EXPECT_EQ(book_relative_path(book.path() + "/ZUMOKA.95"), "ZUMOKA.95");
  EXPECT_EQ(book_relative_path(book.path() + "/sub/X.KAM"), "sub/X.KAM");
  EXPECT_EQ(book_relative_path(book.path() + "x/ZUMOKA.95"), book.path() + "x/ZUMOKA.95");  // a sibling folder
  EXPECT_EQ(book_relative_path(book.path()), book.path());
  EXPECT_EQ(book_relative_path("/other/ZUMOKA.95"), "/other/ZUMOKA.95");
  EXPECT_EQ(book_relative_path("ZUMOKA.95"), "ZUMOKA.95");
  ASSERT_TRUE(change_directory("/"));
  // In the root the slash is itself the whole directory, so the prefix to remove is one character
  // long.
  EXPECT_EQ(book_relative_path("/x.dat"), "x.dat");
  ASSERT_TRUE(change_directory(book.path()));
}

TEST_F(FileHelpers, FileHasTextAt) {
  // Positions count from 1: the ten digits fill 1 to 10, NENDO starts at 11, and 16 is the first
  // position past the end.
  book.write("DATA", "0123456789NENDO");
  book.write("EMPTY", "");
  struct Case {
    const char* file;
    std::int64_t position;
    const char* text;
    bool result;
  } cases[] = {
      {"DATA", 11, "NENDO", true},  {"DATA", 1, "0123", true},
      {"DATA", 10, "NENDO", false}, {"DATA", 12, "NENDO", false},
      {"DATA", 0, "0", false},      {"DATA", -5, "0", false},
      {"DATA", 16, "X", false},     {"DATA", 0x7fffffff, "X", false},
      {"EMPTY", 1, "X", false},     {"MISSING", 1, "X", false},
      {".", 1, "X", false},
  };
  // Positions below 1 or past the end, a missing file and a directory all answer false.
  for (const Case& c : cases)
    EXPECT_EQ(file_has_text_at(c.file, c.position, c.text), c.result) << c.file << " @" << c.position;
}

TEST_F(FileHelpers, ReadSettingFindsKeysFromThePositionWithOneRewind) {
  book.write("ZUMOKA.CFG",
             "; comment line\r\n"
             "YAGOU = Tanaka  \r\n"
             "BAK=ON\r\n"
             "YAGOU = second\r\n"
             "EMPTY =   \r\n"
             "  BIKOU  = a = b \n"
             "no equals sign\r\n");
  // The channel holds the lines and the index of the next one to look at. Each read_setting moves
  // that index, so the order of the calls below matters.
  TextChannel channel = open_text_channel("ZUMOKA.CFG");
  ASSERT_TRUE(channel.open);
  EXPECT_EQ(read_setting("YAGOU", "x", channel), "Tanaka");
  // YAGOU stands at index 1, and the position is left just behind it.
  EXPECT_EQ(channel.position, 2u);
  EXPECT_EQ(read_setting("BAK", "OFF", channel), "ON");
  // The same key again: the first one after the current position.
  EXPECT_EQ(read_setting("YAGOU", "x", channel), "second");
  // Out of order: reaches the end, goes back to the start once and finds it.
  EXPECT_EQ(read_setting("BAK", "OFF", channel), "ON");
  // BAK is at index 2, so after the rewind the position is 3 again, ahead of the second YAGOU.
  EXPECT_EQ(channel.position, 3u);
  // A key whose value is all blanks gives the default, as if it were missing.
  EXPECT_EQ(read_setting("EMPTY", "dflt", channel), "dflt");
  // The line is split at its first equals sign and both sides are trimmed, so later equals signs
  // belong to the value. A bare LF ends a line as well.
  EXPECT_EQ(read_setting("BIKOU", ":", channel), "a = b");
  EXPECT_EQ(read_setting("bak", "OFF", channel), "OFF");  // keys match with their case
  EXPECT_EQ(read_setting("MISSING", "dflt", channel), "dflt");
  // A failed search ends behind the last line. The next read finds nothing there, rewinds and so
  // meets the first YAGOU, not the second.
  EXPECT_EQ(channel.position, channel.lines.size());
  EXPECT_EQ(read_setting("YAGOU", "x", channel), "Tanaka");

  TextChannel missing = open_text_channel("NONE.CFG");
  EXPECT_FALSE(missing.open);
  // A channel that did not open still answers, with the default.
  EXPECT_EQ(read_setting("YAGOU", "x", missing), "x");
}

TEST_F(FileHelpers, LoadLinesFillsAndKeepsOnlyLinesOfTheRequiredLength) {
  const std::string line43(43, 'K');
  // 1 + 34 + 8 characters make the required 43; the assertion guards the count against later
  // edits.
  const std::string other43 = "1" + std::string(34, 'N') + "   12000";
  ASSERT_EQ(other43.size(), 43u);
  // Six lines: 43, 42, 44, 43, 0 and 43 characters, the last without a line end.
  book.write("ZUMOKA.KOU", line43 + "\r\n" + std::string(42, 'S') + "\r\n" + std::string(44, 'L') + "\n" +
                               other43 + "\r\n\r\n" + line43);
  std::vector<std::string> list(6, "old");
  // Filling starts at element 1 and element 0 keeps its old text. Lines of another length leave no
  // gap, and the elements left over get the fill.
  EXPECT_EQ(load_lines(list, "ZUMOKA.KOU", "-", 43), 3);
  EXPECT_EQ(list, (std::vector<std::string>{"old", line43, other43, line43, "-", "-"}));

  // The list's upper bound ends the reading; length 0 keeps every line, empty ones too.
  std::vector<std::string> small(3);
  EXPECT_EQ(load_lines(small, "ZUMOKA.KOU", "", 0), 2);
  EXPECT_EQ(small[2], std::string(42, 'S'));
  std::vector<std::string> all(10);
  // The empty fifth line and the unterminated last one both count.
  EXPECT_EQ(load_lines(all, "ZUMOKA.KOU", "", 0), 6);
  EXPECT_EQ(all[5], "");

  // From another lower bound.
  std::vector<std::string> shifted(4, "old");
  // With a lower bound of 2, elements 0 and 1 stay untouched, and two places remain for the three
  // fitting lines.
  EXPECT_EQ(load_lines(shifted, "ZUMOKA.KOU", "-", 43, 2), 2);
  EXPECT_EQ(shifted, (std::vector<std::string>{"old", "old", line43, other43}));

  // A missing file leaves the fill in every element.
  std::vector<std::string> none(3, "old");
  EXPECT_EQ(load_lines(none, "MISSING", "-", 43), 0);
  EXPECT_EQ(none, (std::vector<std::string>{"old", "-", "-"}));
  // A list without any element has no room even for index 1, so nothing is read.
  std::vector<std::string> empty;
  EXPECT_EQ(load_lines(empty, "ZUMOKA.KOU", "-", 0), 0);
}

TEST_F(FileHelpers, SaveLinesWritesUpToTheLastIndexOrNothing) {
  book.write("ZUMOKA.HIK", "kept\r\n");
  const std::vector<std::string> list = {"unused", "one", "two", "three"};
  // A last index of 0 leaves the existing file alone instead of emptying it.
  save_lines(list, "ZUMOKA.HIK", 0);
  EXPECT_EQ(book.read("ZUMOKA.HIK"), "kept\r\n");
  save_lines(list, "ZUMOKA.HIK", 2);
  EXPECT_EQ(book.read("ZUMOKA.HIK"), "one\r\ntwo\r\n");
  save_lines(list, "ZUMOKA.HIK", 99);  // no further than the list goes
  EXPECT_EQ(book.read("ZUMOKA.HIK"), "one\r\ntwo\r\nthree\r\n");
  // The fourth argument is the first index to write, 1 when left out.
  save_lines(list, "NEW.HIK", 3, 2);
  EXPECT_EQ(book.read("NEW.HIK"), "two\r\nthree\r\n");

  // Element 0 is given the same text as in the saved list because load_lines does not touch it;
  // only then can the whole lists be equal.
  std::vector<std::string> back(4, "unused");
  EXPECT_EQ(load_lines(back, "ZUMOKA.HIK", "", 0), 3);
  EXPECT_EQ(back, list);
}

TEST_F(FileHelpers, CopyFileOnlyFromAnExistingSource) {
  std::string bytes;
  // As 31 is odd, the product runs through all 256 byte values, among them zero, CR and LF, so a
  // copy that treated the bytes as text would show.
  for (int i = 0; i < 50000; ++i) bytes.push_back(static_cast<char>(i * 31));
  book.write("SOURCE", bytes);
  book.write("TARGET", "old target");
  copy_file("SOURCE", "TARGET");
  EXPECT_EQ(book.read("TARGET"), bytes);

  book.write("EMPTY", "");
  // An empty source still exists, so the target becomes empty; a missing source leaves the target
  // as it was.
  copy_file("EMPTY", "TARGET");
  EXPECT_TRUE(book.exists("TARGET"));
  EXPECT_EQ(book.read("TARGET"), "");

  book.write("TARGET", "stays");
  copy_file("MISSING", "TARGET");
  EXPECT_EQ(book.read("TARGET"), "stays");
  // A target that cannot be written leaves no trace and no crash.
  copy_file("SOURCE", "SOURCE/inside");
  EXPECT_EQ(book.read("SOURCE"), bytes);
}

TEST_F(FileHelpers, FileExistsAndDeleteIfPresent) {
  book.write("ab.mac", "x");
  // This directory and the hidden file below both end in .MAC, to show that neither is taken for a
  // match of the pattern.
  ASSERT_TRUE(make_directory("DIR.MAC"));
  book.write(".hidden.MAC", "x");
  EXPECT_EQ(file_exists("ab.mac"), 1);
  EXPECT_EQ(file_exists("AB.MAC"), 0);   // a name opens as it stands
  EXPECT_EQ(file_exists("*.MAC"), 1);    // a pattern matches without regard to case
  EXPECT_EQ(file_exists("DIR.MAC"), 0);  // directories are not files
  EXPECT_EQ(file_exists("*.DAT"), 0);
  EXPECT_EQ(file_exists(""), 0);
  // Only files are deleted; a directory of that name stays.
  delete_if_present("DIR.MAC");
  EXPECT_TRUE(path_exists("DIR.MAC"));
  delete_if_present("ab.mac");
  EXPECT_FALSE(book.exists("ab.mac"));
  EXPECT_EQ(file_exists("*.MAC"), 0);  // the hidden one does not count
  delete_if_present("ab.mac");       // nothing there: nothing happens
}

TEST_F(FileHelpers, ListDirectoryInTwelveColumnsWithFullNames) {
  for (const char* name : {"XY.MAC", "AB.MAC", "LONGNAME123.MAC", "LONGNAME456.MAC", "readme", "A.B.C"})
    book.write(name, "");
  // The disk name is written in UTF-8, while the lists hold CP932; there the two characters take
  // four of the eight name columns.
  book.write(cp932_to_utf8("帳簿"_sj) + ".MAC", "");
  ASSERT_TRUE(make_directory("SUB.MAC"));

  std::vector<std::string> list(201), full;
  // Five files match; the directory SUB.MAC is left out. The name is cut or padded to eight
  // columns, then come the dot and three columns of extension.
  ASSERT_EQ(list_directory("*.MAC", list, &full), 5);
  EXPECT_EQ(list[1], "AB      .MAC");
  EXPECT_EQ(list[2], "LONGNAME.MAC");
  EXPECT_EQ(list[3], "LONGNAME.MAC");
  EXPECT_EQ(list[4], "XY      .MAC");
  EXPECT_EQ(list[5], "帳簿"_sj + "    .MAC");
  // Element 0 is unused here too, so full[i] belongs to list[i]. Without it the two LONGNAME
  // entries could not be told apart.
  ASSERT_EQ(full.size(), 6u);
  EXPECT_EQ(full[1], "AB.MAC");
  EXPECT_EQ(full[2], "LONGNAME123.MAC");
  EXPECT_EQ(full[3], "LONGNAME456.MAC");
  EXPECT_EQ(full[5], "帳簿"_sj + ".MAC");
  EXPECT_EQ(file_exists(full[5]), 1);  // the full name opens the file

  std::vector<std::string> every(201);
  // The pattern *.* also takes readme, which has no dot: five .MAC files, readme and A.B.C make
  // seven.
  ASSERT_EQ(list_directory("*.*", every), 7);
  // The name is split at its first dot, so the extension column holds "B.C".
  EXPECT_EQ(every[1], "A       .B.C");
  EXPECT_EQ(every[6], "readme  .   ");  // shown as the name stands
}

TEST_F(FileHelpers, ListDirectoryStopsAtTheListsUpperBound) {
  for (const char* name : {"A.MAC", "B.MAC", "C.MAC", "D.MAC"}) book.write(name, "");
  // Entries start at index 1, so a list of three elements takes two names and a list of one takes
  // none.
  std::vector<std::string> list(3, "old");
  EXPECT_EQ(list_directory("*.MAC", list), 2);
  EXPECT_EQ(list[0], "old");
  std::vector<std::string> none(1);
  EXPECT_EQ(list_directory("*.MAC", none), 0);
  // Without a match the elements keep their texts, unlike load_lines, which fills them for a
  // missing file.
  std::vector<std::string> empty(5, "untouched");
  EXPECT_EQ(list_directory("*.XYZ", empty), 0);
  EXPECT_EQ(empty[1], "untouched");
}

}  // namespace
}  // namespace zumoka
