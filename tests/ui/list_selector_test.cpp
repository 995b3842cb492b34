// The list window on the headless console, driven by scripted keys: cursor moves and paging,
// row letters, the scroll mark, exit keys, the record kept between runs, and the screen put
// back exactly on close, nested windows included.
#include "ui/list_selector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/keyboard.h"
#include "ui/message_box.h"

namespace zumoka {
namespace {

// Passed to set_frame_colours before every test; the literals on the next line have to agree with
// this table. The last entry, 6, is the cursor row's background, and the fifth, 2, is the text
// colour of the frame's edges.
constexpr std::array<int, 10> start_colours{0, 2, 0, 2, 2, 0, 7, 0, 0, 6};
// Expected values written out as numbers, so a change to start_colours must be carried over here
// by hand. The 4 of the scroll mark does not occur in start_colours.
constexpr int item_bg = 0, cursor_bg = 6, edge_fg = 2, mark_fg = 4;
// The length of "ITEM 01". expect_rows compares exactly this many columns, so a window it checks
// must be opened with this width.
constexpr int width = 7;

// items[1..count] = "ITEM 01" ...; items[0] is unused.
std::vector<std::string> numbered_items(int count) {
  // The one empty string takes index 0, which makes an item's number its index. A count of 0
  // returns just that placeholder.
  std::vector<std::string> items(1);
  for (int i = 1; i <= count; ++i) {
    char text[16];
    // Two digits keep the text at seven characters up to item 99; a longer number would no longer
    // match width.
    std::snprintf(text, sizeof text, "ITEM %02d", i);
    items.emplace_back(text);
  }
  return items;
}

// What one run hands back: the item's number, counted from 1, and the exit key that ended it.
struct RunResult {
  int item;
  std::string key;
};

// Runs the selector on the window that is current, so a test opens its window and adjusts the
// record first. The window stays open and drawn afterwards, which lets callers inspect the screen.
// A script that ends without an exit key leaves through ScriptExhausted, and no result is
// returned.
RunResult run_with(const std::vector<std::string>& items, const std::string& script,
                   const std::vector<std::string>& info = {}) {
  use_scripted_input(script);
  // No test expects "?", so a run that returned without setting the key would fail its comparison.
  std::string key = "?";
  const int item = run_list_selector(items, info, key, "11LIST", "01ESC ");
  return {item, key};
}

// Repeats a whole key name such as {DOWN}; zero times gives an empty script.
std::string repeat(const std::string& key, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += key;
  return script;
}

// Every row of the window shows item first shown + row - 1 (blanks past the last item), and
// only the cursor row is in the cursor colours.
void expect_rows(const std::vector<std::string>& items, int first_shown, int cursor_row) {
  // Row numbers and columns come from the live record, so the check follows whichever window is
  // current. The expected first item and cursor row come from the caller and are not read from the
  // record.
  const ListWindow& w = current_list_window();
  // Row letters take two columns in front of the text, the letter and a bar.
  const int letters = w.row_letters ? 2 : 0;
  for (int r = 1; r <= w.visible; ++r) {
    const int item = first_shown + r - 1;
    const std::string row = screen_row_text(w.top_row + r);
    // With 30 items and item 28 on the first row, row 3 shows item 30, while row 4 would be item
    // 31 and has to be seven blanks. The test against count also keeps the index inside the
    // vector.
    const std::string expected = item <= w.count ? items[static_cast<std::size_t>(item)] : std::string(width, ' ');
    // left_column counts from 1 and substr from 0, so the same number already points one column
    // past the frame's edge. With left_column 10, index 10 is screen column 11; row letters move
    // it on to 13.
    EXPECT_EQ(row.substr(static_cast<std::size_t>(w.left_column + letters), width), expected) << "row " << r;
    if (w.row_letters) {
      // 64 + 1 is 'A', so row 2 must begin with "B|".
      EXPECT_EQ(row.substr(static_cast<std::size_t>(w.left_column), 2), std::string(1, static_cast<char>(64 + r)) + "|");
    }
    // cell_at counts from 1, hence the extra 1 that the substr above does without. Only the first
    // cell of the item's text is tested for colour.
    const Cell& cell = cell_at(w.top_row + r, w.left_column + 1 + letters);
    EXPECT_EQ(cell.bg, r == cursor_row ? cursor_bg : item_bg) << "row " << r;
  }
}

// The console, the stack of open windows, the frame colours and the type-ahead setting are shared
// by all tests in the program, so each test starts by putting them into a known state.
class ListSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_console();
    reset_list_windows();
    set_frame_colours(start_colours);
    set_script_type_ahead(false);
  }
  // Drops windows that a test leaves open, as the empty-list test does, or that stay open because
  // a test stopped early.
  void TearDown() override { reset_list_windows(); }
};

// Checks the geometry worked out on opening, before any key is read. The first window leaves row
// and column at 0 and has row letters; the second gives its row, has no letters and holds fewer
// items than the maximum.
TEST_F(ListSelectorTest, OpenFillsTheRecord) {
  open_list_window(30, 0, 0, 20, 1, "ze", 0, 10);
  const ListWindow& w = current_list_window();
  EXPECT_EQ(list_window_level(), 1);
  EXPECT_EQ(w.visible, 10);
  // 20 columns of text and 2 for the row letters.
  EXPECT_EQ(w.inner_width, 22);
  EXPECT_EQ(w.top_row, 4);
  EXPECT_EQ(w.left_column, 30);  // floor((80 - 22) / 2) + 1
  // Top row 4, ten item rows, then the bottom row: 4 + 10 + 1. The right column follows the same
  // way, 30 + 22 + 1 = 53.
  EXPECT_EQ(w.bottom_row, 15);
  EXPECT_EQ(w.right_column, 53);
  // Ten rows use A to J, and the end letter is the one after them.
  EXPECT_EQ(w.end_letter, 'K');
  // Items per visible row, 30 / 10; the scroll mark's position is the item number divided by this.
  EXPECT_DOUBLE_EQ(w.scale, 3.0);
  // The set is padded with blanks to 40 bytes, which is why SPACE can act as an exit key in the
  // ExitKeys test.
  EXPECT_EQ(w.exit_keys, "ze" + std::string(38, ' '));
  close_list_window();

  open_list_window(3, 5, 0, 21, 0, "", 0, 10);
  // The smaller of the item count, 3, and the maximum, 10.
  EXPECT_EQ(current_list_window().visible, 3);
  EXPECT_EQ(current_list_window().left_column, 30);  // floor(59 / 2) + 1
  EXPECT_EQ(current_list_window().bottom_row, 9);
  EXPECT_EQ(current_list_window().end_letter, 'D');
  close_list_window();
  EXPECT_EQ(list_window_level(), 0);
}

// A starting placement, the keys, and the placement expected afterwards. The item under the cursor
// is first + row - 1, so first 21 with row 10 is item 30.
struct MoveCase {
  const char* name;
  int count, maximum, first, row;
  std::string script;
  int want_first, want_row;
};

// Runs one case in one of two ways. With finish set, ESC ends the run and both the result and the
// record are checked. Without it, the script runs dry and the screen is judged as the user would
// see it between keys. The window is closed at the end so that the next case opens at level 1
// again.
void check_move(const MoveCase& c, int letters, bool finish) {
  SCOPED_TRACE(std::string(c.name) + (letters ? ", lettered" : "") + (finish ? ", after ESC" : ", while waiting"));
  reset_console();
  const auto items = numbered_items(c.count);
  open_list_window(c.count, 2, 10, width, letters, "ze", 0, c.maximum);
  // The selector starts from the record, so writing to it between opening and running sets the
  // scene without scripting keys to get there.
  current_list_window().first_shown = c.first;
  current_list_window().cursor_row = c.row;
  if (finish) {
    const RunResult result = run_with(items, c.script + "{ESC}");
    EXPECT_EQ(result.key, "e");
    EXPECT_EQ(result.item, c.want_first + c.want_row - 1);
    EXPECT_EQ(current_list_window().first_shown, c.want_first);
    EXPECT_EQ(current_list_window().cursor_row, c.want_row);
  } else {
    // The exception comes when the selector asks for one key more than the script holds, so by
    // then the last move has to be on the screen already.
    EXPECT_THROW(run_with(items, c.script), ScriptExhausted);
  }
  expect_rows(items, c.want_first, c.want_row);
  close_list_window();
}

// The cursor wraps only when all items fit; otherwise it stops at either end. Twelve downs from
// row 1 spend nine on reaching row 10 and three on scrolling, giving first 4. ROLL UP from 11 with
// 25 items would reach 21, but is held at 25 - 10 + 1 = 16 so that the page stays full.
TEST_F(ListSelectorTest, CursorMovesAndPaging) {
  const MoveCase cases[] = {
      {"3 in 10: down on item 3 wraps to 1", 3, 10, 1, 3, "{DOWN}", 1, 1},
      {"3 in 10: up on item 1 wraps to 3", 3, 10, 1, 1, "{UP}", 1, 3},
      {"down inside the page", 30, 10, 1, 1, "{DOWN}{DOWN}", 1, 3},
      {"up inside the page", 30, 10, 5, 6, "{UP}", 5, 5},
      {"down on the bottom row scrolls by one", 30, 10, 1, 10, "{DOWN}", 2, 10},
      {"twelve downs scroll three times", 30, 10, 1, 1, repeat("{DOWN}", 12), 4, 10},
      {"up on the top row scrolls by one", 30, 10, 5, 1, "{UP}", 4, 1},
      {"down on item 30 stays", 30, 10, 21, 10, "{DOWN}", 21, 10},
      {"up on item 1 stays when not all fit", 30, 10, 1, 1, "{UP}", 1, 1},
      {"ROLL UP twice shows 21-30", 30, 10, 1, 4, "{ROLLUP}{ROLLUP}", 21, 4},
      {"ROLL UP on 21-30 stays", 30, 10, 21, 4, "{ROLLUP}", 21, 4},
      {"ROLL UP keeps the last page full", 25, 10, 11, 1, "{ROLLUP}", 16, 1},
      {"ROLL DOWN by a page", 30, 10, 21, 2, "{ROLLDOWN}", 11, 2},
      {"ROLL DOWN stops at item 1", 30, 10, 5, 3, "{ROLLDOWN}", 1, 3},
      {"SHIFT+ROLL DOWN goes to the last item", 30, 10, 1, 1, "{S-ROLLDOWN}", 21, 10},
      {"SHIFT+ROLL UP goes to the first item", 30, 10, 11, 7, "{S-ROLLUP}", 1, 1},
      {"3 in 10: paging does nothing", 3, 10, 1, 2, "{ROLLUP}{ROLLDOWN}", 1, 2},
  };
  // Each case is checked with and without row letters, and twice: on the screen as it stands
  // while the selector waits for the next key, and through the item returned after ESC.
  for (const MoveCase& c : cases)
    for (const int letters : {0, 1})
      for (const bool finish : {false, true}) check_move(c, letters, finish);
}

// A caller may write any numbers into the record. The test fixes no particular corrected
// placement, only that it lies inside the window and that result, record and screen agree on it.
TEST_F(ListSelectorTest, CallerPlacementOutsideTheWindowIsBroughtInside) {
  const auto items = numbered_items(30);
  open_list_window(30, 2, 10, width, 0, "ze", 0, 10);
  current_list_window().first_shown = -20;
  current_list_window().cursor_row = 25;  // item 4, on no row of the window
  const RunResult result = run_with(items, "{DOWN}{ESC}");
  const ListWindow& w = current_list_window();
  EXPECT_GE(w.first_shown, 1);
  EXPECT_GE(w.cursor_row, 1);
  EXPECT_LE(w.cursor_row, w.visible);
  EXPECT_EQ(result.item, w.first_shown + w.cursor_row - 1);
  // The window ends on row 13, so rows 14 to 25 must still be as blank as reset_console left them;
  // a cursor row of 25 taken at its word would point below the frame.
  for (int row = w.bottom_row + 1; row <= screen_rows; ++row) EXPECT_EQ(screen_row_text(row), std::string(80, ' ')) << row;
  expect_rows(items, w.first_shown, w.cursor_row);
  close_list_window();
}

// A letter that names an item ends the run with key "z", the same as RET; an ignored letter lets
// the following ESC end it with "e".
struct LetterCase {
  const char* name;
  int count, maximum, first;
  std::string script;
  int want_item;
  std::string want_key;
};

// Only upper-case letters and the kana sharing their keys pick a row. With item 28 on top, C is 28
// + 3 - 1 = 30 and is taken, while E would be item 32 and is passed over.
TEST_F(ListSelectorTest, RowLettersPickAtOnce) {
  const LetterCase cases[] = {
      {"B picks row 2", 5, 5, 1, "B", 2, "z"},
      {"the kana on the B key picks row 2", 5, 5, 1, "ｺ", 2, "z"},
      {"E picks the last row", 5, 5, 1, "E", 5, "z"},
      {"F is the end letter, not a row", 5, 5, 1, "F{ESC}", 1, "e"},
      {"lower-case b is not a row letter", 5, 5, 1, "b{ESC}", 1, "e"},
      {"C on a page running past the end", 30, 10, 28, "C", 30, "z"},
      {"E names no item on that page", 30, 10, 28, "E{ESC}", 28, "e"},
  };
  for (const LetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    reset_console();
    const auto items = numbered_items(c.count);
    open_list_window(c.count, 3, 20, width, 1, "ze", 0, c.maximum);
    // First item 28 leaves a page running past item 30, which paging itself does not produce. The
    // cases with C and E depend on the selector keeping this placement.
    current_list_window().first_shown = c.first;
    const RunResult result = run_with(items, c.script);
    EXPECT_EQ(result.item, c.want_item);
    EXPECT_EQ(result.key, c.want_key);
    expect_rows(items, current_list_window().first_shown, current_list_window().cursor_row);
    close_list_window();
  }
}

// The item is checked along with the key because an arrow in the exit set moves the cursor before
// it ends the run.
struct ExitCase {
  std::string set, script, want_key;
  int want_item;
};

TEST_F(ListSelectorTest, ExitKeys) {
  const std::string forty = "zeABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ab";  // no room for a blank
  // Lower-case letters in the set stand for named keys: "u" for UP, "i" for INS. A typed z is
  // upper-cased to Z and so does not match "z", whereas a digit is reached both by typing it and
  // by its function key, with "0" for F10. With "uo" in the set DOWN returns item 2, and UP on
  // item 1 ends the run although the cursor cannot move.
  const ExitCase cases[] = {
      {"ze", "{RET}", "z", 1},
      {"zes", " ", "s", 1},
      {"ze", " ", " ", 1},  // an unclaimed SPACE finds a padding blank
      {"", " ", " ", 1},
      {forty, " {ESC}", "e", 1},
      {"ze3", "3", "3", 1},
      {"ze3", "{F3}", "3", 1},
      {"ze0", "{F10}", "0", 1},
      {"ze", "{F3}{ESC}", "e", 1},
      {"zeQ", "q", "Q", 1},  // typed keys are upper-cased before the look-up
      {"ze", "z{ESC}", "e", 1},
      {"ze" + std::string(38, 'x') + "Q", "q{ESC}", "e", 1},  // cut to 40 bytes
      {"ze" + "あ"_sj, "あ", "あ"_sj, 1},
      {"zeuo", "{DOWN}", "o", 2},
      {"zeuo", "{UP}", "u", 1},
      {"zei", "{INS}", "i", 1},
      {"zed", "{DEL}", "d", 1},
      {"zeh", "{HELP}", "h", 1},
      {"zel", "{LEFT}", "l", 1},
      {"zer", "{RIGHT}", "r", 1},
      {"zet", "{TAB}", "t", 1},
      {"ze", "{INS}{DEL}{HELP}{LEFT}{RIGHT}{TAB}{ESC}", "e", 1},
      {"ze", "{DOWN}{UP}{DOWN}{RET}", "z", 2},
  };
  const auto items = numbered_items(12);
  for (const ExitCase& c : cases) {
    SCOPED_TRACE("set \"" + c.set + "\" keys " + c.script);
    open_list_window(12, 2, 10, width, 0, c.set, 0, 10);
    const RunResult result = run_with(items, c.script);
    EXPECT_EQ(result.key, c.want_key);
    EXPECT_EQ(result.item, c.want_item);
    close_list_window();
  }
}

// The starting placement and the row, counted from 1 inside the window, where the mark must
// appear.
struct MarkCase {
  int count, first, row, want_position;
};

// The position is the item number divided by count / visible, rounded with halves going to the
// even number, and at least 1. With 20 items in 10 rows the divisor is 2, so item 5 gives 2.5 and
// row 2, but item 7 gives 3.5 and row 4.
TEST_F(ListSelectorTest, ScrollMarkPosition) {
  const MarkCase cases[] = {
      {30, 11, 5, 5},   // item 15: 15 / 3
      {30, 1, 1, 1},    // item 1: 0.33 rounds to 0, shown on row 1
      {30, 1, 2, 1},    // item 2: 0.67
      {30, 21, 10, 10}, // item 30
      {20, 1, 3, 2},    // 1.5 to even
      {20, 1, 5, 2},    // 2.5 to even
      {20, 1, 7, 4},    // 3.5 to even
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + " item " + std::to_string(c.first + c.row - 1));
    reset_console();
    open_list_window(c.count, 2, 10, width, 0, "ze", 0, 10);
    current_list_window().first_shown = c.first;
    current_list_window().cursor_row = c.row;
    run_with(numbered_items(c.count), "{ESC}");
    const ListWindow& w = current_list_window();
    for (int r = 1; r <= w.visible; ++r) {
      const Cell& edge = cell_at(w.top_row + r, w.right_column);
      EXPECT_EQ(edge.glyph, CellGlyph::block_135) << "row " << r;
      // The edge has the same block glyph on every row and only the colour tells the mark apart.
      // Looking at all rows also proves that there is exactly one mark.
      EXPECT_EQ(edge.fg, r == c.want_position ? mark_fg : edge_fg) << "row " << r;
    }
    close_list_window();
  }
}

// With no items the frame closes up to its two text rows, 5 and 6. Item 1 is returned although no
// such item exists, so a caller has to look at its own count before using the number.
TEST_F(ListSelectorTest, EmptyListShowsNoCursorAndReturnsOne) {
  open_list_window(0, 5, 10, width, 1, "ze", 20, 10);
  const RunResult result = run_with({""}, "{DOWN}{UP}{ROLLUP}{S-ROLLDOWN}A{RET}");
  EXPECT_EQ(result.item, 1);
  EXPECT_EQ(result.key, "z");
  const ListWindow& w = current_list_window();
  EXPECT_EQ(w.bottom_row, 6);
  EXPECT_NE(screen_row_text(5).find("LIST"), std::string::npos);
  // Searches the whole screen, since a stray cursor row or mark could land outside the frame.
  for (int row = 1; row <= screen_rows; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      const Cell& cell = cell_at(row, column);
      EXPECT_NE(cell.bg, cursor_bg) << row << "," << column;
      EXPECT_FALSE(cell.glyph == CellGlyph::block_135 && cell.fg == mark_fg) << row << "," << column;
    }
  }
  EXPECT_EQ(screen_row_text(20), std::string(80, ' '));  // no info line either
}

// The placement lives in the window's record until it is closed. ROLL UP gives first 11, six downs
// give row 7, and 11 + 7 - 1 = 17; the second run starts there and changes nothing, and the third
// moves on to 18.
TEST_F(ListSelectorTest, RecordResumesWhereTheRunEnded) {
  const auto items = numbered_items(30);
  open_list_window(30, 2, 10, width, 0, "ze", 0, 10);
  RunResult result = run_with(items, "{ROLLUP}" + repeat("{DOWN}", 6) + "{ESC}");
  EXPECT_EQ(result.item, 17);
  result = run_with(items, "{ESC}");
  EXPECT_EQ(result.item, 17);
  expect_rows(items, 11, 7);
  result = run_with(items, "{DOWN}{RET}");
  EXPECT_EQ(result.item, 18);
  EXPECT_EQ(result.key, "z");
  close_list_window();
}

TEST_F(ListSelectorTest, InfoRowFollowsTheCursor) {
  const auto items = numbered_items(3);
  // Indexed like the items, with entry 0 unused; the leading "10" is the layout code that puts the
  // text at the left.
  const std::vector<std::string> info{"", "10INFO ONE", "10INFO TWO", "10INFO THREE"};
  open_list_window(3, 2, 10, width, 0, "ze", 23, 10);
  run_with(items, "{DOWN}{ESC}", info);
  EXPECT_EQ(screen_row_text(23), "INFO TWO" + std::string(72, ' '));
  // Column 40 lies well past the text, so this shows the coloured bar running on along the row.
  EXPECT_EQ(cell_at(23, 40).graphics, 1);
  // Info texts missing for an item leave the row blank rather than reading past the list.
  run_with(items, "{DOWN}{ESC}", {"", "10INFO ONE"});
  EXPECT_EQ(screen_row_text(23), std::string(80, ' '));
  close_list_window();
}

TEST_F(ListSelectorTest, ItemsAreCutOrPaddedToTheWidth) {
  // A long item must not spill past the frame; a short one must not keep the tail of the item
  // shown on its row before.
  const std::vector<std::string> items{"", "A MUCH LONGER ITEM", "ITEM 02", "S", "ITEM 04"};
  open_list_window(4, 2, 10, width, 0, "ze", 0, 2);
  run_with(items, "{ESC}");
  // The frame starts in column 10: 9 blanks, an edge, 7 columns of text, an edge and 62 blanks
  // make 80. "A MUCH " is the long item's first seven characters, its last one a blank.
  EXPECT_EQ(screen_row_text(3), std::string(9, ' ') + "#A MUCH #" + std::string(62, ' '));
  // Two rows are visible, so one page further item 3 takes the row that held the long item.
  run_with(items, "{ROLLUP}{ESC}");
  EXPECT_EQ(screen_row_text(3), std::string(9, ' ') + "#S      #" + std::string(62, ' '));
  close_list_window();
}

// Paints every cell with varied text, colours and graphics so a restore that misses anything
// shows.
void paint_background() {
  for (int row = 1; row <= screen_rows; ++row) {
    // The two colours are three apart modulo 8, so text and background differ on every row.
    set_text_colour(row % 8, (row + 3) % 8);
    place_cursor(row, 1);
    std::string line;
    // The codes run from '!' to 'z', all single-byte characters. The row * 7 term shifts the
    // pattern from row to row, so cells restored to the wrong row show up.
    for (int column = 1; column <= screen_columns; ++column) line += static_cast<char>('!' + (row * 7 + column) % 90);
    print_text(line);
  }
  fill_graphics_rect(0, 0, 639, 399, 5);
  fill_graphics_rect(100, 40, 300, 200, 3);
}

// Returns the first differing cell as "row,column", counted from 1, or an empty text when all
// cells match. Only cells are compared; the cursor position and current colours are not.
std::string first_difference(const Screen& before) {
  for (int row = 1; row <= screen_rows; ++row)
    for (int column = 1; column <= screen_columns; ++column)
      if (!(screen.cells[row - 1][column - 1] == before.cells[row - 1][column - 1]))
        return std::to_string(row) + "," + std::to_string(column);
  return "";
}

// The inner window overlaps the outer one, so closing it has to bring back part of a drawn window,
// and closing the outer one the painted background. Windows are closed in the reverse order of
// opening.
TEST_F(ListSelectorTest, CloseRestoresTheScreenAndWindowsNest) {
  paint_background();
  const Screen original = screen;
  const auto items = numbered_items(30);

  open_list_window(30, 3, 10, width, 1, "ze", 0, 10);
  run_with(items, repeat("{DOWN}", 12) + "{ESC}");
  // Makes sure the window did change the screen; without this, the comparisons after closing would
  // prove nothing.
  EXPECT_NE(first_difference(original), "");
  const Screen with_first = screen;

  open_list_window(5, 8, 14, 12, 0, "ze", 0, 10);
  EXPECT_EQ(list_window_level(), 2);
  const RunResult inner = run_with(numbered_items(5), "{DOWN}{RET}");
  EXPECT_EQ(inner.item, 2);
  close_list_window();
  EXPECT_EQ(list_window_level(), 1);
  EXPECT_EQ(first_difference(with_first), "");

  // The outer window's record was not touched by the inner one.
  EXPECT_EQ(run_with(items, "{ESC}").item, 13);
  close_list_window();
  EXPECT_EQ(list_window_level(), 0);
  EXPECT_EQ(first_difference(original), "");
  close_list_window();  // one close too many changes nothing
  EXPECT_EQ(list_window_level(), 0);
}

// Opening beyond the last level must leave everything alone, and the run and close that belong to
// the refused window must not act on the fourth one instead.
TEST_F(ListSelectorTest, FifthWindowIsRefused) {
  paint_background();
  const Screen original = screen;
  for (int level = 1; level <= list_window_levels; ++level) open_list_window(10, 2 + level, 4 * level, width, 0, "ze", 0, 5);
  const auto items = numbered_items(10);
  run_with(items, "{DOWN}{DOWN}{ESC}");
  const Screen four_open = screen;

  open_list_window(3, 1, 1, 70, 0, "ze", 0, 20);
  EXPECT_EQ(list_window_level(), list_window_levels);
  // A run after a refusal answers at once as if ESC had been pressed on item 1, whatever the
  // script holds.
  const RunResult refused = run_with(numbered_items(3), "{DOWN}{RET}");
  EXPECT_EQ(refused.item, 1);
  EXPECT_EQ(refused.key, "e");
  EXPECT_EQ(first_difference(four_open), "");
  // This close is matched to the refused open and uses it up, so a caller can pair every open with
  // a close without checking for refusal.
  close_list_window();
  EXPECT_EQ(list_window_level(), list_window_levels);

  // The fourth window is still current, with its place kept.
  EXPECT_EQ(run_with(items, "{DOWN}{RET}").item, 4);
  for (int level = 1; level <= list_window_levels; ++level) close_list_window();
  EXPECT_EQ(first_difference(original), "");
}

}  // namespace
}  // namespace zumoka
