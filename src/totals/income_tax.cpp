// The income tax under a law held as data. Keeps true: no product can overflow, whatever the
// amount; the tax, the reduction and the surtax are never negative; a law whose table does not
// cover an amount gives no tax on it.
#include "totals/income_tax.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

// amount x numerator div denominator for amount >= 0 and numerator <= denominator, without
// forming the full product: (q x d + r) x n div d = q x n + r x n div d, and neither term can
// exceed the amount.
std::int64_t part_of(std::int64_t amount, std::int64_t numerator, std::int64_t denominator) {
  return amount / denominator * numerator + amount % denominator * numerator / denominator;
}

std::int64_t cut_down(std::int64_t amount, std::int64_t unit) {
  return unit > 1 ? amount / unit * unit : amount;
}

TaxLaw make_h07() {
  TaxLaw law;
  law.name = "H07";
  law.title = "平成7年の税率表(特別減税あり)"_sj;
  law.label = "  減税後 "_sj;
  // Below 1,000 yen no tax; the table meets without a step at every boundary.
  law.brackets = {{999, false, 0, 0},
                  {3'299'999, false, 10, 0},
                  {8'999'999, false, 20, 330'000},
                  {17'999'999, false, 30, 1'230'000},
                  {29'999'999, false, 40, 3'030'000},
                  {0, true, 50, 6'030'000}};
  law.reduction_percent = 15;
  law.reduction_cap = 50'000;
  return law;
}

TaxLaw make_r07() {
  TaxLaw law;
  law.name = "R07";
  law.title = "平成27年以降の税率表(復興特別所得税あり)"_sj;
  law.label = " 復興税込"_sj;
  law.brackets = {{1'949'000, false, 5, 0},
                  {3'299'000, false, 10, 97'500},
                  {6'949'000, false, 20, 427'500},
                  {8'999'000, false, 23, 636'000},
                  {17'999'000, false, 33, 1'536'000},
                  {39'999'000, false, 40, 2'796'000},
                  {0, true, 45, 4'796'000}};
  law.taxable_unit = 1'000;
  law.surtax_permille = 21;
  law.surtax_from = 2013;
  law.surtax_to = 2037;
  law.payable_unit = 100;
  return law;
}

}  // namespace

const TaxLaw& law_h07() {
  static const TaxLaw law = make_h07();
  return law;
}

const TaxLaw& law_r07() {
  static const TaxLaw law = make_r07();
  return law;
}

TaxEstimate estimate_income_tax(const TaxLaw& law, std::int64_t taxable_income, int year) {
  TaxEstimate e;
  e.taxable = cut_down(taxable_income > 0 ? taxable_income : 0, law.taxable_unit);
  for (const TaxBracket& bracket : law.brackets) {
    if (bracket.unbounded || e.taxable <= bracket.upper) {
      const std::int64_t rated = part_of(e.taxable, bracket.rate, 100);
      e.tax = rated > bracket.subtracted ? rated - bracket.subtracted : 0;
      break;
    }
  }
  if (law.reduction_percent > 0) {
    const double reduction = std::floor(static_cast<double>(e.tax) * static_cast<double>(law.reduction_percent) / 100.0);
    e.reduction = reduction > static_cast<double>(law.reduction_cap) ? law.reduction_cap
                                                                     : static_cast<std::int64_t>(reduction);
  }
  const std::int64_t reduced = e.tax - e.reduction;
  if (law.surtax_permille > 0 && year >= law.surtax_from && year <= law.surtax_to)
    e.surtax = part_of(reduced, law.surtax_permille, 1000);
  // Both are at most the taxable amount; a law of 100 % on an amount near the end of the range
  // could still carry the sum past it, which stops at the largest amount instead.
  if (__builtin_add_overflow(reduced, e.surtax, &e.total)) e.total = std::numeric_limits<std::int64_t>::max();
  return e;
}

std::int64_t remaining_tax(const TaxLaw& law, std::int64_t total, std::int64_t already_paid) {
  // Both sides are sums of yen far inside int64; saturate all the same rather than wrap.
  std::int64_t remaining = 0;
  if (__builtin_sub_overflow(total, already_paid, &remaining))
    remaining = already_paid > 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  return remaining > 0 ? cut_down(remaining, law.payable_unit) : remaining;
}

const TaxLaw& law_named(const std::vector<TaxLaw>& laws, std::string_view name) {
  for (const TaxLaw& law : laws)
    if (law.name == name) return law;
  return law_h07();
}

}  // namespace zumoka
