// Calendar arithmetic, the amount formatter, alignments, the description column and the sorts.
#include "ui/date_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

TEST(CenturyRule, FiftyIsTheLastYearOfTheNewCentury) {
  EXPECT_EQ(expand_year("50"), "2050");
  EXPECT_EQ(expand_year("51"), "1951");
  EXPECT_EQ(expand_year("00"), "2000");
  EXPECT_EQ(expand_year("99"), "1999");
  // Only the leading digits of the two characters count.
  EXPECT_EQ(expand_year("9"), "2009");
  EXPECT_EQ(expand_year(""), "2000");
  EXPECT_EQ(expand_year("9X"), "2009");
}

TEST(Calendar, DaysInMonth) {
  struct Case {
    int year, month, days;
  } cases[] = {
      {95, 1, 31}, {95, 2, 28}, {96, 2, 29}, {0, 2, 29},  // 2000 is divisible by 400
      {50, 2, 28},                                        // 2050
      {52, 2, 29},                                        // 1952
      {95, 4, 30}, {95, 11, 30}, {95, 12, 31}, {95, 13, 0}, {95, 0, 0}, {95, -1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(days_in_month(c.year, c.month), c.days) << c.year << "/" << c.month;
  EXPECT_TRUE(is_leap_year("96"));
  EXPECT_TRUE(is_leap_year("000101"));
  EXPECT_FALSE(is_leap_year("95"));
}

TEST(Calendar, StepDay) {
  struct Case {
    const char* date;
    int direction;
    const char* result;
  } cases[] = {
      {"960228", 1, "960229"}, {"960229", 1, "960301"}, {"950228", 1, "950301"},
      {"000228", 1, "000229"}, {"991231", 1, "000101"}, {"501231", 1, "510101"},
      {"950301", -1, "950228"}, {"960301", 0, "960229"},  // direction 0 steps back
      {"950101", -1, "941231"}, {"000101", -1, "991231"}, {"510101", -1, "501231"},
      {"950115", 1, "950116"}, {"950115", -7, "950114"},
      // Short or broken texts still give a real date and never read past their end.
      {"", 1, "000101"}, {"96", 1, "960101"}, {"96", -1, "951231"}, {"9613", 1, "970101"},
  };
  for (const Case& c : cases) EXPECT_EQ(step_day(c.date, c.direction), c.result) << c.date << " " << c.direction;
}

TEST(Calendar, StepMonth) {
  struct Case {
    const char* month;
    int direction;
    const char* result;
  } cases[] = {
      {"9512", 1, "9601"}, {"0001", -1, "9912"}, {"9501", 1, "9502"}, {"9503", 0, "9502"},
      {"950315", 1, "9504"},  // further characters are ignored
      {"5012", 1, "5101"}, {"5101", -1, "5012"}, {"95", 1, "9501"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(step_month(c.month, c.direction), c.result) << c.month << " " << c.direction;
}

TEST(Calendar, WeekdayOf) {
  struct Case {
    const char* date;
    int weekday;
  } cases[] = {
      {"240101", 1}, {"000101", 6}, {"960229", 4}, {"991231", 5}, {"500101", 6}, {"510101", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(weekday_of(c.date), c.weekday) << c.date;
}

TEST(AmountFormat, SeparatorsWidthAndSign) {
  struct Case {
    std::int64_t value;
    int width, sign_column;
    const char* text;
  } cases[] = {
      {1234567, 12, 0, "   1,234,567"},
      {-500, 6, 1, "   500*"},
      {500, 6, 1, "   500 "},
      {0, 4, 0, "   0"},
      {999, 5, 0, "  999"},
      {1000, 6, 0, " 1,000"},
      {-1000000, 10, 0, " 1,000,000"},
      {1234567890, 14, 0, " 1,234,567,890"},
      // A width too small keeps the rightmost characters.
      {1234567, 5, 0, "4,567"},
      {1234567890, 3, 1, "890 "},
      {-12, 0, 1, "*"},
      // Year sums beyond 32 bits keep grouping in threes, up to the 64-bit ends.
      {123456789012345, 22, 0, "   123,456,789,012,345"},
      {std::numeric_limits<std::int64_t>::min(), 27, 1, "  9,223,372,036,854,775,808*"},
      {std::numeric_limits<std::int64_t>::max(), 26, 0, " 9,223,372,036,854,775,807"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_amount(c.value, c.width, c.sign_column), c.text) << c.value << " in " << c.width;
}

// The one rule of every fixed-width amount column: the amount whole, or marks when it is too
// wide; never its rightmost digits.
TEST(AmountFormat, TooWideForItsColumnShowsMarks) {
  struct Case {
    std::int64_t value;
    int width, sign_column;
    const char* text;
  } cases[] = {
      {99999999, 10, 1, "99,999,999 "},
      {100000000, 10, 1, "########## "},
      {-100000000, 10, 1, "##########*"},
      {451553719, 10, 0, "##########"},
      {43922400, 10, 0, "43,922,400"},
      {43922400, 9, 0, "#########"},
      {999999, 7, 0, "999,999"},
      {9350000, 7, 0, "#######"},
      {99999, 5, 0, "#####"},
      {9999, 5, 0, "9,999"},
      {0, 1, 1, "0 "},
      {-5, 0, 1, "*"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fit_amount(c.value, c.width, c.sign_column), c.text) << c.value << " in " << c.width;
}

TEST(TextFit, ZeroPadAndTrim) {
  EXPECT_EQ(zero_pad(7, 2), "07");
  EXPECT_EQ(zero_pad(123, 2), "23");
  EXPECT_EQ(zero_pad(0, 3), "000");
  EXPECT_EQ(zero_pad(5, 0), "");
  EXPECT_EQ(trim_both("  A B  "), "A B");
  EXPECT_EQ(trim_both("    "), "");
}

TEST(TextFit, Alignments) {
  struct Case {
    std::string text;
    int width;
    std::string left, right, centre;
  } cases[] = {
      {"  AB ", 5, "AB   ", "   AB", " AB  "},
      {"ABC", 6, "ABC   ", "   ABC", " ABC  "},
      {"ABCDEF", 3, "ABC", "DEF", "ABC"},
      {"", 2, "  ", "  ", "  "},
      {"AB", 0, "", "", ""},
      // A cut never leaves half of a double-byte character: the lone byte becomes a blank.
      {"A" + "あ"_sj, 2, "A ", "あ"_sj, "A "},
      {"あ"_sj + "A", 2, "あ"_sj, " A", "あ"_sj},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(align_left(c.text, c.width), c.left) << c.text << " " << c.width;
    EXPECT_EQ(align_right(c.text, c.width), c.right) << c.text << " " << c.width;
    EXPECT_EQ(align_centre(c.text, c.width), c.centre) << c.text << " " << c.width;
  }
}

TEST(DescriptionColumn, JoinsWithTheSeparatorInThirtyColumns) {
  EXPECT_EQ(join_description_and_remark("  DENKI ", "  4GATSU ", ":"), "DENKI:4GATSU" + std::string(18, ' '));
  EXPECT_EQ(join_description_and_remark("DENKI", "4GATSU", "/"), "DENKI/4GATSU" + std::string(18, ' '));
  // An all-blank remark shows no separator.
  EXPECT_EQ(join_description_and_remark("DENKI", "      ", ":"), "DENKI" + std::string(25, ' '));
  EXPECT_EQ(join_description_and_remark("", "", ":"), std::string(30, ' '));
  EXPECT_EQ(join_description_and_remark(std::string(40, 'X'), "R", ":"), std::string(30, 'X'));
}

TEST(DescriptionColumn, NeverEndsInHalfACharacter) {
  const std::string ah = "あ"_sj;
  // Byte 30 is the first byte of "あ".
  EXPECT_EQ(join_description_and_remark(std::string(29, 'A') + ah, "", ":"), std::string(29, 'A') + " ");
  EXPECT_EQ(join_description_and_remark(std::string(27, 'A'), "B" + ah, ":"), std::string(27, 'A') + ":B ");
  // "＝" has a second byte in the lead-byte range; the "あ" after it still may not be cut.
  EXPECT_EQ(join_description_and_remark(std::string(27, 'A') + "＝"_sj + ah, "", ":"),
            std::string(27, 'A') + "＝"_sj + " ");
  // A double-byte character that ends exactly at column 30 stays whole.
  const std::string fifteen = [&] {
    std::string s;
    for (int i = 0; i < 15; ++i) s += ah;
    return s;
  }();
  EXPECT_EQ(join_description_and_remark(fifteen + ah, "", ":"), fifteen);
}

TEST(Sorts, CombSortsElementsOneToN) {
  std::vector<std::string> list = {"zero", "D", "B", "A", "C", "B", "A", "untouched"};
  sort_text_list(list, 6);
  EXPECT_EQ(list, (std::vector<std::string>{"zero", "A", "A", "B", "B", "C", "D", "untouched"}));
  sort_text_list_descending(list, 6);
  EXPECT_EQ(list, (std::vector<std::string>{"zero", "D", "C", "B", "B", "A", "A", "untouched"}));

  // Byte order: CP932 double-byte texts after ASCII, blanks before letters.
  std::vector<std::string> bytes = {"", "あ"_sj, "AB", "A ", "A"};
  sort_text_list(bytes, 4);
  EXPECT_EQ(bytes, (std::vector<std::string>{"", "A", "A ", "AB", "あ"_sj}));

  // n of 0 or 1, or larger than the list, touches nothing it should not.
  std::vector<std::string> small = {"x", "B", "A"};
  sort_text_list(small, 1);
  EXPECT_EQ(small, (std::vector<std::string>{"x", "B", "A"}));
  sort_text_list(small, 0);
  sort_text_list(small, 99);
  EXPECT_EQ(small, (std::vector<std::string>{"x", "A", "B"}));
}

TEST(Sorts, LongListSortsFully) {
  std::vector<std::string> list(1);
  for (int i = 0; i < 500; ++i) list.push_back(zero_pad((i * 7919) % 500, 3));
  sort_text_list(list, 500);
  for (int i = 1; i <= 500; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)], zero_pad(i - 1, 3));
}

TEST(Sorts, CollatedSortMovesParallelEntriesAndNeverSwapsEquals) {
  // Gap 2 swaps B(1) and A(3); the pass with gap 1 finds the two A's equal and leaves them.
  std::vector<std::string> names = {"", "B", "A", "A"};
  std::vector<std::int32_t> codes = {0, 1, 2, 3};
  sort_names_collated(names, codes, 3);
  EXPECT_EQ(names, (std::vector<std::string>{"", "A", "A", "B"}));
  EXPECT_EQ(codes, (std::vector<std::int32_t>{0, 3, 2, 1}));

  // The store's 50-sound order, not the bytes: い (82 A2) sorts after ア (83 41) and before
  // ｳ (B3), and ガ (83 4B) next to カ (83 4A) after them.
  std::vector<std::string> kana = {"", "ガ"_sj, "ｳ"_sj, "い"_sj, "ア"_sj, "カ"_sj};
  std::vector<std::int32_t> numbers = {0, 50, 30, 20, 10, 40};
  sort_names_collated(kana, numbers, 5);
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 10, 20, 30, 40, 50}));
  EXPECT_EQ(kana, (std::vector<std::string>{"", "ア"_sj, "い"_sj, "ｳ"_sj, "カ"_sj, "ガ"_sj}));
}

TEST(LeadingNumber, DigitsAfterBlanksAndSign) {
  struct Case {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"  123abc", 123}, {"-45", -45}, {"+7", 7}, {"abc", 0}, {"", 0}, {"-", 0}, {" 1 2", 1},
      {"99999999999999999999", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"-99999999999999999999", std::numeric_limits<std::int64_t>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(leading_number(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace zumoka
