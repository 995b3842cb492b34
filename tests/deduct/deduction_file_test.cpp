// The deduction items file: the fifteen default items of a new book, which lines a damaged or
// hand-edited file gives, the limit of fifty, the round trip through save and load, and a
// rewrite (of it and of the withdrawal file) that the disk cannot take.
#include "deduct/deduction_file.h"

#include <string>

#include <gtest/gtest.h>

#include "deduct/withdrawal_file.h"
#include "settings/settings.h"
#include "support/file_size_limit.h"
#include "support/headless.h"
#include "support/screen.h"
#include "support/temp_book.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::utf8;

// Each test gets its own temporary book and starts from an empty global item list, so items loaded
// by one test can't reach the next.
class DeductionFileTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    deductions = DeductionItems();
  }
  // Builds the expected 43 bytes: one of flag, 34 of name, eight of amount. The name is padded
  // after conversion because the width counts CP932 bytes, where a kanji takes two. The amount
  // isn't padded here, so callers pass all eight columns.
  static std::string line(const char* flag, const std::string& name_utf8, const char* amount) {
    std::string name = sj(name_utf8);
    name.resize(34, ' ');
    return flag + name + amount;
  }
  testing::TempBook book;
};

TEST_F(DeductionFileTest, ANewBookGetsTheFifteenFixedItemsWithTodaysBasicDeduction) {
  EXPECT_EQ(load_deductions(), 15);
  ASSERT_TRUE(book.exists("ZUMOKA.KOU"));
  const std::string file = book.read("ZUMOKA.KOU");
  // Two whole lines, 45 bytes each with their CR LF.
  EXPECT_EQ(file.substr(0, 90), sj("*(25)基礎控除(年分と所得で確認)      580000\r\n"
                                  "*(11)雑損控除                             0\r\n"));
  EXPECT_EQ(file.size(), 15u * 45u) << "fifteen lines of 43 bytes with CR LF";
  std::int64_t total = 0;
  for (int i = 1; i <= deductions.count; ++i) {
    EXPECT_EQ(deductions.flags[i], "*");
    EXPECT_EQ(deductions.names[i].size(), 34u);
    total += deductions.amounts[i];
  }
  // The basic deduction is the whole sum; the other defaults add nothing to it.
  EXPECT_EQ(total, 580000);
  // The positions matter as well as the names: the screen tests reach the calculators by moving
  // down to items 6, 12 and 13.
  EXPECT_EQ(utf8(deductions.names[6]).substr(0, 4), "(15)");
  EXPECT_EQ(utf8(deductions.names[12]).substr(0, 4), "(22)");
  EXPECT_EQ(utf8(deductions.names[13]).substr(0, 4), "(23)");
  EXPECT_EQ(utf8(deductions.names[15]).substr(0, 4), "(31)");
}

TEST_F(DeductionFileTest, OnlyLinesOfFortyThreeBytesAreTakenAsTheyStand) {
  const std::string good = line("*", "(25)基礎控除", "  350000");
  // The explicit length keeps the NUL bytes, which must not end the line early. The lead byte must
  // stay a flag of one byte and not draw the next byte in with it.
  std::string binary(43, '\0');
  binary[0] = '\x81';  // a lead byte as the flag
  binary[20] = '\x1b';
  const std::string file = good + "\r\n" +
                           good.substr(0, 42) + "\r\n" +                     // 42 bytes: skipped
                           good + "9\r\n" +                                  // 44 bytes: skipped
                           line(" ", "家賃", "12ab5678") + "\n" +            // LF alone; digits first
                           line(" ", "ABC", "abcdefgh") + "\r\n" +           // no digits: 0
                           line(" ", "X", "-1234567") + "\r\n" +             // a sign
                           binary + "\r\n" +
                           "\r\n" +
                           line(" ", "最後", "       1");                    // no line end
  book.write("ZUMOKA.KOU", file);
  // Nine lines go in; the 42-byte, 44-byte and blank ones are dropped, and the rest close up into
  // slots 1 to 6.
  ASSERT_EQ(load_deductions(), 6);
  EXPECT_EQ(deductions.amounts[1], 350000);
  EXPECT_EQ(utf8(deductions.names[2]).substr(0, 6), "家賃");
  EXPECT_EQ(deductions.flags[2], " ");
  // Reading stops at the first character that is no digit, so "12ab5678" gives 12 and the later
  // 5678 is ignored.
  EXPECT_EQ(deductions.amounts[2], 12);
  EXPECT_EQ(deductions.amounts[3], 0);
  EXPECT_EQ(deductions.amounts[4], -1234567);
  EXPECT_EQ(deductions.flags[5], "\x81");
  EXPECT_EQ(deductions.amounts[5], 0);
  EXPECT_EQ(deductions.amounts[6], 1);
}

TEST_F(DeductionFileTest, AtMostFiftyItemsAreTaken) {
  std::string file;
  for (int i = 1; i <= 60; ++i) file += line(" ", "ITEM" + std::to_string(i), "     100") + "\r\n";
  book.write("ZUMOKA.KOU", file);
  EXPECT_EQ(load_deductions(), deduction_limit);
  // Slots count from 1, so this shows that the first fifty lines are kept in file order and the
  // last ten dropped.
  EXPECT_EQ(deductions.names[50].substr(0, 6), "ITEM50");
}

TEST_F(DeductionFileTest, SavedItemsLoadBackTheSameAndAnEmptyListLeavesTheFile) {
  load_deductions();
  deductions.amounts[6] = 50000;
  const int added = ++deductions.count;
  deductions.flags[added] = " ";
  // Left unpadded on purpose: saving has to fill the name to 34 bytes, which is why the comparison
  // below pads its copy first.
  deductions.names[added] = sj("(26)その他");
  deductions.amounts[added] = 99999999;
  save_deductions();
  const DeductionItems saved = deductions;

  // Emptied so that the values compared below can only come from the file.
  deductions = DeductionItems();
  ASSERT_EQ(load_deductions(), 16);
  for (int i = 1; i <= 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(deductions.flags[i], saved.flags[i]);
    std::string name = saved.names[i];
    name.resize(34, ' ');
    EXPECT_EQ(deductions.names[i], name);
    EXPECT_EQ(deductions.amounts[i], saved.amounts[i]);
  }
  EXPECT_EQ(deduction_line(deductions, 16), line(" ", "(26)その他", "99999999"));

  const std::string before = book.read("ZUMOKA.KOU");
  // Saving an empty list must not replace the sixteen stored items with an empty file.
  deductions = DeductionItems();
  save_deductions();
  EXPECT_EQ(book.read("ZUMOKA.KOU"), before);
}

// The deduction and withdrawal files are rewritten whole: on a full disk each stays as it was
// and the message names it.
TEST_F(DeductionFileTest, ARewriteTheDiskCannotTakeKeepsTheFileAndNamesIt) {
  // Creates the items file with its defaults, so there is an earlier content to keep.
  load_deductions();
  const std::string withdrawals = std::string(69, 'w') + "\r\n";
  book.write("ZUMOKA.HIK", withdrawals);
  struct Case {
    const char* file;
    void (*rewrite)();
    const char* message;
  };
  const Case cases[] = {
      {"ZUMOKA.KOU", [] { save_deductions(); }, "「ZUMOKA.KOU」に書き込めません."},
      {"ZUMOKA.HIK", [] { save_withdrawal_lines({std::string(69, 'x'), std::string(69, 'y')}); },
       "「ZUMOKA.HIK」に書き込めません."},
  };
  deductions.amounts[6] = 50000;  // a change, so the items must be written
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string before = book.read(c.file);
    // With no keys left, the wait for RET after the message throws, which shows that the message
    // was reached.
    testing::type_keys("");
    {
      // Both rewrites exceed the limit: the items take 675 bytes and the two withdrawal lines at
      // least 138. The limit ends with this block, before the file is read back.
      testing::FileSizeLimit full(64);
      EXPECT_THROW(c.rewrite(), ScriptExhausted);  // the message waits for RET
    }
    EXPECT_TRUE(testing::find_on_screen(c.message)) << testing::screen_dump();
    EXPECT_EQ(book.read(c.file), before);
  }
}

// An amount has eight columns, and a minus sign uses one, so the range is -9999999 to 99999999.
// Writing all ten digits of INT32_MAX would make the line longer than 43 bytes, and loading would
// then skip the item.
TEST_F(DeductionFileTest, AnAmountTheFileCannotHoldIsWrittenAsTheNearestItCan) {
  DeductionItems items;
  items.count = 2;
  items.flags[1] = items.flags[2] = " ";
  items.names[1] = items.names[2] = "A";
  items.amounts[1] = INT32_MAX;
  items.amounts[2] = INT32_MIN;
  EXPECT_EQ(deduction_line(items, 1), line(" ", "A", "99999999"));
  EXPECT_EQ(deduction_line(items, 2), line(" ", "A", "-9999999"));
}

}  // namespace
}  // namespace zumoka
