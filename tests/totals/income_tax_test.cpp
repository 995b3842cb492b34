// The income-tax estimate: every bracket at and beside its boundaries, the exact product before
// the division, the reduction's rounding and its cap, and amounts far beyond any year.
#include "totals/income_tax.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace zumoka {
namespace {

struct TaxCase {
  std::int64_t taxable;
  std::int64_t tax;
  std::int64_t reduction;
};

TEST(EstimateIncomeTax, BracketsBoundariesReductionAndCap) {
  const std::vector<TaxCase> cases = {
      {std::numeric_limits<std::int64_t>::min(), 0, 0},
      {-1'500'000, 0, 0},
      {0, 0, 0},
      {999, 0, 0},
      {1'000, 100, 15},
      {1'099, 109, 16},          // 10,990 div 100: the product is formed before dividing
      {3'299'999, 329'999, 49'499},
      {3'300'000, 330'000, 49'500},  // both neighbouring rows give 330,000
      {3'300'099, 330'019, 49'502},  // 66,001,980 div 100 - 330,000, not 660,000 - 330,000
      {3'316'665, 333'333, 49'999},  // the last tax below the cap
      {3'316'700, 333'340, 50'000},  // 50,001 uncapped
      {5'000'000, 670'000, 50'000},
      {8'999'999, 1'469'999, 50'000},
      {9'000'000, 1'470'000, 50'000},
      {17'999'999, 4'169'999, 50'000},
      {18'000'000, 4'170'000, 50'000},
      {29'999'999, 8'969'999, 50'000},
      {30'000'000, 8'970'000, 50'000},
      {100'000'001, 43'970'000, 50'000},
      {std::numeric_limits<std::int64_t>::max(), 4'611'686'018'427'387'903 - 6'030'000, 50'000},
  };
  for (const TaxCase& c : cases) {
    const TaxEstimate got = estimate_income_tax(c.taxable);
    EXPECT_EQ(got.tax, c.tax) << "T = " << c.taxable;
    EXPECT_EQ(got.reduction, c.reduction) << "T = " << c.taxable;
  }
}

}  // namespace
}  // namespace zumoka
