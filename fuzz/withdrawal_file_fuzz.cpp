// Arbitrary bytes as the withdrawal file: reading never fails and takes exactly the lines of
// 69 bytes (at most 30); every template writes back as a 69-byte line that reads back the
// same; and whatever a template holds, the dates it gives are real days of the ledger's year,
// in month order, not later than today, with the amount its principal and rate make.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "deduct/withdrawal_file.h"
#include "memory_file.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/platform/file_system.h"

namespace {

using namespace zumoka;

void check_dates(const WithdrawalTemplate& withdrawal, std::string_view ledger_year, std::string_view today) {
  const int year = static_cast<int>(leading_number(ledger_year.substr(2, 2)));
  std::string previous;
  for (const DueWithdrawal& due : due_withdrawals(withdrawal, ledger_year, today)) {
    if (due.hizuke.size() != 4) std::abort();
    const int month = static_cast<int>(leading_number(due.hizuke.substr(0, 2)));
    const int day = static_cast<int>(leading_number(due.hizuke.substr(2, 2)));
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) std::abort();
    if (due.hizuke <= previous || std::string(ledger_year) + due.hizuke > today) std::abort();
    if (due.rate < 0 || due.rate > 10) std::abort();
    if (due.amount != static_cast<std::int64_t>(due.principal) * due.rate / 10) std::abort();
    const int weekday = weekday_of(std::string(ledger_year.substr(2, 2)) + due.hizuke);
    if (weekday == 0 || weekday == 6) std::abort();
    previous = due.hizuke;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static fuzzing::MemoryFile file;
  file.hold(bytes);
  reset_settings();
  settings.hikifile = file.path();

  const std::vector<std::string> lines = load_withdrawal_lines();
  std::size_t expected = 0;
  for (const std::string& line : split_text_lines(bytes))
    if (line.size() == static_cast<std::size_t>(withdrawal_line_length)) ++expected;
  if (lines.size() != std::min<std::size_t>(expected, withdrawal_limit)) std::abort();

  for (const std::string& line : lines) {
    const WithdrawalTemplate withdrawal = withdrawal_from_line(line);
    const std::string written = withdrawal_line(withdrawal);
    if (written.size() != static_cast<std::size_t>(withdrawal_line_length)) std::abort();
    if (withdrawal_line(withdrawal_from_line(written)) != written) std::abort();
    check_dates(withdrawal, "1995", "19950626");
    check_dates(withdrawal, "1996", "20261220");
    check_dates(withdrawal, "2000", "20000101");
  }
  return 0;
}
