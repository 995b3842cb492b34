// The income-tax brackets and the special reduction. The brackets meet without a step at every
// boundary (the offsets are chosen so), and the tax is never negative.
#include "totals/income_tax.h"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace zumoka {

namespace {

struct TaxBracket {
  std::int64_t from;    // lowest taxable amount of the bracket
  std::int64_t rate;    // percent
  std::int64_t offset;  // subtracted after taking the rate
};

// Highest bracket first: the first whose lower bound the amount reaches applies.
constexpr TaxBracket tax_brackets[] = {
    {30'000'000, 50, 6'030'000},
    {18'000'000, 40, 3'030'000},
    {9'000'000, 30, 1'230'000},
    {3'300'000, 20, 330'000},
    {1'000, 10, 0},
};

constexpr std::int64_t reduction_percent = 15;
constexpr std::int64_t reduction_cap = 50'000;

// amount x rate div 100 for a non-negative amount and a rate of at most 100, without forming
// the full product: (q x 100 + r) x rate div 100 = q x rate + r x rate div 100. Neither term
// can overflow, since their sum is at most the amount itself.
std::int64_t percent_of(std::int64_t amount, std::int64_t rate) {
  return amount / 100 * rate + amount % 100 * rate / 100;
}

}  // namespace

TaxEstimate estimate_income_tax(std::int64_t taxable) {
  TaxEstimate estimate;
  for (const TaxBracket& bracket : tax_brackets) {
    if (taxable >= bracket.from) {
      estimate.tax = percent_of(taxable, bracket.rate) - bracket.offset;
      break;
    }
  }
  const double reduction =
      std::floor(static_cast<double>(estimate.tax) * static_cast<double>(reduction_percent) / 100.0);
  estimate.reduction = reduction > static_cast<double>(reduction_cap) ? reduction_cap
                                                                      : static_cast<std::int64_t>(reduction);
  return estimate;
}

}  // namespace zumoka
