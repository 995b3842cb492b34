// Date and number helpers: calendar arithmetic on two-digit-year date texts, the amount
// formatter, padding and alignment in fixed widths, the description-and-remark column and the
// three comb sorts of text lists. Pure: no screen, no files. Widths are in bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

// Date texts are YYMMDD (a month text YYMM); each part is the value of its leading digits, 0
// when it has none, and nothing past the end of a short text is read. step_month, and a
// step_day that crosses a month's end, always give a real month; other parts outside their
// ranges are carried along as they are.
// Century rule of dates: yy > 50 is 19yy, else 20yy.
std::string expand_year(std::string_view two_digit_year);
bool is_leap_year(std::string_view text_starting_with_year);
int days_in_month(int two_digit_year, int month);       // 0 for a month outside 1-12
std::string step_month(std::string_view yymm, int direction);
std::string step_day(std::string_view yymmdd, int direction);
int weekday_of(std::string_view yymmdd);                // 0 Sunday .. 6 Saturday

// Amount with thousands separators right-aligned in `width`; with sign_column 1 followed by
// "*" for a negative value and a blank otherwise. Takes 64 bits so that year sums show exactly.
std::string format_amount(std::int64_t value, int width, int sign_column);
// An amount for a fixed-width column of a screen or a report: format_amount when the digits
// with their separators fit the width, otherwise `width` '#' marks (then the sign column), so a
// sum too wide for its column is never shown with its leading digits cut off.
std::string fit_amount(std::int64_t value, int width, int sign_column);
// A decimal number right-aligned in `width` for a fixed column; a longer one shows as `width`
// '#' marks, never as its last digits (a NUMBER 10000 would read as row 0000).
std::string fit_number(std::int64_t value, int width);
std::string zero_pad(std::int64_t n, int width);  // a negative n pads its digits, no sign
// trim_both without the copy: the text without the blanks at either end.
inline std::string_view trimmed_view(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return std::string_view(text.data() + begin, end - begin);
}
std::string trim_both(std::string_view text);
bool all_blanks(std::string_view text);  // true for "" too: a field left empty
std::string align_left(std::string_view text, int width);
std::string align_right(std::string_view text, int width);
std::string align_centre(std::string_view text, int width);  // too narrow: as align_left
// The alignments trim blanks first; a cut never leaves half of a double-byte character (the
// byte left alone becomes a blank). A width of 0 or less gives "".
// The ledger's 30-column description column; `separator` is the setting BIKOU.
std::string join_description_and_remark(std::string_view description, std::string_view remark,
                                         std::string_view separator);

// Comb sorts of elements 1..n (index 0 unused, as the lists are 1-based).
void sort_text_list(std::vector<std::string>& list, int n);
void sort_text_list_descending(std::vector<std::string>& list, int n);
// Ascending in the Japanese sort order of the text indexes (text_compare), moving the parallel
// entries along.
void sort_names_collated(std::vector<std::string>& names, std::vector<std::int32_t>& parallel, int n);

// Value of the leading decimal digits of a text (after leading blanks, with an optional sign);
// 0 when there are none. Saturates instead of overflowing.
std::int64_t leading_number(std::string_view text);

}  // namespace zumoka
