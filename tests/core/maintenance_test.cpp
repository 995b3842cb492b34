// Bulk maintenance over real tables: the three marks with the totals they move (checked against
// a full recomputation), deleting marked and highlighted rows, renumbering with balances, the
// learning order, cached totals, names carried through the ledger, the free account code,
// dropping an account's descriptions and registering the view's descriptions.
#include "book/cached_totals.h"
#include "book/learning.h"
#include "core/maintenance.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/renumbering.h"
#include "core/row_marks.h"
#include "core/view_builder.h"
#include "core/view_totals.h"
#include "maintenance_book.h"
#include "pickup/filters.h"
#include "settings/settings.h"
#include "support/screen.h"
#include "ui/platform/console.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::trimmed_utf8;
using testing::utf8;

// Each test fills the book through add_row, whose NUMBERs run 1, 2, 3 in order of entry, builds a
// view, puts the cursor on a row and runs the maintenance functions on the shared ledger_view,
// ledger_page, state and settings. Rows are mostly entered in date order, so a position in an
// unfiltered view is also the row's NUMBER. Functions that ask a question take their answers from
// keys queued beforehand, so the keys must be typed before the call.
class MaintenanceTest : public testing::MaintenanceBook {
 protected:
  // The sums of the counted rows of the view, as a full recomputation gives them.
  Totals recomputed() {
    // The recount runs on a copy, so the totals that the toggles keep step by step stay as they
    // are and can be compared with it.
    LedgerView recounted = ledger_view;
    recounted.recount();
    // While rows are selected, totals() holds only their sums and the view's own sums are in
    // saved_totals(). The result is therefore the whole view's sums in both cases, and equals
    // ledger_view.totals() only when nothing is selected.
    return recounted.selection_count() > 0 ? recounted.saved_totals() : recounted.totals();
  }
  // Puts the cursor on a view position counted from 1. The position under the cursor is page_top +
  // cursor_row - 1, so with page_top at 1 it is cursor_row itself; this suits only positions that
  // fit on the first page.
  void cursor_to(int position) {
    ledger_page.page_top = 1;
    ledger_page.cursor_row = position;
  }
  // Gives the NUMBERs in view order, as plain int so that they compare directly with a
  // std::vector<int>.
  std::vector<int> numbers_in_view() {
    const std::vector<std::int32_t> numbers = view();
    return std::vector<int>(numbers.begin(), numbers.end());
  }
};

// The order is income before expense, and principal before amount within each: sums(5000, 5000,
// 3000, 2000) is income 5000/5000 and expense 3000/2000.
Totals sums(std::int64_t income_principal, std::int64_t income_amount, std::int64_t expense_principal,
            std::int64_t expense_amount) {
  Totals t;
  t.income_principal = income_principal;
  t.income_amount = income_amount;
  t.expense_principal = expense_principal;
  t.expense_amount = expense_amount;
  return t;
}

// --- marks and the totals line ---

TEST_F(MaintenanceTest, DeleteAndCreditMarksKeepTheTotalsExact) {
  // Both settings must be "OFF" here, since it is then that a credit mark takes a row out of the
  // sums.
  settings.urikake = "OFF";
  settings.kaikake = "OFF";
  add_row("0101", "O", "雑費", 1000);
  add_row("0102", "I", "売上高", 5000);
  add_row("0103", "I", "売上高", 700, mark_credit_sale);  // excluded while URIKAKE is "OFF"
  add_row("0104", "O", "消耗品費", "", 2000, 5, 1000);
  view_all();
  recalc_list_totals(24);
  // Income is row 2 alone. Expense is rows 1 and 4: principal 1000 + 2000 = 3000, amount 1000 +
  // 1000 = 2000.
  ASSERT_EQ(ledger_view.totals(), sums(5000, 5000, 3000, 2000));

  struct Step {
    int position;
    void (*toggle)();
    int expected_mark;  // of that row afterwards
    int delete_marks;
  };
  // The steps build on each other, so their order matters. Expense falls from 3000/2000 to
  // 2000/1000 with D on row 1 and to 0/0 with K on row 4; income rises from 5000 to 5700 once row
  // 3 has lost both its marks.
  const Step steps[] = {
      {1, toggle_delete_mark, mark_delete, 1},
      {3, toggle_delete_mark, mark_credit_sale | mark_delete, 2},  // never counted: no change
      {4, toggle_credit_mark, mark_credit_purchase, 2},            // K takes it out of the sums
      {3, toggle_credit_mark, mark_delete, 2},                      // still D: no change
      {3, toggle_delete_mark, 0, 1},                                // now it counts
      {1, toggle_delete_mark, 0, 0},
      {4, toggle_credit_mark, 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.position);
    cursor_to(step.position);
    step.toggle();
    EXPECT_EQ(row_numbered(step.position).mark, step.expected_mark);
    EXPECT_EQ(ledger_view.delete_mark_count(), step.delete_marks);
    EXPECT_EQ(ledger_view.totals(), recomputed());
    // The toggle itself advances the cursor, but not past the last row: from position 4 it stays
    // at 4. That is why each step sets the cursor again.
    EXPECT_EQ(ledger_page.cursor_row, std::min(step.position + 1, 4));  // the cursor moves on
  }
  // Rows 1 and 4 are back as they began, while row 3 has lost the credit mark it was entered with,
  // so income is 5000 + 700.
  EXPECT_EQ(ledger_view.totals(), sums(5700, 5700, 3000, 2000));

  // With the settings "ON" a credit mark moves nothing.
  settings.kaikake = "ON";
  // The last step left row 4 without a mark, so this toggle sets one, and the row's 2000/1000 stay
  // in the expense sums.
  cursor_to(4);
  toggle_credit_mark();
  EXPECT_EQ(ledger_view.totals(), sums(5700, 5700, 3000, 2000));
}

// Follows the two sets of sums a view keeps: totals() switches to the selected rows with the first
// selection and back to the view with the last one removed, while saved_totals() holds the view's
// sums in between.
TEST_F(MaintenanceTest, SelectionShowsOnlyTheSelectedSums) {
  add_row("0101", "O", "雑費", 1000);
  add_row("0102", "I", "売上高", 5000);
  add_row("0103", "O", "消耗品費", "", 2000, 5, 1000);
  view_all();
  recalc_list_totals(24);
  const Totals view_totals = ledger_view.totals();

  cursor_to(1);
  // The first toggle moves the cursor from row 1 to row 2, so the second call selects the next row
  // instead of undoing the first.
  toggle_selection();
  toggle_selection();  // rows 1 and 2
  EXPECT_EQ(ledger_view.selection_count(), 2);
  EXPECT_EQ(ledger_view.totals(), sums(5000, 5000, 1000, 1000));
  EXPECT_EQ(ledger_view.saved_totals(), view_totals);
  EXPECT_EQ(row_numbered(1).mark, mark_selected);

  // D while selecting: the view's sums are kept aside and follow the mark.
  cursor_to(3);
  toggle_delete_mark();
  // Row 3 is not selected, so its D leaves the selected sums alone.
  EXPECT_EQ(ledger_view.totals(), sums(5000, 5000, 1000, 1000));
  // The view's expense loses row 3: 3000 - 2000 = 1000 and 2000 - 1000 = 1000. The result equals
  // the selected sums only because rows 1 and 2 are all that is left to count.
  EXPECT_EQ(ledger_view.saved_totals(), sums(5000, 5000, 1000, 1000));
  cursor_to(3);
  toggle_delete_mark();
  // Taking the D off adds row 3 back to the sums kept aside, though the selection is still on.
  EXPECT_EQ(ledger_view.saved_totals(), view_totals);

  cursor_to(2);
  toggle_selection();
  EXPECT_EQ(ledger_view.selection_count(), 1);
  EXPECT_EQ(ledger_view.totals(), sums(0, 0, 1000, 1000));
  cursor_to(1);
  toggle_selection();
  EXPECT_EQ(ledger_view.selection_count(), 0);
  // With the last selected row released, the sums kept aside become the totals again.
  EXPECT_EQ(ledger_view.totals(), view_totals);
  EXPECT_EQ(row_numbered(1).mark, 0);
}

// No keys are queued, so delete_rows must return on an empty view before it asks its question.
TEST_F(MaintenanceTest, MarksDoNothingOnAnEmptyView) {
  view_all();
  toggle_delete_mark();
  toggle_selection();
  toggle_credit_mark();
  delete_rows();
  EXPECT_EQ(ledger_view.delete_mark_count(), 0);
  EXPECT_EQ(ledger_view.selection_count(), 0);
  EXPECT_EQ(screen.beeps, 0);
}

// --- deleting ---

TEST_F(MaintenanceTest, DeletingMarkedRowsTouchesOnlyTheViewsMarks) {
  add_row("0101", "O", "雑費", 100);
  add_row("0102", "O", "雑費", 200);
  add_row("0103", "I", "売上高", 300, mark_delete);  // D outside the view
  add_row("0104", "O", "雑費", 400);
  add_row("0105", "O", "雑費", 500);
  add_row("0106", "O", "雑費", 600);
  // The filter leaves out row 3, so positions and NUMBERs part here: position 3 is row 4 and
  // position 5 is row 6.
  state.filters.side = "O";
  build_view(24);
  ASSERT_EQ(numbers_in_view(), (std::vector<int>{1, 2, 4, 5, 6}));
  cursor_to(2);
  toggle_selection();  // row 2 selected, then D on 2, 4 and 6
  cursor_to(2);
  toggle_delete_mark();
  cursor_to(3);
  toggle_delete_mark();
  cursor_to(5);
  toggle_delete_mark();
  ASSERT_EQ(ledger_view.delete_mark_count(), 3);
  // Row 2 is both selected and marked D, and its 200 still stands in the selected sums.
  ASSERT_EQ(ledger_view.totals(), sums(0, 0, 200, 200));

  // With no key queued, the first read throws ScriptExhausted and leaves the question on the
  // screen, where its text can be checked. Nothing has been deleted at that point, so the same
  // call can be made again.
  testing::type_keys("");
  EXPECT_THROW(delete_rows(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("3件のデータを削除してもいいですか.")) << testing::screen_dump();

  testing::type_keys("{ESC}");
  delete_rows();
  // ESC refuses the deletion and all six rows stay.
  EXPECT_EQ(rows().size(), 6u);

  testing::type_keys("{RET}");
  delete_rows();
  std::vector<int> left;
  for (const LedgerRow& row : rows()) left.push_back(row.number);
  // Row 3 carries a D too but is not in the view, so it survives; rows 2, 4 and 6 go.
  EXPECT_EQ(left, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(ledger_view.delete_mark_count(), 0);
  EXPECT_EQ(ledger_view.selection_count(), 0);
  EXPECT_EQ(ledger_record_count(), 3);
  EXPECT_EQ(numbers_in_view(), (std::vector<int>{1, 5}));
  // The selection went with row 2, so the totals are the view's again: 100 + 500 from rows 1 and
  // 5.
  EXPECT_EQ(ledger_view.totals(), sums(0, 0, 600, 600));
  // A deletion leaves the changed flag set; renumber_rows is what clears it in the renumbering
  // test.
  EXPECT_EQ(state.changed_flag, 1);
}

// The D and * counts are rows of the view shown: a mark on a row the new view leaves out no
// longer counts, so DEL and the totals line act on what the user sees.
TEST_F(MaintenanceTest, MarkCountsFollowTheViewWhenItChanges) {
  add_row("0310", "O", "雑費", 100);
  add_row("0320", "O", "雑費", 200);
  add_row("0405", "O", "雑費", 400);
  add_row("0415", "O", "雑費", 800);
  view_all();
  cursor_to(1);
  toggle_delete_mark();  // D on a March row and an April row
  cursor_to(3);
  toggle_delete_mark();
  ASSERT_EQ(ledger_view.delete_mark_count(), 2);

  show_month(4);
  ASSERT_EQ(numbers_in_view(), (std::vector<int>{3, 4}));
  // Both D marks are still on their rows, but only row 3 is in the April view.
  EXPECT_EQ(ledger_view.delete_mark_count(), 1);
  testing::type_keys("");
  EXPECT_THROW(delete_rows(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("1件のデータを削除してもいいですか.")) << testing::screen_dump();
  testing::type_keys("{RET}");
  delete_rows();
  EXPECT_EQ(numbers_in_view(), (std::vector<int>{4}));
  EXPECT_EQ(ledger_view.delete_mark_count(), 0);
  // With no D left in the view, DEL deletes the highlighted row; the March row keeps its D.
  testing::type_keys("");
  EXPECT_THROW(delete_rows(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("反転中データを削除してもいいですか.")) << testing::screen_dump();
  testing::type_keys("{RET}");
  delete_rows();
  std::vector<int> left;
  for (const LedgerRow& row : rows()) left.push_back(row.number);
  EXPECT_EQ(left, (std::vector<int>{1, 2}));
  EXPECT_TRUE(ledger_view.empty());
  EXPECT_EQ(row_numbered(1).mark & mark_delete, mark_delete);
}

// A selected March row is no selection of the April view, and comes back with the whole year.
TEST_F(MaintenanceTest, TheSelectionIsTheSelectedRowsOfTheViewShown) {
  add_row("0310", "O", "雑費", 100);
  add_row("0405", "O", "雑費", 400);
  add_row("0415", "O", "雑費", 800);
  view_all();
  cursor_to(1);
  toggle_selection();
  show_month(4);
  EXPECT_EQ(ledger_view.selection_count(), 0);
  // The selection is empty in April, so the totals are those of the whole view, 400 + 800.
  EXPECT_EQ(ledger_view.totals(), sums(0, 0, 1200, 1200));
  // Brings the cursor to the top of the April view, which is row 3's neighbour in the ledger, row
  // 2 by NUMBER: the 400 of 0405.
  first_page();
  toggle_selection();  // row 3 joins the selection
  clear_date_filter();
  EXPECT_EQ(ledger_view.selection_count(), 2);
  // The rows of 100 and 400 are now selected together, and the sums kept aside cover the year: 100
  // + 400 + 800 = 1300.
  EXPECT_EQ(ledger_view.totals(), sums(0, 0, 500, 500));
  EXPECT_EQ(ledger_view.saved_totals(), sums(0, 0, 1300, 1300));
  EXPECT_TRUE(testing::find_on_screen("[    2/    3]")) << testing::screen_dump();
}

TEST_F(MaintenanceTest, DeletingTheHighlightedRow) {
  // Odd NUMBERs are expenses and even ones income, so the deletions below move both sides of the
  // totals.
  for (int i = 1; i <= 20; ++i) add_row("0401", i % 2 ? "O" : "I", i % 2 ? "雑費" : "売上高", i * 10);
  view_all();
  recalc_list_totals(24);
  testing::type_keys("");
  EXPECT_THROW(delete_rows(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("反転中データを削除してもいいですか.")) << testing::screen_dump();
  struct Case {
    const char* what;
    int page_top, cursor_row;  // before
    int deleted;               // NUMBER at the cursor
    int page_top_after, cursor_row_after;
  };
  // Each case deletes from what the one before left.
  const Case cases[] = {
      {"middle of the page", 1, 5, 5, 1, 5},
      {"last row, cursor on line 3", 17, 3, 20, 17, 2},
      {"last row, cursor on line 1", 18, 1, 19, 1, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ledger_page.page_top = c.page_top;
    ledger_page.cursor_row = c.cursor_row;
    testing::type_keys("{RET}");
    delete_rows();
    for (const LedgerRow& row : rows()) EXPECT_NE(row.number, c.deleted);
    for (int number : numbers_in_view()) EXPECT_NE(number, c.deleted);
    // The view has no filter, so it must shrink in step with the ledger.
    EXPECT_EQ(ledger_view.count(), static_cast<int>(rows().size()));
    EXPECT_EQ(ledger_page.page_top, c.page_top_after);
    EXPECT_EQ(ledger_page.cursor_row, c.cursor_row_after);
    EXPECT_EQ(ledger_view.totals(), recomputed());
  }
  EXPECT_EQ(ledger_view.count(), 17);
}

// Deleting must also end a selection that loses its last row, or the totals would stay on the sums
// of a row that is gone.
TEST_F(MaintenanceTest, DeletingTheLastSelectedRowBringsBackTheViewTotals) {
  add_row("0101", "O", "雑費", 100);
  add_row("0102", "O", "雑費", 200);
  view_all();
  recalc_list_totals(24);
  cursor_to(2);
  toggle_selection();
  ASSERT_EQ(ledger_view.totals(), sums(0, 0, 200, 200));
  cursor_to(2);
  testing::type_keys("{RET}");
  delete_rows();
  EXPECT_EQ(ledger_view.selection_count(), 0);
  EXPECT_EQ(ledger_view.totals(), sums(0, 0, 100, 100));
}

// --- renumbering and balances ---

TEST_F(MaintenanceTest, RenumberingPutsTheRowsInDateOrderWithBalances) {
  settings.urikake = "OFF";
  add_row("0310", "I", "売上高", 1000);
  add_row("0301", "O", "雑費", 300);
  add_row("0305", "I", "売上高", 500);
  add_row("0312", "I", "売上高", 9999, mark_credit_sale);  // keeps the balance before it
  view_all();
  state.changed_flag = 1;
  state.new_rows_flag = 1;
  // In date order the balance runs 0 - 300 = -300, + 500 = 200, + 1000 = 1200, and the 9999 marked
  // as a credit sale leaves it at 1200.
  renumber_rows();

  struct Expected {
    const char* date;
    int number;
    int balance;
  };
  const Expected expected[] = {{"0301", 1, -300}, {"0305", 2, 200}, {"0310", 3, 1200}, {"0312", 4, 1200}};
  const std::vector<LedgerRow> after = rows();
  ASSERT_EQ(after.size(), 4u);
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after[k].hizuke, expected[k].date);
    EXPECT_EQ(after[k].number, expected[k].number);
    EXPECT_EQ(after[k].zankin, expected[k].balance) << after[k].hizuke;
  }
  EXPECT_EQ(state.changed_flag, 0);
  EXPECT_EQ(state.new_rows_flag, 0);
  EXPECT_EQ(numbers_in_view(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(testing::screen_text(24, 1, 80), std::string(80, ' '));
}

TEST_F(MaintenanceTest, BalancesBelongToTheView) {
  add_row("0101", "I", "売上高", 1000);
  add_row("0102", "O", "雑費", 300);
  add_row("0103", "I", "売上高", 500, mark_delete);
  add_row("0104", "O", "消耗品費", 50);
  state.filters.account = sj("雑費");
  build_view(24);
  // Resetting the filters does not rebuild the view. The balances must follow the view as built,
  // which still holds only row 2.
  state.filters = PickupFilters{};
  recalc_balances();
  EXPECT_EQ(row_numbered(2).zankin, -300);
  EXPECT_EQ(row_numbered(1).zankin, 0);  // not in view

  view_all();
  recalc_balances();
  // Row 3 is marked D, so it repeats the 700 before it; row 4 then gives 700 - 50 = 650.
  const int balances[] = {1000, 700, 700, 650};
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(row_numbered(n).zankin, balances[n - 1]) << n;
}

TEST_F(MaintenanceTest, BalancesTakeOnlyIoIAsIncome) {
  // A row whose IO is neither "I" nor "O" (as another program may leave it) is an expense here,
  // and its credit-purchase mark takes it out while KAIKAKE is not "ON".
  settings.kaikake = "OFF";
  add_row("0101", "I", "売上高", 1000);
  add_row("0102", "X", "雑費", 300);
  add_row("0103", "X", "雑費", 50, mark_credit_purchase);
  add_row("0104", "X", "雑費", 20, mark_credit_sale);
  view_all();
  recalc_balances();
  // 1000 - 300 = 700, the credit purchase leaves 700, and the last row counts as an expense in
  // spite of its credit-sale mark: 700 - 20 = 680.
  const int balances[] = {1000, 700, 700, 680};
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(row_numbered(n).zankin, balances[n - 1]) << n;
}

// Only the stored balance is held at INT_MAX; the running sum goes on unclamped. Carrying the
// clamped value forward would make row 3 come out as 0.
TEST_F(MaintenanceTest, BalancesBeyondThirtyTwoBitsStopAtTheEnd) {
  add_row("0101", "I", "売上高", INT_MAX);
  add_row("0102", "I", "売上高", INT_MAX);
  add_row("0103", "O", "雑費", INT_MAX);
  view_all();
  recalc_balances();
  EXPECT_EQ(row_numbered(1).zankin, INT_MAX);
  EXPECT_EQ(row_numbered(2).zankin, INT_MAX);
  EXPECT_EQ(row_numbered(3).zankin, INT_MAX);  // the true sum, 2^31 - 1, fits again
}

// --- learning ---

TEST_F(MaintenanceTest, LearningMovesTheAccountFirstOverBothSides) {
  const auto before = learning_order<AccountRecord>(data_files.account_table);
  learn_account("O", sj("雑費"));
  const auto after = learning_order<AccountRecord>(data_files.account_table);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0].first, "雑費");
  std::vector<std::string> others;
  for (const auto& [name, ln] : before)
    if (name != "雑費") others.push_back(name);
  // LN must run 1, 2, 3 without gaps, and the accounts other than the learned one must keep their
  // former order, one place down at most.
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after[k].second, static_cast<std::int32_t>(k + 1));
    if (k > 0) {
      EXPECT_EQ(after[k].first, others[k - 1]);
    }
  }

  settings.kamoku_learn = "OFF";
  learn_account("I", sj("印税"));
  EXPECT_EQ(learning_order<AccountRecord>(data_files.account_table), after);
}

TEST_F(MaintenanceTest, LearningCopesWithGapsAndEqualNumbers) {
  // Numbers as deletions and registrations with LEARN off leave them: 0, 0, 5, 9, 9.
  add_description("O", "雑費", "ア", 0, 10, 0);
  add_description("O", "雑費", "イ", 0, 10, 0);
  add_description("O", "雑費", "ウ", 0, 10, 5);
  add_description("O", "消耗品費", "エ", 0, 10, 9);
  add_description("O", "雑費", "オ", 0, 10, 9);
  // The learned record gets 1 and the others are numbered afresh from 2 in their old order. エ
  // belongs to another account and still takes part, so there is one order for the whole table.
  learn_description("O", account_code("O", "雑費"), sj("オ"));
  const std::vector<std::pair<std::string, std::int32_t>> expected = {
      {"オ", 1}, {"ア", 2}, {"イ", 3}, {"ウ", 4}, {"エ", 5}};
  EXPECT_EQ(learning_order<DescriptionRecord>(data_files.description_table), expected);

  settings.tekiyou_learn = "OFF";
  learn_description("O", account_code("O", "雑費"), sj("ウ"));
  EXPECT_EQ(learning_order<DescriptionRecord>(data_files.description_table), expected);
}

TEST_F(MaintenanceTest, LearningAMissingRecordEndsTheProgram) {
  // 雑費 is registered on the "O" side only, so the lookup under "I" finds no record.
  EXPECT_THROW(learn_account("I", sj("雑費")), FatalEnd);
  EXPECT_TRUE(testing::find_on_screen("検索異常が発生して強制終了しました."));
}

// --- cached totals ---

TEST_F(MaintenanceTest, AccountTotalsCountTheAccountsRowsOfItsSide) {
  settings.kaikake = "OFF";
  add_row("0105", "O", "雑費", "", 2000, 5, 1000);
  add_row("0220", "O", "雑費", 500, mark_delete);
  add_row("0221", "O", "雑費", 700, mark_credit_purchase);
  add_row("0222", "O", "雑費", 300);
  add_row("0223", "I", "雑費", 9000);
  add_row("0224", "O", "消耗品費", 9000);
  ASSERT_TRUE(account_totals("O", sj("雑費")));
  set_index(data_files.account_table, "Normal");
  seek_equal(data_files.account_table, {FieldValue{std::string("O")}, FieldValue{sj("雑費")}});
  AccountRecord account;
  ASSERT_TRUE(retrieve_row(data_files.account_table, account));
  // Only rows 1 and 4 count: principal 2000 + 300, amount 1000 + 300. The others have a mark, the
  // other side or another account.
  EXPECT_EQ(account.mgoukei, 2300);
  EXPECT_EQ(account.jgoukei, 1300);
  EXPECT_EQ(account.kensuu, 2);
  // The monthly arrays start at 0 for January, so index 1 is February.
  EXPECT_EQ(account.tjgoukei[0], 1000);
  EXPECT_EQ(account.tjgoukei[1], 300);
  EXPECT_EQ(account.tkensuu[1], 1);
  EXPECT_EQ(account.tmgoukei[0], 2000);

  EXPECT_FALSE(account_totals("I", sj("雑費")));  // no such income account
}

TEST_F(MaintenanceTest, DescriptionTotalsAndTheUnregisteredDescription) {
  add_description("O", "雑費", "釘", 0, 10);
  add_row("0301", "O", "雑費", "釘", 100, 10, 100);
  add_row("0302", "O", "雑費", "釘", INT_MAX, 10, INT_MAX);
  add_row("0303", "I", "雑費", "釘", 50, 10, 50);
  add_row("0304", "O", "雑費", "ネジ", 70, 10, 70);
  ASSERT_TRUE(description_totals("O", sj("雑費"), sj("釘")));
  set_index(data_files.description_table, "LEARN");
  move_first(data_files.description_table);
  DescriptionRecord description;
  ASSERT_TRUE(retrieve_row(data_files.description_table, description));
  EXPECT_EQ(description.kensuu, 2);
  // 100 + INT_MAX does not fit the field. The count is still 2, as rows 3 and 4 differ in side and
  // in description.
  EXPECT_EQ(description.jgoukei, INT_MAX);  // the sum is held at the record's limit
  EXPECT_EQ(description.tkensuu[2], 2);

  // Not registered for the account: answered, nothing ends.
  EXPECT_FALSE(description_totals("O", sj("雑費"), sj("ネジ")));
  EXPECT_FALSE(description_totals("O", sj("未登録の科目"), sj("釘")));
}

// --- names, codes and descriptions ---

TEST_F(MaintenanceTest, RenamingTouchesOneSideOnly) {
  add_row("0101", "O", "雑費", "釘", 100, 10, 100);
  add_row("0102", "I", "雑費", "釘", 200, 10, 200);
  add_row("0103", "O", "雑費", "ネジ", 300, 10, 300);
  add_row("0104", "O", "消耗品費", "釘", 400, 10, 400);
  rename_account_in_ledger("O", sj("雑費"), sj("雑費２"));
  const char* accounts[] = {"雑費２", "雑費", "雑費２", "消耗品費"};
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(trimmed_utf8(row_numbered(n).kamoku), accounts[n - 1]) << n;

  // The account was renamed just above, so the ledger rows are now found under the new name only.
  rename_description_in_ledger("O", sj("雑費２"), sj("釘"), sj("丸釘"));
  const char* descriptions[] = {"丸釘", "釘", "ネジ", "釘"};
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(trimmed_utf8(row_numbered(n).tekiyou), descriptions[n - 1]) << n;
  EXPECT_EQ(testing::screen_text(24, 1, 80), std::string(80, ' '));
}

TEST_F(MaintenanceTest, FreeAccountCode) {
  // The 24 default accounts are in the table, and 25 is the first code free.
  EXPECT_EQ(free_account_code(), 25);
  set_index(data_files.account_table, "Normal");
  seek_equal(data_files.account_table, {FieldValue{std::string("O")}, FieldValue{sj("貸倒金")}});
  AccountRecord account;
  ASSERT_TRUE(retrieve_row(data_files.account_table, account));
  const std::int32_t freed = account.cd;
  ASSERT_TRUE(delete_current(data_files.account_table));
  // A code given up by a deletion is offered again before 25.
  EXPECT_EQ(free_account_code(), freed);

  StoreScope scope;
  // Takes up every code from 1 to 99. The names "X1" to "X99" differ from each other and from the
  // default accounts.
  for (int code = 1; code <= 99; ++code) {
    AccountRecord extra;
    extra.io = "O";
    extra.cd = code;
    extra.kname = "X" + std::to_string(code);
    ASSERT_TRUE(insert(data_files.account_table, to_record(extra)));
  }
  ASSERT_TRUE(scope.commit());
  // 0 is the answer when no code is left, so a caller must not use it as a code.
  EXPECT_EQ(free_account_code(), 0);
}

TEST_F(MaintenanceTest, DeletingAnAccountsDescriptionsKeepsTheOthersNumbers) {
  add_description("O", "雑費", "ア", 0, 10);
  add_description("O", "消耗品費", "イ", 0, 10);
  add_description("O", "雑費", "ウ", 0, 10);
  add_description("O", "消耗品費", "エ", 0, 10);
  delete_descriptions_of_account(account_code("O", "雑費"));
  // The four got LN 1 to 4 on registration. The two that stay keep 2 and 4, so a deletion leaves
  // gaps in the learning order.
  const std::vector<std::pair<std::string, std::int32_t>> expected = {{"イ", 2}, {"エ", 4}};
  EXPECT_EQ(learning_order<DescriptionRecord>(data_files.description_table), expected);
}

TEST_F(MaintenanceTest, RegisteringTheViewsDescriptions) {
  add_description("O", "雑費", "釘", 0, 10);
  add_row("0101", "O", "雑費", "釘", 100, 10, 100);        // registered: not asked
  add_row("0102", "O", "雑費", "ネジ", 200, 10, 200);      // asked: YES, amount 500
  add_row("0103", "I", "売上高", "工事代", 300, 10, 300);  // asked: NO
  add_row("0104", "O", "未登録の科目", "謎", 1, 10, 1);    // account not registered: skipped
  add_row("0105", "O", "雑費", "ネジ", 200, 10, 200);      // registered meanwhile: not asked
  view_all();
  // The first {RET} says YES to ネジ, the keys up to the last {RET} go through the box with 500 as
  // the amount, and {ESC} says NO to 工事代.
  testing::type_keys("{RET}{RET}500{RET}{RET}{ESC}");
  register_descriptions_of_view();

  const std::vector<std::pair<std::string, std::int32_t>> expected = {{"釘", 1}, {"ネジ", 2}};
  EXPECT_EQ(learning_order<DescriptionRecord>(data_files.description_table), expected);
  set_index(data_files.description_table, "LEARN");
  // A new description joins at the end of the learning order, so the last record is the one just
  // registered.
  move_last(data_files.description_table);
  DescriptionRecord registered;
  ASSERT_TRUE(retrieve_row(data_files.description_table, registered));
  EXPECT_EQ(registered.kcd, account_code("O", "雑費"));
  EXPECT_EQ(registered.io, "O");
  EXPECT_EQ(registered.kingaku, 500);
  EXPECT_EQ(registered.wariai, 10);
  EXPECT_EQ(ledger_page.cursor_row, 5);
  EXPECT_EQ(testing::screen_text(24, 1, 80), std::string(80, ' '));
  EXPECT_EQ(screen.beeps, 3);  // two questions and the end
}

TEST_F(MaintenanceTest, TheBoxMayNotRegisterATextTheAccountAlreadyHas) {
  add_description("O", "雑費", "釘", 0, 10);
  add_row("0101", "O", "雑費", "ネジ", 200, 10, 200);
  view_all();
  // The box opens with ネジ, and the keys change it to 釘, which the account has; the message must
  // appear and the table must stay at one record.
  testing::run_and_stay(register_descriptions_of_view, "{RET}{HOME}釘{RET}{RET}{RET}");
  EXPECT_TRUE(testing::find_on_screen("[RET:確認]既に登録されている摘要です.")) << testing::screen_dump();
  EXPECT_EQ(record_count(data_files.description_table), 1);
}

// 200 descriptions are the limit for an account: ネジ is not registered, yet it is passed over and
// the count stays at 200.
TEST_F(MaintenanceTest, AnAccountWithTwoHundredDescriptionsIsNotOffered) {
  for (int i = 0; i < 200; ++i) add_description("O", "雑費", ("摘要" + std::to_string(i)).c_str(), 0, 10);
  add_row("0101", "O", "雑費", "ネジ", 200, 10, 200);
  view_all();
  register_descriptions_of_view();  // no question: no key is needed
  EXPECT_EQ(count_descriptions("O", account_code("O", "雑費")), 200);
}

TEST_F(MaintenanceTest, RegisteringStopsOnEscBetweenRows) {
  add_description("O", "雑費", "釘", 0, 10);
  add_row("0101", "O", "雑費", "釘", 100, 10, 100);
  add_row("0102", "O", "雑費", "ネジ", 200, 10, 200);
  view_all();
  // Row 1 is registered and raises no question, so the waiting ESC cannot be taken as an answer.
  // It stops the run before row 2 is offered, and the cursor stays on row 1.
  testing::type_ahead("{ESC}");
  register_descriptions_of_view();
  EXPECT_EQ(ledger_page.cursor_row, 1);
  EXPECT_EQ(record_count(data_files.description_table), 1);
}

}  // namespace
}  // namespace zumoka
