// Reading and writing the withdrawal templates, and the days they fall due. Keeps true: a line
// is read only at its fixed positions, so any 69 bytes give a template; a date handed out is a
// real day of the ledger's year, and an amount one that fits a LONG field.
#include "deduct/withdrawal_file.h"

#include <algorithm>

#include "core/entry_write.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/file_helpers.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

// Where each field stands in a line (0-based first byte) and its width.
struct FieldPlace {
  std::string WithdrawalTemplate::*field;
  std::size_t first;
  int width;
};
const FieldPlace field_places[] = {
    {&WithdrawalTemplate::start, 1, 4},        {&WithdrawalTemplate::end, 6, 4},
    {&WithdrawalTemplate::day, 11, 2},         {&WithdrawalTemplate::shift, 14, 1},
    {&WithdrawalTemplate::account, 16, 10},    {&WithdrawalTemplate::description, 27, 30},
    {&WithdrawalTemplate::principal, 58, 7},   {&WithdrawalTemplate::rate, 66, 2},
};

constexpr int last_day_code = 99;

std::string two_digits(int n) { return zero_pad(n, 2); }

}  // namespace

WithdrawalTemplate withdrawal_from_line(std::string_view given) {
  std::string line(given.substr(0, withdrawal_line_length));
  line.resize(withdrawal_line_length, ' ');
  WithdrawalTemplate withdrawal;
  for (const FieldPlace& place : field_places)
    withdrawal.*place.field = line.substr(place.first, static_cast<std::size_t>(place.width));
  return withdrawal;
}

std::string withdrawal_line(const WithdrawalTemplate& withdrawal) {
  std::string line(withdrawal_line_length, ' ');
  for (const FieldPlace& place : field_places)
    line.replace(place.first, static_cast<std::size_t>(place.width), fit_to_width(withdrawal.*place.field, place.width));
  return line;
}

std::vector<std::string> load_withdrawal_lines() {
  std::vector<std::string> lines(withdrawal_limit + 1);
  const int count = load_lines(lines, settings.hikifile, "", withdrawal_line_length);
  lines.erase(lines.begin());
  lines.resize(static_cast<std::size_t>(count));
  return lines;
}

void save_withdrawal_lines(const std::vector<std::string>& lines) {
  if (lines.empty()) {
    delete_if_present(settings.hikifile);
    return;
  }
  std::vector<std::string> list(lines.size() + 1);
  std::copy(lines.begin(), lines.end(), list.begin() + 1);
  if (!save_lines(list, settings.hikifile, static_cast<int>(lines.size())))
    show_confirm_box(unwritable_file_message(settings.hikifile), screen_row::message);
}

std::vector<DueWithdrawal> due_withdrawals(const WithdrawalTemplate& withdrawal, std::string_view ledger_year,
                                           std::string_view today) {
  std::vector<DueWithdrawal> due;
  if (ledger_year.size() != 4 || today.size() != 8) return due;
  const std::int64_t day = leading_number(withdrawal.day);
  const std::int64_t rate = leading_number(withdrawal.rate);
  if ((day < 1 || day > 31) && day != last_day_code) return due;
  if (rate < 0 || rate > 10) return due;
  const std::int64_t principal = std::clamp<std::int64_t>(leading_number(withdrawal.principal), INT32_MIN, INT32_MAX);
  const std::optional<std::int32_t> amount = amount_from_principal(principal, rate);
  if (!amount) return due;

  // The months of the ledger's year that have come: full years compared, so that a ledger of
  // 1999 is an earlier year in 2026.
  const std::string_view this_year = today.substr(0, 4);
  int last_month = 12;
  if (this_year == ledger_year) last_month = static_cast<int>(leading_number(today.substr(4, 2)));
  else if (this_year < ledger_year) return due;

  const std::string yy(ledger_year.substr(2, 2));
  const int year = static_cast<int>(leading_number(yy));
  const std::string end = withdrawal.end == "0000" ? yy + "12" : withdrawal.end;
  const bool forward = withdrawal.shift == "A";
  for (int month = 1; month <= last_month; ++month) {
    const std::string yymm = yy + two_digits(month);
    if (yymm < withdrawal.start || yymm > end) continue;
    const int month_days = days_in_month(year, month);
    const int debit_day = day == last_day_code ? month_days : std::min(static_cast<int>(day), month_days);
    std::string date = yymm + two_digits(debit_day);
    for (int weekday = weekday_of(date); weekday == 6 || weekday == 0; weekday = weekday_of(date))
      date = step_day(date, forward ? 1 : -1);
    if (date.compare(0, 2, yy) != 0) continue;  // moved into the year before or after
    const std::string hizuke = date.substr(2, 4);
    if (std::string(ledger_year) + hizuke > today) continue;
    due.push_back({hizuke, static_cast<std::int32_t>(principal), static_cast<std::int32_t>(rate), *amount});
  }
  return due;
}

}  // namespace zumoka
