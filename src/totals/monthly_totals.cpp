// The monthly totals screen: sums the view by month, projects the year from the months entered
// so far and estimates the income tax on the projected profit less the deductions.
//
// Keeps true: every index into the month arrays is 1..12, whatever a date holds; every sum and
// product is 64-bit; the screen waits for ESC alone and leaves the ledger page drawn again.
#include "totals/monthly_totals.h"

#include <algorithm>
#include <string>

#include "core/data_files.h"
#include "core/ledger_page.h"
#include "core/program_state.h"
#include "deduct/deduction_file.h"
#include "totals/income_tax.h"
#include "totals/view_totals.h"
#include "ui/platform/clock.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/date_number.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/message_box.h"

namespace zumoka {

namespace {

constexpr int wait_row = 24;
constexpr int heading_row = 3, heading_column = 7;
constexpr int footer_row = 22;
constexpr int table_column = 8;   // month, total and average lines
constexpr int total_row = 16, average_row = 17, rule_row = 18;
constexpr int estimate_row = 19;  // rows 19-21
constexpr int left_block_column = 9, right_block_column = 33;
constexpr int line_width = 67;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Money with the sign column (11 bytes) and a count or tax without it.
std::string money(std::int64_t value) { return fit_amount(value, 10, 1); }
std::string count(std::int64_t value) { return fit_amount(value, 5, 0); }

void print_at(int row, int column, int fg, int bg, const std::string& text) {
  set_text_colour(fg, bg);
  place_cursor(row, column);
  print_text(text);
}

// The five columns of a table line after its label: income (count) principal expense
// (count), then the difference column.
std::string table_columns(std::int64_t income, std::int64_t income_count, std::int64_t principal,
                          std::int64_t expense, std::int64_t expense_count) {
  return money(income) + "(" + count(income_count) + ") " + money(principal) + " " + money(expense) +
         "(" + count(expense_count) + ")";
}

std::string month_line(const MonthlyTotals& t, int m) {
  return align_right(std::to_string(m), 3) + "月:"_sj +
         table_columns(t.income[m], t.income_count[m], t.principal[m], t.expense[m], t.expense_count[m]) +
         " " + money(t.income[m] - t.expense[m]);
}

std::string total_line(const MonthlyTotals& t) {
  return " 合計:"_sj +
         table_columns(t.year_income, t.year_income_count, t.year_principal, t.year_expense,
                       t.year_expense_count) +
         " " + money(t.year_income - t.year_expense);
}

// The averages come from the year's totals before any projection.
std::string average_line(const MonthlyTotals& t, AveragingMonths months) {
  return " 平均:"_sj +
         table_columns(t.year_income / months.income, t.year_income_count / months.income,
                       t.year_principal / months.expense, t.year_expense / months.expense,
                       t.year_expense_count / months.expense) +
         " " + std::string(11, ' ');
}

void draw_table(const MonthlyTotals& totals, AveragingMonths months) {
  print_at(heading_row, heading_column, 0, palette[6],
           "           収入     件数     元金        支出     件数   収入-支出   "_sj);
  print_at(footer_row, heading_column, 0, palette[6],
           "                                                            ESC:戻る "_sj);
  for (int m = 1; m <= 12; ++m) {
    const int fg = m % 2 == 1 ? 7 : palette[3];
    print_at(heading_row + m, table_column, fg, 0, month_line(totals, m));
  }
  print_at(total_row, table_column, 0, 7, total_line(totals));
  print_at(average_row, table_column, 0, 7, average_line(totals, months));
  print_at(rule_row, table_column, 7, 0, std::string(line_width, '-'));
}

// The labels carry "予想" wherever a projected value stands behind them.
void draw_estimate(const YearEstimate& e, AveragingMonths months) {
  const bool income_projected = months.income != 12;
  const bool expense_projected = months.expense != 12;
  const bool any_projected = income_projected || expense_projected;
  print_at(estimate_row, left_block_column, 7, 0,
           (income_projected ? " 予想収入額:"_sj : "     収入額:"_sj) + money(e.income));
  print_at(estimate_row + 1, left_block_column, 7, 0,
           (expense_projected ? " 予想支出額:"_sj : "     支出額:"_sj) + money(e.expense));
  print_at(estimate_row + 2, left_block_column, 7, 0,
           (any_projected ? "   予想差額:"_sj : "       差額:"_sj) + money(e.profit));
  print_at(estimate_row, right_block_column, 7, 0, "     控除額:"_sj + money(e.deductions));
  print_at(estimate_row + 1, right_block_column, 7, 0, " 課税対象額:"_sj + money(e.taxable));
  set_text_colour(0, 7);
  print_text("  減税後 "_sj);
  print_at(estimate_row + 2, right_block_column, 7, 0,
           (any_projected ? " 予想納税額:"_sj : "     納税額:"_sj) + fit_amount(e.tax, 10, 0) + "[" +
               fit_amount(e.tax - e.reduction, 9, 0) + "]");
}

}  // namespace

int month_of_date(std::string_view hizuke) {
  if (hizuke.size() < 2 || !is_digit(hizuke[0]) || !is_digit(hizuke[1])) return 0;
  const int month = (hizuke[0] - '0') * 10 + (hizuke[1] - '0');
  return month >= 1 && month <= 12 ? month : 0;
}

MonthlyTotals collect_monthly_totals() {
  MonthlyTotals t;
  if (state.ledger_table != nullptr) rewind_ledger("Hyouji");
  LedgerRow row;
  std::string previous_month;
  bool first = true;
  for (int k = 1; k <= state.display_count; ++k) {
    fetch_view_row(k, row);
    if (row.mark & mark_delete) continue;
    const std::string month_text = row.hizuke.substr(0, 2);
    const int m = month_of_date(row.hizuke);
    if (first || month_text != previous_month) {
      // A date without a month 01-12 has no month to name; the box of the last month stays.
      if (m != 0) show_wait_box(align_right(std::to_string(m), 2) + "月集計中"_sj, wait_row);
      previous_month = month_text;
      first = false;
    }
    if (!row_counts_in_totals(row)) continue;
    if (row.io == "O") {
      t.year_expense_count += 1;
      t.year_principal += row.motokin;
      t.year_expense += row.kingaku;
      if (m != 0) {
        t.expense_count[m] += 1;
        t.principal[m] += row.motokin;
        t.expense[m] += row.kingaku;
      }
    } else {
      t.year_income_count += 1;
      t.year_income += row.kingaku;
      if (m != 0) {
        t.income_count[m] += 1;
        t.income[m] += row.kingaku;
      }
    }
  }
  clear_rows(wait_row, wait_row);
  return t;
}

bool ledger_year_is_over(std::string_view ledger_year, int current_year) {
  const bool four_digits = ledger_year.size() == 4 && std::all_of(ledger_year.begin(), ledger_year.end(), is_digit);
  // The whole years are compared: by their last two digits alone a ledger of 1995 would count
  // as the running year in 2025 ("95" is not below "25") and its empty months would be
  // projected. Between years of one century both comparisons agree.
  if (four_digits) {
    const int year = std::stoi(std::string(ledger_year));
    return year < current_year;
  }
  // No year of four digits: the two-digit texts are compared byte by byte.
  const std::string_view ledger_two = ledger_year.size() >= 2 ? ledger_year.substr(ledger_year.size() - 2) : ledger_year;
  const std::string current_two = zero_pad(current_year % 100, 2);
  return ledger_two < std::string_view(current_two);
}

AveragingMonths months_of_averaging(const MonthlyTotals& totals, bool year_over) {
  AveragingMonths months;
  if (year_over) {
    months.income = months.expense = 12;
    return months;
  }
  // The last month with a total other than 0, a negative one included; 1 when there is none.
  auto last_month = [](const std::array<std::int64_t, 13>& sums) {
    for (int m = 12; m >= 1; --m)
      if (sums[m] != 0) return m;
    return 1;
  };
  months.income = last_month(totals.income);
  months.expense = last_month(totals.expense);
  return months;
}

std::int64_t deduction_total() {
  std::int64_t sum = 0;
  const int count = std::clamp(deductions.count, 0, deduction_limit);
  for (int i = 1; i <= count; ++i) sum += deductions.amounts[i];
  return sum;
}

YearEstimate estimate_year(const MonthlyTotals& totals, AveragingMonths months, std::int64_t deductions) {
  YearEstimate e;
  e.income = months.income != 12 ? totals.year_income / months.income * 12 : totals.year_income;
  e.expense = months.expense != 12 ? totals.year_expense / months.expense * 12 : totals.year_expense;
  e.profit = e.income - e.expense;
  e.deductions = deductions;
  e.taxable = e.profit - deductions;
  const TaxEstimate tax = estimate_income_tax(e.taxable);
  e.tax = tax.tax;
  e.reduction = tax.reduction;
  return e;
}

void show_monthly_totals() {
  show_title("[月別集計]"_sj);
  const MonthlyTotals totals = collect_monthly_totals();
  const std::int64_t deductions_sum = deduction_total();
  const AveragingMonths months =
      months_of_averaging(totals, ledger_year_is_over(state.ledger_year, current_date_time().year));
  draw_table(totals, months);
  draw_estimate(estimate_year(totals, months, deductions_sum), months);
  while (wait_key() != key_esc) {
  }
  clear_rows(1, 24);
  draw_page();
}

}  // namespace zumoka
