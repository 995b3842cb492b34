// Mark clearing over a view that leaves rows out: each choice's mask (8 and 16 included), the
// counts each choice resets, the D key and SHIFT+D with the totals they leave, the dialog's
// keys, and the whole-table form of shutdown.
#include "core/mark_clearing.h"

#include <gtest/gtest.h>

#include "book/ledger_view.h"
#include "deduct/book_fixture.h"
#include "support/screen.h"
#include "ui/platform/console.h"

namespace zumoka {
namespace {

using testing::BookTest;
using testing::RowShape;

constexpr std::int32_t every_bit = 255;  // D N M 8 16 * K U

// A test fills the book through write_rows, whose second list names the rows of the view. mark_of
// then gives a row's marks, also for rows outside the view, while counts and totals come from the
// shared ledger_view.
class MarkClearingTest : public BookTest {};

TEST_F(MarkClearingTest, EachChoiceClearsItsBitsInTheViewOnlyAndResetsItsCounts) {
  struct Case {
    int choice;
    std::int32_t kept;
    bool resets_deletes, resets_selection;
  };
  // kept is 255 less the bits the choice takes away: choice 4 clears 128 and leaves 127, choice 6
  // clears 32 and leaves 223. Bits 8 and 16 stay set through choices 1 to 6 and go only with
  // choice 7.
  const Case cases[] = {
      {1, 254, true, false}, {2, 253, false, false}, {3, 251, false, false}, {4, 127, false, false},
      {5, 191, false, false}, {6, 223, false, true}, {7, 0, true, true},
  };
  // Numbers keep rising over the cases, 1 to 3 in the first and 19 to 21 in the seventh, so
  // mark_of cannot pick up a row written for an earlier case.
  std::int32_t next_number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    const std::int32_t a = next_number++, b = next_number++, outside = next_number++;
    write_rows({{a, "I", 100, every_bit}, {b, "O", 40, every_bit}, {outside, "I", 7, every_bit}}, {a, b});
    // Three rows carry every bit but the counts are 2, because a row outside the view is not
    // counted.
    ASSERT_EQ(ledger_view.delete_mark_count(), 2);
    ASSERT_EQ(ledger_view.selection_count(), 2);
    clear_marks(c.choice);
    EXPECT_EQ(mark_of(a), c.kept);
    EXPECT_EQ(mark_of(b), c.kept);
    EXPECT_EQ(mark_of(outside), every_bit) << "a row outside the view keeps its marks";
    EXPECT_EQ(ledger_view.delete_mark_count(), c.resets_deletes ? 0 : 2);
    EXPECT_EQ(ledger_view.selection_count(), c.resets_selection ? 0 : 2);
    EXPECT_EQ(testing::screen_text(24, 1, 80), std::string(80, ' ')) << "the wait box is cleared";
  }
}

TEST_F(MarkClearingTest, ChoicesOutsideOneToSevenChangeNothing) {
  write_rows({{1, "I", 100, every_bit}}, {1});
  ASSERT_EQ(ledger_view.delete_mark_count(), 1);
  // 0 and 8 are the values next to the valid range on either side.
  for (int choice : {0, 8, 65535}) clear_marks(choice);
  EXPECT_EQ(mark_of(1), every_bit);
  EXPECT_EQ(ledger_view.delete_mark_count(), 1);
}

TEST_F(MarkClearingTest, DeleteMarksOnAndOffTheViewWithTheirCountAndTotals) {
  // Row 2 is already deleted before the bulk mark, so the count must go from 1 to 2. Adding one
  // per row of the view would give 3.
  write_rows({{1, "I", 1000, 0}, {2, "O", 300, mark_delete | mark_new}, {3, "I", 5000, 0}, {4, "O", 9, mark_delete}},
             {1, 2});
  ASSERT_EQ(ledger_view.delete_mark_count(), 1);

  mark_all_deleted();
  EXPECT_EQ(mark_of(1), mark_delete);
  EXPECT_EQ(mark_of(2), mark_delete | mark_new);
  EXPECT_EQ(mark_of(3), 0) << "outside the view";
  EXPECT_EQ(ledger_view.delete_mark_count(), 2);
  EXPECT_EQ(ledger_view.totals(), Totals{}) << "every row of the view is left out of the totals";

  unmark_all_deleted();
  EXPECT_EQ(mark_of(1), 0);
  // Unmarking does not bring back the earlier state: row 2 had its delete mark before the bulk
  // change and loses it too, keeping only its other bit.
  EXPECT_EQ(mark_of(2), mark_new);
  EXPECT_EQ(mark_of(4), mark_delete) << "outside the view";
  EXPECT_EQ(ledger_view.delete_mark_count(), 0);
  EXPECT_EQ(ledger_view.totals(), (Totals{1000, 300, 1000, 300}));
  EXPECT_TRUE(testing::find_on_screen("ROW 1")) << testing::screen_dump();
}

TEST_F(MarkClearingTest, ClearingTheSelectionGivesTheViewTotalsBack) {
  // With row 1 selected the totals show its 1000 alone, and the view's 1500 waits in saved_totals
  // until the selection ends.
  write_rows({{1, "I", 1000, mark_selected}, {2, "I", 500, 0}}, {1, 2});
  ASSERT_EQ(ledger_view.selection_count(), 1);
  ASSERT_EQ(ledger_view.totals(), (Totals{1000, 0, 1000, 0}));
  ASSERT_EQ(ledger_view.saved_totals(), (Totals{1500, 0, 1500, 0}));
  clear_marks(6);
  EXPECT_EQ(mark_of(1), 0);
  EXPECT_EQ(ledger_view.selection_count(), 0);
  EXPECT_EQ(ledger_view.totals(), (Totals{1500, 0, 1500, 0}));
}

// While rows are selected the line keeps the selection's sums; the view's sums the selection
// gives back at its end must follow the bulk change, or its end would show rows now deleted.
TEST_F(MarkClearingTest, WithASelectionTheViewSumsKeptForItsEndFollowBulkDeleteMarks) {
  write_rows({{1, "I", 1000, mark_selected}, {2, "O", 500, 0}}, {1, 2});
  ASSERT_EQ(ledger_view.selection_count(), 1);
  ASSERT_EQ(ledger_view.totals(), (Totals{1000, 0, 1000, 0}));
  ASSERT_EQ(ledger_view.saved_totals(), (Totals{1000, 500, 1000, 500}));
  mark_all_deleted();
  // Row 1 is now both selected and deleted, yet the selection's sum stays 1000. Only the saved
  // sums drop to zero, as both rows of the view are deleted.
  EXPECT_EQ(ledger_view.totals(), (Totals{1000, 0, 1000, 0}));
  EXPECT_EQ(ledger_view.saved_totals(), Totals{});
  EXPECT_EQ(ledger_view.selection_count(), 1);
  unmark_all_deleted();
  EXPECT_EQ(ledger_view.saved_totals(), (Totals{1000, 500, 1000, 500}));
}

TEST_F(MarkClearingTest, TheDialogRunsTheChosenLineAndEscapeChangesNothing) {
  struct Case {
    const char* keys;
    std::int32_t kept;
  };
  // DOWN moves from the first line to the second, which is choice 2 and leaves 253. G is the
  // seventh letter and runs choice 7 without RET.
  const Case cases[] = {
      {"{ESC}", every_bit},
      {"{DOWN}{RET}", every_bit & ~mark_new},
      {"G", 0},  // the row letter of the last line
  };
  std::int32_t number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    write_rows({{number, "I", 10, every_bit}}, {number});
    testing::type_keys(c.keys);
    mark_clearing_dialog();
    EXPECT_EQ(mark_of(number), c.kept);
    ++number;
  }
}

TEST_F(MarkClearingTest, TheShutdownFormClearsDAndStarInTheWholeTableSilently) {
  write_rows({{1, "I", 10, every_bit}, {2, "O", 10, mark_delete | mark_credit_purchase}}, {1});
  ASSERT_EQ(ledger_view.delete_mark_count(), 1);
  // A negative choice is not ignored like 0 or 8: it reaches row 2 as well, which is outside the
  // view.
  clear_marks(-34);
  EXPECT_EQ(mark_of(1), every_bit & ~(mark_delete | mark_selected));
  EXPECT_EQ(mark_of(2), mark_credit_purchase);
  // The count stays at 1 although row 1 has lost its delete mark. This form leaves the view's
  // counts alone, so they no longer match the table afterwards.
  EXPECT_EQ(ledger_view.delete_mark_count(), 1);
}

}  // namespace
}  // namespace zumoka
