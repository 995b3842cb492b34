// The monthly totals screen: sums the view by month, projects the year from the months entered
// so far and estimates the income tax on the projected profit less the deductions.
//
// Keeps true: every index into the month arrays is 1..12, whatever a date holds; every sum and
// product is 64-bit; the screen waits for ESC alone and leaves the ledger page drawn again.
#include "totals/monthly_totals.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

#include "book/data_files.h"
#include "book/ledger_sums.h"
#include "book/ledger_view.h"
#include "core/ledger_page.h"
#include "deduct/deduction_file.h"
#include "totals/income_tax.h"
#include "totals/tax_law_file.h"
#include "ui/date_number.h"
#include "ui/message_box.h"
#include "ui/platform/clock.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr int heading_row = 3, heading_column = 7;
constexpr int table_column = 8;   // month, total and average lines
constexpr int total_row = 16, average_row = 17, rule_row = 18;
constexpr int estimate_row = 19;  // rows 19-21
constexpr int left_block_column = 9, right_block_column = 33;
constexpr int line_width = 67;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Money with the sign column (11 bytes) and a count or tax without it.
std::string money(std::int64_t value) { return fit_amount(value, 10, 1); }
std::string count(std::int64_t value) { return fit_amount(value, 5, 0); }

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

void add_table(std::vector<PlacedText>& page, const MonthlyTotals& totals, AveragingMonths months) {
  page.push_back({heading_row, heading_column, 0, palette[6],
                  "           収入     件数     元金        支出     件数   収入-支出   "_sj});
  for (int m = 1; m <= 12; ++m) {
    const int fg = m % 2 == 1 ? 7 : palette[3];
    page.push_back({heading_row + m, table_column, fg, 0, month_line(totals, m)});
  }
  page.push_back({total_row, table_column, 0, 7, total_line(totals)});
  page.push_back({average_row, table_column, 0, 7, average_line(totals, months)});
  page.push_back({rule_row, table_column, 7, 0, std::string(line_width, '-')});
}

// The labels carry "予想" wherever a projected value stands behind them.
void add_estimate(std::vector<PlacedText>& page, const YearEstimate& e, AveragingMonths months, const TaxLaw& law) {
  const bool income_projected = months.income != 12;
  const bool expense_projected = months.expense != 12;
  const bool any_projected = income_projected || expense_projected;
  page.push_back({estimate_row, left_block_column, 7, 0,
                  (income_projected ? " 予想収入額:"_sj : "     収入額:"_sj) + money(e.income)});
  page.push_back({estimate_row + 1, left_block_column, 7, 0,
                  (expense_projected ? " 予想支出額:"_sj : "     支出額:"_sj) + money(e.expense)});
  page.push_back({estimate_row + 2, left_block_column, 7, 0,
                  (any_projected ? "   予想差額:"_sj : "       差額:"_sj) + money(e.profit)});
  page.push_back({estimate_row, right_block_column, 7, 0, "     控除額:"_sj + money(e.deductions)});
  const std::string taxable = " 課税対象額:"_sj + money(e.taxable);
  page.push_back({estimate_row + 1, right_block_column, 7, 0, taxable});
  // Directly above the bracketed tax of the next row, saying what it holds ("  減税後 ",
  // " 復興税込").
  page.push_back({estimate_row + 1, right_block_column + static_cast<int>(taxable.size()), 0, 7,
                  fit_to_width(law.label, tax_law_label_width)});
  page.push_back({estimate_row + 2, right_block_column, 7, 0,
                  (any_projected ? " 予想納税額:"_sj : "     納税額:"_sj) + fit_amount(e.tax, 10, 0) + "[" +
                      fit_amount(e.payable, 9, 0) + "]"});
}

// Counted rows of one side and month (0: a date without one, in the year figures only).
void add_counted(MonthlyTotals& t, bool expense, int m, std::int64_t rows, std::int64_t principal, std::int64_t amount) {
  if (expense) {
    t.year_expense_count += rows;
    t.year_principal += principal;
    t.year_expense += amount;
    if (m != 0) {
      t.expense_count[m] += rows;
      t.principal[m] += principal;
      t.expense[m] += amount;
    }
  } else {
    t.year_income_count += rows;
    t.year_income += amount;
    if (m != 0) {
      t.income_count[m] += rows;
      t.income[m] += amount;
    }
  }
}

}  // namespace

MonthlyTotals collect_monthly_totals() {
  MonthlyTotals t;
  std::string previous_month;
  bool first = true;
  walk_view_records([&](int, const RecordReader& record) {
    const CountedRow row = CountedRow::of(record);
    if (row.mark & mark_delete) return true;
    const std::string_view month_text = row.hizuke.substr(0, 2);
    const int m = month_of_date(row.hizuke);
    if (first || month_text != previous_month) {
      // A date without a month 01-12 has no month to name; the box of the last month stays.
      if (m != 0) show_wait_box(align_right(std::to_string(m), 2) + "月集計中"_sj, screen_row::message);
      previous_month.assign(month_text);
      first = false;
    }
    if (row_counts_in_totals(row)) add_counted(t, !is_totals_income(row), m, 1, row.motokin, row.kingaku);
    return true;
  });
  clear_rows(screen_row::message, screen_row::message);
  return t;
}

MonthlyTotals monthly_totals_of_ledger_sums(const std::vector<KeptCell>& cells) {
  MonthlyTotals t;
  for (int cell = 0; cell < static_cast<int>(cells.size()); ++cell) {
    const LedgerCellKey key = ledger_cell_key(cell);
    if (!ledger_cell_counts_in_totals(key)) continue;
    const LedgerCellSums sums = ledger_cell_sums(cells[static_cast<std::size_t>(cell)]);
    add_counted(t, key.expense, key.month, sums.rows, sums.principal, sums.amount);
  }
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

YearEstimate estimate_year(const MonthlyTotals& totals, AveragingMonths months, std::int64_t deductions,
                           const TaxLaw& law, int year) {
  YearEstimate e;
  e.income = months.income != 12 ? totals.year_income / months.income * 12 : totals.year_income;
  e.expense = months.expense != 12 ? totals.year_expense / months.expense * 12 : totals.year_expense;
  e.profit = e.income - e.expense;
  e.deductions = deductions;
  e.taxable = e.profit - deductions;
  const TaxEstimate tax = estimate_income_tax(law, e.taxable, year);
  e.tax = tax.tax;
  e.payable = remaining_tax(law, tax.total, 0);
  return e;
}

int ledger_year_number() {
  const std::string& year = data_files.ledger_year;
  if (year.size() != 4 || !std::all_of(year.begin(), year.end(), is_digit)) return 0;
  return std::stoi(year);
}

std::vector<PlacedText> monthly_totals_page(const MonthlyTotals& totals) {
  const AveragingMonths months =
      months_of_averaging(totals, ledger_year_is_over(data_files.ledger_year, current_date_time().year));
  std::vector<PlacedText> page;
  add_table(page, totals, months);
  const TaxLaw& law = chosen_tax_law();
  add_estimate(page, estimate_year(totals, months, deduction_total(), law, ledger_year_number()), months, law);
  return page;
}

std::vector<std::string> monthly_totals_report(const MonthlyTotals& totals) {
  std::vector<std::string> lines;
  for (const PlacedText& text : monthly_totals_page(totals)) {
    // Each screen row is one line, from the heading's column on.
    const std::size_t row = static_cast<std::size_t>(text.row - heading_row);
    if (lines.size() <= row) lines.resize(row + 1);
    std::string& line = lines[row];
    const std::size_t at = static_cast<std::size_t>(text.column - heading_column);
    if (line.size() < at + text.text.size()) line.resize(at + text.text.size(), ' ');
    line.replace(at, text.text.size(), text.text);
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

std::vector<std::string> monthly_totals_csv(const MonthlyTotals& t) {
  const AveragingMonths months =
      months_of_averaging(t, ledger_year_is_over(data_files.ledger_year, current_date_time().year));
  const YearEstimate e =
      estimate_year(t, months, deduction_total(), chosen_tax_law(), ledger_year_number());
  // Each line: its label, then its ten figures, an absent one as an empty field.
  auto line = [](std::string label, std::initializer_list<std::optional<std::int64_t>> figures) {
    for (const std::optional<std::int64_t>& figure : figures) {
      label += ',';
      if (figure) label += std::to_string(*figure);
    }
    return label;
  };
  const std::optional<std::int64_t> none;
  std::vector<std::string> lines = {
      "MONTH,INCOME,INCOME_COUNT,PRINCIPAL,EXPENSE,EXPENSE_COUNT,DIFFERENCE,DEDUCTIONS,TAXABLE,TAX,"
      "TAX_PAYABLE"};
  for (int m = 1; m <= 12; ++m)
    lines.push_back(line(std::to_string(m), {t.income[m], t.income_count[m], t.principal[m], t.expense[m],
                                             t.expense_count[m], t.income[m] - t.expense[m], none, none, none, none}));
  lines.push_back(line("TOTAL", {t.year_income, t.year_income_count, t.year_principal, t.year_expense,
                                 t.year_expense_count, t.year_income - t.year_expense, none, none, none, none}));
  lines.push_back(line("AVERAGE", {t.year_income / months.income, t.year_income_count / months.income,
                                   t.year_principal / months.expense, t.year_expense / months.expense,
                                   t.year_expense_count / months.expense, none, none, none, none, none}));
  const bool projected = months.income != 12 || months.expense != 12;
  lines.push_back(line(projected ? "PROJECTED" : "YEAR", {e.income, none, none, e.expense, none, e.profit,
                                                          e.deductions, e.taxable, e.tax, e.payable}));
  return lines;
}

void show_monthly_totals() {
  show_title("[月別集計]"_sj);
  for (const PlacedText& text : monthly_totals_page(collect_monthly_totals())) {
    set_text_colour(text.fg, text.bg);
    place_cursor(text.row, text.column);
    print_text(text.text);
  }
  set_text_colour(0, palette[6]);
  place_cursor(screen_row::filter, heading_column);
  print_text("                                                            ESC:戻る "_sj);
  while (wait_key() != key_esc) {
  }
  clear_rows(1, screen_row::message);
  draw_page();
}

}  // namespace zumoka
