// The automatic withdrawal templates (口座引落ﾃﾞｰﾀ): up to 30 recurring bank debits in a text
// file of 69-byte lines named by HIKIFILE, and the pure rule that says on which days of the
// ledger's year a template falls due.
//
// A line is a blank, then start (YYMM), end (YYMM or "0000"), day (2), shift (1), account
// (10), description (30), principal (7) and rate (2), each followed by one blank. Lines of any
// other length are not templates; the file is written back by the maintenance screen only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

inline constexpr int withdrawal_limit = 30;
inline constexpr int withdrawal_line_length = 69;

// One template with its fields as the line holds them (fixed widths, CP932).
struct WithdrawalTemplate {
  std::string start = "    ";                       // YYMM
  std::string end = "    ";                         // YYMM, or "0000" for none
  std::string day = "  ";                           // 1..31, or "99" for the month's last day
  std::string shift = "A";                          // "A" forward to Monday, otherwise back to Friday
  std::string account = std::string(10, ' ');       // KNAME of an expense account
  std::string description = std::string(30, ' ');   // TNAME
  std::string principal = std::string(7, ' ');      // yen, decimal
  std::string rate = std::string(2, ' ');           // tenths, 0..10
};

// The template a line gives (a shorter text is read as if padded with blanks), and the
// 69-byte line of a template (each field cut or padded to its width).
WithdrawalTemplate withdrawal_from_line(std::string_view line);
std::string withdrawal_line(const WithdrawalTemplate& withdrawal);

// The 69-byte lines of the file named by HIKIFILE, in file order, at most 30; none when the
// file is missing or unreadable.
std::vector<std::string> load_withdrawal_lines();
// Writes the lines as the whole file (replacing it); an empty list deletes the file. A file
// that cannot be written (a full disk) stays as it was, and a confirmation box on row 24
// names it.
void save_withdrawal_lines(const std::vector<std::string>& lines);

// The row a template gives for one month: its date and amount.
struct DueWithdrawal {
  std::string hizuke;      // MMDD within the ledger's year
  std::int32_t principal;
  std::int32_t rate;
  std::int32_t amount;     // principal x rate / 10, truncated
};

// The withdrawals of `withdrawal` that are due in the ledger of `ledger_year` (four digits)
// by `today` (YYYYMMDD), in month order. Only the months of the ledger's year within the
// template's start and end count, and of these only those whose debit date is not later than
// today: every month of an earlier year, the months up to today's in the current year, none in
// a later one. A day of 29 to 31 in a shorter month is that month's last day; a debit day on a
// Saturday or Sunday moves to the Monday after (shift "A") or the Friday before (any other
// shift), and a date moved out of the ledger's year is not due. A template the form could not
// have made (a day outside 1..31 and 99, a rate outside 0..10, an amount that does not fit)
// gives nothing.
std::vector<DueWithdrawal> due_withdrawals(const WithdrawalTemplate& withdrawal, std::string_view ledger_year,
                                           std::string_view today);

}  // namespace zumoka
