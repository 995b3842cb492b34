// The income tax on a taxable amount under one tax law: the law as data (its brackets, the cut
// of the taxable amount, the special reduction, the surtax and the cut of what is paid), and
// the pure computation over it. Two laws are built in: H07, the table the monthly totals have
// always used, and R07, the law in force since 2015 with the reconstruction surtax.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

// One row of a law's table: amounts up to `upper` (the cut taxable amount, inclusive) pay
// `rate` percent of it less `subtracted`. The last row of a table has no upper bound.
struct TaxBracket {
  std::int64_t upper = 0;
  bool unbounded = false;
  std::int64_t rate = 0;        // percent, 0 .. 100
  std::int64_t subtracted = 0;  // yen
  bool operator==(const TaxBracket&) const = default;
};

// Width of the label over the bracketed figure of the monthly totals screen.
constexpr int tax_law_label_width = 9;

struct TaxLaw {
  std::string name;   // the value of ZEIHOU that chooses it: "H07", "R07"
  std::string title;  // what the law is, for people (CP932)
  std::string label;  // tax_law_label_width bytes over the bracketed figure (CP932)
  std::vector<TaxBracket> brackets;  // ascending upper bounds, the last unbounded
  std::int64_t taxable_unit = 1;     // the taxable amount is cut down to a multiple of it
  std::int64_t reduction_percent = 0, reduction_cap = 0;  // special reduction of the tax
  std::int64_t surtax_permille = 0;  // surtax on the tax, in tenths of a percent (21 = 2.1 %)
  int surtax_from = 0, surtax_to = 0;  // the years it is levied, inclusive
  std::int64_t payable_unit = 1;     // what remains to pay is cut down to a multiple of it
  bool operator==(const TaxLaw&) const = default;
};

// The tax of one taxable amount under a law, for one year.
struct TaxEstimate {
  std::int64_t taxable = 0;    // the amount the brackets apply to: cut to the unit, never below 0
  std::int64_t tax = 0;        // by the bracket table, before the reduction
  std::int64_t reduction = 0;  // the special reduction, 0 .. its cap
  std::int64_t surtax = 0;     // on tax - reduction, in the surtax years
  std::int64_t total = 0;      // tax - reduction + surtax
  bool operator==(const TaxEstimate&) const = default;
};

// The two laws the program knows without a law file.
const TaxLaw& law_h07();
const TaxLaw& law_r07();

// The tax of `taxable_income` (課税対象額, yen, any value) under `law` in `year`. The rate is
// applied to the exact amount without forming an overflowing product, for every int64 value;
// the reduction is floor(tax x percent / 100) in double precision, capped; the surtax is cut
// down to whole yen. A pure computation.
TaxEstimate estimate_income_tax(const TaxLaw& law, std::int64_t taxable_income, int year);

// What remains to pay once `already_paid` (源泉徴収税額) is taken from `total`, cut down to the
// law's unit; a negative result (money coming back) is exact.
std::int64_t remaining_tax(const TaxLaw& law, std::int64_t total, std::int64_t already_paid);

// The law ZEIHOU names among `laws`; H07 (built in) when the name is empty or no law has it.
const TaxLaw& law_named(const std::vector<TaxLaw>& laws, std::string_view name);

}  // namespace zumoka
