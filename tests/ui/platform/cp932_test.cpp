// CP932 text: conversions both ways, bad bytes, byte classes, widths, cutting, upper case.
#include "ui/platform/cp932.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace zumoka {
namespace {

// Code values from the CP932 table, written out so a conversion fault cannot hide behind
// itself: ア 83 41, ヂ 83 61, ヴ 83 94, 出 8F 6F, 納 94 5B, 帳 92 A0, ・ 81 45, ｱ B1.
const std::string a_katakana = "\x83\x41";
const std::string di_katakana = "\x83\x61";
const std::string vu_katakana = "\x83\x94";
const std::string de_kanji = "\x8F\x6F";

TEST(Cp932Conversion, RoundTripsThroughUtf8) {
  struct Case {
    const char* utf8;
    std::string cp932;
  };
  const Case cases[] = {
      {"", ""},
      {"ZUMOKA 1995/04\t~\\", "ZUMOKA 1995/04\t~\\"},
      {"出納帳", "\x8F\x6F\x94\x5B\x92\xA0"},
      {"ｱｲｳﾞ", "\xB1\xB2\xB3\xDE"},
      {"ア・ヴ", a_katakana + "\x81\x45" + vu_katakana},
      {"①Ⅱ№", "\x87\x40\x87\x55\x87\x82"},
      {"現金ｹﾞﾝｷﾝ 100円", "\x8C\xBB\x8B\xE0\xB9\xDE\xDD\xB7\xDD 100\x89\x7E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::optional<std::string> cp932 = utf8_to_cp932(c.utf8);
    ASSERT_TRUE(cp932.has_value());
    EXPECT_EQ(*cp932, c.cp932);
    EXPECT_EQ(cp932_to_utf8(c.cp932), c.utf8);
    EXPECT_TRUE(is_valid_cp932(c.cp932));
  }
}

TEST(Cp932Conversion, WaveDashFromAnInputMethodIsAccepted) {
  // Input methods send U+301C for the wave dash; CP932 holds it as 81 60, shown as U+FF5E.
  EXPECT_EQ(utf8_to_cp932("1〜3"), std::optional<std::string>("1\x81\x60" "3"));
  EXPECT_EQ(cp932_to_utf8("\x81\x60"), "～");
}

TEST(Cp932Conversion, RefusesWhatCp932CannotHoldAndBrokenUtf8) {
  const char* refused[] = {
      "😀", "한", "é", "a\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xFF", "\x80",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    EXPECT_FALSE(utf8_to_cp932(text).has_value());
  }
}

TEST(Cp932Conversion, BadBytesShowAsOneMiddleDotEach) {
  struct Case {
    std::string cp932;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x80", "・"},
      {"A\xFD" "B", "A・B"},
      {"\xA0\xFE\xFF", "・・・"},
      {"ab\x88", "ab・"},                         // lone lead byte at the end
      {"\x81 x", "・ x"},                          // lead byte without a trail byte
      {"\x85\x40x", "・x"},                        // an unassigned code is one character
      {a_katakana + "\xFF" + de_kanji, "ア・出"},  // good characters around it survive
      {std::string("\0\x81", 2), std::string("\0・", 4)},  // NUL is a character like any
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.cp932));
    EXPECT_FALSE(is_valid_cp932(c.cp932));
    EXPECT_EQ(cp932_to_utf8(c.cp932), c.utf8);
  }
}

// A long text made of bad bytes stops the conversion at every one of them; each stop must
// cost only its own character, or a line of a megabyte takes minutes. The cost is compared with
// that of a tenth of the text, in the process's own CPU time, so a loaded or instrumented
// machine slows both alike: linear work takes about ten times as long, quadratic a hundred.
TEST(Cp932Conversion, AMegabyteOfBadBytesConvertsInTimeLinearInItsLength) {
  const auto bad_text = [](int units) {
    std::string cp932;
    for (int i = 0; i < units; ++i) cp932 += a_katakana + "\xFF\xFE";
    return cp932;
  };
  const auto cpu_seconds_to_convert = [](const std::string& cp932, std::string& utf8) {
    const std::clock_t start = std::clock();
    utf8 = cp932_to_utf8(cp932);
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  };
  std::string tenth_utf8, utf8;
  const double tenth_seconds = cpu_seconds_to_convert(bad_text(25000), tenth_utf8);
  const double seconds = cpu_seconds_to_convert(bad_text(250000), utf8);
  ASSERT_EQ(tenth_utf8.size(), 25000u * 9u);
  ASSERT_EQ(utf8.size(), 250000u * 9u);
  EXPECT_EQ(utf8.substr(0, 18), "ア・・ア・・");
  EXPECT_EQ(utf8.substr(utf8.size() - 9), "ア・・");
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer's own iconv wrapper reads the whole input left at every call, so under
  // it the conversion's time says nothing about the program's.
  (void)seconds;
  (void)tenth_seconds;
#else
  EXPECT_LT(seconds, 30 * tenth_seconds + 0.05) << "a tenth took " << tenth_seconds << " s";
#endif
}

TEST(Cp932Literal, ConvertsOnceAndAbortsOnAMissingCharacter) {
  EXPECT_EQ("01ESC:戻る "_sj, "01ESC:" + std::string("\x96\xDF\x82\xE9") + " ");
  EXPECT_EQ(&"ｹﾞﾝｷﾝ"_sj, &"ｹﾞﾝｷﾝ"_sj);
  EXPECT_DEATH(cp932_literal("絵文字😀"), "CP932");
}

TEST(Cp932Bytes, LeadBytes) {
  struct Case {
    std::string character;
    int lead;
  };
  const Case cases[] = {
      {"\x81", 1}, {"\x9F", 1}, {"\xE0", 1}, {"\xFC\x40", 1}, {"\x80", 0}, {"\xA0", 0},
      {"\xB1", 0}, {"\xDF", 0}, {"\xFD", 0}, {"A", 0},        {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.character));
    EXPECT_EQ(is_lead_byte(c.character), c.lead);
  }
}

TEST(Cp932Bytes, ByteClassWalksFromTheStart) {
  // "Aアヴ": A, 83 41, 83 94 — the second byte of ヴ is itself a lead-byte value.
  const std::string text = "A" + a_katakana + vu_katakana;
  struct Case {
    std::string text;
    int position;
    const char* expected;
  };
  const Case cases[] = {
      {text, 1, "00"}, {text, 2, "10"}, {text, 3, "01"}, {text, 4, "10"}, {text, 5, "01"},
      {vu_katakana + vu_katakana, 3, "10"},
      {"\xB1\xB2", 2, "00"},                   // half-width katakana are single bytes
      {"A\x83", 2, "10"},                      // a lone lead byte still counts as one
      {text, 0, "00"},  {text, -5, "00"},      // outside the text: never read
      {text, 6, "00"},  {"A\x83", 3, "01"},  {"", 1, "00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " @" + std::to_string(c.position));
    EXPECT_EQ(byte_class(c.text, c.position), c.expected);
  }
}

TEST(Cp932Width, AmbiguousWidthCharacters) {
  const char* ambiguous[] = {"↑", "→", "○", "×", "※", "Ω", "α", "Ж", "─", "│", "┼", "①", "Ⅲ", "§", "★", "∴"};
  const char* narrow_or_wide[] = {"ア", "出", "、", "Ａ", "１", "〒", "〓", "ー", "￥"};
  for (const char* character : ambiguous) {
    SCOPED_TRACE(character);
    EXPECT_TRUE(is_ambiguous_width(cp932_literal(character)));
  }
  for (const char* character : narrow_or_wide) {
    SCOPED_TRACE(character);
    EXPECT_FALSE(is_ambiguous_width(cp932_literal(character)));
  }
  EXPECT_TRUE(is_ambiguous_width("\xF0\x40"));   // user-defined characters: unknown width
  EXPECT_FALSE(is_ambiguous_width("\x85\x40"));  // not a character
  EXPECT_FALSE(is_ambiguous_width("A"));
  EXPECT_FALSE(is_ambiguous_width("\x81\xAA\x81\xAA"));
  EXPECT_FALSE(is_ambiguous_width(""));
}

TEST(Cp932Width, FitToWidthNeverSplitsACharacter) {
  struct Case {
    std::string text;
    int width;
    std::string expected;
  };
  const Case cases[] = {
      {"abc", 5, "abc  "},
      {"abcdef", 3, "abc"},
      {"a" + a_katakana, 2, "a "},
      {"a" + a_katakana, 3, "a" + a_katakana},
      {a_katakana + a_katakana, 3, a_katakana + " "},
      {vu_katakana + "a", 3, vu_katakana + "a"},  // a trail byte with a lead-byte value
      {"ab\x83", 4, "ab  "},                      // lone lead byte at the end of the text
      {"\xB1\xB2\xB3", 2, "\xB1\xB2"},
      {"", 2, "  "},
      {"abc", 0, ""},
      {"abc", -3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " width " + std::to_string(c.width));
    EXPECT_EQ(fit_to_width(c.text, c.width), c.expected);
  }
}

TEST(Cp932Width, RepairLoneLeadByte) {
  EXPECT_EQ(repair_lone_lead_byte("ab\x83"), "ab ");
  EXPECT_EQ(repair_lone_lead_byte("a" + vu_katakana), "a" + vu_katakana);
  EXPECT_EQ(repair_lone_lead_byte(vu_katakana + "\x83"), vu_katakana + " ");
  EXPECT_EQ(repair_lone_lead_byte("abc"), "abc");
  EXPECT_EQ(repair_lone_lead_byte(""), "");
}

TEST(Cp932Case, UpperCaseSkipsDoubleByteCharacters) {
  // 出 (8F 6F) and ヂ (83 61) end in the bytes of "o" and "a".
  EXPECT_EQ(to_upper_ascii(de_kanji + "abc" + di_katakana + "z"), de_kanji + "ABC" + di_katakana + "Z");
  EXPECT_EQ(to_upper_ascii("\xB1x"), "\xB1X");  // half-width katakana is one byte
  EXPECT_EQ(to_upper_ascii("x\x83"), "X\x83");  // lone lead byte at the end
  EXPECT_EQ(to_upper_ascii("*.mac"), "*.MAC");
}

}  // namespace
}  // namespace zumoka
