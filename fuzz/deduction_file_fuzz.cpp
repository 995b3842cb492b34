// Arbitrary bytes as the deduction items file: reading never fails, it takes exactly the
// lines of 43 bytes (at most 50), and every item it gives writes back as a 43-byte line that
// reads back as the same item.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "deduct/deduction_file.h"
#include "memory_file.h"
#include "settings/settings.h"
#include "ui/platform/file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zumoka;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static fuzzing::MemoryFile file;
  file.hold(bytes);
  reset_settings();
  settings.koujyofile = file.path();

  const int count = load_deductions();
  int expected = 0;
  for (const std::string& line : split_text_lines(bytes))
    if (line.size() == static_cast<std::size_t>(deduction_line_length)) ++expected;
  if (count != std::min(expected, deduction_limit) || deductions.count != count) std::abort();

  for (int i = 1; i <= count; ++i) {
    const std::string line = deduction_line(deductions, i);
    if (line.size() != static_cast<std::size_t>(deduction_line_length)) std::abort();
    DeductionItems again;
    take_deduction_line(again, 1, line);
    if (again.flags[1] != deductions.flags[i] || again.amounts[1] != deductions.amounts[i]) std::abort();
    if (deduction_line(again, 1) != line) std::abort();
  }
  return 0;
}
