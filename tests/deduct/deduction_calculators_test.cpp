// The two calculators: their brackets at every boundary, and their screens: the figures they
// take and keep in the settings, ↑ back to the first premium, recalculation, and ESC.
#include "deduct/deduction_calculators.h"

#include <climits>

#include <gtest/gtest.h>

#include "settings/settings.h"
#include "support/headless.h"
#include "support/screen.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

TEST(LifeInsuranceDeduction, BracketBoundariesAndTheCap) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {0, 0},           {25000, 25000},   {25001, 25000},     {25002, 25001},    {50000, 37500},
      {50001, 37500},   {50004, 37501},   {99999, 49999},     {100000, 50000},   {120000, 50000},
      {200000, 50000},  {9999999, 50000}, {INT32_MAX, 50000},
  };
  for (const auto& [premium, deduction] : cases) EXPECT_EQ(life_insurance_deduction(premium), deduction) << premium;
}

TEST(SpouseDeductions, IncomeAfterTheAllowanceAndBothDeductionsAtEachBoundary) {
  struct Case {
    std::int32_t earnings, income, spouse, special;
  };
  const Case cases[] = {
      {0, 0, 350000, 350000},           {650000, 0, 350000, 350000},      {699999, 49999, 350000, 350000},
      {700000, 50000, 300000, 350000},  {949999, 299999, 100000, 350000}, {950000, 300000, 50000, 350000},
      {999999, 349999, 50000, 350000},  {1000000, 350000, 0, 350000},     {1000001, 350001, 0, 350000},
      {1049999, 399999, 0, 350000},     {1050000, 400000, 0, 300000},     {1150000, 500000, 0, 200000},
      {1299999, 649999, 0, 100000},     {1300000, 650000, 0, 50000},      {1349999, 699999, 0, 50000},
      {1350000, 700000, 0, 0},          {INT32_MIN, 0, 350000, 350000},   {INT32_MAX, INT32_MAX - 650000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.earnings);
    const SpouseDeductions d = spouse_deductions(c.earnings);
    EXPECT_EQ(d.income, c.income);
    EXPECT_EQ(d.spouse, c.spouse);
    EXPECT_EQ(d.special, c.special);
  }
}

class CalculatorScreenTest : public testing::HeadlessTest {
 protected:
  static bool rows_17_to_24_blank() {
    for (int row = 17; row <= 24; ++row)
      if (testing::screen_text(row, 1, 80) != std::string(80, ' ')) return false;
    return true;
  }
};

// Keys end with ESC at "再計算しますか." (no recalculation): the figures are accepted.
TEST_F(CalculatorScreenTest, LifeInsuranceTakesBothPremiumsAndKeepsThem) {
  testing::type_keys("200000{RET}200000{RET}{ESC}");
  std::int32_t total = -1;
  EXPECT_EQ(life_insurance_calculator(total), 0);
  EXPECT_EQ(total, 100000);
  EXPECT_EQ(settings.ippan_hokan, 200000);
  EXPECT_EQ(settings.kojin_hokan, 200000);
  EXPECT_TRUE(rows_17_to_24_blank()) << testing::screen_dump();
}

TEST_F(CalculatorScreenTest, LifeInsuranceStartsFromTheKeptPremiumsAndUpGoesBack) {
  settings.ippan_hokan = 60000;
  settings.kojin_hokan = 30000;
  // Keep the general premium, ↑ from the pension premium back to it, then both as they are,
  // recalculate once (RET), and accept.
  testing::type_keys("{RET}{UP}{RET}{RET}{RET}{RET}{RET}{ESC}");
  std::int32_t total = 0;
  EXPECT_EQ(life_insurance_calculator(total), 0);
  EXPECT_EQ(total, 40000 + 27500);
  EXPECT_EQ(settings.ippan_hokan, 60000);
  EXPECT_EQ(settings.kojin_hokan, 30000);
}

TEST_F(CalculatorScreenTest, LifeInsuranceShowsEachDeductionAndTheirSum) {
  testing::type_keys("30000{RET}120000{RET}");
  std::int32_t total = 0;
  EXPECT_THROW(life_insurance_calculator(total), ScriptExhausted);  // waiting at the question
  EXPECT_EQ(testing::screen_text(19, 34, 13), " --->  27,500");
  EXPECT_EQ(testing::screen_text(20, 34, 13), " --->  50,000");
  EXPECT_EQ(testing::screen_text(22, 1, 46), "   （１５）生命保険料控除:" + std::string(14, ' ') + "77,500");
  EXPECT_TRUE(testing::find_on_screen("再計算しますか.")) << testing::screen_dump();
}

TEST_F(CalculatorScreenTest, EscapeAbandonsEitherCalculatorWithoutChangingTheSettings) {
  for (const char* keys : {"{ESC}", "5{RET}{ESC}"}) {
    SCOPED_TRACE(keys);
    settings.ippan_hokan = 12345;
    settings.kojin_hokan = 678;
    testing::type_keys(keys);
    std::int32_t total = 7;
    EXPECT_EQ(life_insurance_calculator(total), -1);
    EXPECT_EQ(total, 7);
    EXPECT_EQ(settings.ippan_hokan, 12345);
    EXPECT_EQ(settings.kojin_hokan, 678);
    EXPECT_TRUE(rows_17_to_24_blank());
  }
  settings.haiguusya = 42;
  testing::type_keys("{ESC}");
  std::int32_t spouse = 1, special = 2;
  EXPECT_EQ(spouse_deduction_calculator(spouse, special), -1);
  EXPECT_EQ(spouse, 1);
  EXPECT_EQ(special, 2);
  EXPECT_EQ(settings.haiguusya, 42);
}

TEST_F(CalculatorScreenTest, SpouseCalculatorShowsTheIncomeAndGivesBothDeductions) {
  testing::type_keys("1000000{RET}");
  std::int32_t spouse = -1, special = -1;
  EXPECT_THROW(spouse_deduction_calculator(spouse, special), ScriptExhausted);
  EXPECT_EQ(testing::screen_text(19, 1, 48), " 配偶者の収入: 1000000----> 配偶者の所得:350,000");
  EXPECT_EQ(testing::screen_text(21, 15, 7), "      0");
  EXPECT_EQ(testing::screen_text(21, 42, 7), "350,000");
  EXPECT_EQ(testing::screen_text(22, 15, 7), "350,000");

  testing::reset_headless();
  testing::type_keys("0{RET}{RET}1350000{RET}{ESC}");  // 0 first, recalculated with 1,350,000
  EXPECT_EQ(spouse_deduction_calculator(spouse, special), 0);
  EXPECT_EQ(spouse, 0);
  EXPECT_EQ(special, 0);
  EXPECT_EQ(settings.haiguusya, 1350000);
}

// The spouse's income is eight digits wide: a kept 10,000,000 opens whole and stays so when it
// is taken as it stands; the income after the allowance, too wide for its seven columns, shows
// as marks.
TEST_F(CalculatorScreenTest, SpouseCalculatorStartsFromTheWholeKeptIncome) {
  settings.haiguusya = 10000000;
  testing::type_keys("{RET}");
  std::int32_t spouse = -1, special = -1;
  EXPECT_THROW(spouse_deduction_calculator(spouse, special), ScriptExhausted);
  EXPECT_EQ(testing::screen_text(19, 1, 48), " 配偶者の収入:10000000----> 配偶者の所得:#######");

  testing::reset_headless();
  settings.haiguusya = 10000000;
  testing::type_keys("{RET}{ESC}");
  EXPECT_EQ(spouse_deduction_calculator(spouse, special), 0);
  EXPECT_EQ(settings.haiguusya, 10000000);
  EXPECT_EQ(spouse, 0);
  EXPECT_EQ(special, 0);

  // A new income typed over the kept one replaces it.
  testing::reset_headless();
  settings.haiguusya = 10000000;
  testing::type_keys("1200000{RET}{ESC}");
  EXPECT_EQ(spouse_deduction_calculator(spouse, special), 0);
  EXPECT_EQ(settings.haiguusya, 1200000);

  // A hand-edited figure wider than its field opens as the field's largest, not as its digits.
  testing::reset_headless();
  settings.haiguusya = 123456789;
  testing::type_keys("{RET}");
  EXPECT_THROW(spouse_deduction_calculator(spouse, special), ScriptExhausted);
  EXPECT_EQ(testing::screen_text(19, 15, 8), "99999999");
}

}  // namespace
}  // namespace zumoka
