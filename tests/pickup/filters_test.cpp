// The filter dialogs driven by scripted keys on the condition line, the month keys, the clears
// and filtering like the cursor row, over the small real ledger.
#include "pickup/filters.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/ledger_view.h"
#include "core/ledger_page.h"
#include "core/pickers.h"
#include "core/program_state.h"
#include "pickup/pickup_book.h"
#include "settings/settings.h"
#include "support/screen.h"
#include "ui/date_number.h"
#include "ui/list_selector.h"
#include "ui/platform/console.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::type_keys;
using testing::utf8;

// Each test starts from the eight rows of the small book with no filter choice of its own, sets
// state.filters directly or through a dialog, and reads the result from three shared places: the
// filters, the NUMBERs in the view and the drawn screen. Keys are queued before a dialog is
// called, because the dialog reads them while it runs. A rebuild leaves no result of its own when
// the rows stay the same, so the tests detect it by the cursor, which a rebuild puts on the last
// row.
class FiltersTest : public testing::PickupBookTest {
 protected:
  // Runs a dialog on keys that stop short of its end; true when it was left waiting for more.
  static bool stops_waiting(const std::function<void()>& dialog, std::string_view keys) {
    type_keys(keys);
    try {
      // The exception leaves the screen as the dialog last drew it, which is what callers then
      // inspect. A list that was open stays open too, so callers must run reset_list_windows()
      // before the next dialog.
      dialog();
    } catch (const ScriptExhausted&) {
      return true;
    }
    return false;
  }
  // Builds the view of `filters` and moves the cursor up one row, so that a later rebuild
  // (which puts the cursor on the last row) shows.
  static void filtered_with_cursor_moved(const PickupFilters& filters) {
    state.filters = filters;
    // The view is built from the same filters, so state and rows agree before the function under
    // test runs.
    build_view(24);
    cursor_up();
  }
  // Counts from 1 over the whole view, not just the page: the last row gives ledger_view.count(),
  // and in a view of two rows one cursor_up() gives 1.
  static int cursor_position() { return ledger_page.page_top + ledger_page.cursor_row - 1; }
  static std::string line22(int column, int width) { return testing::screen_text(22, column, width); }
};

PickupFilters dates(const char* from, const char* to) {
  PickupFilters f;
  f.date_from = from;
  f.date_to = to;
  return f;
}

// --- the date range ---

struct DateCase {
  const char* what;
  // The range in force when the dialog opens; the cases with ESC expect to find it again
  // afterwards.
  PickupFilters before;
  const char* keys;
  const char* from;
  const char* to;
};

TEST_F(FiltersTest, DateDialogSetsTheRangeFromTheTypedDates) {
  // In the error case the RET after 0430 raises the error, the next closes the box and the next
  // accepts 0501 again; four DELs then empty the to date so that 0531 can be typed. The ESC cases
  // show that a typed from date is not kept unless the to date is accepted as well.
  const std::vector<DateCase> cases = {
      {"both dates", {}, "0401{RET}0430{RET}", "0401", "0430"},
      {"empty and zero dates are edited again", {}, "{RET}0000{RET}0401{RET}{RET}0430{RET}", "0401", "0430"},
      {"left at the start of the to date goes back", {},
       "0401{RET}{LEFT}{DEL}{DEL}{DEL}{DEL}0301{RET}0331{RET}", "0301", "0331"},
      {"fewer digits are the value with leading zeros", {}, "401{RET}430{RET}", "0401", "0430"},
      {"the fields start with the current range", dates("0201", "0228"), "{RET}{RET}", "0201", "0228"},
      {"after the error the typed dates come back", {},
       "0501{RET}0430{RET}{RET}{RET}{DEL}{DEL}{DEL}{DEL}0531{RET}", "0501", "0531"},
      {"ESC on the from date", dates("0201", "0228"), "0401{ESC}", "0201", "0228"},
      {"ESC on the to date", {}, "0401{RET}0430{ESC}", "", ""},
  };
  for (const DateCase& c : cases) {
    // No view is built here, since the loop checks only the stored dates; the rows are checked
    // once after it.
    state.filters = c.before;
    type_keys(c.keys);
    ask_date_filter();
    EXPECT_EQ(state.filters.date_from, c.from) << c.what;
    EXPECT_EQ(state.filters.date_to, c.to) << c.what;
  }
  // The view follows the range.
  state.filters = PickupFilters();
  type_keys("0401{RET}0430{RET}");
  ask_date_filter();
  // NUMBER 6 is dated 0401 and NUMBER 7 is dated 0430, so both ends belong to the range.
  EXPECT_EQ(view(), (std::vector<int>{6, 7}));
  EXPECT_EQ(line22(1, 16), " H[0401]>[0430] ");
}

TEST_F(FiltersTest, AFromDateAfterTheToDateIsRefusedAndTheFromDateIsEditedAgain) {
  // The error box waits for a key, so the script runs out there. The filters must still be empty
  // at that point: a refused range is never stored, even in part.
  ASSERT_TRUE(stops_waiting(ask_date_filter, "0501{RET}0430{RET}"));
  EXPECT_NE(screen_row_utf8(24).find("日付指定ｴﾗｰ."), std::string::npos) << testing::screen_dump();
  EXPECT_EQ(state.filters.date_from, "");
  EXPECT_EQ(state.filters.date_to, "");

  // RET on the box: the from date again, holding what was typed, on the dialog's colours.
  ASSERT_TRUE(stops_waiting(ask_date_filter, "0501{RET}0430{RET}{RET}"));
  EXPECT_EQ(screen_row_text(24), std::string(80, ' '));
  // In " H[0501]>[0430] " the from date takes columns 4 to 7 and the to date columns 11 to 14.
  EXPECT_EQ(line22(4, 4), "0501");
  EXPECT_TRUE(testing::row_has_attribute(22, 4, 7, black, yellow, false));
  EXPECT_EQ(line22(11, 4), "0430");

  // Three digits are a date before April, not an open end: 501 is 0501, after 0430.
  ASSERT_TRUE(stops_waiting(ask_date_filter, "501{RET}0430{RET}"));
  EXPECT_NE(screen_row_utf8(24).find("日付指定ｴﾗｰ."), std::string::npos);
}

TEST_F(FiltersTest, ClearDateFilterOpensBothEndsOnlyWhenOneIsSet) {
  filtered_with_cursor_moved(dates("", "0331"));
  clear_date_filter();
  EXPECT_EQ(state.filters.date_to, "");
  EXPECT_EQ(view(), every_row());

  PickupFilters side_only;
  // With side "O" the view has five rows and the cursor stands on the fourth; a needless rebuild
  // would put it back on the fifth.
  side_only.side = "O";
  filtered_with_cursor_moved(side_only);
  const int before = cursor_position();
  clear_date_filter();
  EXPECT_EQ(cursor_position(), before) << "no rebuild when no date is set";
}

// --- the configured months ---

TEST_F(FiltersTest, ShowMonthTakesTheConfiguredDatesAndRebuildsOnlyWhenTheyChange) {
  // The configured end 0231 is no calendar day, but it works as an upper bound: NUMBER 4 of 0229
  // is still inside.
  show_month(2);
  EXPECT_EQ(state.filters.date_from, "0201");
  EXPECT_EQ(state.filters.date_to, "0231");
  EXPECT_EQ(view(), (std::vector<int>{3, 4}));
  cursor_up();
  const int moved = cursor_position();
  // Makes sure the cursor really left the last row, without which the next check would pass even
  // after a rebuild.
  ASSERT_EQ(moved, 1);
  show_month(2);
  EXPECT_EQ(cursor_position(), moved) << "the same month again rebuilds nothing";

  // The month arrays count from 0, so index 3 is month 4. The range may cross a calendar month: it
  // takes in NUMBER 5 of 0331 and NUMBER 6 of 0401.
  settings.month_str[3] = "0321";
  settings.month_end[3] = "0420";
  show_month(4);
  EXPECT_EQ(view(), (std::vector<int>{5, 6}));
  EXPECT_EQ(line22(1, 16), " H[0321]>[0420] ");

  // Values on both sides of 1 to 12 must leave the filter alone and not reach outside the month
  // arrays.
  for (int outside : {0, 13, -1}) {
    show_month(outside);
    EXPECT_EQ(state.filters.date_from, "0321");
  }
}

// --- side and credit kind: the two small lists ---

struct ListCase {
  const char* what;
  PickupFilters before;
  const char* keys;
  PickupFilters after;
  // The NUMBERs expected in the view afterwards, in view order.
  std::vector<int> view;
};

PickupFilters side(const char* s) {
  PickupFilters f;
  f.side = s;
  return f;
}
// The mask holds the credit marks to accept: 128 for sales, 64 for purchases, 192 for a row with
// either one. 0 sets no condition.
PickupFilters credit(int mask) {
  PickupFilters f;
  f.credit_mask = mask;
  return f;
}

TEST_F(FiltersTest, SideAndCreditDialogsSetTheItemChosen) {
  const std::vector<std::pair<void (*)(), ListCase>> cases = {
      {ask_side_filter, {"first item", {}, "{RET}", side("I"), {2, 5, 7}}},
      {ask_side_filter, {"second item", side("I"), "{DOWN}{RET}", side("O"), {1, 3, 4, 6, 8}}},
      {ask_side_filter, {"ESC", side("O"), "{ESC}", side("O"), {1, 3, 4, 6, 8}}},
      {ask_credit_filter, {"credit sales", {}, "{RET}", credit(128), {2, 7}}},
      {ask_credit_filter, {"credit purchases", {}, "{DOWN}{RET}", credit(64), {3, 6}}},
      {ask_credit_filter, {"either", credit(64), "{DOWN}{DOWN}{RET}", credit(192), {2, 3, 6, 7}}},
      {ask_credit_filter, {"ESC", credit(64), "{ESC}", credit(64), {3, 6}}},
  };
  for (const auto& [dialog, c] : cases) {
    state.filters = c.before;
    // The ESC cases change nothing, so the view must already match their filters; otherwise the
    // rows of the case before would be compared.
    build_view(24);
    type_keys(c.keys);
    dialog();
    EXPECT_EQ(state.filters.side, c.after.side) << c.what;
    EXPECT_EQ(state.filters.credit_mask, c.after.credit_mask) << c.what;
    EXPECT_EQ(view(), c.view) << c.what;
    // The list window must be closed whether the dialog ended with RET or with ESC.
    EXPECT_EQ(list_window_level(), 0) << c.what;
  }
}

TEST_F(FiltersTest, SideAndCreditListsShowTheCurrentKindOnTheConditionLine) {
  state.filters = side("O");
  // With no keys at all the dialog stops at its first wait, so the screen shows the list just
  // opened and the current kind highlighted.
  ASSERT_TRUE(stops_waiting(ask_side_filter, ""));
  EXPECT_EQ(line22(19, 4), "支出");
  EXPECT_TRUE(testing::row_has_attribute(22, 19, 22, black, yellow, false));
  EXPECT_TRUE(testing::find_on_screen("収支指定"));
  EXPECT_TRUE(testing::find_on_screen("収 入"));
  EXPECT_TRUE(testing::find_on_screen("ESC:戻る"));
  // The dialog was left by an exception with its list open; without this the credit list would
  // open on top of it.
  reset_list_windows();

  state.filters = credit(192);
  ASSERT_TRUE(stops_waiting(ask_credit_filter, ""));
  EXPECT_EQ(line22(75, 4), "両方");
  EXPECT_TRUE(testing::row_has_attribute(22, 75, 78, black, yellow, false));
  EXPECT_TRUE(testing::find_on_screen("掛け指定"));
  EXPECT_TRUE(testing::find_on_screen("両 方"));
}

// --- account and description texts ---

TEST_F(FiltersTest, AccountDialogTakesTypedTextTheCursorRowOrTheList) {
  type_keys("材料{RET}");
  ask_account_filter();
  EXPECT_EQ(utf8(state.filters.account), "材料");
  // The text matches as a part of the account name: 材料 finds 材料費 in NUMBER 1 and 6 as well as 材料
  // in NUMBER 3.
  EXPECT_EQ(view(), (std::vector<int>{1, 3, 6}));

  type_keys("{ESC}");
  ask_account_filter();
  EXPECT_EQ(utf8(state.filters.account), "材料") << "ESC changes nothing";

  // ↑ takes the account of the row under the cursor (the last row of the view, NUMBER 8).
  state.filters = PickupFilters();
  build_view(24);
  type_keys("{UP}{RET}");
  ask_account_filter();
  EXPECT_EQ(utf8(state.filters.account), "外注工賃");

  // HELP opens the list of the side INOUT names; TAB switches it; RET takes the line.
  state.filters = PickupFilters();
  build_view(24);
  ASSERT_TRUE(stops_waiting(ask_account_filter, "材{HELP}"));
  EXPECT_TRUE(testing::find_on_screen("科目指定【収入】")) << testing::screen_dump();
  reset_list_windows();
  ASSERT_TRUE(stops_waiting(ask_account_filter, "{HELP}{TAB}"));
  EXPECT_TRUE(testing::find_on_screen("科目指定【支出】")) << testing::screen_dump();
  EXPECT_TRUE(testing::find_on_screen("TAB:切替 ESC:戻る"));
  reset_list_windows();
  // The line chosen from the list replaces the 材 typed before HELP; it is not added to it.
  type_keys("材{HELP}{TAB}{RET}");
  ask_account_filter();
  // Builds the expense list again to learn the expected name, so the test does not depend on which
  // default account comes first. Entry 1 is the line RET takes when the list opens, and its
  // padding is trimmed before comparing.
  build_account_list("O", PickListKind::entry);
  EXPECT_EQ(state.filters.account, trim_both(pick_lists.account_lines[1]));
  // Two empty strings would also be equal, so the comparison above needs this check.
  EXPECT_FALSE(state.filters.account.empty());
  EXPECT_EQ(list_window_level(), 0);
}

TEST_F(FiltersTest, RetOnABlankAccountFieldOpensTheListAndEscThereChangesNothing) {
  // With INOUT set to OUT the list opens on the expense side without TAB.
  settings.inout = "OUT";
  ASSERT_TRUE(stops_waiting(ask_account_filter, "{RET}"));
  EXPECT_TRUE(testing::find_on_screen("科目指定【支出】")) << testing::screen_dump();
  reset_list_windows();

  // ESC in the list ends the whole dialog: the script has no key left for a return to the field.
  type_keys("{RET}{ESC}");
  ask_account_filter();
  EXPECT_EQ(state.filters.account, "");
  EXPECT_EQ(view(), every_row());
  EXPECT_EQ(list_window_level(), 0);

  // The first RET opens the list from the blank field, the second takes its first line.
  type_keys("{RET}{RET}");
  ask_account_filter();
  build_account_list("O", PickListKind::entry);
  EXPECT_EQ(state.filters.account, trim_both(pick_lists.account_lines[1]));
}

TEST_F(FiltersTest, DescriptionDialogTakesTypedTextOrTheCursorRowAndBlankClears) {
  type_keys("工事代{RET}");
  ask_description_filter();
  EXPECT_EQ(utf8(state.filters.description), "工事代");
  EXPECT_EQ(view(), (std::vector<int>{2, 5}));

  // ↓ takes the description of the row under the cursor (the last of the view, NUMBER 5).
  type_keys("{DOWN}{RET}");
  ask_description_filter();
  EXPECT_EQ(utf8(state.filters.description), "工事代 B社");
  EXPECT_EQ(view(), (std::vector<int>{5}));

  type_keys("{ESC}");
  ask_description_filter();
  EXPECT_EQ(utf8(state.filters.description), "工事代 B社");

  // The field opens with 工事代 B社 in it. Six DELs empty it because each removes a whole character,
  // whether one or two bytes wide.
  type_keys("{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}{RET}");
  ask_description_filter();
  EXPECT_EQ(state.filters.description, "");
  EXPECT_EQ(view(), every_row());
}

// --- clearing ---

struct ClearCase {
  const char* what;
  void (*clear)();
  PickupFilters before;
  PickupFilters after;
};

// Takes a copy, so a caller's filters stay unchanged and with_account({}) gives a filter on the
// account alone.
PickupFilters with_account(PickupFilters f) {
  f.account = sj("材料");
  return f;
}

TEST_F(FiltersTest, EachClearEmptiesItsOwnFilterAndKeepsTheOthers) {
  PickupFilters description_set;
  description_set.description = sj("工事代");
  // Except for the description case, each case sets a second filter that must survive the clear.
  const std::vector<ClearCase> cases = {
      {"dates", clear_date_filter, with_account(dates("0101", "0228")), with_account({})},
      {"side", clear_side_filter, with_account(side("O")), with_account({})},
      {"account", clear_account_filter, with_account(side("O")), side("O")},
      {"description", clear_description_filter, description_set, {}},
      {"credit", clear_credit_filter, with_account(credit(64)), with_account({})},
  };
  for (const ClearCase& c : cases) {
    filtered_with_cursor_moved(c.before);
    c.clear();
    const PickupFilters& f = state.filters;
    // Joins the five texts so that one comparison covers them; the separators keep a value that
    // landed in the wrong field from passing.
    EXPECT_EQ(f.date_from + "|" + f.date_to + "|" + f.side + "|" + f.account + "|" + f.description,
              c.after.date_from + "|" + c.after.date_to + "|" + c.after.side + "|" + c.after.account + "|" +
                  c.after.description)
        << c.what;
    EXPECT_EQ(f.credit_mask, c.after.credit_mask) << c.what;
    // In the dates case the view starts as NUMBER 1 and 3 with the cursor on the first; clearing
    // adds NUMBER 6, and the rebuild puts the cursor at 3.
    EXPECT_EQ(cursor_position(), ledger_view.count()) << c.what << ": the view was rebuilt";

    // Cleared again, with its filter already empty: nothing happens.
    if (!any_filter_set(state.filters)) continue;
    // Moves off the last row again, so that a rebuild by the second clear would show.
    cursor_up();
    const int moved = cursor_position();
    c.clear();
    EXPECT_EQ(cursor_position(), moved) << c.what << ": cleared twice";
  }
}

TEST_F(FiltersTest, ClearAllFiltersEmptiesEverythingAndDoesNothingWhenNothingIsSet) {
  PickupFilters all = with_account(dates("0101", "0630"));
  all.side = "O";
  all.description = "ROW";
  all.credit_mask = 64;
  filtered_with_cursor_moved(all);
  // NUMBER 6 alone meets all the conditions together, which shows that every filter was in force
  // before the clear.
  ASSERT_EQ(view(), (std::vector<int>{6}));
  clear_all_filters();
  EXPECT_FALSE(any_filter_set(state.filters));
  EXPECT_EQ(view(), every_row());
  EXPECT_EQ(screen_row_text(24), std::string(80, ' '));

  cursor_up();
  const int moved = cursor_position();
  // Taken after the cursor move, so any redrawing that changes the screen would be noticed.
  const std::string before = testing::screen_dump();
  clear_all_filters();
  EXPECT_EQ(cursor_position(), moved);
  EXPECT_EQ(testing::screen_dump(), before);
}

// --- like the cursor row ---

TEST_F(FiltersTest, FilterLikeCurrentRowTakesItsSideTextsAndCreditKindAndKeepsTheDates) {
  state.filters = dates("0101", "0430");
  build_view(24);
  cursor_up();  // NUMBER 6: expense, 材料費, "ROW A", marks 64 and 32
  filter_like_current_row();
  EXPECT_EQ(state.filters.date_from, "0101");
  EXPECT_EQ(state.filters.date_to, "0430");
  EXPECT_EQ(state.filters.side, "O");
  EXPECT_EQ(utf8(state.filters.account), "材料費");
  EXPECT_EQ(state.filters.description, "ROW A");
  // Only the credit bit is taken over; the selection mark 32 of the row must not get into the
  // mask.
  EXPECT_EQ(state.filters.credit_mask, 64);
  EXPECT_EQ(view(), (std::vector<int>{6}));

  // A row without credit marks sets the kind to "any".
  state.filters = credit(192);
  state.filters.date_to = "0105";
  // NUMBER 1 has no credit mark and would be missing from a view built with mask 192. So the view
  // is built with 0 and the mask set afterwards without a rebuild, which gives the call a value to
  // reset.
  state.filters.credit_mask = 0;
  build_view(24);  // NUMBER 1 alone
  state.filters.credit_mask = 192;
  filter_like_current_row();
  EXPECT_EQ(state.filters.credit_mask, 0);
  EXPECT_EQ(state.filters.date_to, "0105");
  EXPECT_EQ(view(), (std::vector<int>{1}));

  // An empty view: nothing changes.
  state.filters = PickupFilters();
  state.filters.account = sj("存在しない");
  build_view(24);
  // With no row under the cursor there is nothing to copy, and the filters must stay as they are.
  ASSERT_EQ(ledger_view.count(), 0);
  filter_like_current_row();
  EXPECT_EQ(utf8(state.filters.account), "存在しない");
  EXPECT_EQ(state.filters.side, "");
}

}  // namespace
}  // namespace zumoka
