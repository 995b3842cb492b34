// Appending new ledger rows over a real ledger: what the ledger takes at its limits and after a
// failed write, as a table of cases, and what the policy fills in.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/new_rows.h"
#include "support/file_size_limit.h"
#include "support/ledger_book.h"

namespace zumoka {
namespace {

using testing::make_row;

// Appends rows to a ledger held in a real file and checks the outcome from three sides: the
// returned result, the view, and the table itself. Each test first sets up the ledger, then passes
// a vector to append_ledger_rows, which cuts that vector down to the rows it stored. The global
// data_files and ledger_view carry the state between these steps, so the row limit and the open
// table have to be set before the append.
class NewRowsTest : public testing::LedgerBook {
 protected:
  // Each row goes in with NUMBER 0, so any other NUMBER seen later was given by the append. The
  // texts differ ("NEW 0", "NEW 1") so that a test can tell the rows apart.
  static std::vector<LedgerRow> offered(int count) {
    std::vector<LedgerRow> rows;
    for (int i = 0; i < count; ++i)
      rows.push_back(make_row(0, "0401", "O", "雑費", "NEW " + std::to_string(i), 100, 10, 100));
    return rows;
  }
  static std::vector<std::int32_t> numbers_of(const std::vector<LedgerRow>& rows) {
    std::vector<std::int32_t> numbers;
    for (const LedgerRow& row : rows) numbers.push_back(row.number);
    return numbers;
  }
};

struct LimitCase {
  const char* name;
  std::vector<std::int32_t> held;  // NUMBERs in the ledger (and the view) before
  int row_limit;
  int offered;
  bool disk_full;             // the ledger file cannot grow
  // Tells only whether one more row could go in: with one place left it is none, though an append
  // of three then stops with ledger_full after the first.
  AppendStop refusal_before;  // new_row_refusal() before the append
  // Also the size the offered vector must have afterwards.
  int taken;
  AppendStop stop;
  std::vector<std::int32_t> view_after;
};

TEST_F(NewRowsTest, TheLedgerTakesRowsUpToItsLimitsAndNoneAfterAFailedWrite) {
  const std::vector<LimitCase> cases = {
      {"empty ledger", {}, row_limit_default, 3, false, AppendStop::none, 3, AppendStop::none, {1, 2, 3}},
      {"numbered after the highest, gaps kept",
       {3, 8},
       row_limit_default,
       2,
       false,
       AppendStop::none,
       2,
       AppendStop::none,
       {3, 8, 9, 10}},
      {"one place left", {1, 2}, 3, 3, false, AppendStop::none, 1, AppendStop::ledger_full, {1, 2, 3}},
      {"at the row limit", {1, 2}, 2, 1, false, AppendStop::ledger_full, 0, AppendStop::ledger_full, {1, 2}},
      {"NUMBER 9999 given last",
       {9998},
       row_limit_default,
       3,
       false,
       AppendStop::none,
       1,
       AppendStop::numbers_used_up,
       {9998, 9999}},
      {"at NUMBER 9999",
       {9999},
       row_limit_default,
       1,
       false,
       AppendStop::numbers_used_up,
       0,
       AppendStop::numbers_used_up,
       {9999}},
      // More rows than the file's free pages hold: a write fails in the middle of the batch.
      {"a write failing mid-batch",
       {1},
       row_limit_default,
       400,
       true,
       AppendStop::none,
       0,
       AppendStop::write_failed,
       {1}},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    start_again();
    std::vector<LedgerRow> held;
    for (const std::int32_t number : c.held)
      held.push_back(make_row(number, "0301", "I", "売上高", "HELD", 0, 10, 500));
    // The held rows go in before the case's limit is set, so the limit bears on the append alone.
    show_rows(held);
    data_files.row_limit = c.row_limit;
    const Totals totals_before = ledger_view.totals();
    EXPECT_EQ(new_row_refusal(), c.refusal_before);

    std::vector<LedgerRow> rows = offered(c.offered);
    AppendResult result;
    {
      // Optional, so that the limit exists only for a full disk and ends with this block, before
      // the checks. Set to the file's present size, it still lets pages already in the file be
      // rewritten.
      std::optional<testing::FileSizeLimit> full;
      if (c.disk_full) full.emplace(static_cast<rlim_t>(std::filesystem::file_size(data_files.ledger_file)));
      result = append_ledger_rows(rows, NewRowPolicy());
    }
    EXPECT_EQ(result.taken, c.taken);
    EXPECT_EQ(result.stop, c.stop);
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.taken));
    EXPECT_EQ(view(), c.view_after);
    EXPECT_EQ(numbers_of(this->rows()), c.view_after);  // the table holds what the view shows
    Totals expected = totals_before;
    // Each offered row is an expense of 100 in both sums, so three taken rows add 300 and a failed
    // batch, undone whole, adds nothing.
    expected.expense_principal += 100 * c.taken;
    expected.expense_amount += 100 * c.taken;
    EXPECT_EQ(ledger_view.totals(), expected);
    EXPECT_EQ(ledger_record_count(), static_cast<int>(c.view_after.size()));
  }
  // The limit is global and would outlast this test if the last case in the table set its own.
  data_files.row_limit = row_limit_default;
}

// Three appends build on one another: NUMBER 5 is held, the first append gives 6 and 7, the second
// 8 and the third 9.
TEST_F(NewRowsTest, ThePolicyGivesMarkYearAndBalanceAndPassesOverRows) {
  // Its mark, year and balance differ from what the new rows should get, so a value copied from
  // the wrong place shows up.
  LedgerRow highest = make_row(5, "0301", "I", "売上高", "HELD", 0, 10, 500, mark_changed);
  highest.nendo = "1995";
  highest.zankin = 777;
  show_rows({highest});

  std::vector<LedgerRow> rows = offered(3);
  rows[0].nendo = "1111";
  rows[0].zankin = 1;
  rows[2].tekiyou = rows[1].tekiyou;  // the same as a row written before it in this append
  NewRowPolicy policy;
  policy.year = NewRowPolicy::From::year_text;
  policy.year_text = "0000";
  policy.balance = NewRowPolicy::From::highest_row;
  // Asks the ledger as it stands at that moment: the third row is passed over only because the
  // second, with the same text, is already stored. Both sides are trimmed because stored texts are
  // padded to their width.
  policy.passed_over = [](const LedgerRow& row) {
    for (const LedgerRow& held : testing::LedgerBook::rows())
      if (testing::trimmed_utf8(held.tekiyou) == testing::trimmed_utf8(row.tekiyou)) return true;
    return false;
  };
  const AppendResult result = append_ledger_rows(rows, policy);
  EXPECT_EQ(result.taken, 2);
  // A row passed over is no stop: two of three are taken and the result is still none.
  EXPECT_EQ(result.stop, AppendStop::none);
  const std::vector<LedgerRow> stored = this->rows();
  ASSERT_EQ(stored.size(), 3u);
  // Starts at 1 to skip the held row; 5 + i then gives 6 and 7.
  for (std::size_t i = 1; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].number, static_cast<std::int32_t>(5 + i));
    EXPECT_EQ(stored[i].mark, mark_new);
    EXPECT_EQ(stored[i].nendo, "0000");
    EXPECT_EQ(stored[i].zankin, 777);
    // The rows handed back are those stored.
    EXPECT_EQ(testing::trimmed_utf8(stored[i].tekiyou), testing::trimmed_utf8(rows[i - 1].tekiyou));
    EXPECT_EQ(rows[i - 1].number, stored[i].number);
  }

  // As the rows are given, or as the highest row has them.
  std::vector<LedgerRow> more = offered(1);
  more[0].nendo = "2001";
  more[0].zankin = 5;
  append_ledger_rows(more, NewRowPolicy());
  EXPECT_EQ(row_numbered(8).nendo, "2001");
  EXPECT_EQ(row_numbered(8).zankin, 5);
  more = offered(1);
  policy = NewRowPolicy();
  // The highest row is now 8, so 2001 and 5 are expected, not the 1995 and 777 of row 5.
  policy.year = policy.balance = NewRowPolicy::From::highest_row;
  policy.mark = 0;
  append_ledger_rows(more, policy);
  EXPECT_EQ(row_numbered(9).nendo, "2001");
  EXPECT_EQ(row_numbered(9).zankin, 5);
  EXPECT_EQ(row_numbered(9).mark, 0);
}

// Without a table the two calls answer differently: the append reports write_failed, the refusal
// ledger_full.
TEST_F(NewRowsTest, ALedgerThatIsNotOpenTakesNothing) {
  close_table(data_files.ledger_table);
  data_files.ledger_table = nullptr;
  std::vector<LedgerRow> rows = offered(1);
  const AppendResult result = append_ledger_rows(rows, NewRowPolicy());
  EXPECT_EQ(result.taken, 0);
  EXPECT_EQ(result.stop, AppendStop::write_failed);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(new_row_refusal(), AppendStop::ledger_full);
  // NUMBER 0 stands for no highest row.
  EXPECT_EQ(highest_ledger_row().number, 0);
  EXPECT_EQ(ledger_view.count(), 0);
}

}  // namespace
}  // namespace zumoka
