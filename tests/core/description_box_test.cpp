// The description box on the headless screen: the three fields in turn, going back with ←,
// ESC keeping what was typed except the name, the blank name asked again, the rate rules, the
// answer for a changed name, and the screen put back.
#include "core/description_box.h"

#include <string>

#include <gtest/gtest.h>

#include "support/headless.h"
#include "support/screen.h"
#include "ui/platform/console.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::utf8;

class DescriptionBoxTest : public testing::HeadlessTest {};

// The width counts bytes after the conversion, not characters, so the blanks are added to the
// converted text. A text longer than the width would be cut.
std::string padded(const char* utf8_text, std::size_t width) {
  std::string text = sj(utf8_text);
  text.resize(width, ' ');
  return text;
}

TEST_F(DescriptionBoxTest, FieldsInTurn) {
  // The name fields are UTF-8 and go through sj before use, while the amounts and rates are
  // compared byte for byte, blanks included. The answer follows the name alone: replacing the
  // amount 1000 with 2000 still expects 0.
  struct Case {
    const char* what;
    const char* name_in;
    const char* amount_in;
    const char* rate_in;
    const char* keys;
    int answer;
    const char* name_out;  // UTF-8, padded to 30 here
    const char* amount_out;
    const char* rate_out;
  };
  // In "← from the rate to the amount", two {RET} pass the name and the amount, {LEFT} steps back
  // from the rate, 7 replaces the amount, and the last two {RET} confirm the amount and the rate.
  const Case cases[] = {
      {"a new description", "", "       ", "  ", "釘{RET}500{RET}{RET}", 1, "釘", "    500", "10"},
      {"nothing changed", "釘", "       ", "10", "{RET}{RET}{RET}", 0, "釘", "      0", "10"},
      {"ESC in the rate keeps the amount", "釘", "       ", "10", "{RET}300{RET}{ESC}", 0, "", "    300", "10"},
      {"ESC in the name", "釘", "  1000 ", " 8", "X{ESC}", 0, "", "  1000 ", " 8"},
      {"a blank name is asked again", "", "       ", "  ", "{RET}X{RET}{RET}{RET}", 1, "X", "      0", "10"},
      {"← from the amount to the name", "釘", "       ", "10", "{RET}{LEFT}Y{RET}{RET}{RET}", 1, "Y釘", "      0",
       "10"},
      {"← from the rate to the amount", "釘", "       ", "10", "{RET}{RET}{LEFT}7{RET}{RET}", 0, "釘", "      7",
       "10"},
      {"a rate of 0 typed stays 0", "釘", "       ", "  ", "{RET}{RET}{HOME}0{RET}", 0, "釘", "      0", " 0"},
      {"a rate above 10 is 10", "釘", "       ", "  ", "{RET}{RET}{HOME}12{RET}", 0, "釘", "      0", "10"},
      // The figures the box opens with give way to the first digit typed.
      {"7 typed into the blank rate", "釘", "       ", "  ", "{RET}{RET}7{RET}", 0, "釘", "      0", " 7"},
      {"7 typed over the rate 10", "", "       ", "10", "X{RET}{RET}7{RET}", 1, "X", "      0", " 7"},
      {"a registered amount replaced", "釘", "   1000", " 8", "{RET}2000{RET}{RET}", 0, "釘", "   2000", " 8"},
      {"a registered rate of 0 kept", "釘", "   1000", "0 ", "{RET}{RET}{RET}", 0, "釘", "   1000", " 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::reset_headless();
    testing::type_keys(c.keys);
    // Fresh strings for each case, because edit_description writes its results back into its
    // arguments.
    std::string name = sj(c.name_in), amount = c.amount_in, rate = c.rate_in;
    EXPECT_EQ(edit_description(name, amount, rate), c.answer);
    // An empty name_out expects a truly empty string, as after ESC, not 30 blanks.
    EXPECT_EQ(name, *c.name_out ? padded(c.name_out, 30) : std::string());
    EXPECT_EQ(amount, c.amount_out);
    EXPECT_EQ(rate, c.rate_out);
  }
}

TEST_F(DescriptionBoxTest, BoxIsDrawnAndTheScreenPutBack) {
  // Each of the 25 rows gets a letter of its own, 'b' for row 1 up to 'z' for row 25, so a row
  // restored in the wrong place shows in the dump.
  for (int row = 1; row <= 25; ++row) {
    place_cursor(row, 1);
    print_text(std::string(80, static_cast<char>('a' + row % 26)));
  }
  const std::string before = testing::screen_dump();

  // With no keys to read, the box is drawn and then its first wait for a key throws, which leaves
  // it on the screen for the checks below.
  testing::type_keys("");
  std::string name = sj("丸釘"), amount = "   1500", rate = " 8";
  EXPECT_THROW(edit_description(name, amount, rate), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("摘要               金額   割")) << testing::screen_dump();
  EXPECT_EQ(testing::screen_text(10, 36, 4), "丸釘");
  EXPECT_EQ(testing::screen_text(10, 67, 7), "   1500");
  EXPECT_EQ(testing::screen_text(10, 75, 2), " 8");
  EXPECT_TRUE(testing::find_on_screen("ESC:戻る"));

  // The throw cut the box short, so the same pattern is painted again on a reset screen and the
  // earlier dump still serves for comparison.
  testing::reset_headless();
  for (int row = 1; row <= 25; ++row) {
    place_cursor(row, 1);
    print_text(std::string(80, static_cast<char>('a' + row % 26)));
  }
  // One {RET} for each field closes the box the normal way, the path on which the screen must come
  // back.
  testing::type_keys("{RET}{RET}{RET}");
  edit_description(name, amount, rate);
  EXPECT_EQ(testing::screen_dump(), before);
}

}  // namespace
}  // namespace zumoka
