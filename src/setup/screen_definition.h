// Screen-definition pages and their values files, as data: reading one page of a definition
// file (ZUMOKA.KAN) into its fields, and reading and writing the values file the page names
// (ZUMOKA.DSI). No screen, no keyboard: run_screen_page (screen_page.h) draws and edits what
// these give.
//
// Both readers take any bytes at all. A line they cannot use (an option without its two
// characters, a record number outside 1..50, a field type other than 1, 2, 3 and 8, a command
// too short for its arguments) is passed over; every text is cut to the room its field has,
// never past half a double-byte character.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

// Record numbers of a page run 1..50.
inline constexpr int screen_field_limit = 50;
// Room for texts: labels and help lines 80 bytes, an input's quoted text and value 128.
inline constexpr int screen_label_room = 80;
inline constexpr int screen_input_room = 128;

enum class ScreenFieldType { none = 0, text = 1, japanese_text = 2, digits = 3, choice = 8 };

// A label ($rp normal, $sp while the field is current).
struct ScreenLabel {
  bool defined = false;
  int row = 0, column = 0, fg = 7, bg = 0;
  std::string text;
};

// The input ($is). For a choice the text is the bracketed option list and `option_index` the
// chosen word; for the other types `value` is the text shown in the field.
struct ScreenInput {
  ScreenFieldType type = ScreenFieldType::none;
  int row = 0, column = 0, fg = 7, bg = 0, length = 0, insert_mode = 0, position = 0;
  std::string text;
  std::string value;
  int option_index = 0;
};

// The help line ($hm), a coded text: the two-character layout code and the body.
struct ScreenHelp {
  bool defined = false;
  int row = 0, fg = 7, bg = 0;
  std::string code;
  std::string text;
};

struct ScreenField {
  ScreenLabel label, current_label;
  ScreenInput input;
  ScreenHelp help;
};

// Values by record number: values[1 .. 50]; "" where the file gave none.
using ScreenValues = std::array<std::string, screen_field_limit + 1>;

struct ScreenPage {
  std::string values_file;                 // named by $nf; "" when the page names none
  int clear_first = 0, clear_last = 0;     // $cl; 0 0 when not given
  std::string extra_exit_keys;             // $ek letters
  std::string title;                       // $tt
  bool has_title = false;
  std::array<ScreenField, screen_field_limit + 1> fields;  // fields[1 .. count]
  int count = 0;                           // the highest $rp record number
};

// The page `page_id` of a definition file's lines: from the line "/" + three-digit ID to
// "/block" or the end. Leading and trailing blanks of each line are ignored. $nf calls
// `load_values` with the values file's name and takes its values; an $is takes the value its
// record number has at that moment. nullopt when the page is not in the lines.
using ScreenValuesLoader = ScreenValues (*)(const std::string& values_file);
std::optional<ScreenPage> parse_screen_page(const std::vector<std::string>& lines, int page_id,
                                            ScreenValuesLoader load_values);

// The values of a values file's bytes: items separated by commas or line ends, taken in pairs
// (record number, value). A quoted value runs to the quote that is followed, past blanks, by a
// comma or the line end (so quotes inside a text survive); an unclosed quote runs to the line
// end. Pairs with a record number outside 1..50 are passed over.
ScreenValues read_screen_values(std::string_view bytes);
// The values file's lines for a page: for k = 1 .. count, "k," and the option index for a
// choice, else the value left-aligned in the field length in double quotes (a value longer than
// the field, left as it was, whole). A field without an input writes the value it was given.
std::vector<std::string> screen_values_lines(const ScreenPage& page);
// The line of one value pair, as the settings pages write them: `k,"text"` or `k,index`.
std::string screen_text_value_line(int record_number, std::string_view text);
std::string screen_number_value_line(int record_number, long long number);

// A CP932 text cut to at most `room` bytes, never leaving half a double-byte character.
std::string cut_to_room(std::string_view text, int room);

}  // namespace zumoka
