// Arbitrary bytes as the tax law file: reading never fails; a refused file gives the built-in
// laws and names a line of the file (or the line after its last); every law that is taken has
// rising bounds ending in one unbounded row and rates of at most 100, and its tax on any amount
// is never negative and never more than the amount, its surtax never more than the tax.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "totals/income_tax.h"
#include "totals/tax_law_file.h"
#include "ui/platform/file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zumoka;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = split_text_lines(bytes);
  const TaxLawReading reading = read_tax_law_lines(lines);
  if (reading.refused_line != 0) {
    if (reading.laws != built_in_tax_laws() || reading.reason.empty()) std::abort();
    if (reading.refused_line < 1 || static_cast<std::size_t>(reading.refused_line) > lines.size() + 1) std::abort();
    return 0;
  }
  if (reading.laws.empty()) std::abort();
  constexpr std::int64_t amounts[] = {std::numeric_limits<std::int64_t>::min(), -1, 0, 999, 1'000, 1'949'999,
                                      40'000'000, 1'000'000'000'000, std::numeric_limits<std::int64_t>::max()};
  for (const TaxLaw& law : reading.laws) {
    if (law.brackets.empty() || !law.brackets.back().unbounded) std::abort();
    for (std::size_t i = 0; i < law.brackets.size(); ++i) {
      if (law.brackets[i].rate > 100) std::abort();
      if (i > 0 && (law.brackets[i - 1].unbounded || (!law.brackets[i].unbounded &&
                                                       law.brackets[i].upper <= law.brackets[i - 1].upper)))
        std::abort();
    }
    for (std::int64_t amount : amounts) {
      for (int year : {1995, 2026, 9999}) {
        const TaxEstimate e = estimate_income_tax(law, amount, year);
        if (e.tax < 0 || e.reduction < 0 || e.surtax < 0 || e.total < 0) std::abort();
        if (e.taxable > (amount > 0 ? amount : 0) || e.tax > e.taxable || e.surtax > e.tax) std::abort();
        if (remaining_tax(law, e.total, e.total) != 0) std::abort();
      }
    }
  }
  return 0;
}
