// ZUMOKA.CFG read and rewritten: a table of file lines, the values they give and the lines the
// rewrite makes; the ledger file name and its year; damaged files; the rewrite on disk through
// ZUMOKA.CFB; a book without a configuration; and the shipped configuration.
#include "settings/configuration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "book/book_configuration.h"
#include "book/data_files.h"
#include "settings/settings.h"
#include "support/headless.h"
#include "support/temp_book.h"
#include "ui/message_box.h"
#include "ui/platform/clock.h"
#include "ui/platform/console.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using namespace std::string_literals;
using testing::sj;
using testing::utf8;

// Returns a reference into the table of setting_keys(), not a copy, because number_of further down
// works out a key's position from its address. A misspelt name throws, so a test cannot go on with
// the wrong key.
const SettingKey& key_named(std::string_view name) {
  for (const SettingKey& key : setting_keys())
    if (key.key == name) return key;
  throw std::invalid_argument("no such configuration key");
}

// Reads the global settings as they stand at the call. The text is CP932, so cases written in
// UTF-8 pass it through utf8() before comparing.
std::string value_of(std::string_view name) { return setting_value_text(key_named(name), settings); }

// The test source is UTF-8 while the configuration holds CP932, so Japanese lines are converted
// before they are read.
std::vector<std::string> in_cp932(const std::vector<std::string>& utf8_lines) {
  std::vector<std::string> lines;
  for (const std::string& line : utf8_lines) lines.push_back(sj(line));
  return lines;
}

// Hands the lines over in an open channel, so the reading rules are tested without a file on disk.
// The lines carry no line ends, and settings not named in them keep what they held before, which
// is why the tests reset between cases.
void read_lines(const std::vector<std::string>& cp932_lines) {
  TextChannel channel;
  channel.lines = cp932_lines;
  channel.open = true;
  read_configuration_from(channel);
}

class ConfigurationTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The default ledger name takes its ending from the year of the clock, so with 2026 it is
    // ZUMOKA.26 on any day the tests run.
    set_test_clock(DateTime{2026, 4, 1, 9, 0, 0});
  }
  void TearDown() override {
    // The clock is shared by the whole program; left fixed, it would reach tests that come later.
    set_test_clock(std::nullopt);
    HeadlessTest::TearDown();
  }
  // The folder the tests work in: bare names such as ZUMOKA.CFG, passed to the program's own
  // functions, are files in it. As a member it is there before SetUp and outlives TearDown.
  testing::TempBook book;
};

// One case runs through its fields in order: the lines are read, the values compared, the change
// applied to the settings, and the same lines rewritten and compared. The change takes no
// arguments and captures nothing, so it can work on the global settings alone.
struct FileCase {
  const char* name;
  std::vector<std::string> lines;                                 // the file, UTF-8
  std::vector<std::pair<std::string, std::string>> values;        // key -> value read
  void (*change)();                                               // the run's changes, or null
  std::vector<std::string> rewritten;                             // the file at exit, UTF-8
};

const FileCase file_cases[] = {
    {"a key alone; a missing key is never added",
     {"KPAGE = TOP"}, {{"KPAGE", "TOP"}, {"FEP", "ON"}},
     [] { settings.ippan_hokan = 50000; }, {"KPAGE = TOP"}},
    {"a second occurrence after the last key found wins",
     {"KPAGE = TOP", "FEP = OFF", "KPAGE = BOTTOM"}, {{"KPAGE", "BOTTOM"}, {"FEP", "OFF"}},
     nullptr, {"KPAGE = BOTTOM", "FEP = OFF", "KPAGE = BOTTOM"}},
    {"an empty occurrence after the last key found gives the first from the start",
     {"KPAGE = TOP", "FEP = OFF", "KPAGE ="}, {{"KPAGE", "TOP"}},
     nullptr, {"KPAGE = TOP", "FEP = OFF", "KPAGE = TOP"}},
    {"an empty first occurrence from the start gives the default",
     {"FEP = OFF", "KPAGE =", "KPAGE = TOP"}, {{"KPAGE", "BOTTOM"}},
     nullptr, {"FEP = OFF", "KPAGE = BOTTOM", "KPAGE = BOTTOM"}},
    {"a lower-case key is not read but is rewritten in upper case",
     {"fep = OFF"}, {{"FEP", "ON"}}, nullptr, {"FEP = ON"}},
    {"a key without = is not read but gets its value at exit",
     {"fep"}, {{"FEP", "ON"}}, nullptr, {"FEP = ON"}},
    {"a Japanese value", {"YAGOU=山田工務店"}, {{"YAGOU", "山田工務店"}}, nullptr, {"YAGOU = 山田工務店"}},
    {"a value holding =", {"BIKOU  =  a=b "}, {{"BIKOU", "a=b"}}, nullptr, {"BIKOU = a=b"}},
    {"comments, blank lines, unknown, month and macro keys keep their text; blanks go",
     {"; KPAGE = TOP", "' note  ", "", "MONTH_02END = 0229", "   KPAGE = TOP  ", "  UNKNOWN = x ",
      "MACRO_F01 = a.mac", "  ; indented"},
     {{"KPAGE", "TOP"}, {"MONTH_02END", "0229"}, {"MACRO_F01", "a.mac"}},
     [] { settings.macro[0] = "b.mac"; settings.month_end[1] = "0228"; },
     {"; KPAGE = TOP", "' note", "", "MONTH_02END = 0229", "KPAGE = TOP", "UNKNOWN = x",
      "MACRO_F01 = a.mac", "; indented"}},
    {"directory keys: emptied, changed, and indexes outside 01-04 kept",
     {"SUIDIR02 = B:\\OLD", "SUIDIR05 = C:\\X", "kamdirx = y", "tekdir01", "KAMDIR"},
     {{"SUIDIR02", "B:\\OLD"}},
     [] { settings.suidir[1] = ""; settings.tekdir[0] = "/data"; },
     {"SUIDIR02 =", "SUIDIR05 = C:\\X", "kamdirx = y", "TEKDIR01 = /data", "KAMDIR"}},
    {"an emptied text keeps its old line",
     {"YAGOU = 山田", "INOUT = OUT"}, {{"YAGOU", "山田"}, {"INOUT", "OUT"}},
     [] { settings.yagou = ""; settings.inout = "IN"; }, {"YAGOU = 山田", "INOUT = IN"}},
    {"numbers: rounded, colours kept to 0-7, long numbers written whole",
     {"IRO_TITLE = 12", "IRO_SELECT = 4.6", "IRO_JYOUKEN = 3x", "HAIGUUSYA = 12345678",
      "IPPAN_HOKAN = -12.5", "KOJIN_HOKAN = abc"},
     {{"IRO_TITLE", "7"}, {"IRO_SELECT", "5"}, {"IRO_JYOUKEN", "3"}, {"HAIGUUSYA", "12345678"},
      {"IPPAN_HOKAN", "-13"}, {"KOJIN_HOKAN", "0"}},
     nullptr,
     {"IRO_TITLE = 7", "IRO_SELECT = 5", "IRO_JYOUKEN = 3", "HAIGUUSYA = 12345678",
      "IPPAN_HOKAN = -13", "KOJIN_HOKAN = 0"}},
    {"numbers out of range are brought to the limits",
     {"HAIGUUSYA = 99999999999999999999999999", "IPPAN_HOKAN = -3000000000", "IRO_TITLE = -99999999999999999999"},
     {{"HAIGUUSYA", std::to_string(INT32_MAX)}, {"IPPAN_HOKAN", std::to_string(INT32_MIN)}, {"IRO_TITLE", "0"}},
     nullptr,
     {"HAIGUUSYA = " + std::to_string(INT32_MAX), "IPPAN_HOKAN = " + std::to_string(INT32_MIN), "IRO_TITLE = 0"}},
    {"a book from before the tax law and the statement form keeps its file while nothing is chosen",
     {"KPAGE = TOP"}, {{"ZEIHOU", ""}, {"KESSAN", "WHITE"}}, nullptr, {"KPAGE = TOP"}},
    {"a law and a form chosen in such a book are added at the end",
     {"KPAGE = TOP", "; end"}, {},
     [] { settings.zeihou = "R07"; settings.kessan = "BLUE"; },
     {"KPAGE = TOP", "; end", "ZEIHOU = R07", "KESSAN = BLUE"}},
    {"a book that has the lines gets them in place, once",
     {"KESSAN = WHITE", "zeihou = H07"}, {{"KESSAN", "WHITE"}},
     [] { settings.zeihou = "R07"; settings.kessan = "BLUE"; }, {"KESSAN = BLUE", "ZEIHOU = R07"}},
};

TEST_F(ConfigurationTest, FileLinesGiveValuesAndRewrittenLines) {
  for (const FileCase& c : file_cases) {
    SCOPED_TRACE(c.name);
    // The settings are global, so without the reset a value read or changed by one case would show
    // up as a default in the next.
    testing::reset_headless();
    const std::vector<std::string> lines = in_cp932(c.lines);
    read_lines(lines);
    // Compared before the change is applied, so these are the values as read from the file.
    for (const auto& [key, value] : c.values) EXPECT_EQ(utf8(value_of(key)), value) << key;
    if (c.change) c.change();
    std::vector<std::string> rewritten;
    // The rewrite takes the lines as they were read together with the current settings; a line it
    // does not replace comes through with the blanks at its ends removed.
    for (const std::string& line : rewrite_configuration_lines(lines)) rewritten.push_back(utf8(line));
    EXPECT_EQ(rewritten, c.rewritten);
  }
}

TEST_F(ConfigurationTest, OneKeyLeavesEveryOtherDefault) {
  read_lines({"KPAGE = TOP"});
  const Settings defaults;
  for (const SettingKey& key : setting_keys()) {
    // KPAGE is the key that was given, and DATAFILE has no fixed default, since it follows the
    // year of the clock.
    if (key.key == "KPAGE" || key.key == "DATAFILE") continue;
    // Reading completes a file name with the folder, even a default one, while a fresh Settings
    // still holds the bare name. The expected value has to be completed the same way.
    const std::string expected =
        key.completed_path ? full_path(setting_value_text(key, defaults)) : setting_value_text(key, defaults);
    EXPECT_EQ(value_of(key.key), expected) << key.key;
  }
  EXPECT_EQ(settings.kpage, "TOP");
}

// Every key with a value of its own, so that a key read into the wrong member shows.
std::vector<std::string> distinct_file() {
  std::vector<std::string> lines;
  int n = 0;
  for (const SettingKey& key : setting_keys()) {
    ++n;
    // The value is built from the key's position n. Colours must stay within 0 to 7, so they take
    // n % 8 and two of them may be equal; long numbers take 1000 * n and texts "V" and n. DATAFILE
    // needs a name ending in two digits for the ledger year, and its absolute path needs no
    // completing.
    std::string value = key.kind == SettingKind::colour        ? std::to_string(n % 8)
                        : key.kind == SettingKind::long_number ? std::to_string(1000 * n)
                        : key.key == "DATAFILE"                ? std::string("/books/ZUMOKA.77")
                                                               : "V" + std::to_string(n);
    lines.push_back(key.key + " = " + value);
  }
  return lines;
}

TEST_F(ConfigurationTest, KeysInReverseOrderGiveTheSameSettings) {
  std::vector<std::string> lines = distinct_file();
  read_lines(lines);
  std::vector<std::string> forward;
  // Kept as text from the first reading, so that the reversed file is compared with what was
  // really read, completed paths included.
  for (const SettingKey& key : setting_keys()) forward.push_back(value_of(key.key));

  testing::reset_headless();
  // Each key stands once in the file, so the place of its line must not matter: a search that
  // misses below the last key found goes on from the top.
  std::reverse(lines.begin(), lines.end());
  read_lines(lines);
  int n = 0;
  for (const SettingKey& key : setting_keys()) EXPECT_EQ(value_of(key.key), forward[n++]) << key.key;
  // Each key lands in its own member.
  auto number_of = [](std::string_view name) { return 1 + static_cast<int>(&key_named(name) - &setting_keys()[0]); };
  // Equal results in both directions would not show two keys swapped in the table, so some members
  // are checked directly. number_of counts from 1, as distinct_file does, and gets the position
  // from the key's address, which needs the keys to lie side by side in memory.
  EXPECT_EQ(settings.yagou, "V1");
  EXPECT_EQ(settings.nijyuu, "V" + std::to_string(number_of("2JYUU")));
  EXPECT_EQ(settings.month_end[11], "V" + std::to_string(number_of("MONTH_12END")));
  EXPECT_EQ(settings.tekdir[3], "V" + std::to_string(number_of("TEKDIR04")));
  // Long numbers were written as 1000 times the position and colours as the remainder by 8, so the
  // same sums are repeated here.
  EXPECT_EQ(settings.haiguusya, 1000 * number_of("HAIGUUSYA"));
  EXPECT_EQ(settings.iro_jyouken, number_of("IRO_JYOUKEN") % 8);
}

TEST_F(ConfigurationTest, LedgerFileAndYear) {
  const std::string here = current_directory();
  // The year comes from the two digits at the end of the name: 50 to 99 belong to the 1900s and 00
  // to 49 to the 2000s, so .50 gives 1950 and .49 gives 2049. A missing or empty DATAFILE takes
  // the year of the clock. A bare name is completed with the current folder.
  struct Case {
    const char* command_line;  // DATAFILE set before reading ("" when not)
    std::vector<std::string> lines;
    std::string datafile;
    std::string year;
  } cases[] = {
      {"", {"DATAFILE = /books/ZUMOKA.03"}, "/books/ZUMOKA.03", "2003"},
      {"", {"DATAFILE = ZUMOKA.95"}, here + "/ZUMOKA.95", "1995"},
      {"", {"DATAFILE = ZUMOKA.50"}, here + "/ZUMOKA.50", "1950"},
      {"", {"DATAFILE = ZUMOKA.49"}, here + "/ZUMOKA.49", "2049"},
      {"", {"KPAGE = TOP"}, here + "/ZUMOKA.26", "2026"},
      {"", {"DATAFILE ="}, here + "/ZUMOKA.26", "2026"},
      {"OTHER.01", {"DATAFILE = ZUMOKA.95"}, here + "/OTHER.01", "2001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datafile);
    testing::reset_headless();
    // Set after the reset and before the reading, as a name from the command line would be. It has
    // to win over the DATAFILE line: OTHER.01 stays although the file says ZUMOKA.95.
    settings.datafile = c.command_line;
    read_lines(c.lines);
    EXPECT_EQ(settings.datafile, c.datafile);
    EXPECT_EQ(data_files.ledger_file, c.datafile);
    EXPECT_EQ(data_files.ledger_year, c.year);
  }
  // The last case opened OTHER.01, yet the files beside the ledger keep the name ZUMOKA: their
  // defaults do not follow the ledger's name.
  EXPECT_EQ(data_files.account_file, here + "/ZUMOKA.KAM");
  EXPECT_EQ(data_files.description_file, here + "/ZUMOKA.TEK");
  EXPECT_EQ(settings.koujyofile, here + "/ZUMOKA.KOU");
}

TEST_F(ConfigurationTest, BackupSettingReadAtStartGovernsTheRun) {
  read_lines({"BAK = ON"});
  settings.bak = "OFF";  // changed on the settings screen
  // The value is copied aside while the file is read, so a later change of bak leaves it alone.
  EXPECT_EQ(settings.bak_at_start, "ON");
}

TEST_F(ConfigurationTest, DamagedFileGivesWhatCanBeReadAndDefaults) {
  // Every byte value once, CR, LF and NUL among them, so this part already breaks into several
  // lines.
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  // The s suffix makes a string that knows its length. Without it the text would end at the NUL,
  // and the broken key would never reach the reader.
  bytes += "\r\nKP\0AGE = TOP\r\n"s;
  bytes += std::string(100000, '=') + "\r\n";
  bytes += "YAGOU = " + std::string(100000, '\x88') + "\r\n";  // lead bytes only
  bytes += "FEP = OFF\r\n\x81\r\nIRO_TITLE = 99999999999999999999999999999999999999\r\n";
  bytes += "FEP = ON\r\n";  // repeated: the first one after the last key found wins
  bytes += "KPAGE = TOP";   // no line end
  book.write("ZUMOKA.CFG", bytes);

  // Each damaged line costs at most itself: the keys after it are still found, the huge colour is
  // brought to 7, and the 100,000 lead bytes of YAGOU are kept whole.
  read_configuration();
  EXPECT_EQ(settings.kpage, "TOP");
  EXPECT_EQ(settings.fep, "OFF");
  EXPECT_EQ(settings.iro_title, 7);
  EXPECT_EQ(settings.yagou.size(), 100000u);
  EXPECT_EQ(settings.alarm, "ON");
  // A blank bottom row shows that damage is passed over without a message.
  EXPECT_EQ(screen_row_text(25), std::string(80, ' '));

  write_configuration();
  std::optional<std::vector<std::string>> written = read_text_lines("ZUMOKA.CFG");
  ASSERT_TRUE(written);
  // The last line had no line end in the file and must neither be lost nor be joined to another.
  EXPECT_EQ(written->back(), "KPAGE = TOP");
  EXPECT_NE(std::find(written->begin(), written->end(), std::string(100000, '=')), written->end());
  testing::reset_headless();
  // Reading the rewritten file again after a reset shows that the rewrite did not change what the
  // damaged file means.
  read_configuration();
  EXPECT_EQ(settings.kpage, "TOP");
  EXPECT_EQ(settings.fep, "OFF");
}

TEST_F(ConfigurationTest, RewriteReplacesTheFileThroughCfb) {
  book.write("ZUMOKA.CFG", "  KPAGE = TOP \r\n; note\r\nfep\n");
  read_configuration();
  settings.kpage = "BOTTOM";
  write_configuration();
  // Blanks around the line go, the comment stays, the bare lower-case key gets its value, and the
  // line that ended in LF alone now ends in CR LF.
  EXPECT_EQ(book.read("ZUMOKA.CFG"), "KPAGE = BOTTOM\r\n; note\r\nFEP = ON\r\n");
  // The new text is written under this name first and then takes the place of the CFG file, so
  // nothing may remain under it.
  EXPECT_FALSE(book.exists("ZUMOKA.CFB"));
}

// A value holding CR, LF or NUL (a file name from outside) never reaches the file, where it
// would stand as lines of its own: its line stays as it was read, in the fresh file too.
TEST_F(ConfigurationTest, NoValueHoldingALineEndOrNulIsWritten) {
  struct Case {
    const char* what;
    void (*change)();
  };
  // Each value would, if written as it is, put a PRINTQUEUE line or its text into the file. The
  // four cases cover a completed path, a plain text, a directory and a value with a NUL, whose
  // length is given so that the string does not end there.
  const std::vector<Case> cases = {
      {"a ledger name with CR LF", [] { settings.datafile = "A\r\nPRINTQUEUE = pwned\r\nB.25"; }},
      {"a trade name with LF", [] { settings.yagou = "X\nPRINTQUEUE = pwned"; }},
      {"a directory with CR", [] { settings.suidir[0] = "/old\rPRINTQUEUE = pwned"; }},
      {"a queue with NUL", [] { settings.printqueue = std::string("q\0PRINTQUEUE = pwned", 21); }},
  };
  // Holds a line for each of the four keys, so every case has an old line that must survive its
  // change.
  const std::string old_file = "DATAFILE = ZUMOKA.25\r\nYAGOU = 山田\r\nSUIDIR01 = /books\r\nPRINTQUEUE = office\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool file_there : {true, false}) {
      testing::reset_headless();
      // Clears away the file of the previous round, so that the second round of each case really
      // starts without one.
      std::remove("ZUMOKA.CFG");
      if (file_there) book.write("ZUMOKA.CFG", sj(old_file));
      read_configuration();
      c.change();
      write_configuration();
      const std::string written = book.read("ZUMOKA.CFG");
      // With a file there, the whole text must be unchanged. Without one a fresh file is made, so
      // there is no old text to compare and the search below has to do.
      if (file_there) {
        EXPECT_EQ(written, sj(old_file));
      }
      EXPECT_EQ(written.find("pwned"), std::string::npos) << written;
    }
  }
}

TEST_F(ConfigurationTest, FailedRewriteLeavesTheFileAndSaysSo) {
  const std::string old_file = "KPAGE = TOP\r\n";
  book.write("ZUMOKA.CFG", old_file);
  ASSERT_TRUE(make_directory("ZUMOKA.CFB"));  // a directory in the way: the new file cannot land
  // A file inside keeps the directory from being removed as an empty one, so it stays in the way
  // for both attempts.
  book.write("ZUMOKA.CFB/KEEP", "x");
  read_configuration();
  settings.kpage = "BOTTOM";
  // No key is waiting, so the message box runs out of input and throws, leaving its text on the
  // bottom row for the next check.
  EXPECT_THROW(write_configuration(), ScriptExhausted);  // the box waits for RET
  EXPECT_NE(utf8(screen_row_text(25)).find("「ZUMOKA.CFG」に書き込めません."), std::string::npos);
  EXPECT_EQ(book.read("ZUMOKA.CFG"), old_file);

  // With the RET given the call returns normally: a failed write is reported and the program can
  // go on, with the old file still in place.
  testing::type_keys("{RET}");
  write_configuration();
  EXPECT_EQ(book.read("ZUMOKA.CFG"), old_file);
}

TEST_F(ConfigurationTest, BookWithoutConfigurationStartsWithDefaultsAndKeepsItsSettings) {
  read_configuration();
  const Settings defaults;
  EXPECT_EQ(settings.kpage, defaults.kpage);
  // Even without a file the reading completes the names, so the ledger is a full path with the
  // year of the fixed clock.
  EXPECT_EQ(settings.datafile, current_directory() + "/ZUMOKA.26");

  // One value of each sort: Japanese text, a plain text, a directory from the middle of its group,
  // a negative number and a colour.
  settings.yagou = sj("山田工務店");
  settings.kpage = "TOP";
  settings.suidir[2] = "/old";
  settings.haiguusya = -5;
  settings.iro_select = 3;
  write_configuration();
  ASSERT_TRUE(book.exists("ZUMOKA.CFG"));
  std::vector<std::string> before;
  // All keys are noted, not only the changed ones, so the new file must also bring back the
  // defaults and the completed paths.
  for (const SettingKey& key : setting_keys()) before.push_back(value_of(key.key));

  testing::reset_headless();
  read_configuration();
  int n = 0;
  for (const SettingKey& key : setting_keys()) EXPECT_EQ(value_of(key.key), before[n++]) << key.key;
}

// The data files are kept by their path from the book folder: a copy of the folder opens its
// own files. A file outside the folder keeps its absolute path; an absolute path into the
// folder, as older files hold it, still reads as before.
TEST_F(ConfigurationTest, ACopiedBookFolderReadsAndWritesItsOwnFiles) {
  // Four sorts of path: bare or below the folder, absolute into the folder, absolute elsewhere,
  // and leading out of it through "..".
  book.write("ZUMOKA.CFG", "DATAFILE = ZUMOKA.95\r\nKAMOKUFILE = sub/MY.KAM\r\nTEKIYOUFILE = " + book.path() +
                               "/ZUMOKA.TEK\r\nKOUJYOFILE = /elsewhere/ZUMOKA.KOU\r\n"
                               "HIKIFILE = ../shared/ZUMOKA.HIK\r\n");
  // Reads the configuration itself and takes the folder as a parameter, so the same checks serve
  // the first folder and the copy. The "../shared" path is put behind the folder as it stands,
  // without being shortened.
  const auto expect_files_of = [](const std::string& folder) {
    read_configuration();
    EXPECT_EQ(data_files.ledger_file, folder + "/ZUMOKA.95");
    EXPECT_EQ(data_files.account_file, folder + "/sub/MY.KAM");
    EXPECT_EQ(data_files.description_file, folder + "/ZUMOKA.TEK");
    EXPECT_EQ(settings.koujyofile, "/elsewhere/ZUMOKA.KOU");
    EXPECT_EQ(settings.hikifile, folder + "/../shared/ZUMOKA.HIK");
  };
  expect_files_of(book.path());
  write_configuration();
  const std::string written = book.read("ZUMOKA.CFG");
  // The absolute path into the folder has become the bare ZUMOKA.TEK. Kept absolute, it would make
  // the copied book open the description file of the first one.
  EXPECT_EQ(split_text_lines(written),
            (std::vector<std::string>{"DATAFILE = ZUMOKA.95", "KAMOKUFILE = sub/MY.KAM", "TEKIYOUFILE = ZUMOKA.TEK",
                                      "KOUJYOFILE = /elsewhere/ZUMOKA.KOU", "HIKIFILE = ../shared/ZUMOKA.HIK"}));

  testing::TempBook copy;  // the folder copied elsewhere, and started there
  copy.write("ZUMOKA.CFG", written);
  // The paths completed for the first folder are still in the global settings; the reset clears
  // them, so what follows comes from the copied file.
  testing::reset_headless();
  expect_files_of(copy.path());
}

TEST_F(ConfigurationTest, ShippedConfigurationHoldsEveryKeyWithItsDefault) {
  std::optional<std::string> shipped = read_file_bytes(ZUMOKA_SOURCE_DIR "/resources/ZUMOKA.CFG");
  ASSERT_TRUE(shipped);
  book.write("ZUMOKA.CFG", *shipped);
  const std::vector<std::string> lines = split_text_lines(*shipped);
  // Splitting drops the line ends, so CR LF has to be looked for in the raw bytes.
  ASSERT_NE(shipped->find("\r\n"), std::string::npos);

  read_configuration();
  const Settings defaults;
  for (const SettingKey& key : setting_keys()) {
    SCOPED_TRACE(key.key);
    // The blank and the equals sign belong to the search, so a key is not taken as present because
    // a longer name begins with it.
    const bool in_file = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with(key.key + " =");
    });
    EXPECT_TRUE(in_file);
    if (key.key == "DATAFILE") continue;
    // A book without the key keeps the table of 1995; a new book takes today's law.
    if (key.key == "ZEIHOU") {
      EXPECT_EQ(value_of(key.key), "R07");
      continue;
    }
    const std::string expected = setting_value_text(key, defaults);
    // Names of files are compared as full paths, since reading has completed them with the folder
    // while the defaults are bare.
    EXPECT_EQ(value_of(key.key), key.completed_path ? full_path(expected) : expected);
  }
  // DATAFILE was left out of the loop because its line is empty; the name comes from the clock and
  // is checked here.
  EXPECT_EQ(settings.datafile, full_path(default_ledger_file_name()));

  // With nothing changed, the rewrite touches only the empty DATAFILE line, which gets the
  // default ledger by its bare name; the other file names stay bare too.
  const std::vector<std::string> rewritten = rewrite_configuration_lines(lines);
  // This check ends the test if the counts differ, as the loop below uses one index for both
  // lists.
  ASSERT_EQ(rewritten.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("DATAFILE ="))
      EXPECT_EQ(rewritten[i], "DATAFILE = " + default_ledger_file_name()) << i;
    else
      EXPECT_EQ(rewritten[i], lines[i]) << i;
  }
}

// The print and display settings take their values from their texts once, as the file is read;
// a wrong text means its fallback, and every text is written back as it was read.
TEST_F(ConfigurationTest, PrintAndDisplaySettingsMeanTheirTextsAndKeepThem) {
  using P = PrintColumn;
  // The check is a function and not a value, because the settings tested here have different types
  // and some cases ask about two things at once.
  struct Case {
    const char* line;  // "" for a file without the print and display keys
    bool (*holds)();
  };
  // Unknown texts fall back: a printer to PC-PR, a paper to A4 upright, while "on" and "color"
  // become a value of their own, neither ON nor OFF, neither colour nor mono. Column letters that
  // mean nothing are skipped and repeated ones kept. PLIGHT is rounded and held to 0 to 200, so
  // 2.6 gives 3 and -5 gives 0; FLINE goes from 1 to 1,000,001.
  const Case cases[] = {
      {"",
       [] {
         // No line is given here, so these are the defaults: five columns in the order number,
         // date, account, description and amount, no margin and 50 as the page length.
         return settings.motoin.value() == IncomePrincipal::left_out &&
                settings.printer.value() == PrinterLanguage::pcpr && settings.youshi.value() == Paper::a4t &&
                settings.insatu.value() == std::vector{P::number, P::date, P::account, P::description, P::amount} &&
                settings.plight.value() == 0 && settings.fline.value() == 50 &&
                settings.display.value() == DisplayMode::mono;
       }},
      {"MOTOIN = ON", [] { return settings.motoin.value() == IncomePrincipal::taken; }},
      {"MOTOIN = on",
       [] { return settings.motoin.value() == IncomePrincipal::other && !income_rows_take_principal(); }},
      {"PRINTER = ESCP", [] { return settings.printer.value() == PrinterLanguage::escp; }},
      {"PRINTER = PDF", [] { return settings.printer.value() == PrinterLanguage::pdf; }},
      {"PRINTER = LIPS", [] { return settings.printer.value() == PrinterLanguage::pcpr; }},
      {"YOUSHI = R11", [] { return settings.youshi.value() == Paper::r11; }},
      {"YOUSHI = FILE", [] { return settings.youshi.value() == Paper::file; }},
      {"YOUSHI = a4y", [] { return settings.youshi.value() == Paper::a4t; }},
      {"INSATU = MWZ?n",
       [] {
         return settings.insatu.value() == std::vector{P::principal, P::rate, P::balance};
       }},
      {"INSATU = GG",
       [] {
         return settings.insatu.value() == std::vector{P::amount, P::amount};
       }},
      {"INSATU = xyz", [] { return settings.insatu.value().empty(); }},
      {"PLIGHT = 2.6", [] { return settings.plight.value() == 3; }},
      {"PLIGHT = -5", [] { return settings.plight.value() == 0; }},
      {"PLIGHT = 99999999999", [] { return settings.plight.value() == 200; }},
      {"FLINE = 4", [] { return settings.fline.value() == 4; }},
      {"FLINE = abc", [] { return settings.fline.value() == 1; }},
      {"FLINE = 99999999999", [] { return settings.fline.value() == 1'000'001; }},
      {"DISPLAY = COLOR", [] { return display_mode.value() == DisplayMode::colour; }},
      {"DISPLAY = color", [] { return settings.display.value() == DisplayMode::other && display_mode == "color"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    testing::reset_headless();
    // The empty text must become a file without lines. Passed on as it is, it would be a file with
    // one blank line, and the rewrite would be compared with that.
    const std::vector<std::string> lines =
        *c.line == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.line};
    read_lines(lines);
    EXPECT_TRUE(c.holds());
    // The text goes back as it was, not the value taken from it: "PLIGHT = 2.6" stays 2.6 though
    // it counts as 3. The plain number keys differ here, where 4.6 is rewritten as 5.
    EXPECT_EQ(rewrite_configuration_lines(lines), lines);
  }
}

// Leading blanks are skipped and reading stops at the first character that does not belong, so "7
// yen" gives 7 and "1e5" gives 1. Halves are rounded away from zero: 2.5 gives 3 and -2.5 gives
// -3. Text without digits gives 0. Too many digits stop at a fixed bound and do not wrap round,
// still far above the 32-bit limits that the settings are brought to.
TEST(ConfigurationNumber, ReadsTheNumberTheTextBeginsWith) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"42", 42}, {"  7 yen", 7}, {"-3", -3}, {"+8", 8}, {"2.5", 3}, {"2.49", 2}, {"-2.5", -3},
      {".6", 1}, {"1.", 1}, {"", 0}, {"abc", 0}, {"-", 0}, {"1e5", 1},
      {"99999999999999999999999999999", INT64_MAX / 10 - 1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(configuration_number(text), value) << text;
}

}  // namespace
}  // namespace zumoka
