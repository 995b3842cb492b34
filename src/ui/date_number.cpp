// Date and number helpers. Keeps true: every result has the width it promises, no input text
// is read past its end, no arithmetic overflows, and a text cut to a width never ends or
// starts in the middle of a double-byte character.
#include "ui/date_number.h"

#include <algorithm>
#include <limits>

#include "ui/platform/collation.h"
#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

// A part of a date text: the decimal value of the leading digits of `length` characters from
// `start` (0-based). Only the characters that exist are read; no leading digit gives 0.
int date_part(std::string_view text, std::size_t start, std::size_t length) {
  int value = 0;
  for (std::size_t i = start; i < start + length && i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

int full_year(int two_digit_year) { return two_digit_year > 50 ? 1900 + two_digit_year : 2000 + two_digit_year; }

bool leap(int year) { return year % 400 == 0 || (year % 100 != 0 && year % 4 == 0); }

std::string two_digits(int n) { return zero_pad(n, 2); }

// Year, month and day parts of a date text, the year already in four digits.
struct DateParts {
  int year, month, day;
};
DateParts read_date(std::string_view text) {
  return {full_year(date_part(text, 0, 2)), date_part(text, 2, 2), date_part(text, 4, 2)};
}

int month_length(int year, int month) {
  static constexpr int lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && leap(year) ? 29 : lengths[month];
}

// One month forward or back. A month outside 1-12 steps into the year's ends, so the result is
// always a real month.
void step_month_parts(int& year, int& month, int direction) {
  if (direction > 0) {
    if (month >= 12) { ++year; month = 1; } else { ++month; }
  } else {
    if (month <= 1) { --year; month = 12; } else { --month; }
  }
}

std::string date_text(int year, int month, int day) {
  return two_digits(((year % 100) + 100) % 100) + two_digits(month) + two_digits(day);
}

// Whether cutting `text` before byte `cut` separates a double-byte character from its second
// byte, walking the characters from the start of the text.
bool cut_splits_character(std::string_view text, std::size_t cut) {
  std::size_t i = 0;
  while (i < cut) {
    if (is_lead_byte_value(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      if (i + 1 == cut) return true;
      i += 2;
    } else {
      ++i;
    }
  }
  return false;
}

bool is_blank(char c) { return c == ' '; }

// Comb sort of elements 1..n: the gap shrinks by 1.3 each pass, down to 1, and the sort stops
// after a pass with gap 1 that swapped nothing. `out_of_order(j, k)` tells whether element j
// (before k) must move behind it; `swap(j, k)` exchanges them.
template <typename OutOfOrder, typename Swap>
void comb_sort(std::int64_t n, OutOfOrder out_of_order, Swap swap) {
  std::int64_t gap = n;
  while (true) {
    gap = std::max<std::int64_t>(1, gap * 10 / 13);
    std::int64_t swaps = 0;
    for (std::int64_t j = 1; j <= n - gap; ++j) {
      if (out_of_order(j, j + gap)) {
        swap(j, j + gap);
        ++swaps;
      }
    }
    if (gap == 1 && swaps == 0) break;
  }
}

std::int64_t sortable_count(std::size_t size, int n) {
  if (n <= 0 || size == 0) return 0;
  return std::min<std::int64_t>(n, static_cast<std::int64_t>(size) - 1);
}

std::string decimal(std::uint64_t magnitude) {
  std::string digits;
  do {
    digits.push_back(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::uint64_t magnitude_of(std::int64_t value) {
  // Negating in unsigned arithmetic keeps INT64_MIN exact.
  return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// The last `width` bytes of `text`, blanks in front when it is shorter.
std::string right_fit(std::string_view text, int width) {
  if (width <= 0) return "";
  const std::size_t w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::string(text.substr(text.size() - w));
  return std::string(w - text.size(), ' ') + std::string(text);
}

}  // namespace

std::string expand_year(std::string_view two_digit_year) {
  return std::to_string(full_year(date_part(two_digit_year, 0, 2)));
}

bool is_leap_year(std::string_view text_starting_with_year) {
  return leap(full_year(date_part(text_starting_with_year, 0, 2)));
}

int days_in_month(int two_digit_year, int month) {
  return month_length(full_year(((two_digit_year % 100) + 100) % 100), month);
}

std::string step_month(std::string_view yymm, int direction) {
  int year = full_year(date_part(yymm, 0, 2));
  int month = date_part(yymm, 2, 2);
  step_month_parts(year, month, direction);
  return two_digits(((year % 100) + 100) % 100) + two_digits(month);
}

std::string step_day(std::string_view yymmdd, int direction) {
  auto [year, month, day] = read_date(yymmdd);
  if (direction > 0) {
    ++day;
    if (day > month_length(year, month)) {
      day = 1;
      step_month_parts(year, month, 1);
    }
  } else {
    --day;
    if (day < 1) {
      step_month_parts(year, month, -1);
      day = month_length(year, month);
    }
  }
  return date_text(year, month, day);
}

int weekday_of(std::string_view yymmdd) {
  auto [y, m, d] = read_date(yymmdd);
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  const int w = (y - y / 100 + y / 4 + y / 400 + (13 * m + 8) / 5 + d) % 7;
  return w;
}

std::string format_amount(std::int64_t value, int width, int sign_column) {
  // The digits with a separator before every group of three from the right, after the one
  // blank that stands where a minus sign would; the minus itself is never shown.
  const std::string digits = decimal(magnitude_of(value));
  std::string grouped;
  grouped.reserve(digits.size() + digits.size() / 3 + 1);
  grouped.push_back(' ');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  std::string result = right_fit(grouped, width);
  if (sign_column == 1) result.push_back(value < 0 ? '*' : ' ');
  return result;
}

std::string fit_amount(std::int64_t value, int width, int sign_column) {
  const std::size_t digits = decimal(magnitude_of(value)).size();
  const std::size_t shown = digits + (digits - 1) / 3;  // with its separators
  if (static_cast<std::int64_t>(shown) <= width) return format_amount(value, width, sign_column);
  std::string marks(static_cast<std::size_t>(std::max(width, 0)), '#');
  if (sign_column == 1) marks.push_back(value < 0 ? '*' : ' ');
  return marks;
}

std::string fit_number(std::int64_t value, int width) {
  if (width <= 0) return "";
  const std::string text = std::to_string(value);
  const std::size_t w = static_cast<std::size_t>(width);
  if (text.size() > w) return std::string(w, '#');
  return std::string(w - text.size(), ' ') + text;
}

std::string zero_pad(std::int64_t n, int width) {
  if (width <= 0) return "";
  const std::string digits = decimal(magnitude_of(n));
  const std::size_t w = static_cast<std::size_t>(width);
  if (digits.size() >= w) return digits.substr(digits.size() - w);
  return std::string(w - digits.size(), '0') + digits;
}

bool all_blanks(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string trim_both(std::string_view text) { return std::string(trimmed_view(text)); }

std::string align_left(std::string_view text, int width) {
  if (width <= 0) return "";
  const std::size_t w = static_cast<std::size_t>(width);
  std::string t = trim_both(text);
  if (t.size() > w) {
    const bool split = cut_splits_character(t, w);
    t.resize(w);
    if (split) t[w - 1] = ' ';
    return t;
  }
  t.append(w - t.size(), ' ');
  return t;
}

std::string align_right(std::string_view text, int width) {
  if (width <= 0) return "";
  const std::size_t w = static_cast<std::size_t>(width);
  const std::string t = trim_both(text);
  if (t.size() <= w) return std::string(w - t.size(), ' ') + t;
  // Keep the last w bytes; a trail byte left without its lead becomes a blank.
  const std::size_t cut = t.size() - w;
  std::string result = t.substr(cut);
  if (cut_splits_character(t, cut)) result[0] = ' ';
  return result;
}

std::string align_centre(std::string_view text, int width) {
  if (width <= 0) return "";
  const std::string t = trim_both(text);
  const std::int64_t spare = static_cast<std::int64_t>(width) - static_cast<std::int64_t>(t.size());
  // Too narrow a width keeps the left of the text, as a left alignment does.
  if (spare < 0) return align_left(t, width);
  const std::int64_t left = spare / 2;
  return std::string(static_cast<std::size_t>(left), ' ') + t +
         std::string(static_cast<std::size_t>(spare - left), ' ');
}

std::string join_description_and_remark(std::string_view description, std::string_view remark,
                                         std::string_view separator) {
  constexpr std::size_t column_width = 30;
  const std::string trimmed_remark = trim_both(remark);
  std::string joined = trimmed_remark.empty()
                           ? std::string(description)
                           : trim_both(description) + std::string(separator) + trimmed_remark;
  std::string result = align_left(joined, static_cast<int>(column_width));
  // Walk the characters from the left: when the last column holds the first byte of a
  // double-byte character, that byte becomes a blank, so the column never shows half of one.
  std::size_t i = 0;
  while (i < column_width) {
    if (is_lead_byte(std::string_view(result).substr(i, 1)) == 1) {
      if (i == column_width - 1) {
        result[i] = ' ';
        break;
      }
      i += 2;
    } else {
      ++i;
    }
  }
  return result;
}

void sort_text_list(std::vector<std::string>& list, int n) {
  comb_sort(
      sortable_count(list.size(), n), [&](std::int64_t j, std::int64_t k) { return list[j] > list[k]; },
      [&](std::int64_t j, std::int64_t k) { std::swap(list[j], list[k]); });
}

void sort_text_list_descending(std::vector<std::string>& list, int n) {
  comb_sort(
      sortable_count(list.size(), n), [&](std::int64_t j, std::int64_t k) { return list[j] < list[k]; },
      [&](std::int64_t j, std::int64_t k) { std::swap(list[j], list[k]); });
}

void sort_names_collated(std::vector<std::string>& names, std::vector<std::int32_t>& parallel, int n) {
  comb_sort(
      std::min(sortable_count(names.size(), n), sortable_count(parallel.size(), n)),
      [&](std::int64_t j, std::int64_t k) { return text_compare(names[j], names[k]) > 0; },
      [&](std::int64_t j, std::int64_t k) {
        std::swap(names[j], names[k]);
        std::swap(parallel[j], parallel[k]);
      });
}

std::int64_t leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate the magnitude toward the sign's own limit so that neither end overflows.
  const std::uint64_t limit = negative ? magnitude_of(std::numeric_limits<std::int64_t>::min())
                                       : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const unsigned digit = static_cast<unsigned>(text[i] - '0');
    if (value > (limit - digit) / 10) {
      value = limit;
      break;
    }
    value = value * 10 + digit;
  }
  if (!negative) return static_cast<std::int64_t>(value);
  if (value == limit) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(value);
}

}  // namespace zumoka
