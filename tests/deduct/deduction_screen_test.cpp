// The deduction items screen over the default items: the list and its total, editing fixed
// and added items, adding up to fifty, removing added items, and the calculators' HELP.
#include "deduct/deduction_screen.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "deduct/book_fixture.h"
#include "deduct/deduction_file.h"
#include "settings/settings.h"
#include "support/screen.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::utf8;

class DeductionScreenTest : public testing::BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    deductions = DeductionItems();
    ASSERT_EQ(load_deductions(), 15);  // the defaults, written into the test's directory
  }
  static void add(const char* flag, const std::string& name_utf8, std::int32_t amount) {
    const int item = ++deductions.count;
    deductions.flags[item] = flag;
    deductions.names[item] = sj(name_utf8);
    deductions.names[item].resize(34, ' ');
    deductions.amounts[item] = amount;
  }
  static std::string name_of(int item) { return testing::utf8(trim_name(deductions.names[item])); }
  static std::string trim_name(std::string name) {
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
  }
  static std::string downs(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "{DOWN}";
    return keys;
  }
};

TEST_F(DeductionScreenTest, TheListShowsEachItemAndTheTotal) {
  testing::type_keys("");
  EXPECT_THROW(deduction_items_screen(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("[控除項目ﾒﾝﾃﾅﾝｽ]"));
  EXPECT_TRUE(testing::find_on_screen("控除選択（*印は固定項目）"));
  EXPECT_TRUE(testing::find_on_screen("控除合計:   580,000   ESC:戻る")) << testing::screen_dump();
  const std::string first = "*(25)基礎控除(年分と所得で確認)" + std::string(4, ' ') + "    580,000 ";
  EXPECT_TRUE(testing::find_on_screen(first)) << testing::screen_dump();
  EXPECT_TRUE(testing::find_on_screen("↑↓:移動 INS:登録 RET:修正 DEL:削除 HELP:計算"));
}

TEST_F(DeductionScreenTest, AnEmptyListOnlySaysTheFileIsDamaged) {
  deductions = DeductionItems();
  testing::type_keys("");
  EXPECT_THROW(deduction_items_screen(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("控除項目ﾌｧｲﾙ異常「ZUMOKA.KOU」を解凍してください.")) << testing::screen_dump();
  testing::type_keys("{RET}");
  deduction_items_screen();  // returns to the ledger page after the box
  EXPECT_EQ(deductions.count, 0);
}

TEST_F(DeductionScreenTest, AFixedItemOpensOnlyItsAmount) {
  // ← at the amount's first position stays on the amount: a fixed name is never edited.
  testing::type_keys(downs(1) + "{RET}{LEFT}12345{RET}{ESC}");
  deduction_items_screen();
  EXPECT_EQ(name_of(2), "(11)雑損控除");
  EXPECT_EQ(deductions.amounts[2], 12345);
  EXPECT_EQ(deductions.flags[2], "*");
  EXPECT_EQ(deductions.count, 15);

  // An amount typed over the one the item holds replaces it.
  testing::type_keys("{RET}380000{RET}{ESC}");
  deduction_items_screen();
  EXPECT_EQ(deductions.amounts[1], 380000);
}

TEST_F(DeductionScreenTest, InsertAddsAnItemWithANameAndEscapeAddsNothing) {
  struct Case {
    const char* keys;
    const char* name;   // nullptr: nothing added
    std::int32_t amount;
  };
  const Case cases[] = {
      {"{INS}家賃{RET}5000{RET}{ESC}", "家賃", 5000},
      {"{INS}{RET}X{RET}{RET}{ESC}", "X", 0},           // a blank name is asked again
      {"{INS}AB{RET}{LEFT}C{RET}7{RET}{ESC}", "CAB", 7},  // ← at the amount's start: the name again
      {"{INS}Q{RET}{ESC}{ESC}", nullptr, 0},
      {"{INS}{ESC}{ESC}", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const int before = deductions.count;
    testing::type_keys(c.keys);
    deduction_items_screen();
    if (c.name == nullptr) {
      EXPECT_EQ(deductions.count, before);
      continue;
    }
    ASSERT_EQ(deductions.count, before + 1);
    EXPECT_EQ(deductions.flags[before + 1], " ");
    EXPECT_EQ(name_of(before + 1), c.name);
    EXPECT_EQ(deductions.names[before + 1].size(), 34u);
    EXPECT_EQ(deductions.amounts[before + 1], c.amount);
  }
}

TEST_F(DeductionScreenTest, TheFiftyFirstItemIsRefused) {
  while (deductions.count < deduction_limit) add(" ", "X", 1);
  testing::type_keys("{INS}");
  EXPECT_THROW(deduction_items_screen(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("これ以上登録できません.")) << testing::screen_dump();
  testing::type_keys("{INS}{RET}{ESC}");
  deduction_items_screen();
  EXPECT_EQ(deductions.count, deduction_limit);
}

TEST_F(DeductionScreenTest, RemovingAnAddedItemMovesLaterItemsUpWholeAndFixedItemsStay) {
  deductions = DeductionItems();
  add("*", "(25)基礎控除", 350000);
  add(" ", "USER1", 11);
  add("*", "(11)雑損控除", 22);
  add(" ", "USER2", 33);
  // DEL on a fixed item does nothing (no question); "NO" keeps the item; "YES" removes it.
  testing::type_keys("{DEL}" + downs(1) + "{DEL}{ESC}{DEL}{RET}{ESC}");
  deduction_items_screen();
  ASSERT_EQ(deductions.count, 3);
  const std::vector<std::tuple<std::string, std::string, std::int32_t>> expected = {
      {"*", "(25)基礎控除", 350000}, {"*", "(11)雑損控除", 22}, {" ", "USER2", 33}};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(deductions.flags[i], std::get<0>(expected[i - 1]));
    EXPECT_EQ(name_of(i), std::get<1>(expected[i - 1]));
    EXPECT_EQ(deductions.amounts[i], std::get<2>(expected[i - 1]));
  }
}

TEST_F(DeductionScreenTest, HelpRunsTheCalculatorOfItsItemAndFillsItsItems) {
  struct Case {
    int downs;
    const char* calculator_keys;
    std::int32_t life, spouse, special;
  };
  // Earnings of 700,000 give 300,000 and 350,000, so the two spouse items are told apart.
  const Case cases[] = {
      {5, "200000{RET}{RET}{ESC}", 50000, 0, 0},   // *(15)
      {11, "700000{RET}{ESC}", 0, 300000, 350000},  // *(22): itself and the one after
      {12, "700000{RET}{ESC}", 0, 300000, 350000},  // *(23): the one before and itself
      {12, "{ESC}", 0, 0, 0},                       // abandoned
      {0, "", 0, 0, 0},                             // no calculator on *(25)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.downs);
    deductions = DeductionItems();
    ASSERT_EQ(load_deductions(), 15);
    reset_settings();  // each calculator starts from empty figures
    testing::type_keys(downs(c.downs) + "{HELP}" + c.calculator_keys + "{ESC}");
    deduction_items_screen();
    EXPECT_EQ(deductions.amounts[1], 580000);
    EXPECT_EQ(deductions.amounts[6], c.life);
    EXPECT_EQ(deductions.amounts[12], c.spouse);
    EXPECT_EQ(deductions.amounts[13], c.special);
  }
}

TEST_F(DeductionScreenTest, ASpouseItemWithoutItsNeighbourFillsOnlyWhatTheListHolds) {
  deductions = DeductionItems();
  add(" ", "USER", 5);
  add("*", "(23)配偶者特別控除(計算可)", 0);
  testing::type_keys(downs(1) + "{HELP}700000{RET}{ESC}{ESC}");
  deduction_items_screen();
  EXPECT_EQ(deductions.amounts[1], 5);
  EXPECT_EQ(deductions.amounts[2], 350000);
}

}  // namespace
}  // namespace zumoka
