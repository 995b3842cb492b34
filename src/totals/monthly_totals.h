// The monthly totals screen "[月別集計]": income and expense of the view month by month, the
// year's totals and averages, the projection of the year from the months entered so far, and
// the income-tax estimate from the projected profit less the deduction items.
//
// Only reads the ledger. Sums are 64-bit, so a year of the largest amounts never overflows.
// Rows whose date does not begin with a month 01-12 stay out of the month lines but count in
// the year's totals, so the total line agrees with the totals line of the ledger page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book/record_store.h"
#include "totals/income_tax.h"

namespace zumoka {

// The sums of one screen, indexed by month 1..12 (index 0 unused); the year_ values cover every
// counted row, the rows of an unknown month included.
struct MonthlyTotals {
  std::array<std::int64_t, 13> income{}, income_count{}, principal{}, expense{}, expense_count{};
  std::int64_t year_income = 0, year_income_count = 0, year_principal = 0;
  std::int64_t year_expense = 0, year_expense_count = 0;
};

// Walks the view in order and sums the rows that count in the totals of the view, showing the
// wait box " 4月集計中" on row 24 whenever the month of an undeleted row changes; clears row 24
// afterwards. A row of the view that is missing ends the program (index inconsistency).
MonthlyTotals collect_monthly_totals();
// The same sums over every row of the ledger, from the sums the ledger keeps (ledger_sums.h):
// what collect_monthly_totals gives for a view of the whole ledger, without reading a row.
MonthlyTotals monthly_totals_of_ledger_sums(const std::vector<KeptCell>& cells);

// Whether the ledger's year lies before the current year, so that it is no longer projected.
// `ledger_year` is the four-digit year of the ledger; a text that is not four digits is
// judged by its last two bytes against the last two digits of `current_year`.
bool ledger_year_is_over(std::string_view ledger_year, int current_year);

// The numbers of months over which income and expense are averaged: 12 each for a year that
// is over; otherwise the last month with a non-zero income (expense) total, 1 when none.
struct AveragingMonths {
  int income = 1;
  int expense = 1;
};
AveragingMonths months_of_averaging(const MonthlyTotals& totals, bool year_over);

// The sum of the amounts of the deduction items (0 without items).
std::int64_t deduction_total();

// The estimate block: income and expense for the year (projected to twelve months when
// averaged over fewer), their difference, the deductions, the taxable amount and its tax
// under `law` in `year`: the tax by the table, and in brackets what is paid (after the
// reduction, with the surtax, cut as the law cuts it).
struct YearEstimate {
  std::int64_t income = 0, expense = 0, profit = 0, deductions = 0, taxable = 0;
  std::int64_t tax = 0, payable = 0;
};
YearEstimate estimate_year(const MonthlyTotals& totals, AveragingMonths months, std::int64_t deductions,
                           const TaxLaw& law, int year);

// The year of the ledger as a number (0 when ledger_year is not four digits).
int ledger_year_number();

// One text of the screen, where it stands and in which colours.
struct PlacedText {
  int row = 0, column = 0, fg = 0, bg = 0;
  std::string text;  // CP932
};
// The screen's figures of `totals`, as placed texts in drawing order: the column heading
// (row 3), the month lines, the total and average lines, the rule and the estimate block
// (rows 19-21).
std::vector<PlacedText> monthly_totals_page(const MonthlyTotals& totals);
// The same figures as text lines, one per screen row from the heading on, each from the
// heading's column, without trailing blanks (CP932): what the batch report prints.
std::vector<std::string> monthly_totals_report(const MonthlyTotals& totals);
// The same figures as comma-separated lines for a script, every figure a plain integer with a
// minus sign: a heading line naming the eleven columns, one line per month 1-12, TOTAL,
// AVERAGE (no difference, as on the screen), and the estimate as one line labelled PROJECTED
// when any figure behind it is projected, YEAR otherwise (income, expense and their difference,
// the deductions, the taxable amount, the tax and the bracketed figure of the screen: after the
// reduction under the table of 1995, with the surtax and cut under today's law). Fields a line
// has no figure for are empty.
std::vector<std::string> monthly_totals_csv(const MonthlyTotals& totals);

// The screen itself: totals the view, draws the table and the estimate, waits for ESC (other
// keys are ignored), then clears rows 1-24 and redraws the ledger page.
void show_monthly_totals();

}  // namespace zumoka
