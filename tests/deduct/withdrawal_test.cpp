// The withdrawal templates: the due dates of a template as a table of cases, the 69-byte line
// read and written, and the insert over real tables (fields of the new rows, the duplicate
// test, the row and NUMBER limits, the menu's result messages).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "core/maintenance_book.h"
#include "core/program_state.h"
#include "deduct/withdrawal_file.h"
#include "deduct/withdrawal_insert.h"
#include "settings/settings.h"
#include "support/file_size_limit.h"
#include "support/screen.h"
#include "ui/file_helpers.h"
#include "ui/platform/clock.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::utf8;

// Only the account (10 bytes) and the description (30) are padded here, so callers pass the other
// fields at full width: yymm for both months, two bytes for day and rate, seven for the principal,
// with blanks in front. An end of "0000" leaves the template open. The default rate of 10 makes
// the amount equal the principal.
WithdrawalTemplate make_template(const char* start, const char* end, const char* day, const char* shift,
                                 const char* principal = "  10000", const char* rate = "10") {
  WithdrawalTemplate w;
  w.start = start;
  w.end = end;
  w.day = day;
  w.shift = shift;
  w.account = fit_to_width(sj("地代家賃"), 10);
  w.description = fit_to_width(sj("事務所家賃"), 30);
  w.principal = principal;
  w.rate = rate;
  return w;
}

// Keeps the order of the due rows, so comparing with a list checks the order of the dates as well
// as the dates themselves.
std::vector<std::string> dates_of(const std::vector<DueWithdrawal>& due) {
  std::vector<std::string> dates;
  for (const DueWithdrawal& d : due) dates.push_back(d.hizuke);
  return dates;
}

// Each case passes through three limits: the template's months, the ledger year and today. The
// weekend shift comes before the last two, so the shifted date decides whether a row is due.
TEST(DueWithdrawals, DatesOfATemplateInALedgerYear) {
  struct Case {
    const char* what;
    WithdrawalTemplate withdrawal;
    // Four digits, while the template's months carry only two for the year: "0001" is matched with
    // ledger year 2000.
    const char* ledger_year;
    // As yyyymmdd. A date equal to it is still due.
    const char* today;
    // As mmdd after the weekend shift, so a date may lie in the month after its own: 30 September
    // 1995 becomes "1002". An empty list means nothing is due.
    std::vector<std::string> dates;
  };
  // Shift A moves a weekend date forward to Monday and B back to Friday. In the twelve-month case
  // 12 February 1995 is a Sunday and gives "0213", while 12 August is a Saturday and gives "0814".
  // 31 December 1995 is a Sunday, so A would reach 1 January 1996. 1 January 2000 is a Saturday,
  // so B would reach 31 December 1999.
  const Case cases[] = {
      {"day 25, shift B, on 26 June: 25 June is a Sunday, moved back to the 23rd",
       make_template("9504", "0000", "25", "B"), "1995", "19950626", {"0425", "0525", "0623"}},
      {"the month's last day in a leap year", make_template("9602", "9602", "99", "A"), "1996", "19970101", {"0229"}},
      {"the month's last day in a common year", make_template("9502", "9502", "99", "A"), "1995", "19960101", {"0228"}},
      {"30 September 1995 is a Saturday: shift A moves it to Monday", make_template("9509", "9509", "99", "A"), "1995",
       "19960101", {"1002"}},
      {"day 31 in a month of 30 days is its last day", make_template("9506", "9506", "31", "B"), "1995", "19960101",
       {"0630"}},
      {"day 31 in February of a common year", make_template("9502", "9502", "31", "B"), "1995", "19960101", {"0228"}},
      {"a shift forward past 31 December leaves the year: not due", make_template("9512", "0000", "31", "A"), "1995",
       "19960101", {}},
      {"a shift back before 1 January leaves the year: not due", make_template("0001", "0001", " 1", "B"), "2000",
       "20010101", {}},
      {"an earlier year gets all twelve months", make_template("9501", "0000", "12", "A"), "1995", "20261220",
       {"0112", "0213", "0313", "0412", "0512", "0612", "0712", "0814", "0912", "1012", "1113", "1212"}},
      {"a later year gets nothing", make_template("9501", "0000", "10", "A"), "1996", "19950626", {}},
      {"an end before the ledger year", make_template("9301", "9412", "10", "A"), "1995", "19960101", {}},
      {"a start after the ledger year", make_template("9601", "0000", "10", "A"), "1995", "19960101", {}},
      {"today's own date is due, tomorrow's is not", make_template("9506", "0000", "26", "A"), "1995", "19950626",
       {"0626"}},
      {"day 0 gives no date", make_template("9501", "0000", " 0", "A"), "1995", "19960101", {}},
      {"day 32 gives no date", make_template("9501", "0000", "32", "A"), "1995", "19960101", {}},
      {"a day that is not digits gives no date", make_template("9501", "0000", "x5", "A"), "1995", "19960101", {}},
      {"a rate over 10 is not a template the form makes", make_template("9501", "0000", "10", "A", "  10000", "11"),
       "1995", "19960101", {}},
      {"a start month 13 lies after every month of the year", make_template("9513", "0000", "10", "A"), "1995",
       "19960101", {}},
      {"an end month 00 lies before every month of the year", make_template("9501", "9500", "10", "A"), "1995",
       "19960101", {}},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the case's text tells which one
  // failed.
  for (const Case& c : cases)
    EXPECT_EQ(dates_of(due_withdrawals(c.withdrawal, c.ledger_year, c.today)), c.dates) << c.what;
}

// The rate counts tenths: 12345 * 5 / 10 is 6172.5, and the half is dropped. Start and end in the
// same month leave a single due date.
TEST(DueWithdrawals, TheAmountIsThePrincipalAtTheRateTruncated) {
  const auto due = due_withdrawals(make_template("9504", "9504", "10", "A", "  12345", " 5"), "1995", "19960101");
  ASSERT_EQ(due.size(), 1U);
  EXPECT_EQ(due[0].principal, 12345);
  EXPECT_EQ(due[0].rate, 5);
  EXPECT_EQ(due[0].amount, 6172);
}

TEST(WithdrawalLine, FieldsStandAtTheirPlacesAndReadBack) {
  const WithdrawalTemplate w = make_template("9504", "0000", "25", "B", "  12345", " 5");
  const std::string line = withdrawal_line(w);
  ASSERT_EQ(line.size(), 69U);
  // The 16 bytes before the account: start, end, day and shift, each with a blank before it, and
  // one more blank after the shift.
  EXPECT_EQ(line.substr(0, 16), " 9504 0000 25 B ");
  // The 41 bytes skipped before offset 57 hold the account (10), the description (30) and one byte
  // more. The remaining 12 are the principal in seven bytes and the rate in two, with a blank
  // before, between and after them.
  EXPECT_EQ(line.substr(57), "   12345  5 ");
  const WithdrawalTemplate back = withdrawal_from_line(line);
  // Writing the read template again compares every field of the line at once.
  EXPECT_EQ(withdrawal_line(back), line);
  EXPECT_EQ(back.account, w.account);
  EXPECT_EQ(back.description, w.description);
  // A short text reads as if padded with blanks.
  EXPECT_EQ(withdrawal_from_line(" 9504").end, "    ");
}

class WithdrawalInsertTest : public testing::MaintenanceBook {
 protected:
  // Due dates depend on today, so the clock is fixed at Monday 26 June 1995. The template used
  // most here, day 25 with shift B from April, then gives 25 April, 25 May and 23 June.
  void SetUp() override {
    MaintenanceBook::SetUp();
    set_test_clock(DateTime{1995, 6, 26, 12, 0, 0});
  }
  // Replaces the whole template file, with the extra text ahead of the template lines. A failed
  // ASSERT leaves only this helper and marks the test as failed; the calling test goes on.
  static void write_templates(const std::vector<WithdrawalTemplate>& templates, const std::string& extra = "") {
    std::string text = extra;
    for (const WithdrawalTemplate& w : templates) text += withdrawal_line(w) + "\r\n";
    ASSERT_TRUE(write_file_bytes(settings.hikifile, text));
  }
};

TEST_F(WithdrawalInsertTest, DueRowsAreInsertedOnceWithTheirFields) {
  add_row("0105", "I", "売上高", 5000);
  // Lines of other lengths are not templates.
  write_templates({make_template("9504", "0000", "25", "B", "  12345", " 5")}, "garbage\r\n" + std::string(70, 'x') + "\r\n");
  // The result is the number of rows inserted. The two extra lines add nothing, though the second
  // is just one byte longer than a template line.
  EXPECT_EQ(insert_due_withdrawals(25), 3);
  const std::vector<LedgerRow> all = rows();
  ASSERT_EQ(all.size(), 4U);
  const char* dates[] = {"0425", "0525", "0623"};
  for (int i = 0; i < 3; ++i) {
    const LedgerRow& r = all[static_cast<std::size_t>(i + 1)];
    // Numbers go on from the highest in the ledger: row 1 is there already, so the new rows are 2,
    // 3 and 4.
    EXPECT_EQ(r.number, i + 2);
    EXPECT_EQ(r.hizuke, dates[i]);
    EXPECT_EQ(r.io, "O");
    EXPECT_EQ(testing::trimmed_utf8(r.kamoku), "地代家賃");
    EXPECT_EQ(testing::trimmed_utf8(r.tekiyou), "事務所家賃");
    EXPECT_EQ(r.motokin, 12345);
    EXPECT_EQ(r.wariai, 5);
    EXPECT_EQ(r.kingaku, 6172);
    EXPECT_EQ(r.mark, mark_new);
    EXPECT_EQ(r.nendo, "0000");
    EXPECT_EQ(r.bikou, std::string(30, ' '));
  }
  EXPECT_EQ(ledger_record_count(), 4);
  EXPECT_EQ(state.changed_flag, 1);
  // The view holds just the inserted rows. Row 1, the income row, is not in it, so the expense
  // total is 3 * 6172 = 18516.
  EXPECT_EQ(view(), (std::vector<std::int32_t>{2, 3, 4}));
  EXPECT_EQ(ledger_view.totals().expense_amount, 3 * 6172);

  EXPECT_EQ(insert_due_withdrawals(25), 0);  // a second run finds every row in the ledger
  EXPECT_EQ(rows().size(), 4U);
}

TEST_F(WithdrawalInsertTest, ARowAlreadyInTheLedgerAndAMissingAccountAreSkipped) {
  // Matches the row the template would give for 25 May in date, account, description and amounts,
  // so that one counts as a duplicate.
  add_row("0525", "O", "地代家賃", "事務所家賃", 10000, 10, 10000);
  WithdrawalTemplate gone = make_template("9504", "0000", "25", "B");
  // This account is not in the account tables, so its three due dates add nothing and the run
  // still carries on with a count of 2.
  gone.account = fit_to_width(sj("廃止科目"), 10);
  write_templates({make_template("9504", "0000", "25", "B"), gone});
  EXPECT_EQ(insert_due_withdrawals(25), 2);
  std::vector<std::string> dates;
  for (const LedgerRow& r : rows()) dates.push_back(r.hizuke);
  // The row that was there comes first; the new ones follow in date order.
  EXPECT_EQ(dates, (std::vector<std::string>{"0525", "0425", "0623"}));
}

TEST_F(WithdrawalInsertTest, TheRowLimitAndTheHighestNumberStopTheRun) {
  add_row("0105", "I", "売上高", 5000);
  write_templates({make_template("9504", "0000", "25", "B")});
  // With one row stored there is room for one more: the first due date goes in and the run ends
  // without a message.
  data_files.row_limit = 2;
  EXPECT_EQ(insert_due_withdrawals(25), 1);
  EXPECT_EQ(rows().size(), 2U);

  start_again();
  open_account_tables();
  // The ledger was started again, so today is set once more; the due dates below rest on it.
  set_test_clock(DateTime{1995, 6, 26, 12, 0, 0});
  // Starting from 9998, the first due row takes 9999 and the second would need 10000, which brings
  // up the message.
  insert_rows({testing::make_row(9998, "0105", "I", "売上高", "", 5000, 10, 5000)});
  write_templates({make_template("9504", "0000", "25", "B")});
  testing::type_keys("");
  EXPECT_THROW(insert_due_withdrawals(25), ScriptExhausted);  // the box waits for RET
  EXPECT_TRUE(testing::find_on_screen("番号が9999を超えます. HOME/CLRで番号を整理してください.")) << testing::screen_dump();
  EXPECT_EQ(rows().size(), 2U);
  // The row that got the last number stays stored, although the run stopped at the next one.
  EXPECT_EQ(rows().back().number, 9999);
}

TEST_F(WithdrawalInsertTest, ARunTheFileCannotTakeLeavesTheLedgerAndTheViewAsTheyWere) {
  add_row("0105", "I", "売上高", 5000);
  // Puts row 1 into the view, so that the check after the failure can tell a view left alone from
  // one that was emptied.
  view_all();
  std::vector<WithdrawalTemplate> templates;
  for (int i = 0; i < withdrawal_limit; ++i) {
    // By 26 June each template has six due dates, from 10 January to 12 June, since 10 June 1995
    // is a Saturday.
    WithdrawalTemplate w = make_template("9501", "0000", "10", "A");
    // The number in the description makes the rows of each template differ, so the duplicate test
    // does not drop them.
    w.description = fit_to_width(sj("家賃 ") + std::to_string(i), 30);
    templates.push_back(w);
  }
  write_templates(templates);  // 360 rows: more than the file's free pages hold
  testing::type_keys("");
  {
    // The limit is the ledger file's present size, so the file cannot grow. The block ends the
    // limit before the checks below.
    testing::FileSizeLimit full(static_cast<rlim_t>(std::filesystem::file_size(data_files.ledger_file)));
    EXPECT_THROW(insert_due_withdrawals(24), ScriptExhausted);
  }
  EXPECT_TRUE(testing::find_on_screen("ﾃﾞｰﾀﾌｧｲﾙ「TEST.95」への書き込みに失敗しました.")) << testing::screen_dump();
  EXPECT_EQ(rows().size(), 1U);
  // The table itself and the count kept beside it are both checked, since the two must still agree
  // after the failed run.
  EXPECT_EQ(record_count(data_files.ledger_table), 1);
  EXPECT_EQ(ledger_record_count(), 1);
  EXPECT_EQ(view(), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(ledger_view.totals().expense_amount, 0);
  // A run that inserts rows sets this flag to 1; the failed one leaves it at 0.
  EXPECT_EQ(state.changed_flag, 0);
}

TEST_F(WithdrawalInsertTest, TheMenuSaysWhatWasInserted) {
  testing::set_menu_titles();
  write_templates({make_template("9504", "0000", "25", "B")});
  // With no keys to read, the script runs out at the message box, which leaves the message on the
  // screen for the check.
  testing::type_keys("");
  EXPECT_THROW(insert_due_withdrawals_from_menu(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen(" 3件の口座引落ﾃﾞｰﾀを挿入しました.")) << testing::screen_dump();
  testing::type_keys("");  // the rows are in the ledger now
  // All three rows are duplicates this time, so the count is 0 and the menu shows its other
  // message.
  EXPECT_THROW(insert_due_withdrawals_from_menu(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("口座引落ﾃﾞｰﾀは挿入されませんでした.")) << testing::screen_dump();
}

}  // namespace
}  // namespace zumoka
