// The monthly totals screen over a real ledger table on the headless console: which rows count
// and where, the months of averaging and the projection, the screen lines of a small book with
// their labels, and the screen keeping the screen until ESC.
#include "totals/monthly_totals.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/menu_file.h"
#include "core/view_totals.h"
#include "deduct/deduction_file.h"
#include "settings/settings.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/screen.h"
#include "ui/message_box.h"
#include "ui/platform/clock.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::screen_dump;
using testing::screen_text;
using testing::sj;
using testing::type_keys;

// A ledger row cut down to the fields these tests vary; fill_book supplies the rest. The date is
// text with the month in its first two characters, and a row without a mark is neither deleted nor
// on credit.
struct BookRow {
  const char* date;
  const char* io;
  std::int32_t principal;
  std::int32_t amount;
  std::int32_t mark = 0;
};

class MonthlyTotalsTest : public testing::LedgerBook {
 protected:
  // The deductions are global, so they are emptied both before and after each test; otherwise
  // items set for one screen would lower the taxable amount on another. The clock is pinned to
  // 1995, which makes a ledger year of "1994" one that is over and keeps the projections
  // independent of the day of the run.
  void SetUp() override {
    LedgerBook::SetUp();
    testing::set_menu_titles("集計");
    deductions = DeductionItems();
    set_test_clock(DateTime{1995, 6, 15});
  }
  void TearDown() override {
    deductions = DeductionItems();
    LedgerBook::TearDown();
  }

  // The rows in view in the order given, NUMBERs 1..n.
  void fill_book(const std::vector<BookRow>& book_rows) {
    std::vector<LedgerRow> rows;
    // The number is taken from the size before the row is appended, so the first row gets 1 and
    // the numbers have no gaps.
    for (const BookRow& r : book_rows)
      rows.push_back(testing::make_row(static_cast<std::int32_t>(rows.size()) + 1, r.date, r.io, "雑費", "",
                                       r.principal, 10, r.amount, r.mark));
    show_rows(rows);
  }

  // Runs the screen with keys that never reach ESC: it stays on screen when the script ends.
  void show_and_stay(const char* keys = "") {
    type_keys(keys);
    EXPECT_THROW(show_monthly_totals(), ScriptExhausted);
  }
};

TEST(MonthOfDate, OnlyTheMonthsOneToTwelveIndex) {
  // Whatever is not two digits from 01 to 12 gives 0, including a blank or letter in the first
  // place and text too short to hold a month. Callers can therefore use 1 to 12 as an index and
  // treat 0 as "no month line".
  const std::vector<std::pair<const char*, int>> cases = {
      {"0101", 1}, {"0415", 4}, {"1231", 12}, {"0001", 0}, {"1301", 0},
      {"9901", 0}, {" 401", 0}, {"a401", 0},  {"4", 0},    {"", 0},
  };
  for (const auto& [date, month] : cases) EXPECT_EQ(month_of_date(date), month) << '"' << date << '"';
}

TEST(LedgerYearIsOver, FourDigitYearsAgainstTheCurrentYear) {
  struct Case {
    const char* ledger;
    int current;
    bool over;
  };
  // Full years are compared when the ledger has four digits: 1950 is over in 2049, although 50 is
  // greater than 49. With only "95" the last two digits decide, so it is over in 1996 (95 < 96)
  // but not in 2025 (95 > 25).
  const std::vector<Case> cases = {
      {"1995", 1995, false}, {"1995", 1996, true}, {"2003", 2002, false},
      {"1995", 2025, true},   // "95" against "25" alone would project a year thirty years gone
      {"1950", 2049, true},   {"2049", 2025, false},
      {"95", 2025, false},    {"95", 1996, true},  // no four digits: the last two by bytes
  };
  for (const Case& c : cases)
    EXPECT_EQ(ledger_year_is_over(c.ledger, c.current), c.over) << c.ledger << " in " << c.current;
}

TEST(MonthsOfAveraging, LastMonthWithATotalOrTwelveForAYearThatIsOver) {
  // The arrays are indexed by month from 1, so income[3] is March. Each side is filled separately
  // because income and expense get their own number of months.
  MonthlyTotals none;
  MonthlyTotals jan_mar;  // income in January and March, expense up to November
  jan_mar.income[1] = 100;
  jan_mar.income[3] = 50;
  jan_mar.expense[2] = 10;
  jan_mar.expense[11] = 10;
  MonthlyTotals negative;  // a refund in May makes May's income negative
  negative.income[2] = 100;
  negative.income[5] = -300;
  struct Case {
    const char* what;
    const MonthlyTotals& totals;
    bool over;
    int income, expense;
  };
  // The result is the last month with a nonzero total, not the number of such months: January and
  // March give 3. A negative month counts as well, hence 5 for the refund in May. An empty side of
  // the current year gives 1, so the averages never divide by zero.
  const std::vector<Case> cases = {
      {"empty, current year", none, false, 1, 1},
      {"empty, earlier year", none, true, 12, 12},
      {"gap in February", jan_mar, false, 3, 11},
      {"earlier year with empty months", jan_mar, true, 12, 12},
      {"negative month", negative, false, 5, 1},
  };
  for (const Case& c : cases) {
    const AveragingMonths months = months_of_averaging(c.totals, c.over);
    EXPECT_EQ(months.income, c.income) << c.what;
    EXPECT_EQ(months.expense, c.expense) << c.what;
  }
}

TEST(EstimateYear, ProjectsOnlyWhatIsAveragedOverFewerThanTwelveMonths) {
  MonthlyTotals t;
  t.year_income = 300'001;
  t.year_expense = 1'100;
  // Dividing before multiplying drops the remainder: 300,001 / 3 is 100,000 and times 12 is
  // 1,200,000, whereas multiplying first would give 1,200,004. The expense is 1,100 / 11 = 100,
  // times 12 = 1,200.
  const YearEstimate both = estimate_year(t, {3, 11}, 0, law_h07(), 1995);
  EXPECT_EQ(both.income, 100'000 * 12);  // 300,001 div 3, then times 12
  EXPECT_EQ(both.expense, 100 * 12);
  EXPECT_EQ(both.profit, 1'200'000 - 1'200);
  // Each side is projected on its own: twelve months of expense leave 1,100 as it is while the
  // income is still projected. The taxable amount is 698,900, its tax at 10 % is 69,890, and the
  // 15 % reduction of 10,483.5 is cut to 10,483, leaving 59,407 to pay.
  const YearEstimate income_only = estimate_year(t, {3, 12}, 500'000, law_h07(), 1995);
  EXPECT_EQ(income_only.expense, 1'100);
  EXPECT_EQ(income_only.taxable, 1'200'000 - 1'100 - 500'000);
  EXPECT_EQ(income_only.tax, 69'890);
  EXPECT_EQ(income_only.payable, 69'890 - 10'483);
  const YearEstimate none = estimate_year(t, {12, 12}, 0, law_h07(), 1995);
  EXPECT_EQ(none.income, 300'001);
  EXPECT_EQ(none.profit, 298'901);
}

// A row can drop out by its delete mark or by a credit mark whose setting is OFF. A row with an
// unusable month still counts in the year, so the twelve month lines need not add up to the year's
// total.
TEST_F(MonthlyTotalsTest, DeletedRowsCreditRowsAndUnknownMonths) {
  fill_book({
      {"0110", "I", 0, 1000},
      {"0112", "I", 0, 5000, mark_delete},
      {"0201", "I", 0, 700, mark_credit_sale},
      {"0202", "O", 400, 400, mark_credit_purchase},
      {"0203", "O", 60, 60, mark_credit_sale},  // U on an expense row has no effect
      {"1315", "I", 0, 90},                     // hand-edited date: no month line, in the total
      {"  01", "O", 30, 30},
  });
  // With sales on credit left out and purchases on credit counted, February has no income and 400
  // + 60 = 460 of expense. The year's income is 1,000 + 90 = 1,090 in two rows, its expense 460 +
  // 30 = 490 in three.
  settings.urikake = "OFF";
  settings.kaikake = "ON";
  MonthlyTotals t = collect_monthly_totals();
  EXPECT_EQ(t.income[1], 1000);
  EXPECT_EQ(t.income_count[1], 1);
  EXPECT_EQ(t.income[2], 0);
  EXPECT_EQ(t.expense[2], 460);
  EXPECT_EQ(t.principal[2], 460);
  EXPECT_EQ(t.expense_count[2], 2);
  EXPECT_EQ(t.year_income, 1090);
  EXPECT_EQ(t.year_income_count, 2);
  EXPECT_EQ(t.year_expense, 490);
  EXPECT_EQ(t.year_principal, 490);
  EXPECT_EQ(t.year_expense_count, 3);
  // Neither of the two odd dates may end up in a later month.
  for (int m = 3; m <= 12; ++m) EXPECT_EQ(t.income[m] + t.expense[m], 0) << m;

  // The settings the other way round: the sale of 700 comes in and the purchase of 400 goes out.
  // The expense row with the sale mark stays in both runs, since that mark matters only on income.
  settings.urikake = "ON";
  settings.kaikake = "OFF";
  t = collect_monthly_totals();
  EXPECT_EQ(t.income[2], 700);
  EXPECT_EQ(t.expense[2], 60);
  EXPECT_EQ(screen_text(24, 1, 80), std::string(80, ' '));  // the wait box is gone
}

TEST_F(MonthlyTotalsTest, TheTotalsLineCountsTheSameRowsAndWaitsWhileRowsAreSelected) {
  fill_book({
      {"0110", "I", 100, 1000},
      {"0112", "I", 200, 5000, mark_delete},
      {"0201", "I", 300, 700, mark_credit_sale},
      {"0202", "O", 400, 400, mark_credit_purchase},
      {"1315", "O", 50, 60},
  });
  settings.urikake = "OFF";
  recalc_list_totals(24);
  // The order is principal of income, principal of expense, amount of income, amount of expense.
  // The deleted row and the credit sale are left out; the expense sides are 400 + 50 and 400 + 60,
  // so the row dated month 13 is in the sum here too.
  EXPECT_EQ(ledger_view.totals(), (Totals{100, 450, 1000, 460}));
  // Summing has to leave the ledger table on the index of the view.
  EXPECT_EQ(get_index(data_files.ledger_table), "Hyouji");
  const MonthlyTotals t = collect_monthly_totals();
  EXPECT_EQ(t.year_income, ledger_view.totals().income_amount);
  EXPECT_EQ(t.year_expense, ledger_view.totals().expense_amount);
  EXPECT_EQ(t.year_principal, ledger_view.totals().expense_principal);

  // With a row selected for a total the sums stay and no wait box covers row 24.
  LedgerRow first;
  fetch_view_row(1, first);
  // The flag is added with OR so that other marks of the row survive. After the recount the view's
  // totals cover just the selected row, 100 and 1,000, and the recalculation below must not
  // replace them with the sums of the whole book.
  first.mark |= mark_selected;
  ASSERT_TRUE(update(data_files.ledger_table, to_record(first)));
  ledger_view.recount();
  const Totals selected = ledger_view.totals();
  ASSERT_EQ(selected, (Totals{100, 0, 1000, 0}));
  // A text placed on row 24 beforehand reveals a wait box, which would be drawn over it. The
  // leading "10" does not appear on the screen.
  show_message_line("10SELECTED"_sj, 24, 7, 0);
  recalc_list_totals(24);
  EXPECT_EQ(ledger_view.totals(), selected);
  EXPECT_EQ(screen_text(24, 1, 8), "SELECTED");
}

TEST_F(MonthlyTotalsTest, AYearOfTheLargestAmountsSumsExactly) {
  constexpr std::int32_t big = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t low = std::numeric_limits<std::int32_t>::min();
  std::vector<BookRow> rows;
  // The rows alternate between January and December, twelve each. Two of these amounts already
  // exceed 32 bits, so the sums must be kept in 64 bits.
  for (int i = 0; i < 24; ++i) rows.push_back({i % 2 ? "1201" : "0101", "I", 0, big});
  for (int i = 0; i < 24; ++i) rows.push_back({"0601", "O", low, low});
  fill_book(rows);
  const MonthlyTotals t = collect_monthly_totals();
  EXPECT_EQ(t.income[12], 12LL * big);
  EXPECT_EQ(t.year_income, 24LL * big);
  EXPECT_EQ(t.year_expense, 24LL * low);
  // Income reaches December and stays as it is; expense ends in June, so it is divided by 6 and
  // multiplied by 12. The negative expense doubles and raises the profit. With no deductions the
  // taxable amount equals the profit and falls in the top bracket, half of it less 6,030,000.
  const YearEstimate e = estimate_year(t, months_of_averaging(t, false), 0, law_h07(), 1995);
  EXPECT_EQ(e.profit, 24LL * big - 12 * (24LL * low / 6));
  EXPECT_EQ(e.tax, (e.taxable / 2) - 6'030'000);
}

TEST_F(MonthlyTotalsTest, TheScreenOfASmallBookInTheCurrentYear) {
  fill_book({
      {"0110", "I", 0, 300'000},
      {"0120", "O", 20'000, 20'000},
      {"0210", "O", 1'000, 1'000},
      {"0305", "I", 0, 200'000},
      {"0315", "O", 10'000, 5'000},
      {"0320", "O", 99'999, 99'999, mark_delete},
  });
  // Only the items up to count are summed: 380,000 + 100,000 = 480,000, the deduction shown on row
  // 19.
  deductions.count = 2;
  deductions.amounts[1] = 380'000;
  deductions.amounts[2] = 100'000;
  deductions.amounts[3] = 999'999;  // beyond the count: not an item
  show_and_stay("x{RET}{F1}{UP}");

  EXPECT_NE(screen_text(1, 1, 80).find("[月別集計]"), std::string::npos) << screen_dump();
  EXPECT_EQ(screen_text(3, 7, 69), "           収入     件数     元金        支出     件数   収入-支出   ");
  EXPECT_EQ(screen_text(22, 7, 69), "                                                            ESC:戻る ");
  // Month m stands on row m + 3, followed by the total and the average. A negative difference is
  // shown without a sign but with a star, as in February. Averages are over three months and cut:
  // 500,000 / 3 = 166,666, and the count 2 / 3 shows as 0.
  const std::vector<std::pair<int, std::string>> lines = {
      {4, "  1月:   300,000 (    1)     20,000      20,000 (    1)    280,000 "},
      {5, "  2月:         0 (    0)      1,000       1,000 (    1)      1,000*"},
      {6, "  3月:   200,000 (    1)     10,000       5,000 (    1)    195,000 "},
      {7, "  4月:         0 (    0)          0           0 (    0)          0 "},
      {15, " 12月:         0 (    0)          0           0 (    0)          0 "},
      {16, " 合計:   500,000 (    2)     31,000      26,000 (    3)    474,000 "},
      {17, " 平均:   166,666 (    0)     10,333       8,666 (    1)            "},
      {18, std::string(67, '-')},
  };
  for (const auto& [row, text] : lines) EXPECT_EQ(screen_text(row, 8, 67), text) << "row " << row;
  // I' = 166,666 x 12, E' = 8,666 x 12, T = 1,896,000 - 480,000, tax 141,600, R 21,240.
  EXPECT_EQ(screen_text(19, 9, 23), " 予想収入額: 1,999,992 ");
  EXPECT_EQ(screen_text(20, 9, 23), " 予想支出額:   103,992 ");
  EXPECT_EQ(screen_text(21, 9, 23), "   予想差額: 1,896,000 ");
  EXPECT_EQ(screen_text(19, 33, 23), "     控除額:   480,000 ");
  EXPECT_EQ(screen_text(20, 33, 32), " 課税対象額: 1,416,000   減税後 ");
  EXPECT_EQ(screen_text(21, 33, 33), " 予想納税額:   141,600[  120,360]");

  // Unlike screen_text, which takes a width, the second and third numbers here are the first and
  // last column: 8 to 74 are the 67 columns of a table line.
  EXPECT_TRUE(testing::row_has_attribute(3, 7, 75, black, palette[6], false));
  EXPECT_TRUE(testing::row_has_attribute(4, 8, 74, white, black, false));
  EXPECT_TRUE(testing::row_has_attribute(5, 8, 74, palette[3], black, false));
  EXPECT_TRUE(testing::row_has_attribute(16, 8, 74, black, white, false));
  EXPECT_TRUE(testing::row_has_attribute(17, 8, 74, black, white, false));
  EXPECT_TRUE(testing::row_has_attribute(20, 56, 64, black, white, false));  // "  減税後 "
}

TEST_F(MonthlyTotalsTest, TodaysLawShowsTheTaxWithTheSurtaxInTheSameLayout) {
  // Clock and ledger year move together, so the year is still the current one and is projected as
  // in the test before, and 2026 lies within the years of the surtax.
  set_test_clock(DateTime{2026, 6, 15});
  data_files.ledger_year = "2026";
  fill_book({{"0110", "I", 0, 300'000}, {"0120", "O", 20'000, 20'000}, {"0210", "O", 1'000, 1'000},
             {"0305", "I", 0, 200'000}, {"0315", "O", 10'000, 5'000}});
  deductions.count = 1;
  deductions.amounts[1] = 480'000;
  struct Case {
    const char* zeihou;
    const char* label;
    const char* tax;
  };
  // T = 1,416,000 as on the screen of 1995. Today's: 5 % is 70,800, with 2.1 % of it 72,286,
  // paid as 72,200. A name no law has keeps the table of 1995.
  const std::vector<Case> cases = {
      {"R07", " 課税対象額: 1,416,000  復興税込", " 予想納税額:    70,800[   72,200]"},
      {"H07", " 課税対象額: 1,416,000   減税後 ", " 予想納税額:   141,600[  120,360]"},
      {"R99", " 課税対象額: 1,416,000   減税後 ", " 予想納税額:   141,600[  120,360]"},
  };
  // Only the law changes between the passes. The label on row 20 names what the bracketed amount
  // on row 21 is, so both must switch together.
  for (const Case& c : cases) {
    settings.zeihou = c.zeihou;
    show_and_stay();
    EXPECT_EQ(screen_text(20, 33, 32), c.label) << c.zeihou;
    EXPECT_EQ(screen_text(21, 33, 33), c.tax) << c.zeihou;
    EXPECT_TRUE(testing::row_has_attribute(20, 56, 64, black, white, false)) << c.zeihou;
  }
  // The settings outlive the test. An empty name selects the table of 1995, which the other tests
  // of this screen expect.
  settings.zeihou.clear();
}

TEST_F(MonthlyTotalsTest, SumsTooWideForTheirColumnsShowAsMarks) {
  data_files.ledger_year = "1994";  // a year that is over: nothing is projected
  // 100,000,000 needs eleven characters with its commas and the column has ten, so the whole field
  // is filled with marks instead of showing a cut number. The 4,800 of February shows that the
  // other lines are unaffected.
  fill_book({{"0110", "I", 0, 100'000'000}, {"0210", "I", 0, 4'800}});
  show_and_stay();
  EXPECT_EQ(screen_text(4, 8, 67), "  1月:########## (    1)          0           0 (    0) ########## ");
  EXPECT_EQ(screen_text(5, 8, 67), "  2月:     4,800 (    1)          0           0 (    0)      4,800 ");
  EXPECT_EQ(screen_text(16, 8, 67), " 合計:########## (    2)          0           0 (    0) ########## ");
  EXPECT_EQ(screen_text(19, 9, 23), "     収入額:########## ");
  // T = 100,004,800: the tax of 43,972,400 just fits its ten columns, the reduced tax of
  // 43,922,400 does not fit its nine.
  EXPECT_EQ(screen_text(21, 33, 33), "     納税額:43,972,400[#########]");
}

TEST_F(MonthlyTotalsTest, LabelsLoseTheProjectionWhereNothingIsProjected) {
  struct Case {
    const char* what;
    const char* ledger_year;
    std::vector<BookRow> rows;
    const char* income, *expense, *profit, *tax;
  };
  // The labels of income and expense each follow their own side. Difference and tax lose the
  // projection only when neither side is projected, so in the last case eleven months of expense
  // are enough to keep it. An empty current year is still labelled as projected, though its
  // figures are 0.
  const std::vector<Case> cases = {
      {"empty view, current year", "1995", {}, " 予想収入額:", " 予想支出額:", "   予想差額:", " 予想納税額:"},
      {"earlier year with empty months", "1994", {{"0301", "I", 0, 10}, {"0401", "O", 5, 5}},
       "     収入額:", "     支出額:", "       差額:", "     納税額:"},
      {"income to December, expense to November", "1995",
       {{"1201", "I", 0, 10}, {"1101", "O", 5, 5}},
       "     収入額:", " 予想支出額:", "   予想差額:", " 予想納税額:"},
  };
  for (const Case& c : cases) {
    start_again();
    // The year is set before the screen is shown, because the screen decides from it whether
    // anything is projected.
    data_files.ledger_year = c.ledger_year;
    fill_book(c.rows);
    show_and_stay();
    EXPECT_EQ(screen_text(19, 9, 12), c.income) << c.what;
    EXPECT_EQ(screen_text(20, 9, 12), c.expense) << c.what;
    EXPECT_EQ(screen_text(21, 9, 12), c.profit) << c.what;
    EXPECT_EQ(screen_text(21, 33, 12), c.tax) << c.what;
    if (c.rows.empty()) {  // a table of zeros and no tax
      EXPECT_EQ(screen_text(16, 8, 67), " 合計:         0 (    0)          0           0 (    0)          0 ");
      EXPECT_EQ(screen_text(17, 8, 67), " 平均:         0 (    0)          0           0 (    0)            ");
      EXPECT_EQ(screen_text(21, 33, 33), " 予想納税額:         0[        0]");
    }
  }
}

TEST_F(MonthlyTotalsTest, OnlyEscapeLeavesAndTheLedgerPageIsDrawnAgain) {
  fill_book({{"0110", "I", 0, 300'000}});
  type_keys("{RET}{F1}{DOWN}q{ESC}");
  show_monthly_totals();
  // Had the screen returned before ESC, a key would be left in the script and this call would
  // return it instead of throwing.
  EXPECT_THROW(wait_key(), ScriptExhausted);  // every key up to ESC was taken by the screen
  EXPECT_EQ(screen_text(3, 1, 80).find("収入     件数"), std::string::npos) << screen_dump();
  // The date of the ledger row shows that the page itself was drawn again, not merely that the
  // totals were wiped.
  EXPECT_NE(screen_text(3, 1, 80).find("0110"), std::string::npos) << screen_dump();
  EXPECT_EQ(get_index(data_files.ledger_table), "Hyouji");
}

}  // namespace
}  // namespace zumoka
