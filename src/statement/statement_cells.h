// The date and money cells of a bank's or card company's statement, in the forms their
// downloads write them.
//
// Dates: 2026/04/01, 2026-04-01, 2026.4.1, 2026年4月1日, 20260401, and the Japanese eras with a
// letter or in kanji: R8.4.1, R08/04/01, 令和8年4月1日, 令和元年5月1日, H30.4.1 (M, T, S, H, R and
// 明治, 大正, 昭和, 平成, 令和). Figures may be full-width; the day must exist in its month.
// Money: digits with or without thousands commas, a yen sign (¥ ￥ \) before or 円 after,
// a sign "-", "+", "△" or "▲" in front; full-width forms alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zumoka {

struct StatementDate {
  int year = 0, month = 0, day = 0;  // Western year
};

// nullopt when the cell is not a date in one of the forms.
std::optional<StatementDate> read_statement_date(std::string_view cp932_cell);

// The largest sum a cell may hold: what the ledger's amount column shows.
inline constexpr std::int64_t largest_statement_amount = 99'999'999;

enum class AmountRead { ok, empty, not_a_figure, too_large };
// The cell's value in yen (negative with a minus sign); an empty (blank) cell is `empty`.
AmountRead read_statement_amount(std::string_view cp932_cell, std::int64_t& value);

}  // namespace zumoka
