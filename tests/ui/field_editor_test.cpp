// The key code table and the editors: text field, digit field, boxed field and word choice,
// each driven by scripted keys on the headless screen.
#include "ui/field_editor.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ui/platform/fatal_end.h"
#include "support/headless.h"
#include "support/screen.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"

namespace zumoka {
namespace {

using testing::HeadlessTest;
using testing::screen_text;
using testing::sj;
using testing::type_keys;
using testing::utf8;

// One row of an editor table: the state the editor starts from, the keys typed, and the state
// expected back. Widths and positions count CP932 bytes, so 漢 takes two places and A one.
struct EditCase {
  const char* name;
  const char* initial;  // UTF-8
  int width;
  // Counted from 1. With 0 the editor picks the place itself: on a single character (A gives 1),
  // otherwise after the text but held to the field's width, so AB in ten gives 3 and ABCD in four
  // gives 4.
  int position;
  int insert_mode;
  // The letters that may end the edit. A key whose letter is not in the set is ignored, so {F5}
  // ends a field opened with 5 in the set and does nothing with "ze".
  const char* exit_keys;
  const char* script;
  const char* text;     // UTF-8, the field as returned (width bytes)
  int final_position;
  const char* exit;
};

struct EditResult {
  std::string text;  // UTF-8
  int position;
  int insert_mode;
  std::string exit;
};

using Editor = std::string (*)(int, int, int, int&, int&, int, int, std::string&, std::string_view);

// The script is queued after the reset and before the call, since the editor returns only when a
// key from exit_keys ends it. A script without such a key ends in ScriptExhausted instead of a
// result.
EditResult run_editor(Editor editor, const EditCase& c) {
  testing::reset_headless();
  type_keys(c.script);
  std::string text = sj(c.initial);
  int position = c.position;
  int insert_mode = c.insert_mode;
  std::string exit = editor(10, 5, c.width, position, insert_mode, 0, 6, text, c.exit_keys);
  return {utf8(text), position, insert_mode, exit};
}

void check_cases(Editor editor, const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    const EditResult result = run_editor(editor, c);
    EXPECT_EQ(result.text, c.text) << c.name;
    EXPECT_EQ(result.position, c.final_position) << c.name;
    EXPECT_EQ(result.exit, c.exit) << c.name;
  }
}

class FieldEditorTest : public HeadlessTest {};

// The returned position is where the cursor stood before the text was tidied. Two blanks and ab
// leave it at 5, and it stays 5 although dropping the leading blanks moves the text to the front.
TEST_F(FieldEditorTest, TextFieldEdits) {
  // Traced for the row that pushes bytes off: ABCD in four bytes, X inserted at 1 gives XABC with
  // the cursor on 2, then Y gives XYAB with the cursor on 3. BS at position 1 turns ABC into a
  // blank and BC, and that leading blank goes on exit.
  check_cases(edit_text_field, {
      // name, initial, width, position, insert, exits, script -> text, position, exit
      {"one character: cursor on it", "A", 10, 0, 1, "ze", "{RET}", "A         ", 1, "z"},
      {"two characters: cursor after them", "AB", 10, 0, 1, "ze", "{RET}", "AB        ", 3, "z"},
      {"full field: cursor on the last byte", "ABCD", 4, 0, 1, "ze", "{RET}", "ABCD", 4, "z"},
      {"insert in the middle", "ABC", 6, 2, 1, "ze", "X{RET}", "AXBC  ", 3, "z"},
      {"overwrite in the middle", "ABC", 6, 2, 0, "ze", "X{RET}", "AXC   ", 3, "z"},
      {"insert pushes the last byte off", "ABCD", 4, 1, 1, "ze", "XY{RET}", "XYAB", 3, "z"},
      {"typing at the last position stays there", "ABC", 3, 3, 0, "ze", "XY{RET}", "ABY", 3, "z"},
      {"comma is never typed", "AB", 6, 3, 1, "ze", ",C,{RET}", "ABC   ", 4, "z"},
      {"double quote is never typed", "AB", 6, 3, 1, "ze", "\"C\"{RET}", "ABC   ", 4, "z"},
      {"leading blanks go on exit", "", 6, 1, 1, "ze", "  ab{ESC}", "ab    ", 5, "e"},
      {"HOME/CLR clears", "ABC", 5, 3, 1, "ze", "{HOME}x{RET}", "x    ", 2, "z"},
      {"code 11 goes to position 1", "ABC", 5, 4, 1, "ze", "{C-K}x{RET}", "xABC ", 2, "z"},
      {"INS toggles to overwrite", "ABC", 5, 1, 1, "ze", "{INS}x{RET}", "xBC  ", 2, "z"},
      {"DEL closes up", "ABCD", 4, 2, 1, "ze", "{DEL}{RET}", "ACD ", 2, "z"},
      {"BS deletes before the cursor", "ABCD", 6, 3, 1, "ze", "{BS}{RET}", "ACD   ", 2, "z"},
      {"BS at a filled last position blanks it", "ABC", 3, 3, 1, "ze", "{BS}{RET}", "AB ", 3, "z"},
      {"BS at position 1 blanks the first byte", "ABC", 5, 1, 1, "ze", "{BS}{RET}", "BC   ", 1, "z"},
      // Exits and the arrows at the ends.
      {"right at the end without r does nothing", "ABC", 3, 3, 1, "ze", "{RIGHT}{RET}", "ABC", 3, "z"},
      {"right at the end with r ends", "ABC", 3, 3, 1, "zer", "{RIGHT}", "ABC", 3, "r"},
      {"right before the end moves", "ABC", 3, 2, 1, "zer", "{RIGHT}{RIGHT}", "ABC", 3, "r"},
      {"left at the start with l ends", "ABC", 3, 1, 1, "zel", "{LEFT}", "ABC", 1, "l"},
      {"left at the start without l stays", "ABC", 3, 1, 1, "ze", "{LEFT}{RET}", "ABC", 1, "z"},
      {"letters missing from the set do nothing", "A", 3, 1, 1, "z", "{ESC}{TAB}{UP}{HELP}{RET}", "A  ", 1, "z"},
      {"letter exits", "A", 3, 1, 1, "zeuopnth", "{ROLLDOWN}", "A  ", 1, "n"},
      {"f.5 without 5 in the set is ignored", "A", 3, 1, 1, "ze", "{F5}{RET}", "A  ", 1, "z"},
      {"f.5 with 5 in the set", "A", 3, 1, 1, "123456zelr", "{F5}", "A  ", 1, "5"},
      {"f.10 is 0", "A", 3, 1, 1, "0ze", "{F10}", "A  ", 1, "0"},
  });
}

// A half that loses its partner becomes a blank, because a lone first byte would join with
// whatever follows it and spoil the text.
TEST_F(FieldEditorTest, TextFieldKeepsDoubleByteCharactersWhole) {
  // Inserting 字 before AB漢 in five bytes needs six, so the second byte of 漢 falls off and its
  // first byte, now last, is blanked: 字AB and one blank. With ABCD in six bytes and the cursor on
  // 4, 漢 makes ABC漢D, the cursor goes to 6, and x then replaces the D there.
  check_cases(edit_text_field, {
      {"at the last position it is refused", "ABC", 4, 4, 1, "ze", "漢{RET}", "ABC ", 4, "z"},
      {"before the end it overwrites the last two (insert)", "ABCD", 4, 3, 1, "ze", "漢{RET}", "AB漢", 3, "z"},
      {"before the end it overwrites the last two (overwrite)", "ABCD", 4, 3, 0, "ze", "漢{RET}", "AB漢", 3, "z"},
      {"insert moves two places", "AB", 6, 1, 1, "ze", "漢{RET}", "漢AB  ", 3, "z"},
      {"two before the end the cursor reaches the end", "ABCD", 6, 4, 1, "ze", "漢x{RET}", "ABC漢x", 6, "z"},
      {"insert pushing half a character off blanks it", "A漢", 3, 1, 1, "ze", "x{RET}", "xA ", 2, "z"},
      {"BS at position 1 blanks both bytes", "漢字", 6, 1, 1, "ze", "{BS}{RET}", "字    ", 1, "z"},
      {"BS after a character deletes both bytes", "漢B", 6, 3, 1, "ze", "{BS}{RET}", "B     ", 1, "z"},
      {"DEL on a character deletes both bytes", "漢B", 6, 1, 1, "ze", "{DEL}{RET}", "B     ", 1, "z"},
      {"right steps over a character", "漢B", 6, 1, 1, "ze", "{RIGHT}x{RET}", "漢xB  ", 4, "z"},
      {"left steps back over a character", "A漢B", 6, 4, 1, "ze", "{LEFT}x{RET}", "Ax漢B ", 3, "z"},
      {"right reaches the end over a last character", "A漢", 3, 2, 1, "zer", "{RIGHT}{RIGHT}", "A漢", 3, "r"},
      {"overwriting the first half blanks the second", "漢字", 4, 1, 0, "ze", "x{RET}", "x 字", 2, "z"},
      {"overwriting the second half blanks the first", "A漢", 3, 3, 0, "ze", "x{RET}", "A x", 3, "z"},
      {"BS on a last character's second half blanks both", "A漢", 3, 3, 1, "ze", "{BS}{RET}", "A  ", 3, "z"},
      {"a first byte pushed to the end becomes a blank", "AB漢", 5, 1, 1, "ze", "字{RET}", "字AB ", 3, "z"},
      {"a first byte alone in a one-byte field becomes a blank", "漢", 1, 1, 1, "ze", "{RET}", " ", 1, "z"},
      {"half-width kana are single bytes", "", 3, 1, 1, "ze", "ｱｲｳ{RET}", "ｱｲｳ", 3, "z"},
  });
}

// While open, the field holds its digits from the left; leaving it closes up blanks and aligns
// them right. The position is not moved along: 12 with a 3 typed comes back as three blanks and
// 123 with position 4, the place after the third digit during the edit.
TEST_F(FieldEditorTest, DigitFieldEdits) {
  // A 0 has to be cleared on entry, or typing 42 in front of it would give 420. In the row with
  // blanks between digits, 1, {RIGHT} and 2 put the digits at 1 and 3 with the cursor on 4, and
  // the blank at 2 closes up on exit.
  check_cases(edit_number_field, {
      {"zero enters empty and leaves as 0", "0", 5, 1, 1, "ze", "{RET}", "    0", 1, "z"},
      {"typed into the empty field", "0", 5, 1, 1, "ze", "42{RET}", "   42", 3, "z"},
      {"right-aligned on exit", "12", 6, 3, 1, "ze", "3{RET}", "   123", 4, "z"},
      {"non-digits and commas are ignored", "", 6, 1, 1, "ze", "1,a2漢{RET}", "    12", 3, "z"},
      {"kana digits with the kana lock", "", 5, 1, 1, "ze", "ﾇﾌｱ{RET}", "  123", 4, "z"},
      {"kana zero and nine", "", 5, 1, 1, "ze", "ﾖﾜ{RET}", "   90", 3, "z"},
      {"BS deletes before the cursor", "123", 5, 3, 1, "ze", "{BS}{RET}", "   13", 2, "z"},
      {"DEL closes up", "123", 5, 1, 1, "ze", "{DEL}{RET}", "   23", 1, "z"},
      {"blanks between digits close up", "", 5, 1, 0, "ze", "1{RIGHT}2{RET}", "   12", 4, "z"},
      {"HOME/CLR empties it", "987", 5, 2, 1, "ze", "{HOME}{RET}", "    0", 1, "z"},
      {"left at 1 with l ends", "5", 3, 1, 1, "zel", "{LEFT}", "  5", 1, "l"},
      {"right at width with r ends", "5", 3, 3, 1, "zer", "{RIGHT}", "  5", 3, "r"},
      {"right stops at width without r", "5", 3, 2, 1, "ze", "{RIGHT}{RIGHT}{RET}", "  5", 3, "z"},
      {"minus is not a digit unsigned", "5", 3, 2, 1, "ze", "-ﾎ{RET}", "  5", 2, "z"},
      {"f.5 ignored without 5", "5", 3, 2, 1, "ze", "{F5}{RET}", "  5", 2, "z"},
      {"f.5 with 123456zelr", "5", 3, 2, 1, "123456zelr", "{F5}", "  5", 2, "5"},
  });
}

TEST_F(FieldEditorTest, DigitsTypedInOneBurstAllReachTheField) {
  // Through a real input descriptor: the digits arrive in one burst while the field is open, as
  // from a fast typist or a paste. Every one of them must reach the field. The field shows
  // itself as it waits for its first key (after dropping what was typed before it opened): the
  // burst goes then, however slowly this thread gets there.
  struct FieldShown : ConsoleBackend {
    // Set on the editor's thread and read on the typist's, so it has to be atomic.
    std::atomic<bool> shown{false};
    void present(const Screen&) override { shown = true; }
    void bell() override {}
  } backend;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  set_console_backend(&backend);
  use_terminal_input(fds[0]);
  std::thread typist([write_end = fds[1], &backend] {
    // The deadline lets the thread write and finish even if the field is never drawn, so that the
    // join below does not wait on it for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!backend.shown && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const char burst[] = "5000\r";
    EXPECT_EQ(write(write_end, burst, sizeof burst - 1), static_cast<ssize_t>(sizeof burst - 1));
    close(write_end);  // a lost RET ends the input instead of waiting for ever
  });
  std::string text = "0";
  int position = 1, insert_mode = 1;
  std::string exit;
  // The end of the input comes as an exception. It is caught here because leaving the scope with
  // the thread still joinable would end the whole program; the text put into exit then fails the
  // comparison below as an ordinary mismatch.
  try {
    exit = edit_number_field(24, 56, 8, position, insert_mode, 0, 6, text, "ze");
  } catch (const FatalEnd&) {
    exit = "input ended";
  }
  // The thread holds a reference to backend, so it has to finish before backend goes. It closes
  // the write end itself, which leaves just the read end to close here.
  typist.join();
  close(fds[0]);
  use_scripted_input("");
  set_console_backend(nullptr);
  EXPECT_EQ(exit, "z");
  EXPECT_EQ(text, "    5000");
}

// A - in the exit set makes the field signed instead of naming an exit. Position 1 then belongs to
// the sign: the digits start at 2, a cursor given as 1 moves there, and left at 2 counts as the
// start of the field.
TEST_F(FieldEditorTest, SignedDigitFieldKeepsItsSignPosition) {
  const char* sign_set = "zeuopntrl-";
  // The minus key flips the sign without moving the cursor, as -123 with the cursor on 3 shows. On
  // exit the sign moves next to the digits: -123 in six bytes is two blanks and -123. A sign
  // without digits is dropped and gives 0.
  check_cases(edit_number_field, {
      {"a negative value keeps its sign", "-123", 6, 2, 1, sign_set, "{RET}", "  -123", 2, "z"},
      {"minus toggles to positive", "-123", 6, 3, 1, sign_set, "-{RET}", "   123", 3, "z"},
      {"kana minus toggles too", "45", 6, 4, 1, sign_set, "ﾎ{RET}", "   -45", 4, "z"},
      {"position 1 is moved to 2", "", 6, 1, 1, sign_set, "7{RET}", "     7", 3, "z"},
      {"left at 2 ends with l", "-5", 4, 2, 1, sign_set, "{LEFT}", "  -5", 2, "l"},
      {"BS at 2 leaves the sign alone", "-5", 5, 2, 1, sign_set, "{BS}{RET}", "   -5", 2, "z"},
      {"a sign with no digits reads 0", "", 5, 2, 1, sign_set, "-{RET}", "    0", 2, "z"},
      {"zero enters empty", "0", 5, 2, 1, sign_set, "-3{RET}", "   -3", 3, "z"},
  });
}

// A value put into a digit field for the user gives way to the first digit typed; a key that
// moves, deletes or clears first edits it in place, and RET alone keeps it.
TEST_F(FieldEditorTest, OfferedValueIsReplacedByTheFirstDigitTyped) {
  struct Case {
    const char* name;
    const char* initial;
    int width;
    const char* exit_keys;
    // With true a field left empty returns blanks; with false it returns 0.
    bool blank_kept;
    const char* script;
    const char* text;
    // Whether the value still counts as offered after the call. RET and the page key leave it so;
    // a typed digit or an edit in place ends the offer.
    bool still_offered;
  } cases[] = {
      {"a digit replaces the rate 10", "10", 2, "zel", false, "5{RET}", " 5", false},
      {"RET alone keeps it", "10", 2, "zel", false, "{RET}", "10", true},
      {"so does a page key, for the field opened again", "10", 2, "zeu", false, "{UP}", "10", true},
      {"INS changes no value", "10", 2, "zel", false, "{INS}7{RET}", " 7", false},
      {"a move first edits in place", "10", 2, "zel", false, "{RIGHT}5{RET}", "15", false},
      {"CTRL+K first edits in place", "12", 3, "zel", false, "{C-K}3{RET}", "312", false},
      {"BS first edits in place", "123", 4, "zel", false, "{RIGHT}{BS}{RET}", "  23", false},
      {"HOME/CLR first empties it", "10", 2, "zel", false, "{HOME}{RET}", " 0", false},
      {"a whole new amount", "5000", 8, "zeuopntrl-", false, "300{RET}", "     300", false},
      {"a typed sign goes with the new amount", "5000", 8, "zeuopntrl-", false, "-3{RET}", "      -3", false},
      {"the old sign does not", "-5000", 8, "zeuopntrl-", false, "3{RET}", "       3", false},
      {"a kana digit counts as a digit", "10", 2, "zel", false, "ﾔ{RET}", " 7", false},
      {"a kept blank comes back blank", "", 2, "zel", true, "{RET}", "  ", false},
      {"a kept blank emptied by BS too", "", 2, "zel", true, "5{BS}{RET}", "  ", false},
      {"a given 0 shows and stays", "0", 2, "zel", true, "{RET}", " 0", true},
  };
  for (const Case& c : cases) {
    testing::reset_headless();
    type_keys(c.script);
    std::string text = sj(c.initial);
    int position = 1, insert_mode = 1;
    // Offered means that the text has something other than blanks, so a 0 counts and an empty text
    // does not. The editor writes its answer back into the same object.
    NumberFieldOpening opening{.offered = text.find_first_not_of(' ') != std::string::npos,
                               .blank_kept = c.blank_kept};
    // With 10 offered in two bytes, 5 gives a blank and 5. After {RIGHT} the value is being
    // edited, so 5 goes into position 2 and gives 15. {INS} leaves the offer open: 7 replaces the
    // whole value, where plain overwriting at 1 would give 70.
    edit_number_field(10, 5, c.width, position, insert_mode, 0, 6, text, c.exit_keys, opening);
    EXPECT_EQ(utf8(text), c.text) << c.name;
    EXPECT_EQ(opening.offered, c.still_offered) << c.name;
  }
}

TEST_F(FieldEditorTest, CursorShapeFollowsTheInsertMode) {
  for (int insert_mode : {0, 1}) {
    testing::reset_headless();
    type_keys("a");  // the script runs out while the editor waits for the next key
    std::string text = "xyz";
    int position = 2, mode = insert_mode;
    // The exception leaves the screen as it was while the editor waited, which makes it possible
    // to look at a field that is still open.
    EXPECT_THROW(edit_text_field(4, 10, 6, position, mode, 0, 6, text, "ze"), ScriptExhausted);
    EXPECT_EQ(screen.cursor_shape, insert_mode ? CursorShape::block : CursorShape::low_bar);
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_EQ(screen.cursor_row, 4);
    // Typing a moves the position from 2 to 3, and position 3 of a field starting at column 10 is
    // column 12.
    EXPECT_EQ(screen.cursor_column, 12);
    EXPECT_TRUE(testing::row_has_attribute(4, 10, 15, 0, 6, false)) << "field shown in its colours";
  }
  type_keys("{INS}{RET}");
  std::string text = "xyz";
  int position = 1, mode = 1;
  edit_text_field(4, 10, 6, position, mode, 0, 6, text, "ze");
  EXPECT_EQ(mode, 0) << "insert mode goes back to the caller";
  EXPECT_TRUE(testing::row_has_attribute(4, 10, 15, 7, 0, false)) << "reprinted in 7 on exit";
}

// Random key sequences over mixed single- and double-byte text: whatever is typed, the field
// keeps its width, stays valid CP932 and the cursor stays inside it.
TEST_F(FieldEditorTest, TextFieldNeverSplitsACharacterWhateverIsTyped) {
  const std::vector<std::string> keys = {"漢", "字", "ｱ", "a", "1", ",", "{BS}", "{DEL}", "{LEFT}",
                                         "{RIGHT}", "{INS}", "{HOME}", "{C-K}", "{TAB}", "{F3}"};
  // A fixed seed, and plain remainders instead of the library's distributions, whose results may
  // differ between libraries, make the runs repeatable.
  std::mt19937 random(20240501);
  for (int run = 0; run < 400; ++run) {
    const int width = 1 + static_cast<int>(random() % 7);
    std::string script;
    for (int i = 0; i < 12; ++i) script += keys[random() % keys.size()];
    testing::reset_headless();
    type_keys(script + "{RET}");
    // The text may be longer than the field. 漢a字 has five bytes, so widths 1 and 4 cut a character
    // in half before the first key is typed.
    std::string text = sj(run % 2 ? "漢a字" : "ab");
    int position = static_cast<int>(random() % (width + 1));
    int insert_mode = static_cast<int>(random() % 2);
    edit_text_field(3, 1, width, position, insert_mode, 7, 0, text, "ze");
    ASSERT_EQ(static_cast<int>(text.size()), width) << script;
    ASSERT_TRUE(is_valid_cp932(text)) << script << " width " << width;
    ASSERT_GE(position, 1) << script;
    ASSERT_LE(position, width) << script;
  }
}

TEST_F(FieldEditorTest, BoxedFieldDrawsItsFrameAndPutsTheScreenBack) {
  for (int row = 1; row <= 25; ++row) show_message_line("10" + std::string(80, static_cast<char>('a' + row % 26)), row, 7, 0);
  const Screen before = screen;

  type_keys("ab");
  std::string text;
  int position = 0;
  // The script holds no exit key, so the exception leaves the box on the screen for the checks
  // below. The field is 12 bytes wide and starts one column right of the given 20, which puts it
  // in columns 21 to 32.
  EXPECT_THROW(edit_field_in_box(10, 20, 30, 12, position, text, "ﾌｧｲﾙ名"_sj, "RET:決定"_sj),
               ScriptExhausted);
  EXPECT_EQ(screen_text(9, 19, 8), " ﾌｧｲﾙ名 ") << "title left-aligned after one blank";
  EXPECT_EQ(screen_text(11, 42, 10), " RET:決定 ") << "help right-aligned, one blank short";
  EXPECT_EQ(screen_text(10, 19, 1), "#");
  EXPECT_EQ(screen_text(10, 21, 12), "ab          ");
  EXPECT_EQ(screen_text(10, 51, 1), "#");
  EXPECT_TRUE(testing::row_has_attribute(10, 21, 32, 0, 6, false));

  // The exception left the box drawn, so the screen is put back by hand before the next call is
  // compared with it.
  screen = before;
  type_keys("ab{RET}");
  text = "xy";
  position = 0;
  EXPECT_EQ(edit_field_in_box(10, 20, 30, 12, position, text, "t", "h"), "z");
  EXPECT_EQ(utf8(text), "xyab        ");
  EXPECT_TRUE(screen.cells == before.cells) << "the rectangle under the box is back";

  type_keys("{TAB}{F1}{ESC}");
  EXPECT_EQ(edit_field_in_box(10, 20, 30, 12, position, text, "t", "h"), "e");
}

TEST_F(FieldEditorTest, ChooseOptionMovesAmongTheWords) {
  // The words are what lies between the brackets and slashes, and the index counts them from 0.
  // Moving past either end wraps around, while a starting index outside the list is clamped: 9
  // becomes 2 and -3 becomes 0.
  const std::string options = "[ﾌｧｲﾙ/入力/表示]"_sj;
  struct Case {
    int index;
    const char* exits;
    const char* script;
    int final_index;
    const char* exit;
  };
  const Case cases[] = {
      {0, "ze", "{RIGHT}{RIGHT}{RET}", 2, "z"},
      {2, "ze", "{RIGHT}{ESC}", 0, "e"},   // from the last back to word 0
      {0, "ze", "{LEFT}{RET}", 2, "z"},    // from word 0 to the last
      {9, "ze", "{RET}", 2, "z"},          // clamped to the last word
      {-3, "ze", "{RET}", 0, "z"},
      {1, "zbdm", "{BS}", 1, "b"},
      {1, "zbdm", "{DEL}", 1, "d"},
      {1, "zbdm", "{C-K}", 1, "m"},
      {1, "ze", "{BS}{DEL}{C-K}x{HELP}{RET}", 1, "z"},  // not in the set: ignored
      {1, "h", "{HELP}", 1, "h"},
  };
  for (const Case& c : cases) {
    testing::reset_headless();
    type_keys(c.script);
    int index = c.index;
    EXPECT_EQ(choose_option(2, 10, options, index, 0, 6, c.exits, false), c.exit) << c.script;
    EXPECT_EQ(index, c.final_index) << c.script;
  }
}

TEST_F(FieldEditorTest, ChooseOptionShowsTheChosenWordAtItsColumn) {
  const std::string options = "[ﾌｧｲﾙ/入力/表示]"_sj;
  int index = 9;
  // With true as the last argument the words are drawn and the call returns at once, without a
  // key, giving an empty exit. The index is clamped all the same.
  EXPECT_EQ(choose_option(2, 10, options, index, 0, 6, "ze", true), "");
  EXPECT_EQ(index, 2);
  EXPECT_EQ(screen_text(2, 10, 16), "[ﾌｧｲﾙ/入力/表示]");
  // The "/" before 表示 is byte 11 of the text: the word starts at column 10 + 11.
  EXPECT_TRUE(testing::row_has_attribute(2, 21, 24, 0, 6, false));
  EXPECT_TRUE(testing::row_has_attribute(2, 10, 20, 7, 0, false));
  EXPECT_TRUE(testing::row_has_attribute(2, 25, 25, 7, 0, false));

  std::string many = "[";
  // Builds 25 words, a to y, each but the first preceded by a slash. Index 30 would be clamped to
  // 24 if they all counted; the limit makes it 20.
  for (int word = 0; word < 25; ++word) many += (word ? "/" : "") + std::string(1, static_cast<char>('a' + word));
  many += "]";
  index = 30;
  choose_option(3, 1, many, index, 0, 6, "z", true);
  EXPECT_EQ(index, 20) << "at most 21 words";
}

TEST_F(FieldEditorTest, KeyCodeTable) {
  const std::pair<std::string, KeyName> known[] = {
      {key_function(1), KeyName::f1}, {key_f10, KeyName::f10},       {key_help, KeyName::help},
      {key_up, KeyName::up},          {key_down, KeyName::down},     {key_roll_up, KeyName::roll_up},
      {key_roll_down, KeyName::roll_down}, {key_right, KeyName::right}, {key_left, KeyName::left},
      {key_del, KeyName::del},        {key_ins, KeyName::ins},       {key_home_clr, KeyName::home_clr},
      {key_tab, KeyName::tab},        {key_esc, KeyName::esc},       {key_bs, KeyName::bs},
      {key_ctrl_k, KeyName::ctrl_k},  {key_ret, KeyName::ret},
  };
  for (const auto& [value, name] : known) {
    EXPECT_EQ(key_name_of(value), name);
    EXPECT_EQ(key_code(name), value);
  }
  // Values that have no entry in the table, such as a plain letter and a lone double-byte first
  // byte. The three zero bytes need their length given, since the literal would otherwise end at
  // the first of them.
  for (std::string other : {std::string(), std::string("a"), std::string(1, '\0'), special_key(84),
                            std::string("\x81"), std::string("\0\0\0", 3)})
    EXPECT_EQ(key_name_of(other), KeyName::none);

  // A list window is opened and the colours are all set to 1 so that the reset has something to
  // undo; neither matches the state expected afterwards.
  open_list_window(3, 5, 5, 10, 0, "ze", 0, 3);
  set_frame_colours({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  init_key_codes("XYZ");  // any other key set leaves the table empty
  EXPECT_EQ(key_name_of(key_ret), KeyName::none);
  EXPECT_EQ(key_code(KeyName::ret), "");
  EXPECT_EQ(list_window_level(), 0) << "the list windows are reset";
  EXPECT_EQ(frame_colours, (std::array<int, 10>{0, 2, 0, 2, 2, 0, 7, 0, 0, 6}));
  init_key_codes("MSB");
  EXPECT_EQ(key_name_of(key_ret), KeyName::ret);
}

// With the kana lock on, a letter key sends its kana. ﾂ and the small ｯ share the Z key, so both
// give Z. ｱ is on the 3 key, not on a letter, and comes back unchanged like text that is not kana.
TEST_F(FieldEditorTest, KanaKeysGiveTheLetterOnTheSameKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"ﾁ", "A"}, {"ｺ", "B"}, {"ﾝ", "Y"}, {"ﾂ", "Z"}, {"ｯ", "Z"},
      {"ｱ", "ｱ"}, {"a", "a"}, {"漢", "漢"}, {"", ""},
  };
  for (const auto& [key, letter] : cases) EXPECT_EQ(utf8(kana_key_to_letter(sj(key))), letter) << key;
  EXPECT_EQ(kana_key_to_letter(key_f1), key_f1);
}

}  // namespace
}  // namespace zumoka
