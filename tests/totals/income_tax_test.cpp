// The income tax under both built-in laws, one table: every bracket at and beside its edges,
// the exact product before the division, the cut to thousands of the taxable amount, the
// reduction's rounding and cap, the surtax and its years, the cut to hundreds of what is paid,
// and amounts far beyond any year. Then what remains once the withholding is taken.
#include "totals/income_tax.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace zumoka {
namespace {

constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();

struct TaxCase {
  const TaxLaw& law;
  std::int64_t income;  // the taxable amount before any cut
  int year;
  std::int64_t taxable, tax, reduction, surtax, payable;
};

TEST(EstimateIncomeTax, BothLawsAtEveryBracketEdge) {
  const TaxLaw& h07 = law_h07();
  const TaxLaw& r07 = law_r07();
  const std::vector<TaxCase> cases = {
      // The table of 1995: not cut, no tax below 1,000, 15 % back up to 50,000.
      {h07, std::numeric_limits<std::int64_t>::min(), 1995, 0, 0, 0, 0, 0},
      {h07, -1'500'000, 1995, 0, 0, 0, 0, 0},
      {h07, 999, 1995, 999, 0, 0, 0, 0},
      {h07, 1'000, 1995, 1'000, 100, 15, 0, 85},
      {h07, 1'099, 1995, 1'099, 109, 16, 0, 93},  // 10,990 div 100: the product before dividing
      {h07, 3'299'999, 1995, 3'299'999, 329'999, 49'499, 0, 280'500},
      {h07, 3'300'000, 1995, 3'300'000, 330'000, 49'500, 0, 280'500},  // both rows give 330,000
      {h07, 3'300'099, 1995, 3'300'099, 330'019, 49'502, 0, 280'517},
      {h07, 3'316'665, 1995, 3'316'665, 333'333, 49'999, 0, 283'334},  // the last below the cap
      {h07, 3'316'700, 1995, 3'316'700, 333'340, 50'000, 0, 283'340},  // 50,001 capped
      {h07, 8'999'999, 1995, 8'999'999, 1'469'999, 50'000, 0, 1'419'999},
      {h07, 9'000'000, 1995, 9'000'000, 1'470'000, 50'000, 0, 1'420'000},
      {h07, 17'999'999, 1995, 17'999'999, 4'169'999, 50'000, 0, 4'119'999},
      {h07, 18'000'000, 1995, 18'000'000, 4'170'000, 50'000, 0, 4'120'000},
      {h07, 29'999'999, 1995, 29'999'999, 8'969'999, 50'000, 0, 8'919'999},
      {h07, 30'000'000, 2026, 30'000'000, 8'970'000, 50'000, 0, 8'920'000},  // no surtax in any year
      {h07, int64_max, 1995, int64_max, 4'611'686'018'427'387'903 - 6'030'000, 50'000, 0,
       4'611'686'018'427'387'903 - 6'080'000},
      // Today's: cut to thousands, 2.1 % surtax in 2013-2037, cut to hundreds.
      {r07, -5, 2026, 0, 0, 0, 0, 0},
      {r07, 999, 2026, 0, 0, 0, 0, 0},
      {r07, 1'000, 2026, 1'000, 50, 0, 1, 0},
      {r07, 1'949'999, 2026, 1'949'000, 97'450, 0, 2'046, 99'400},
      {r07, 1'950'000, 2026, 1'950'000, 97'500, 0, 2'047, 99'500},
      {r07, 3'299'999, 2026, 3'299'000, 232'400, 0, 4'880, 237'200},
      {r07, 3'300'000, 2026, 3'300'000, 232'500, 0, 4'882, 237'300},
      {r07, 6'949'999, 2026, 6'949'000, 962'300, 0, 20'208, 982'500},
      {r07, 6'950'000, 2026, 6'950'000, 962'500, 0, 20'212, 982'700},
      {r07, 8'999'999, 2026, 8'999'000, 1'433'770, 0, 30'109, 1'463'800},
      {r07, 9'000'000, 2026, 9'000'000, 1'434'000, 0, 30'114, 1'464'100},
      {r07, 17'999'999, 2026, 17'999'000, 4'403'670, 0, 92'477, 4'496'100},
      {r07, 18'000'000, 2026, 18'000'000, 4'404'000, 0, 92'484, 4'496'400},
      {r07, 39'999'999, 2026, 39'999'000, 13'203'600, 0, 277'275, 13'480'800},
      {r07, 40'000'000, 2026, 40'000'000, 13'204'000, 0, 277'284, 13'481'200},
      {r07, 5'000'000, 2012, 5'000'000, 572'500, 0, 0, 572'500},
      {r07, 5'000'000, 2013, 5'000'000, 572'500, 0, 12'022, 584'500},
      {r07, 5'000'000, 2037, 5'000'000, 572'500, 0, 12'022, 584'500},
      {r07, 5'000'000, 2038, 5'000'000, 572'500, 0, 0, 572'500},
      {r07, int64_max, 2026, 9'223'372'036'854'775'000, 4'150'517'416'579'852'750, 0, 87'160'865'748'176'907,
       4'237'678'282'328'029'600},
  };
  for (const TaxCase& c : cases) {
    const TaxEstimate got = estimate_income_tax(c.law, c.income, c.year);
    const std::string what = c.law.name + " " + std::to_string(c.income) + " in " + std::to_string(c.year);
    EXPECT_EQ(got.taxable, c.taxable) << what;
    EXPECT_EQ(got.tax, c.tax) << what;
    EXPECT_EQ(got.reduction, c.reduction) << what;
    EXPECT_EQ(got.surtax, c.surtax) << what;
    EXPECT_EQ(got.total, c.tax - c.reduction + c.surtax) << what;
    EXPECT_EQ(remaining_tax(c.law, got.total, 0), c.payable) << what;
  }
}

TEST(RemainingTax, WhatIsPaidIsCutAndWhatComesBackIsExact) {
  struct Case {
    std::int64_t total, withheld, h07, r07;
  };
  const std::vector<Case> cases = {
      {584'522, 0, 584'522, 584'500},
      {584'522, 100'000, 484'522, 484'500},
      {584'522, 584'522, 0, 0},
      {584'522, 600'000, -15'478, -15'478},  // 還付: to the yen
      {0, 0, 0, 0},
      {int64_max, -1, int64_max, int64_max / 100 * 100},  // saturates, never wraps
  };
  for (const Case& c : cases) {
    EXPECT_EQ(remaining_tax(law_h07(), c.total, c.withheld), c.h07) << c.total << " - " << c.withheld;
    EXPECT_EQ(remaining_tax(law_r07(), c.total, c.withheld), c.r07) << c.total << " - " << c.withheld;
  }
}

TEST(LawNamed, AnEmptyOrUnknownNameKeepsTheTableOf1995) {
  const std::vector<TaxLaw> laws = {law_h07(), law_r07()};
  EXPECT_EQ(law_named(laws, "R07"), law_r07());
  EXPECT_EQ(law_named(laws, "H07"), law_h07());
  EXPECT_EQ(law_named(laws, ""), law_h07());
  EXPECT_EQ(law_named(laws, "R99"), law_h07());
  EXPECT_EQ(law_named(laws, "r07"), law_h07());
  EXPECT_EQ(law_named({}, "R07"), law_h07());
}

}  // namespace
}  // namespace zumoka
