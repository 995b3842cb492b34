// Reading statement dates and sums. Keeps true: a date handed out is a real day of the
// Gregorian calendar, a sum fits the ledger's amount column; anything else is refused.
#include "statement/statement_cells.h"

#include <string>

#include "statement/matching_text.h"

namespace zumoka {

namespace {

struct Era {
  wchar_t letter;
  std::wstring_view name;
  int first_year;  // the Western year of the era's first year (元年)
};
constexpr Era eras[] = {
    {L'm', L"明治", 1868}, {L't', L"大正", 1912}, {L's', L"昭和", 1926}, {L'h', L"平成", 1989}, {L'r', L"令和", 2019},
};

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The digits at `at`, at most `most` of them; false when there are none.
bool take_number(std::wstring_view text, std::size_t& at, std::size_t most, int& value) {
  const std::size_t start = at;
  value = 0;
  while (at < text.size() && is_digit(text[at]) && at - start < most) value = value * 10 + (text[at++] - L'0');
  return at > start && (at >= text.size() || !is_digit(text[at]));
}

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int month_length(int year, int month) {
  static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : lengths[month - 1];
}

std::optional<StatementDate> checked(int year, int month, int day) {
  if (year < 1868 || year > 9999 || month < 1 || month > 12 || day < 1 || day > month_length(year, month))
    return std::nullopt;
  return StatementDate{year, month, day};
}

// Month and day after the year: "/4/1", "-04-01", ".4.1" with one separator used twice, or
// "年4月1日" (the 日 may be left out).
std::optional<StatementDate> read_month_and_day(std::wstring_view text, std::size_t at, int year) {
  if (at >= text.size()) return std::nullopt;
  const wchar_t separator = text[at];
  const bool kanji = separator == L'年';
  if (!kanji && separator != L'/' && separator != L'-' && separator != L'.') return std::nullopt;
  ++at;
  int month = 0, day = 0;
  if (!take_number(text, at, 2, month)) return std::nullopt;
  if (at >= text.size() || text[at] != (kanji ? L'月' : separator)) return std::nullopt;
  ++at;
  if (!take_number(text, at, 2, day)) return std::nullopt;
  if (kanji && at < text.size() && text[at] == L'日') ++at;
  if (at != text.size()) return std::nullopt;
  return checked(year, month, day);
}

}  // namespace

std::optional<StatementDate> read_statement_date(std::string_view cp932_cell) {
  const std::wstring text = folded_for_matching(cp932_cell);
  if (text.empty()) return std::nullopt;
  std::size_t at = 0;
  for (const Era& era : eras) {
    std::size_t after = 0;
    if (text[0] == era.letter) after = 1;
    else if (text.starts_with(era.name)) after = era.name.size();
    else continue;
    int year = 0;
    if (text.substr(after).starts_with(L"元")) {
      year = 1;
      ++after;
    } else if (!take_number(text, after, 2, year) || year == 0) {
      return std::nullopt;
    }
    return read_month_and_day(text, after, era.first_year + year - 1);
  }
  int year = 0;
  bool all_digits = true;
  for (wchar_t c : text) all_digits = all_digits && is_digit(c);
  if (all_digits) {
    if (text.size() != 8) return std::nullopt;
    int month = 0, day = 0;
    take_number(text.substr(0, 4), at, 4, year);
    at = 0;
    take_number(text.substr(4, 2), at, 2, month);
    at = 0;
    take_number(text.substr(6, 2), at, 2, day);
    return checked(year, month, day);
  }
  if (!take_number(text, at, 4, year) || at != 4) return std::nullopt;
  return read_month_and_day(text, at, year);
}

AmountRead read_statement_amount(std::string_view cp932_cell, std::int64_t& value) {
  std::wstring text = folded_for_matching(cp932_cell);
  value = 0;
  if (text.empty()) return AmountRead::empty;
  bool negative = false;
  std::size_t at = 0;
  // The yen sign may stand before the sign (￥－２) as well as after it (－￥２).
  const bool yen_first = text[at] == L'\\';
  if (yen_first) ++at;
  // A full-width minus (U+FF0D, or U+2212 as some converters give CP932's) is a minus too.
  if (at < text.size() &&
      (text[at] == L'-' || text[at] == L'\uFF0D' || text[at] == L'\u2212' || text[at] == L'△' || text[at] == L'▲')) {
    negative = true;
    ++at;
  } else if (at < text.size() && text[at] == L'+') {
    ++at;
  }
  if (!yen_first && at < text.size() && text[at] == L'\\') ++at;
  if (at < text.size() && text[at] == L' ') ++at;
  std::size_t end = text.size();
  if (end > at && text[end - 1] == L'円') --end;
  if (end > at && text[end - 1] == L' ') --end;
  // Digits in groups: commas only between digits, each after the first group followed by three.
  int digits = 0, since_comma = -1;
  std::int64_t sum = 0;
  for (; at < end; ++at) {
    const wchar_t c = text[at];
    if (c == L',') {
      if (digits == 0 || (since_comma >= 0 && since_comma != 3)) return AmountRead::not_a_figure;
      since_comma = 0;
      continue;
    }
    if (!is_digit(c)) return AmountRead::not_a_figure;
    ++digits;
    if (since_comma >= 0) ++since_comma;
    if (sum <= largest_statement_amount) sum = sum * 10 + (c - L'0');
  }
  if (digits == 0 || since_comma == 0 || (since_comma > 0 && since_comma != 3)) return AmountRead::not_a_figure;
  if (sum > largest_statement_amount) return AmountRead::too_large;
  value = negative ? -sum : sum;
  return AmountRead::ok;
}

}  // namespace zumoka
