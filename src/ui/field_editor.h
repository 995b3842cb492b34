// All keyboard input of the screens: the key code table, the one-line text editor, the digit
// editor, the boxed editor and the one-row choice of a word.
//
// Each editor ends on a key of the caller's exit-key set and returns its letter: "z" RET,
// "e" ESC, "u" up, "o" down, "p" ROLL UP, "n" ROLL DOWN, "t" TAB, "h" HELP, "r" right at the
// end, "l" left at the start, "1".."9","0" f.1..f.10 (and "b" BS, "d" DEL, "m" code 11 in
// choose_option). Text, cursor position and insert mode are in/out arguments.
#pragma once

#include <string>
#include <string_view>

#include "ui/exit_keys.h"

namespace zumoka {

// The keys the editors know, in the order of the key code table.
enum class KeyName {
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10,
  help, up, down, roll_up, roll_down, right, left, del, ins, home_clr, tab, esc, bs, ctrl_k, ret,
  none,  // any other key: a character, or a value the table does not hold
};

// Fills the key code table for the key set "MSB" (any other name leaves it empty, so no key
// is recognised), resets the list-window stack and sets the frame colours to their start values.
void init_key_codes(std::string_view key_set);
// The table's value for a key ("" while the table is empty), and the key a value stands for.
const std::string& key_code(KeyName name);
KeyName key_name_of(std::string_view key);
void flush_keyboard();
std::string kana_key_to_letter(std::string_view key);

// The characters a text field never takes in: their keys are ignored. The CSV and K3 exchange
// files write texts bare or between double quotes with nothing escaped, so a comma or a double
// quote in a text would end its field early.
inline constexpr std::string_view refused_text_characters = ",\"";

std::string edit_text_field(int row, int column, int width, int& position, int& insert_mode,
                            int fg, int bg, std::string& text, std::string_view exit_keys);
std::string edit_number_field(int row, int column, int width, int& position, int& insert_mode,
                              int fg, int bg, std::string& text, std::string_view exit_keys);

// What the text a digit field opens with is to the user; in/out like the cursor position.
struct NumberFieldOpening {
  // The value was put there for the user (a default such as the rate 10, a figure filled in
  // from a registered description, the stored value of a row being edited), not typed. While it
  // is untouched, the first digit typed replaces it whole; a "-" sets the sign and leaves it
  // untouched. A movement key, BS, DEL, HOME/CLR or CTRL+K first makes it the user's, edited as
  // usual. Cleared once the value is the user's, so a field opened again after a page move
  // offers a value that is still untouched.
  bool offered = false;
  // A blank field is a value of its own that the caller gives a meaning (a rate left blank is
  // a full rate): the field shows a 0 handed to it as 0, and comes back blank when left blank.
  bool blank_kept = false;
};
std::string edit_number_field(int row, int column, int width, int& position, int& insert_mode,
                              int fg, int bg, std::string& text, std::string_view exit_keys,
                              NumberFieldOpening& opening);
// A text field in a framed box (the file-name boxes); it ends on RET or ESC unless other exit
// keys are given.
std::string edit_field_in_box(int row, int column, int box_width, int field_width, int& position,
                              std::string& text, std::string title, std::string key_help,
                              std::string_view exit_keys = "ze");
std::string choose_option(int row, int column, std::string_view options, int& index, int fg,
                          int bg, std::string_view exit_keys, bool display_only);

}  // namespace zumoka
