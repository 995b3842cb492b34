// Message lines and their layout codes, the yes/no question, the wait and confirmation boxes,
// the title bar, frames, the display palettes and the search-failure screen.
#include "ui/message_box.h"

#include <string>

#include <gtest/gtest.h>

#include "support/headless.h"
#include "support/screen.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::HeadlessTest;
using testing::screen_text;
using testing::sj;
using testing::type_ahead;
using testing::type_keys;
using testing::utf8;

// The count must not be negative: the cast would turn it into an enormous length.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

class MessageBoxTest : public HeadlessTest {};

// Code 10 starts at the left, 01 ends at the right and 11 centres, with half a blank rounded to
// the even number: 21 characters leave 29.5 and get 30 in front, 23 leave 28.5 and get 28. Text
// that is too long loses its end under 10 but its beginning under 01. An unknown or incomplete
// code gives an empty line.
TEST_F(MessageBoxTest, LayoutCodesPlaceTheBodyInAnEightyColumnLine) {
  struct Case {
    std::string coded;  // UTF-8
    std::string line;   // UTF-8, 80 columns, or "" for an unknown code
  };
  const Case cases[] = {
      {"10abc", "abc" + blanks(77)},
      {"01ESC:戻る ", blanks(71) + "ESC:戻る "},
      {"11" + repeat('x', 20), blanks(30) + repeat('x', 20) + blanks(30)},
      {"11" + repeat('x', 21), blanks(30) + repeat('x', 21) + blanks(29)},  // 29.5 -> 30
      {"11" + repeat('x', 23), blanks(28) + repeat('x', 23) + blanks(29)},  // 28.5 -> 28
      {"11" + repeat('x', 25), blanks(28) + repeat('x', 25) + blanks(27)},  // 27.5 -> 28
      {"11" + repeat('x', 80), repeat('x', 80)},
      {"10" + repeat('x', 85), repeat('x', 80)},
      {"01" + repeat('a', 5) + repeat('b', 80), repeat('b', 80)},
      // A cut through a double-byte character leaves a blank, never half of it.
      {"10" + repeat('x', 79) + "漢", repeat('x', 79) + " "},
      {"01漢" + repeat('x', 79), " " + repeat('x', 79)},
      {"99abc", ""},
      {"1", ""},
      {"", ""},
  };
  // The text is converted before the call because widths count CP932 bytes: 戻る takes four columns.
  for (const Case& c : cases)
    EXPECT_EQ(utf8(layout_message_line(sj(c.coded))), c.line) << c.coded;
}

// Frame lines follow other rules than message lines: centring rounds down, so 3 characters in 10
// columns get 3 blanks in front, and an unknown code still shows its body.
TEST_F(MessageBoxTest, LayoutOfFrameLines) {
  struct Case {
    std::string coded;
    int width;
    std::string line;
  };
  const Case cases[] = {
      {"11abc", 10, "   abc    "},  // floor((10 - 3) / 2) blanks in front
      {"10 科目", 8, " 科目   "},
      {"01RET:決定 ", 12, "   RET:決定 "},
      {"11abcdefghijkl", 10, "abcdefghij"},
      {"??body", 10, "body"},  // unknown code: the body as it stands
  };
  for (const Case& c : cases)
    EXPECT_EQ(utf8(layout_frame_line(sj(c.coded), c.width)), c.line) << c.coded;
}

// The bar is drawn on the graphics plane and shows through text of background 0. When either
// colour is 0, the background goes into the text cells instead and the plane stays empty.
TEST_F(MessageBoxTest, MessageLineColoursTheRowOnTheGraphicsPlane) {
  struct Case {
    std::string display;
    std::string coded;
    int fg, bg;
    int expected_graphics;  // under every cell of the row
    int expected_text_bg;
  };
  const Case cases[] = {
      {"COLOR", "11ok", 7, 4, 4, 0},
      {"MONO", "11ok", 7, 4, 1, 0},  // MONO shows every bar in colour 1
      {"COLOR", "11ok", 0, 7, 0, 7},  // a zero colour: text colours only, no bar
      {"COLOR", "xxok", 7, 4, 4, 0},  // unknown code: nothing printed, the row still coloured
  };
  for (const Case& c : cases) {
    // Starts each case from a clean screen; otherwise the bar of the case before could pass for
    // this one's.
    testing::reset_headless();
    display_mode = c.display;
    show_message_line(sj(c.coded), 12, c.fg, c.bg);
    for (int column : {1, 40, 80}) {
      EXPECT_EQ(cell_at(12, column).graphics, c.expected_graphics) << c.display << " " << c.coded;
      EXPECT_EQ(cell_at(11, column).graphics, 0) << "row above untouched";
      EXPECT_EQ(cell_at(13, column).graphics, 0) << "row below untouched";
    }
    const bool printed = c.coded.starts_with("11");
    // Two characters centred in 80 columns have 39 blanks in front and so begin in column 40.
    EXPECT_EQ(screen_text(12, 40, 2), printed ? "ok" : "  ") << c.coded;
    if (printed) {
      EXPECT_TRUE(testing::row_has_attribute(12, 1, 80, c.fg, c.expected_text_bg, false));
    }
    EXPECT_FALSE(screen.cursor_visible);
  }
}

// Letters, arrows and the other keys are passed over until RET or ESC arrives.
TEST_F(MessageBoxTest, YesNoAnswersOnlyToReturnAndEscapeAndBlanksItsRow) {
  struct Case {
    const char* script;
    Answer answer;
  };
  const Case cases[] = {
      {"YNyn {UP}{DOWN}{LEFT}{RIGHT}{TAB}{F1}{RET}", Answer::yes},
      {"Y{SPACE}{ESC}", Answer::no},
      {"{RET}", Answer::yes},
  };
  for (const Case& c : cases) {
    testing::reset_headless();
    display_mode = "COLOR";
    apply_display_mode();
    // Leaves an earlier message on the row: the question clears its row when it is done and does
    // not bring the old text back.
    show_message_line("10something"_sj, 22, 7, 0);
    type_keys(c.script);
    EXPECT_EQ(ask_yes_no("消しますか?"_sj, 22), c.answer) << c.script;
    EXPECT_EQ(screen_row_utf8(22), blanks(80)) << c.script;
    EXPECT_EQ(cell_at(22, 1).graphics, 0) << "the green bar is cleared too";
    // One beep for the question; the ignored keys add none.
    EXPECT_EQ(screen.beeps, 1);
  }
}

// "y" is no answer, so the script runs out while the question is still up, and the row can be
// examined as the user sees it.
TEST_F(MessageBoxTest, YesNoShowsTheQuestionWhileWaiting) {
  display_mode = "COLOR";
  apply_display_mode();
  type_keys("y");
  EXPECT_THROW(ask_yes_no("消しますか?"_sj, 22), ScriptExhausted);
  const std::string row = screen_row_utf8(22);
  EXPECT_NE(row.find("[ 消しますか? RET:はい ESC:いいえ ]"), std::string::npos) << row;
  EXPECT_EQ(cell_at(22, 1).graphics, palette[4]);
}

TEST_F(MessageBoxTest, YesNoTakesKeysTypedAhead) {
  // A flush before reading would drop the answer typed ahead and leave the question waiting.
  type_ahead("{ESC}");
  EXPECT_EQ(ask_yes_no("q"_sj, 24), Answer::no);
}

// The flag is looked up at each beep, so switching it takes effect at once. The first RET answers
// the question and the second closes the confirmation.
TEST_F(MessageBoxTest, AlarmOffKeepsQuestionsAndConfirmationsSilent) {
  alarm_on = false;
  type_keys("{RET}{RET}");
  ask_yes_no("q"_sj, 24);
  show_confirm_box("done"_sj, 24);
  EXPECT_EQ(screen.beeps, 0);
  alarm_beep();
  EXPECT_EQ(screen.beeps, 0);
  alarm_on = true;
  alarm_beep();
  EXPECT_EQ(screen.beeps, 1);
}

// ESC and other keys are ignored, and only RET closes the box. The first part stops on the
// exhausted script to see the box standing, the second closes it and finds the row blank.
TEST_F(MessageBoxTest, ConfirmBoxCannotBeLeftWithEscape) {
  type_keys("{ESC}{ESC}n");
  EXPECT_THROW(show_confirm_box("ﾌｧｲﾙがありません."_sj, 25), ScriptExhausted);
  const std::string row = screen_row_utf8(25);
  EXPECT_NE(row.find("[RET:確認]ﾌｧｲﾙがありません."), std::string::npos) << "hint before the text: " << row;

  testing::reset_headless();
  type_keys("{ESC}{RET}");
  show_confirm_box("ok"_sj, 25);
  EXPECT_EQ(screen_row_utf8(25), blanks(80));
}

TEST_F(MessageBoxTest, WaitBoxShowsAtOnceWithoutReadingAKey) {
  show_wait_box("集計中"_sj, 24);  // an empty script: a key read would throw
  // 24 columns of box: 28 blanks on either side.
  EXPECT_EQ(screen_row_utf8(24), blanks(28) + "[集計中] お待ちください." + blanks(28));
}

// Both ends of the range are included: rows 4 and 5 go, rows 3 and 6 keep their text.
TEST_F(MessageBoxTest, ClearRowsBlanksTextAndGraphics) {
  for (int row = 3; row <= 6; ++row) show_message_line("10text"_sj, row, 7, 4);
  clear_rows(4, 5);
  EXPECT_EQ(screen_text(3, 1, 4), "text");
  EXPECT_EQ(screen_text(4, 1, 4), "    ");
  EXPECT_EQ(cell_at(5, 50).graphics, 0);
  EXPECT_EQ(screen_text(6, 1, 4), "text");
  clear_rows(6, 5);  // first after last: nothing happens
  EXPECT_EQ(screen_text(6, 1, 4), "text");
}

// Rows down to 24 are cleared, and the status line on row 25 survives. The four half-width kana
// have 38 blanks in front and begin in column 39.
TEST_F(MessageBoxTest, TitleClearsTheScreenAndDrawsTheBarForEitherDisplay) {
  for (const char* display : {"COLOR", "MONO"}) {
    testing::reset_headless();
    display_mode = display;
    apply_display_mode();
    show_message_line("10old text"_sj, 24, 7, 0);
    show_message_line("10status"_sj, 25, 7, 0);
    show_title("ﾒﾆｭｰ"_sj);
    EXPECT_EQ(screen_text(1, 39, 4), "ﾒﾆｭｰ") << display;
    EXPECT_EQ(screen_row_utf8(24), blanks(80)) << display;
    EXPECT_EQ(screen_text(25, 1, 6), "status") << "row 25 is not cleared";
    EXPECT_EQ(cell_at(1, 40).graphics, 1) << display;  // palette[1] for COLOR, colour 1 otherwise
    EXPECT_EQ(cell_at(1, 1).graphics, 0) << "the bar starts at dot 16";
    // Only displays other than "COLOR" get lines drawn around the bar.
    const bool outlined = std::string(display) != "COLOR";
    EXPECT_EQ(cell_at(1, 40).edges != edge_none, outlined) << display;
  }
}

// Columns 11 to 20 make the frame 10 wide, so both texts are laid out by the frame-line rule with
// 3 blanks in front.
TEST_F(MessageBoxTest, FrameCentresItsTextsAndDrawsTheEdges) {
  // The first six entries all differ, so a mixed-up pair would show: 1 on 2 for the top row, 3 on
  // 4 for the bottom row, 5 on 6 for the rows between.
  set_frame_colours({1, 2, 3, 4, 5, 6, 7, 0, 0, 6});
  show_message_line("10" + repeat('x', 80), 7, 7, 0);
  draw_frame(5, 11, 8, 20, "11abc", "11xyz");
  EXPECT_EQ(screen_text(5, 11, 10), "   abc    ");
  EXPECT_EQ(screen_text(8, 11, 10), "   xyz    ");
  EXPECT_EQ(screen_text(6, 11, 10), "#        #");
  EXPECT_EQ(screen_text(7, 10, 12), "x#        #x") << "interior blanked, outside kept";
  EXPECT_EQ(cell_at(6, 11).glyph, CellGlyph::block_135);
  EXPECT_TRUE(testing::row_has_attribute(5, 11, 20, 1, 2, false));
  EXPECT_TRUE(testing::row_has_attribute(8, 11, 20, 3, 4, false));
  EXPECT_TRUE(testing::row_has_attribute(6, 11, 20, 5, 6, false));
}

// The mode is matched exactly, so "color" in lower case falls to the same settings as an empty
// mode.
TEST_F(MessageBoxTest, DisplayModeChoosesPaletteAndFrameColours) {
  struct Case {
    const char* display;
    std::array<int, 8> palette;
    std::array<int, 10> frame;
  };
  // Each frame row is the COLOR row passed through that case's palette: for MONO the 2s become 3
  // while 7 and 6 stay, and for an unknown mode both 2 and 6 become 7.
  const Case cases[] = {
      {"COLOR", {0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 0, 2, 2, 0, 7, 0, 0, 6}},
      {"MONO", {0, 3, 3, 3, 3, 3, 6, 7}, {0, 3, 0, 3, 3, 0, 7, 0, 0, 6}},
      {"color", {0, 7, 7, 7, 7, 7, 7, 7}, {0, 7, 0, 7, 7, 0, 7, 0, 0, 7}},
      {"", {0, 7, 7, 7, 7, 7, 7, 7}, {0, 7, 0, 7, 7, 0, 7, 0, 0, 7}},
  };
  for (const Case& c : cases) {
    display_mode = c.display;
    // Setting display_mode alone does not change the palette or the frame colours; this call works
    // them out anew.
    apply_display_mode();
    EXPECT_EQ(palette, c.palette) << c.display;
    EXPECT_EQ(frame_colours, c.frame) << c.display;
  }
}

}  // namespace
}  // namespace zumoka
