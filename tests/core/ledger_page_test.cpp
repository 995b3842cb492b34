// The ledger page on the headless console over a real ledger table: row texts, status lines,
// every movement at the edges of views of 0, 16, 17, 20 and 9999 rows, the paging-key poll that
// cuts a page short, and a missing row ending the program.
#include "core/ledger_page.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "build_info.h"
#include "core/program_state.h"
#include "settings/settings.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/screen.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::utf8;

// A headless screen over a ledger table of its own in a book of its own.
class PageTest : public testing::LedgerBook {
 protected:
  void SetUp() override {
    LedgerBook::SetUp();
    testing::set_menu_titles();
  }

  // Rows 1..n, NUMBER i, all in view; `month_of` gives each row's month.
  void fill_view(int n, const std::function<int(int)>& month_of = [](int) { return 4; }) {
    // Row i gets NUMBER i, and its place in the view is i as well; expect_page_consistent relies
    // on this when it reads a line's number as its position. Rows whose number divides by 3 are
    // income, so both layouts of the amount turn up on a page.
    std::vector<LedgerRow> rows;
    for (int i = 1; i <= n; ++i) {
      const int month = month_of(i);
      // The month is written as two digits, so 4 gives "0401" and 12 gives "1201". Starting from a
      // std::string matters: two chars added together would give an integer, not text.
      const std::string date = std::string(1, char('0' + month / 10)) + char('0' + month % 10) + "01";
      rows.push_back(
          testing::make_row(i, date, i % 3 == 0 ? "I" : "O", "雑費", "ROW " + std::to_string(i), 0, 10, i * 100));
    }
    show_rows(rows);
  }

  // Line k of the page shows view position page_top + k - 1 (or blanks past the end), and only
  // the cursor line is highlighted.
  void expect_page_consistent() {
    for (int line = 1; line <= 17; ++line) {
      const int row = line + 2;
      const int position = ledger_page.page_top + line - 1;
      if (position > ledger_view.count()) {
        EXPECT_EQ(screen_row_text(row), std::string(80, ' ')) << "line " << line;
      } else {
        // The number is right-aligned in four columns from column 2, so position 12 reads as two
        // blanks and "12". The padding count would wrap round for a number of five digits, so
        // views here must stay at 9999 rows or fewer.
        EXPECT_EQ(testing::screen_text(row, 2, 4), std::string(4 - std::to_string(position).size(), ' ') + std::to_string(position))
            << "line " << line << "\n" << testing::screen_dump();
      }
      // The second condition covers the empty view: cursor_row may still be 1 there, but position
      // 1 lies past the end and no line may be highlighted.
      const bool cursor = line == ledger_page.cursor_row && position <= ledger_view.count();
      EXPECT_TRUE(cursor ? testing::row_has_attribute(row, 1, 80, palette[6], black, true)
                         : testing::row_has_attribute(row, 1, 80, white, black, false))
          << "line " << line << " cursor_row " << ledger_page.cursor_row;
    }
  }
};

// --- the text of a ledger row ---

struct RowCase {
  const char* what;
  LedgerRow row;
  const char* zankin;
  const char* motoin;
  // Goes into settings.bikou, the text put between description and remark.
  const char* separator;
  const char* expected;  // UTF-8, 80 columns
};

// Adds the remark and the running balance to what the shared helper fills in, since the row
// layouts under test print both.
LedgerRow make_row(int number, const char* date, const char* io, const char* account,
                   const char* description, const char* remark, int principal, int rate,
                   int amount, int balance, int mark) {
  LedgerRow row = testing::make_row(number, date, io, account, description, principal, rate, amount, mark);
  row.bikou = sj(remark);
  row.zankin = balance;
  return row;
}

// A plain TEST without the book fixture: format_row works from the row and the settings alone, so
// no table has to be opened.
TEST(FormatRow, BothLayoutsMarksAndDescriptionColumn) {
  const std::vector<RowCase> cases = {
      {"expense with principal and rate 7", make_row(12, "0412", "O", "消耗品費", "文具", "", 10000, 7, 7000, 0, mark_new),
       "OFF", "OFF", ":",
       "N  12. 0412 消耗品費   文具                               10,000 7      7,000   "},
      {"income in brackets, no principal", make_row(3, "0105", "I", "売上高", "工事代金", "", 0, 10, 250000, 0, 0),
       "OFF", "OFF", ":",
       "    3. 0105 売上高     工事代金                                    [  250,000 ] "},
      {"income with MOTOIN: bracket in the group's last blank, U at column 80",
       make_row(4, "0106", "I", "売上高", "手間賃", "", 80000, 5, 40000, 0, mark_credit_sale),
       "OFF", "ON", ":",
       "    4. 0106 売上高     手間賃                             80,000 5 [   40,000 ]U"},
      {"balance layout, negative balance, D before N, K",
       make_row(9999, "1231", "O", "雑費", "振込手数料", "", 0, 10, 1500, -1500,
                mark_delete | mark_new | mark_credit_purchase),
       "ON", "OFF", ":",
       "D9999. 1231 雑費       振込手数料                          1,500        1,500* K"},
      {"balance layout income, selection mark",
       make_row(5, "0201", "I", "売上高", "工事代金", "", 0, 10, 1234567, 98765432, mark_selected),
       "ON", "OFF", ":",
       "    5.*0201 売上高     工事代金                       [1,234,567 ] 98,765,432   "},
      {"remark after the configured separator, M before N",
       make_row(7, "0301", "O", "旅費交通費", "ガソリン代", "社用車", 5000, 8, 4000, 0, mark_changed | mark_new),
       "OFF", "OFF", "/",
       "M   7. 0301 旅費交通費 ガソリン代/社用車                   5,000 8      4,000   "},
      {"a double-byte character cut at byte 30 becomes a blank",
       make_row(8, "0302", "O", "雑費", "ABCDEFGHIJKLMNOPQRSTUVWXYZAB", "備考", 0, 10, 100, 0, 0),
       "OFF", "OFF", ":",
       "    8. 0302 雑費       ABCDEFGHIJKLMNOPQRSTUVWXYZAB:                      100   "},
      {"an amount too wide for its column is marked, not cut",
       make_row(9, "0303", "O", "雑費", "X", "", 0, 10, 1234567890, 0, 0),
       "OFF", "OFF", ":",
       "    9. 0303 雑費       X                                            #########   "},
      {"a NUMBER too wide for its column is marked, never shown as its last digits",
       make_row(10000, "0304", "O", "雑費", "Y", "", 0, 10, 100, 0, 0),
       "OFF", "OFF", ":",
       " ####. 0304 雑費       Y                                                  100   "},
  };
  // The three settings that choose the layout are assigned afresh for every case, so the order of
  // the cases does not matter.
  for (const RowCase& c : cases) {
    testing::reset_headless();
    settings.zankin = c.zankin;
    settings.motoin = c.motoin;
    settings.bikou = c.separator;
    const std::string text = format_row(c.row);
    // The width is checked before conversion, where a double-byte character takes two bytes and
    // two columns, so 80 bytes are 80 columns. The UTF-8 form of the same row has a different byte
    // count and could not be measured this way.
    EXPECT_EQ(text.size(), 80u) << c.what;
    EXPECT_EQ(utf8(text), c.expected) << c.what;
  }
}

// --- status lines ---

TEST_F(PageTest, StatusLinesShowFilesCountsTotalsFiltersAndTitle) {
  data_files.ledger_file = "/home/user/book/zumoka.95";
  // Twenty rows in view whose sums are the four totals below; five more outside it.
  std::vector<LedgerRow> rows = {testing::make_row(1, "0401", "I", "売上高", "A", 250000, 10, 180000),
                                 testing::make_row(2, "0401", "O", "雑費", "B", -12345, 10, 99999)};
  // The filler rows carry zero amounts, so the four sums rest on rows 1 and 2 alone, while the
  // counts still have 20 and 25 rows to tell apart.
  for (int i = 3; i <= 25; ++i) rows.push_back(testing::make_row(i, "0401", "O", "雑費", "C", 0, 10, 0));
  insert_rows(rows);
  std::vector<std::int32_t> in_view;
  for (int i = 1; i <= 20; ++i) in_view.push_back(i);
  show_numbers(in_view);
  ASSERT_EQ(ledger_record_count(), 25);
  state.filters = {"0401", "0430", "O", sj("雑費"), sj("ガソリン"), 192};
  state.changed_flag = 1;
  draw_status();

  EXPECT_EQ(utf8(screen_row_text(20)),
            "        出納>ZUMOKA.95    科目>ZUMOKA.KAM   摘要>ZUMOKA.TEK       [   20/   25] ");
  // A negative sum is printed without a minus sign and with an asterisk in the last cell before
  // the bracket: -12345 becomes "12,345*".
  EXPECT_EQ(utf8(screen_row_text(21)),
            "  合計 収元[   250,000 ] 収金[   180,000 ] 支元[    12,345*] 支金[    99,999 ]  ");
  EXPECT_EQ(utf8(screen_row_text(22)),
            " H[0401]>[0430] S[支出] K[雑費      ] T[ガソリン                      ] U[両方] ");
  EXPECT_EQ(utf8(title_text()), "ズモカナ Ver " ZUMOKA_VERSION " - 個人事業者のための出納帳");
  // The title and the change marker are read as one stretch of 51 columns, so a marker that is
  // missing or shifted fails here.
  EXPECT_EQ(testing::screen_text(25, 15, 51), utf8(title_text()) + "《変》");
  EXPECT_TRUE(testing::row_has_attribute(25, 1, 80, black, palette[6], false));
  EXPECT_EQ(testing::screen_text(2, 8, 4), "95年");
  EXPECT_EQ(testing::screen_text(2, 1, 80),
            " 番号  95年    科目              摘要:備考               元金   割     金額     ");
  EXPECT_EQ(testing::screen_text(1, 2, 6), "[menu]");
  EXPECT_TRUE(testing::row_has_attribute(1, 2, 7, black, white, false));
  EXPECT_EQ(testing::screen_text(1, 66, 15), "[HELP:ﾍﾙﾌﾟ表示]");
  EXPECT_TRUE(testing::row_has_attribute(1, 66, 80, black, palette[2], false));
  // "ﾋﾟｯｸｱｯﾌﾟ" is the fourth title (column 28): its first three characters are highlighted.
  EXPECT_EQ(testing::screen_text(1, 28, 8), "ﾋﾟｯｸｱｯﾌﾟ");
  EXPECT_TRUE(testing::row_has_attribute(1, 28, 30, palette[6], black, false));
  EXPECT_TRUE(testing::row_has_attribute(1, 31, 35, white, black, false));

  // A sum of nine digits or more does not fit its column: it is marked, never shown without
  // its leading digits.
  insert_rows({testing::make_row(26, "0401", "I", "売上高", "A", 1234567890, 10, 99999999),
               testing::make_row(27, "0401", "O", "雑費", "B", -100000000, 10, 0)});
  // The view is replaced, not extended, so rows 1 to 20 drop out of the sums. What remains is
  // 1234567890 and 99999999 for income and -100000000 and 0 for expense; 99,999,999 is the widest
  // figure that still fits.
  show_numbers({26, 27});
  draw_status();
  EXPECT_EQ(utf8(screen_row_text(21)),
            "  合計 収元[########## ] 収金[99,999,999 ] 支元[##########*] 支金[         0 ]  ");

  // Hidden totals, no change marker, the balance heading.
  settings.io_hide = "ON";
  settings.zankin = "ON";
  state.changed_flag = 0;
  draw_status();
  // Hiding masks the sign cell too: eleven asterisks stand where ten columns of figure and one of
  // sign were, so not even a negative sum can be told.
  EXPECT_EQ(testing::screen_text(21, 3, 76),
            "合計 収元[***********] 収金[***********] 支元[***********] 支金[***********]");
  // Six blanks must stand where the marker was. Drawing nothing there would leave the old marker
  // on the screen.
  EXPECT_EQ(testing::screen_text(25, 15, 51), utf8(title_text()) + "      ");
  EXPECT_EQ(testing::screen_text(2, 1, 80),
            " 番号  95年    科目              摘要:備考                金額        残高      ");
}

TEST_F(PageTest, BandsFollowTheDisplaySetting) {
  draw_status();  // MONO: a blue box between yellow lines
  for (int line : {2, 20}) {
    EXPECT_EQ(cell_at(line, 40).graphics, blue) << line;
    // The mask picks out the top and bottom edges: both must be set, while any other edge bits are
    // ignored.
    EXPECT_EQ(cell_at(line, 40).edges & (edge_top | edge_bottom), edge_top | edge_bottom) << line;
    EXPECT_EQ(cell_at(line, 40).edge_colour, yellow) << line;
  }
  EXPECT_EQ(cell_at(22, 40).graphics, blue);  // the filter band is blue on a monochrome display

  testing::reset_headless();
  data_files.ledger_year = "1995";
  settings.display = "COLOR";
  settings.iro_title = red;
  settings.iro_jyouken = cyan;
  // The order counts: the changed settings are copied to the toolkit first, then the display mode
  // is applied, and the bands are drawn last with the new colours.
  copy_settings_to_toolkit();
  apply_display_mode();
  draw_status();
  EXPECT_EQ(cell_at(2, 40).graphics, red);
  EXPECT_EQ(cell_at(20, 1).graphics, red);
  EXPECT_EQ(cell_at(22, 80).graphics, cyan);
  EXPECT_EQ(cell_at(22, 2).fg, magenta);
}

// --- movements ---

using Move = std::function<void()>;

struct MoveCase {
  int rows;
  std::vector<Move> moves;  // after first_page
  int page_top, cursor_row;
};

TEST_F(PageTest, MovementsKeepThePageAndCursorWithinTheView) {
  const Move down = cursor_down, up = cursor_up;
  // The local names hide the functions they wrap, so the calls need the zumoka:: prefix; without
  // it each lambda would refer to the variable being defined.
  const Move next_page = [] { zumoka::next_page(); }, previous_page = [] { zumoka::previous_page(); };
  // A view of more than 17 rows has its last page at rows - 16: 20 rows give 4, 9999 give 9983. A
  // page move steps 17 rows and is held to that range while the cursor keeps its line, so from the
  // top of 20 rows the target 18 becomes 4. A further next_page there puts the cursor on the last
  // row. Three page moves in 9999 rows go 1, 18, 35, 52.
  const std::vector<MoveCase> cases = {
      {0, {down, up, next_month, previous_month}, 1, 1},
      {0, {last_page}, 1, 0},
      {16, {last_page}, 1, 16},
      {16, {next_page}, 1, 16},
      {16, std::vector<Move>(20, down), 1, 16},
      {17, {last_page, down}, 1, 17},
      {17, {next_page}, 1, 17},
      {20, {next_page}, 4, 1},
      {20, {down, down, next_page}, 4, 3},
      {20, {next_page, next_page}, 4, 17},
      {20, {previous_page}, 1, 1},
      {20, {last_page, previous_page}, 1, 17},
      {20, std::vector<Move>(17, down), 2, 17},
      {20, {last_page, up, up, up, up, up, up, up, up, up, up, up, up, up, up, up, up, up}, 3, 1},
      {9999, {last_page}, 9983, 17},
      {9999, {last_page, down, next_page}, 9983, 17},
      {9999, {next_page, next_page, next_page}, 52, 1},
      {9999, {last_page, previous_page}, 9966, 17},
      {9999, std::vector<Move>(18, down), 3, 17},
  };
  // No case has -1 rows, so the first case builds its view even though it wants 0 rows. Cases with
  // the same row count stand together, which means the 9999-row table is built once.
  int built = -1;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const MoveCase& c = cases[i];
    if (c.rows != built) {
      // fill_view numbers its rows from 1 again, so the book has to be emptied before a view of
      // another size is built.
      start_again();
      fill_view(c.rows);
      built = c.rows;
    }
    // A reused view still has the page and cursor of the previous case, so each case starts from
    // the first page.
    first_page();
    for (const Move& move : c.moves) move();
    EXPECT_EQ(ledger_page.page_top, c.page_top) << "case " << i;
    EXPECT_EQ(ledger_page.cursor_row, c.cursor_row) << "case " << i;
    expect_page_consistent();
  }
}

TEST_F(PageTest, CursorMoveWithinThePageChangesOnlyTwoLinesAttributes) {
  fill_view(20);
  first_page();
  cursor_down();
  const Screen before = screen;
  cursor_down();
  for (int row = 1; row <= screen_rows; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      const Cell& was = before.cells[row - 1][column - 1];
      const Cell& is = screen.cells[row - 1][column - 1];
      EXPECT_EQ(was.byte, is.byte) << row << "," << column;
      if (row != 4 && row != 5) {
        EXPECT_EQ(was, is) << row << "," << column;
      }
    }
  }
  EXPECT_TRUE(testing::row_has_attribute(4, 1, 80, white, black, false));
  EXPECT_TRUE(testing::row_has_attribute(5, 1, 80, palette[6], black, true));
}

TEST_F(PageTest, HighlightUsesIroSelectOnAColourDisplay) {
  settings.display = "COLOR";
  settings.iro_select = green;
  copy_settings_to_toolkit();
  apply_display_mode();
  fill_view(5);
  first_page();
  cursor_down();
  EXPECT_TRUE(testing::row_has_attribute(4, 1, 80, green, black, true));
  EXPECT_TRUE(testing::row_has_attribute(3, 1, 80, white, black, false));
}

TEST_F(PageTest, MonthMovesGoToTheFirstRowOfTheNeighbouringMonth) {
  // Rows 1-10 January, 11-25 February, 26-40 April, 41-45 December.
  fill_view(45, [](int i) { return i <= 10 ? 1 : i <= 25 ? 2 : i <= 40 ? 4 : 12; });
  first_page();
  // The month's first row becomes the top line of the page with the cursor on it, even when that
  // row was already visible: row 11 was on the first page.
  next_month();
  EXPECT_EQ(ledger_page.page_top, 11);
  EXPECT_EQ(ledger_page.cursor_row, 1);
  next_month();
  EXPECT_EQ(ledger_page.page_top, 26);
  cursor_down();
  cursor_down();  // row 28, April
  // The jump goes to the nearest earlier month that has rows. There are none for March, so from
  // April it lands on February.
  previous_month();
  EXPECT_EQ(ledger_page.page_top, 11);  // the first February row
  previous_month();
  EXPECT_EQ(ledger_page.page_top, 1);   // January reaches the start of the view: first page
  EXPECT_EQ(ledger_page.cursor_row, 1);
  previous_month();               // January: nothing moves
  EXPECT_EQ(ledger_page.page_top, 1);

  last_page();                    // row 45, December: nothing moves forward
  next_month();
  EXPECT_EQ(ledger_page.page_top, 29);
  EXPECT_EQ(ledger_page.cursor_row, 17);
  expect_page_consistent();
}

TEST_F(PageTest, NextMonthWithoutALaterMonthStaysPut) {
  fill_view(30, [](int i) { return i <= 5 ? 3 : 4; });
  first_page();
  cursor_down();
  cursor_down();
  cursor_down();
  cursor_down();
  cursor_down();  // row 6, the first April row
  // The search runs to the end of the view without finding a later month, and must then leave both
  // the page and the cursor as they were.
  next_month();
  EXPECT_EQ(ledger_page.page_top, 1);
  EXPECT_EQ(ledger_page.cursor_row, 6);
  expect_page_consistent();
}

TEST_F(PageTest, InitialPageFollowsKpage) {
  fill_view(40);
  initial_page();  // BOTTOM
  // 40 rows less the 16 above the last one on a page of 17.
  EXPECT_EQ(ledger_page.page_top, 24);
  EXPECT_EQ(ledger_page.cursor_row, 17);
  settings.kpage = "TOP";
  initial_page();
  EXPECT_EQ(ledger_page.page_top, 1);
  EXPECT_EQ(ledger_page.cursor_row, 1);
}

// --- the paging-key poll ---

// Types `script` as soon as the screen is first shown, as if the user pressed it then.
struct TypeWhenShown : ConsoleBackend {
  std::string script;
  // Counts how often the screen was shown. It limits the typing to the first time, and a count of
  // 0 proves that a drawing did not poll at all.
  int presents = 0;
  void present(const Screen&) override {
    if (presents++ == 0) {
      append_scripted_input(script);
      // With type-ahead on, the scripted key is already waiting when the drawing polls, as a key
      // pressed by a user would be.
      set_script_type_ahead(true);
    }
  }
  void bell() override {}
};

TEST_F(PageTest, APagingKeyCutsTheDrawingShort) {
  struct Case {
    const char* key;
    int cursor_row;
    int highlighted_line;  // 0: the cursor line was not reached
  };
  const Case cases[] = {{"{ROLLUP}", 3, 5}, {"{ROLLDOWN}", 10, 0}};
  fill_view(40);
  for (const Case& c : cases) {
    // The fields are set directly because a movement would draw the page itself, before the filler
    // and the typing backend are in place.
    ledger_page.page_top = 1;
    ledger_page.cursor_row = c.cursor_row;
    for (int row = 3; row <= 19; ++row) {
      place_cursor(row, 1);
      set_text_colour(white, black);
      // A line that draw_page does not reach keeps its X characters, which shows exactly where the
      // drawing stopped.
      print_text(std::string(80, 'X'));
    }
    TypeWhenShown typing;
    typing.script = c.key;
    set_console_backend(&typing);
    const std::string cut_by = draw_page();
    // The backend is a local of the loop body, so it must be detached before the body ends or the
    // console would keep a dangling pointer.
    set_console_backend(nullptr);
    set_script_type_ahead(false);

    EXPECT_TRUE(is_paging_key(cut_by)) << c.key;
    for (int line = 1; line <= 5; ++line)
      EXPECT_EQ(testing::screen_text(line + 2, 2, 4), "   " + std::to_string(line)) << c.key;
    for (int row = 8; row <= 19; ++row) EXPECT_EQ(screen_row_text(row), std::string(80, 'X')) << c.key;
    for (int row = 3; row <= 7; ++row)
      EXPECT_EQ(testing::row_has_attribute(row, 1, 80, palette[6], black, true), row == c.highlighted_line)
          << c.key << " row " << row;
  }
}

TEST_F(PageTest, KeysTypedBeforeThePageAreDroppedAndPollingOffDrawsItAll) {
  fill_view(40);
  testing::type_ahead("{ROLLUP}{ROLLUP}");
  ledger_page.page_top = ledger_page.cursor_row = 1;
  EXPECT_EQ(draw_page(), "");
  // An empty read shows that the two early keys were discarded, not merely ignored by the drawing
  // and left for the next reader.
  EXPECT_EQ(read_key(), "");
  expect_page_consistent();

  TypeWhenShown typing;
  typing.script = "{ROLLUP}";
  set_console_backend(&typing);
  ledger_page.page_top = 18;
  EXPECT_EQ(draw_page(KeyPolling::none), "");
  set_console_backend(nullptr);
  // Without polling the screen is not presented during the drawing, so the script was never typed.
  EXPECT_EQ(typing.presents, 0);
  expect_page_consistent();

  // A page key at the end of the view draws the last page whole, without polling.
  for (const auto& at_the_edge : {next_page, previous_page}) {
    TypeWhenShown edge_typing;
    edge_typing.script = "{ROLLUP}";
    set_console_backend(&edge_typing);
    // 24 is the last page of 40 rows and 1 the first, so either key finds nowhere to go.
    ledger_page.page_top = at_the_edge == next_page ? 24 : 1;
    EXPECT_EQ(at_the_edge(), "");
    set_console_backend(nullptr);
    EXPECT_EQ(edge_typing.presents, 0);
    expect_page_consistent();
  }
}

// --- index inconsistency ---

TEST_F(PageTest, AViewEntryWithoutItsRowEndsTheProgram) {
  fill_view(3);
  set_index(data_files.ledger_table, "Hyouji");
  seek_equal(data_files.ledger_table, {FieldValue{std::int32_t{2}}});
  // The row is deleted from the table alone. The view's list of numbers is not told, which creates
  // the mismatch that drawing the page must detect at position 2.
  ASSERT_TRUE(delete_current(data_files.ledger_table));  // the view still names row 2
  // The end of the program arrives as an exception, so the test can go on and look at the message
  // left on the screen.
  EXPECT_THROW(first_page(), FatalEnd);
  EXPECT_TRUE(testing::find_on_screen("検索異常が発生して強制終了しました").has_value()) << testing::screen_dump();
}

}  // namespace
}  // namespace zumoka
