// The income-tax estimate of the monthly totals screen: the tax on a taxable amount by the
// bracket table, and the special reduction of 15 % of that tax, at most 50,000 yen.
#pragma once

#include <cstdint>

namespace zumoka {

struct TaxEstimate {
  std::int64_t tax = 0;        // 納税額, before the reduction
  std::int64_t reduction = 0;  // R, 0 .. 50,000; the tax after it (減税後) is tax - reduction
  bool operator==(const TaxEstimate&) const = default;
};

// The tax on `taxable` (課税対象額, in yen, not rounded to thousands): 0 below 1,000, then
// taxable x rate div 100 - the bracket's offset, the product formed exactly for every value of
// `taxable`; R = floor(tax x 15 / 100) in double precision, capped at 50,000. A pure
// computation: no screen, no state.
TaxEstimate estimate_income_tax(std::int64_t taxable);

}  // namespace zumoka
