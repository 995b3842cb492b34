// The headless console: printing and its cut, scrolling, rectangles and the graphics plane.
#include "ui/platform/console.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "support/screen.h"
#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

using testing::screen_text;

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_console(); }
  void TearDown() override {
    set_console_backend(nullptr);
    reset_console();
  }
};

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST_F(ConsoleTest, PrintCutsAtColumn80WithoutSplittingACharacter) {
  struct Case {
    int column;
    const char* utf8;
    const char* expected_tail;  // columns 75..80
    int cursor_after;
  };
  const Case cases[] = {
      {75, "abcdef", "abcdef", 81},
      {75, "abcdefgh", "abcdef", 81},
      {79, "漢字", "    漢", 81},   // second character would start at 81: cut whole
      {80, "漢", "      ", 81},     // the character would be split: a blank instead
      {78, "ab漢", "   ab ", 81},   // split at 80 after single bytes
      {75, "ｱｲｳｴｵｶｷ", "ｱｲｳｴｵｶ", 81},  // half-width kana take one column each
  };
  for (const Case& c : cases) {
    reset_console();
    place_cursor(3, c.column);
    print_text(cp932_literal(c.utf8));
    EXPECT_EQ(screen_text(3, 75, 6), c.expected_tail) << c.utf8;
    EXPECT_EQ(screen.cursor_column, c.cursor_after) << c.utf8;
    EXPECT_EQ(screen_row_utf8(4), blanks(80)) << "no wrap onto the next row: " << c.utf8;
  }
}

TEST_F(ConsoleTest, PrintUsesTheCurrentColourAndAdvancesTheCursor) {
  set_text_colour(6, 2);
  set_reverse(true);
  place_cursor(5, 10);
  print_text("残高"_sj);
  EXPECT_EQ(screen.cursor_row, 5);
  EXPECT_EQ(screen.cursor_column, 14);
  EXPECT_TRUE(testing::row_has_attribute(5, 10, 13, 6, 2, true));
  EXPECT_TRUE(testing::row_has_attribute(5, 14, 80, white, black, false));
  EXPECT_EQ(screen_text(5, 10, 4), "残高");
}

TEST_F(ConsoleTest, OverwritingHalfACharacterBlanksTheOtherHalf) {
  place_cursor(2, 10);
  print_text("漢字仮名"_sj);  // columns 10-17
  place_cursor(2, 11);      // second byte of 漢
  print_text("x");
  place_cursor(2, 14);      // first byte of 仮
  print_text("y");
  EXPECT_EQ(screen_text(2, 10, 8), " x字y 名");
  place_cursor(2, 17);      // second byte of 名
  print_graphic(150);
  EXPECT_EQ(screen_text(2, 10, 8), " x字y  |");
}

TEST_F(ConsoleTest, LoneOrInvalidLeadBytesBecomeBlanks) {
  place_cursor(2, 1);
  // A lead byte before a byte that cannot follow it, and one at the end of the text.
  print_text(std::string("a\x82 b\x82"));
  EXPECT_EQ(screen_row_text(2).substr(0, 6), "a  b  ");
  EXPECT_EQ(screen.cursor_column, 6);
}

TEST_F(ConsoleTest, PrintLineScrollsTheWholeScreenPastRow25) {
  for (int row = 1; row <= 25; ++row) {
    place_cursor(row, 1);
    set_text_colour(row % 8, 0);
    print_text("row" + std::to_string(row));
  }
  fill_graphics_rect(0, 16 * 24, 639, 399, blue);  // graphics under row 25 stay put
  set_text_colour(white, black);
  place_cursor(25, 1);
  print_text("row25+");
  print_line("");  // the line break passes row 25
  EXPECT_EQ(screen.cursor_row, 25);
  EXPECT_EQ(screen.cursor_column, 1);
  EXPECT_EQ(screen_text(1, 1, 4), "row2");
  EXPECT_EQ(cell_at(1, 1).fg, 2) << "text keeps its colour when it moves";
  EXPECT_EQ(screen_text(24, 1, 6), "row25+");
  EXPECT_EQ(screen_row_utf8(25), blanks(80));
  EXPECT_EQ(cell_at(25, 1).graphics, blue);
  EXPECT_EQ(cell_at(24, 1).graphics, black);

  print_line("next");
  EXPECT_EQ(screen_text(24, 1, 4), "next");
  EXPECT_EQ(screen.cursor_row, 25);
}

TEST_F(ConsoleTest, PrintLineBelowRow25MovesDownWithoutScrolling) {
  place_cursor(3, 40);
  print_line("a");
  print_line("b");
  EXPECT_EQ(screen_text(3, 40, 1), "a");
  EXPECT_EQ(screen_text(4, 1, 1), "b");
  EXPECT_EQ(screen.cursor_row, 5);
}

TEST_F(ConsoleTest, SaveAndRestoreBringBackTextAttributesAndGraphics) {
  place_cursor(10, 20);
  set_text_colour(yellow, 0);
  print_text("科目一覧"_sj);
  fill_graphics_rect(0, 144, 639, 159, green);
  const SavedRect saved = save_screen_rect(9, 18, 11, 30);
  EXPECT_EQ(saved.cells.size(), 3u * 13u);

  set_text_colour(white, red);
  blank_rect(8, 1, 12, 80);
  fill_graphics_rect(0, 0, 639, 399, black);
  restore_screen_rect(saved);

  EXPECT_EQ(screen_text(10, 20, 8), "科目一覧");
  EXPECT_EQ(cell_at(10, 20).fg, yellow);
  EXPECT_EQ(cell_at(10, 20).bg, black);
  EXPECT_EQ(cell_at(10, 18).graphics, green);
  EXPECT_EQ(cell_at(10, 31).graphics, black) << "outside the saved rectangle";
  EXPECT_EQ(cell_at(10, 31).bg, red);
}

// A window whose edge falls inside a double-byte character blanks the character's outer half
// when it opens; closing it must bring back the whole character, on either edge.
TEST_F(ConsoleTest, RestoreBringsBackCharactersCutByTheRectanglesEdges) {
  for (int row = 5; row <= 6; ++row) {
    place_cursor(row, 9);
    set_text_colour(cyan, 0);
    print_text("明細一覧表"_sj);  // columns 9-18: the rectangle starts on the second half of 明 and ends on the first of 表
  }
  place_cursor(7, 9);
  print_text("ab明細cd"_sj);     // row 7: the edges fall between characters
  const Screen before = screen;
  const SavedRect saved = save_screen_rect(5, 10, 7, 17);

  set_text_colour(white, blue);
  blank_rect(5, 10, 7, 17);
  EXPECT_EQ(screen_text(5, 9, 10), "          ") << "the window leaves no half character";
  place_cursor(6, 8);
  print_text("xy"_sj);           // something beside the window wrote over the outer half
  restore_screen_rect(saved);

  for (int row = 1; row <= screen_rows; ++row)
    for (int column = 1; column <= screen_columns; ++column) {
      if (row == 6 && column == 8) continue;  // outside the rectangle and its characters
      EXPECT_EQ(screen.cells[row - 1][column - 1], before.cells[row - 1][column - 1])
          << "row " << row << " column " << column;
    }
  EXPECT_EQ(screen_text(5, 9, 10), "明細一覧表");
  EXPECT_EQ(screen_text(6, 8, 11), "x明細一覧表");
  EXPECT_EQ(screen_text(7, 9, 8), "ab明細cd");
}

TEST_F(ConsoleTest, SaveClipsToTheScreenAndRestoreIgnoresForeignRectangles) {
  const SavedRect clipped = save_screen_rect(24, 79, 30, 200);
  EXPECT_EQ(clipped.bottom, 25);
  EXPECT_EQ(clipped.right, 80);
  EXPECT_EQ(clipped.cells.size(), 4u);
  EXPECT_TRUE(save_screen_rect(5, 5, 4, 10).cells.empty());

  SavedRect forged{1, 1, 2, 2, {}, {}};  // too few cells for its size
  restore_screen_rect(forged);
  EXPECT_EQ(screen_row_utf8(1), blanks(80));
}

TEST_F(ConsoleTest, SetRectAttributeKeepsTheText) {
  place_cursor(5, 1);
  print_text("0101 売上 ﾃｽﾄ"_sj);
  set_rect_attribute(5, 1, 5, 80, yellow, 0, true);
  EXPECT_EQ(screen_text(5, 1, 13), "0101 売上 ﾃｽﾄ");
  EXPECT_TRUE(testing::row_has_attribute(5, 1, 80, yellow, 0, true));
  EXPECT_TRUE(testing::row_has_attribute(4, 1, 80, white, 0, false));
  EXPECT_TRUE(testing::row_has_attribute(6, 1, 80, white, 0, false));
  set_rect_attribute(5, 1, 5, 80, white, 0, false);
  EXPECT_TRUE(testing::row_has_attribute(5, 1, 80, white, 0, false));
}

// The ledger page scrolls its 17 data lines by one; the highlight stays on its line.
TEST_F(ConsoleTest, ScrollingARectangleMovesCharactersButNotAttributes) {
  for (int row = 3; row <= 19; ++row) {
    place_cursor(row, 1);
    print_text("line" + std::to_string(row));
  }
  place_cursor(2, 1);
  print_text("head");
  set_rect_attribute(19, 1, 19, 80, yellow, 0, true);

  scroll_rect_up(3, 1, 19, 80);
  EXPECT_EQ(screen_text(3, 1, 6), "line4 ");
  EXPECT_EQ(screen_text(18, 1, 6), "line19");
  EXPECT_EQ(screen_row_utf8(19), blanks(80));
  EXPECT_TRUE(testing::row_has_attribute(19, 1, 80, yellow, 0, true));
  EXPECT_TRUE(testing::row_has_attribute(18, 1, 80, white, 0, false));
  EXPECT_EQ(screen_text(2, 1, 4), "head");

  scroll_rect_down(3, 1, 19, 80);
  EXPECT_EQ(screen_row_utf8(3), blanks(80));
  EXPECT_EQ(screen_text(4, 1, 6), "line4 ");
  EXPECT_EQ(screen_text(19, 1, 6), "line19");
  EXPECT_TRUE(testing::row_has_attribute(19, 1, 80, yellow, 0, true));
}

TEST_F(ConsoleTest, ScrollingPartOfARowNeverSplitsACharacter) {
  place_cursor(5, 9);
  print_text("ab漢字cd"_sj);  // 漢 at 11-12, 字 at 13-14
  place_cursor(6, 9);
  print_text("efghijkl");
  scroll_rect_up(5, 12, 6, 20);  // left edge cuts 漢 in half
  EXPECT_EQ(screen_text(5, 9, 8), "ab hijkl");
  EXPECT_EQ(screen_text(6, 9, 8), "efg     ");
}

TEST_F(ConsoleTest, FillCoversTheCellsWhoseCentreItCovers) {
  struct Case {
    int x1, y1, x2, y2;
    int row, column;
    bool covered;
  };
  const Case cases[] = {
      {0, 0, 639, 15, 1, 1, true},    // a whole row
      {0, 0, 639, 15, 2, 1, false},
      {0, 0, 639, 7, 1, 1, false},    // centre (4, 8) not reached
      {0, 0, 639, 8, 1, 1, true},
      {4, 8, 4, 8, 1, 1, true},       // a single dot on the centre
      {5, 0, 639, 399, 1, 1, false},
      {639, 399, 0, 384, 25, 80, true},  // corners in either order
      {-100, -100, 10000, 10000, 13, 40, true},  // clipped to the plane
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 25, 1, true},
      {700, 0, 900, 399, 1, 80, false},  // wholly off the plane
  };
  for (const Case& c : cases) {
    reset_console();
    fill_graphics_rect(c.x1, c.y1, c.x2, c.y2, cyan);
    EXPECT_EQ(cell_at(c.row, c.column).graphics, c.covered ? cyan : black)
        << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " at " << c.row << "," << c.column;
  }
}

TEST_F(ConsoleTest, GraphicsShowUnderTextWithBackground0) {
  // A message line: a green band under white text on background 0.
  fill_graphics_rect(0, 16 * 23, 639, 16 * 23 + 15, green);
  set_text_colour(white, 0);
  place_cursor(24, 1);
  print_text("[RET:確認]"_sj);
  const Cell& cell = cell_at(24, 2);
  EXPECT_EQ(cell.byte, 'R');
  EXPECT_EQ(cell.bg, black);
  EXPECT_EQ(cell.graphics, green);
  // Blanking the text keeps the band; clearing the plane removes it.
  blank_rect(24, 1, 24, 80);
  EXPECT_EQ(cell_at(24, 2).graphics, green);
  fill_graphics_rect(0, 16 * 23, 639, 16 * 23 + 15, black);
  EXPECT_EQ(cell_at(24, 2).graphics, black);
}

TEST_F(ConsoleTest, OutlinesMarkEdgesAndFillsOverThemEraseThem) {
  // The title frame: outline (16,0)-(623,16), then a fill of its inside.
  outline_graphics_rect(16, 0, 623, 16, white);
  fill_graphics_rect(17, 1, 622, 15, blue);
  struct Case {
    int row, column;
    std::uint8_t edges;
  };
  const Case cases[] = {
      {1, 2, edge_none},
      {1, 3, edge_top | edge_left},
      {1, 40, edge_top},
      {1, 78, edge_top | edge_right},
      {1, 79, edge_none},
      {2, 3, edge_top | edge_left},  // the bottom line at y=16 is row 2's top edge
      {2, 40, edge_top},
      {3, 40, edge_none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_at(c.row, c.column).edges, c.edges) << c.row << "," << c.column;
  }
  EXPECT_EQ(cell_at(1, 40).edge_colour, white);
  EXPECT_EQ(cell_at(1, 40).graphics, blue);
  EXPECT_EQ(cell_at(1, 3).graphics, blue);
  EXPECT_EQ(cell_at(1, 2).graphics, black);

  // Clearing a row's plane removes its lines too.
  fill_graphics_rect(0, 0, 639, 15, black);
  EXPECT_EQ(cell_at(1, 40).edges, edge_none);
  EXPECT_EQ(cell_at(2, 40).edges, edge_top) << "row 2 was not cleared";
}

TEST_F(ConsoleTest, LinesMapToTheEdgeOfTheirCell) {
  draw_graphics_line(8, 31, 632, 31, yellow);    // dot row 31: bottom of row 2
  draw_graphics_line(52, 56, 52, 88, yellow);     // dot column 52: right edge of column 7
  draw_graphics_line(0, 0, 100, 100, yellow);     // neither horizontal nor vertical
  EXPECT_EQ(cell_at(2, 2).edges, edge_bottom);
  EXPECT_EQ(cell_at(2, 80).edges, edge_bottom);
  EXPECT_EQ(cell_at(2, 1).edges, edge_none);
  for (int row = 4; row <= 6; ++row) EXPECT_EQ(cell_at(row, 7).edges, edge_right) << row;
  EXPECT_EQ(cell_at(1, 1).edges, edge_none);
  draw_graphics_line(8, 31, 632, 31, black);
  EXPECT_EQ(cell_at(2, 2).edges, edge_none);
}

TEST_F(ConsoleTest, ALineStyleLeavesOutTheCellsWithoutADot) {
  // 0xFF00 from dot 0: dots 0-7 drawn, 8-15 left out, again from 16 — every other column.
  draw_graphics_line(0, 36, 39, 36, yellow, 0xFF00);  // dot row 36: top of row 3
  const std::uint8_t expected[] = {edge_top, edge_none, edge_top, edge_none, edge_top};
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(cell_at(3, c).edges, expected[c - 1]) << c;
  // Vertically the same: 0x00FF drawn from dot row 0 leaves out row 1 (dots 0-7 off, 8-15 on).
  draw_graphics_line(100, 0, 100, 47, yellow, 0x00FF);
  EXPECT_EQ(cell_at(1, 13).edges, edge_right);
  // The dotted style of the comparison table (0xCCCC) has a dot in every cell.
  draw_graphics_line(8, 88, 632, 88, yellow, 0xCCCC);
  for (int c = 2; c <= 80; ++c) ASSERT_EQ(cell_at(6, c).edges, edge_bottom) << c;
  draw_graphics_line(8, 200, 632, 200, yellow, 0);  // no dot at all: nothing
  EXPECT_EQ(cell_at(13, 40).edges, edge_none);
}

TEST_F(ConsoleTest, GraphicCodesAreCellsOfTheirOwn) {
  place_cursor(4, 1);
  print_graphic(135);
  print_text("abc");
  print_graphic(150);
  print_graphic(0x82);  // a lead byte is no graphic: a blank
  EXPECT_EQ(screen_row_text(4).substr(0, 6), "#abc| ");
  EXPECT_EQ(cell_at(4, 1).glyph, CellGlyph::block_135);
  EXPECT_EQ(cell_at(4, 5).glyph, CellGlyph::bar_150);
  EXPECT_EQ(screen_text(4, 1, 5), "#abc|");
}

TEST_F(ConsoleTest, BellAndRefreshReachTheBackend) {
  struct Recorder : ConsoleBackend {
    int presents = 0, bells = 0;
    void present(const Screen&) override { ++presents; }
    void bell() override { ++bells; }
  } recorder;
  beep();
  EXPECT_EQ(screen.beeps, 1);
  refresh_screen();  // headless: nothing to show
  set_console_backend(&recorder);
  beep();
  refresh_screen();
  EXPECT_EQ(screen.beeps, 2);
  EXPECT_EQ(recorder.bells, 1);
  EXPECT_EQ(recorder.presents, 1);
  EXPECT_TRUE(console_usable());
}

TEST_F(ConsoleTest, PositionsAndColoursOutOfRangeStayOnScreen) {
  place_cursor(-3, 500);
  EXPECT_EQ(screen.cursor_row, 1);
  EXPECT_EQ(screen.cursor_column, 80);
  set_text_colour(-1, 9);
  EXPECT_EQ(screen.fg, 7);
  EXPECT_EQ(screen.bg, 1);
  cell_at(0, 0).byte = 'x';  // goes nowhere
  cell_at(26, 81).byte = 'x';
  blank_rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  set_rect_attribute(INT_MIN, 5, INT_MAX, 4, 1, 1, true);
  scroll_rect_up(INT_MAX, 1, INT_MIN, 80);
  outline_graphics_rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, red);
  EXPECT_EQ(screen_row_text(0), "");
  EXPECT_EQ(screen_row_text(26), "");
  EXPECT_TRUE(testing::row_has_attribute(1, 1, 80, 7, 1, false));
  EXPECT_EQ(cell_at(1, 1).edges, edge_none) << "lines off the plane draw nothing";
}

}  // namespace
}  // namespace zumoka
