// The key code table and every input editor of the screens: the one-line text editor, the
// digit editor, the boxed editor and the one-row choice of a word. Keeps true: a field keeps
// exactly its width in bytes, no edit leaves half of a double-byte character behind, and any
// key value at all (empty, odd bytes, unknown specials) either edits, ends, or does nothing.
#include "ui/field_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/date_number.h"
#include "ui/platform/keyboard.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"

namespace zumoka {

namespace {

// One row of the key code table: the key, its value in the key set "MSB" (a special key is 0
// followed by its number), the letter that names it in an editor's exit-key set and the one it
// has in choose_option's set (0: the key edits or does nothing).
struct KeyCodeEntry {
  KeyName name;
  bool special;
  unsigned char code;
  char editor_letter;
  char option_letter;
};

constexpr KeyCodeEntry key_code_entries[] = {
    {KeyName::f1, true, 59, '1', 0},       {KeyName::f2, true, 60, '2', 0},
    {KeyName::f3, true, 61, '3', 0},       {KeyName::f4, true, 62, '4', 0},
    {KeyName::f5, true, 63, '5', 0},       {KeyName::f6, true, 64, '6', 0},
    {KeyName::f7, true, 65, '7', 0},       {KeyName::f8, true, 66, '8', 0},
    {KeyName::f9, true, 67, '9', 0},       {KeyName::f10, true, 68, '0', 0},
    {KeyName::help, true, 79, 'h', 'h'},   {KeyName::up, true, 72, 'u', 'u'},
    {KeyName::down, true, 80, 'o', 'o'},   {KeyName::roll_up, true, 81, 'p', 'p'},
    {KeyName::roll_down, true, 73, 'n', 'n'}, {KeyName::right, true, 77, 'r', 0},
    {KeyName::left, true, 75, 'l', 0},     {KeyName::del, true, 83, 0, 'd'},
    {KeyName::ins, true, 82, 0, 0},        {KeyName::home_clr, true, 71, 0, 0},
    {KeyName::tab, false, 9, 't', 't'},    {KeyName::esc, false, 27, 'e', 'e'},
    {KeyName::bs, false, 8, 0, 'b'},       {KeyName::ctrl_k, false, 11, 0, 'm'},
    {KeyName::ret, false, 13, 'z', 'z'},
};
constexpr std::size_t key_code_count = std::size(key_code_entries);

// The values filled by init_key_codes; all empty until then (or for an unknown key set).
std::array<std::string, key_code_count> key_code_values;

const KeyCodeEntry& entry_of(KeyName name) { return key_code_entries[static_cast<std::size_t>(name)]; }

// The keys that end a text or digit editor by their letter alone, in the order they are tried.
constexpr KeyName letter_exit_keys[] = {KeyName::help, KeyName::up,  KeyName::down, KeyName::roll_up,
                                        KeyName::roll_down, KeyName::tab, KeyName::ret, KeyName::esc};
// choose_option's exits, in the order they are tried.
constexpr KeyName option_exit_keys[] = {KeyName::help, KeyName::up,  KeyName::down, KeyName::roll_up,
                                        KeyName::roll_down, KeyName::tab, KeyName::ret, KeyName::esc,
                                        KeyName::bs,   KeyName::del, KeyName::ctrl_k};

bool in_set(std::string_view set, char letter) { return letter != 0 && set.find(letter) != std::string_view::npos; }

// The exit letter a key produces in an editor, if its letter is in the set. Function keys and
// the plain letter exits; arrows are handled by each editor since they depend on the position.
std::optional<char> editor_exit(KeyName name, std::string_view exit_keys) {
  if (name >= KeyName::f1 && name <= KeyName::f10) {
    const char digit = entry_of(name).editor_letter;
    if (in_set(exit_keys, digit)) return digit;
    return std::nullopt;
  }
  for (KeyName exit : letter_exit_keys)
    if (exit == name && in_set(exit_keys, entry_of(name).editor_letter)) return entry_of(name).editor_letter;
  return std::nullopt;
}

bool first_byte_below_32(std::string_view key) {
  return !key.empty() && static_cast<unsigned char>(key[0]) < 32;
}

// A printable single-byte CP932 character: ASCII 32-126 or a half-width katakana.
bool is_single_byte_character(std::string_view key) {
  if (key.size() != 1) return false;
  const auto byte = static_cast<unsigned char>(key[0]);
  return (byte >= 0x20 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xDF);
}

// A whole double-byte CP932 character: a lead byte and a possible second byte.
bool is_double_byte_character(std::string_view key) {
  return key.size() == 2 && is_lead_byte_value(static_cast<unsigned char>(key[0])) &&
         is_trail_byte_value(static_cast<unsigned char>(key[1]));
}

// Field positions are 1-based, as on screen.
bool is_first_byte_at(const std::string& text, int position) { return byte_class(text, position) == "10"; }
bool is_second_byte_at(const std::string& text, int position) { return byte_class(text, position) == "01"; }

// Removes `count` bytes at the position; the bytes after it close up and blanks fill the end.
void delete_bytes(std::string& text, int position, int count) {
  const int width = static_cast<int>(text.size());
  if (position < 1 || position > width) return;
  count = std::min(count, width - position + 1);
  text.erase(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(count));
  text.append(static_cast<std::size_t>(count), ' ');
}

// Writes the bytes over the field from the position. A double-byte character only partly
// covered loses its other half too, so no half character is left to pair with a neighbour.
void overwrite_bytes(std::string& text, int position, std::string_view bytes) {
  const int width = static_cast<int>(text.size());
  const int last = position + static_cast<int>(bytes.size()) - 1;
  if (position < 1 || last > width) return;
  if (is_second_byte_at(text, position)) text[static_cast<std::size_t>(position - 2)] = ' ';
  if (last < width && is_first_byte_at(text, last)) text[static_cast<std::size_t>(last)] = ' ';
  text.replace(static_cast<std::size_t>(position - 1), bytes.size(), bytes);
}

// Opens room at the position: the bytes from it move right and the last ones fall off. A
// double-byte character the position would split is blanked rather than torn apart.
void open_room(std::string& text, int position, int count) {
  const auto width = text.size();
  if (is_second_byte_at(text, position)) {
    text[static_cast<std::size_t>(position - 2)] = ' ';
    text[static_cast<std::size_t>(position - 1)] = ' ';
  }
  text.insert(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(count), ' ');
  text.resize(width);
}

// Where the cursor starts when the caller passes 0: after the last non-blank byte, or on
// position 1 when that byte is position 1 or the field is blank.
int starting_position(const std::string& text, int width) {
  const auto last = text.find_last_not_of(' ');
  if (last == std::string::npos || last == 0) return 1;
  return std::min(static_cast<int>(last) + 2, width);
}

// Fields and choices are never drawn in reverse video, whatever was printed before them.
void set_plain_colour(int fg, int bg) {
  set_text_colour(fg, bg);
  set_reverse(false);
}

void show_field(int row, int column, int fg, int bg, const std::string& text) {
  set_plain_colour(fg, bg);
  place_cursor(row, column);
  print_text(text);
}

void show_edit_cursor(int row, int column, int position, int insert_mode) {
  set_cursor_shape(insert_mode != 0 ? CursorShape::block : CursorShape::low_bar);
  place_cursor(row, std::clamp(column + position - 1, 1, screen_columns));
  show_cursor(true);
}

int field_width(int width) { return std::clamp(width, 1, screen_columns); }

// The kana keys that carry the digits 0-9 and the minus sign with the kana lock on.
char kana_digit(std::string_view key) {
  static const std::string& kana_digits = "ﾜﾇﾌｱｳｴｵﾔﾕﾖﾎ"_sj;
  static constexpr std::string_view digits = "0123456789-";
  if (key.size() != 1) return 0;
  const auto at = kana_digits.find(key[0]);
  return at == std::string::npos ? 0 : digits[at];
}

// The words of a bracketed "/" list with the column each starts at.
struct OptionWord {
  std::string text;
  int column;
};
constexpr std::size_t option_word_limit = 21;

std::vector<OptionWord> option_words(std::string_view options, int column) {
  std::vector<OptionWord> words;
  const std::string_view body =
      options.size() >= 2 ? options.substr(1, options.size() - 2) : std::string_view{};
  std::size_t start = 0;  // index in body; the byte position in options is start + 2
  for (;;) {
    const auto slash = body.find('/', start);
    const auto end = slash == std::string_view::npos ? body.size() : slash;
    words.push_back({std::string(body.substr(start, end - start)), column + static_cast<int>(start) + 1});
    if (slash == std::string_view::npos || words.size() == option_word_limit) break;
    start = slash + 1;
  }
  return words;
}

}  // namespace

void init_key_codes(std::string_view key_set) {
  for (std::size_t i = 0; i < key_code_count; ++i) {
    const KeyCodeEntry& entry = key_code_entries[i];
    if (key_set != "MSB")
      key_code_values[i].clear();
    else if (entry.special)
      key_code_values[i] = std::string(1, '\0') + static_cast<char>(entry.code);
    else
      key_code_values[i] = std::string(1, static_cast<char>(entry.code));
  }
  reset_list_windows();
  set_frame_colours({0, 2, 0, 2, 2, 0, 7, 0, 0, 6});
}

const std::string& key_code(KeyName name) {
  static const std::string none;
  if (name == KeyName::none) return none;
  return key_code_values[static_cast<std::size_t>(name)];
}

KeyName key_name_of(std::string_view key) {
  if (key.empty()) return KeyName::none;
  for (std::size_t i = 0; i < key_code_count; ++i)
    if (key_code_values[i] == key) return key_code_entries[i].name;
  return KeyName::none;
}

void flush_keyboard() { discard_pending_keys(); }

std::string kana_key_to_letter(std::string_view key) {
  static const std::string& kana_order = "ﾁｺｿｼｲﾊｷｸﾆﾏﾉﾘﾓﾐﾗｾﾀｽﾄｶﾅﾋﾃｻﾝﾂ"_sj;
  static const std::string& small_tsu = "ｯ"_sj;
  static const std::string& tsu = "ﾂ"_sj;
  if (key.empty()) return std::string(key);
  // Only a single-byte first character can be a kana key; a double-byte key's first byte is
  // a lead byte and never matches.
  char first = key[0];
  if (first == small_tsu[0]) first = tsu[0];
  const auto at = kana_order.find(first);
  if (at == std::string::npos) return std::string(key);
  return std::string(1, static_cast<char>('A' + at));
}

namespace {

// The keys both editors treat alike: CTRL+K to position 1, HOME/CLR empties the field, INS
// switches insert mode. True when the key was one of them.
bool cursor_key(KeyName name, int width, int& position, int& insert_mode, std::string& text) {
  switch (name) {
    case KeyName::ctrl_k: position = 1; return true;
    case KeyName::home_clr:
      text.assign(static_cast<std::size_t>(width), ' ');
      position = 1;
      return true;
    case KeyName::ins: insert_mode = 1 - insert_mode; return true;
    default: return false;
  }
}

// The keys of a digit field that move in it, delete from it or clear it.
bool edits_in_place(KeyName name) {
  switch (name) {
    case KeyName::left:
    case KeyName::right:
    case KeyName::del:
    case KeyName::bs:
    case KeyName::ctrl_k:
    case KeyName::home_clr: return true;
    default: return false;
  }
}

}  // namespace

std::string edit_text_field(int row, int column, int width, int& position, int& insert_mode, int fg,
                            int bg, std::string& text, std::string_view exit_keys) {
  width = field_width(width);
  text = align_left(text, width);
  if (position <= 0) position = starting_position(text, width);
  position = std::min(position, width);
  // A cursor handed in on the second half of a character starts on the character itself.
  if (position < width && is_second_byte_at(text, position)) --position;
  insert_mode = insert_mode != 0 ? 1 : 0;

  auto finish = [&](char letter) {
    text = align_left(text, width);
    show_field(row, column, 7, 0, text);
    return std::string(1, letter);
  };

  for (;;) {
    // A first byte alone at the end (pushed there, or cut there by the width) becomes a blank;
    // a one-byte field cannot hold a double-byte character either.
    if (is_first_byte_at(text, width)) text[static_cast<std::size_t>(width - 1)] = ' ';
    show_field(row, column, fg, bg, text);
    show_edit_cursor(row, column, position, insert_mode);

    std::string key;
    do key = wait_key();
    while (key.empty() || (key.size() == 1 && refused_text_characters.find(key[0]) != std::string_view::npos));
    const KeyName name = key_name_of(key);

    if (auto letter = editor_exit(name, exit_keys)) return finish(*letter);

    switch (name) {
      case KeyName::right:
        if (in_set(exit_keys, 'r') && position == width) return finish('r');
        if (is_first_byte_at(text, position) && position + 1 < width)
          position += 2;
        else if (position < width)
          position += 1;
        continue;
      case KeyName::left:
        if (in_set(exit_keys, 'l') && position == 1) return finish('l');
        if (position == 2)
          position = 1;
        else if (position >= 3)
          position -= is_first_byte_at(text, position - 2) ? 2 : 1;
        continue;
      case KeyName::del:
        if (is_first_byte_at(text, position)) {
          delete_bytes(text, position, 2);
        } else if (is_second_byte_at(text, position)) {
          // On the second half: the whole character goes, and the cursor to where it began.
          delete_bytes(text, position - 1, 2);
          --position;
        } else {
          delete_bytes(text, position, 1);
        }
        continue;
      case KeyName::bs:
        if (position == 1) {
          // The character under the cursor is blanked, both bytes of a double-byte one.
          if (width >= 2 && is_first_byte_at(text, 1)) text[1] = ' ';
          text[0] = ' ';
        } else if (position >= 3 && is_first_byte_at(text, position - 2)) {
          delete_bytes(text, position - 2, 2);
          position -= 2;
        } else if (position == width && text[static_cast<std::size_t>(width - 1)] != ' ') {
          // The last byte goes; when it is the second half of a character, the first half too.
          if (is_second_byte_at(text, width)) text[static_cast<std::size_t>(width - 2)] = ' ';
          text[static_cast<std::size_t>(width - 1)] = ' ';
        } else if (is_second_byte_at(text, position)) {
          delete_bytes(text, position - 1, 2);
          --position;
        } else {
          delete_bytes(text, position - 1, 1);
          --position;
        }
        continue;
      default: break;
    }
    if (cursor_key(name, width, position, insert_mode, text)) continue;

    if (first_byte_below_32(key)) continue;

    if (is_double_byte_character(key)) {
      if (position == width) {
        // No room for both bytes: refused, and one more pending key is dropped with it.
        (void)read_key();
        continue;
      }
      if (insert_mode != 0 && position < width - 1) open_room(text, position, 2);
      overwrite_bytes(text, position, key);
      // Two on; a character that now ends the field keeps the cursor on itself.
      position += 2;
      if (position > width) position = width - 1;
      continue;
    }

    if (is_single_byte_character(key)) {
      if (insert_mode != 0 && position < width) open_room(text, position, 1);
      overwrite_bytes(text, position, key);
      if (position < width) ++position;
    }
    // Anything else (half a character, bytes CP932 does not hold) does nothing.
  }
}

std::string edit_number_field(int row, int column, int width, int& position, int& insert_mode, int fg,
                              int bg, std::string& text, std::string_view exit_keys) {
  NumberFieldOpening typed;
  return edit_number_field(row, column, width, position, insert_mode, fg, bg, text, exit_keys, typed);
}

std::string edit_number_field(int row, int column, int width, int& position, int& insert_mode, int fg,
                              int bg, std::string& text, std::string_view exit_keys,
                              NumberFieldOpening& opening) {
  width = field_width(width);
  const bool is_signed = in_set(exit_keys, '-');
  text = align_left(text, width);
  const std::int64_t value = leading_number(text);
  if (is_signed) {
    // Position 1 holds the sign; the magnitude follows it.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    text = std::string(value < 0 ? "-" : " ") + align_left(std::to_string(magnitude), width - 1);
    text.resize(static_cast<std::size_t>(width), ' ');
  }
  // Zero shows as an empty field, unless blank is a value of its own and the 0 was given.
  if (value == 0 && !(opening.blank_kept && text.find_first_not_of(' ') != std::string::npos))
    text.assign(static_cast<std::size_t>(width), ' ');
  position = std::clamp(position, 1, width);
  insert_mode = insert_mode != 0 ? 1 : 0;
  // The first position that holds a digit.
  const int first_digit = is_signed && width >= 2 ? 2 : 1;
  // A sign typed over the offered value is the new value's; any other sign goes with the old.
  bool sign_typed = false;

  auto finish = [&](char letter) {
    // The field's value is its digits closed up, with the sign when it is set; no digit at all
    // reads as 0 (or stays blank where blank is kept).
    std::string digits;
    for (char byte : text)
      if (byte >= '0' && byte <= '9') digits.push_back(byte);
    if (digits.empty())
      digits = opening.blank_kept ? "" : "0";
    else if (text[0] == '-')
      digits.insert(digits.begin(), '-');
    text = align_right(digits, width);
    show_field(row, column, 7, 0, text);
    return std::string(1, letter);
  };

  // Keys typed before the field opened are dropped; keys typed while it is open are not: a
  // burst of digits (a fast typist, a paste) must reach the field whole, or an amount would be
  // stored with digits silently missing.
  flush_keyboard();
  for (;;) {
    if (position < first_digit) position = first_digit;
    show_field(row, column, fg, bg, text);
    show_edit_cursor(row, column, position, insert_mode);

    std::string key;
    do key = wait_key();
    while (key.empty());
    const KeyName name = key_name_of(key);

    if (auto letter = editor_exit(name, exit_keys)) return finish(*letter);
    // Moving, deleting or clearing makes an offered value the user's, edited in place.
    if (edits_in_place(name)) opening.offered = false;

    switch (name) {
      case KeyName::left:
        if (in_set(exit_keys, 'l') && position <= first_digit) return finish('l');
        position = std::max(position - 1, 1);
        continue;
      case KeyName::right:
        if (in_set(exit_keys, 'r') && position == width) return finish('r');
        position = std::min(position + 1, width);
        continue;
      case KeyName::del: delete_bytes(text, position, 1); continue;
      case KeyName::bs:
        if (position == width && text[static_cast<std::size_t>(width - 1)] != ' ') {
          text[static_cast<std::size_t>(width - 1)] = ' ';
        } else if (position > first_digit) {
          delete_bytes(text, position - 1, 1);
          --position;
        } else if (first_digit == 1) {
          text[0] = ' ';
        }
        // At the first digit of a signed field, BS leaves the sign position alone.
        continue;
      default: break;
    }
    if (cursor_key(name, width, position, insert_mode, text)) continue;

    if (first_byte_below_32(key) || key.size() != 1) continue;
    char typed = key[0];
    if (const char digit = kana_digit(key)) typed = digit;

    if (typed == '-') {
      if (is_signed) {
        text[0] = text[0] == '-' ? ' ' : '-';
        sign_typed = true;
      }
      continue;
    }
    if (typed < '0' || typed > '9' || position < first_digit) continue;
    if (opening.offered) {
      // The first digit typed over an offered value starts a new one.
      opening.offered = false;
      if (is_signed && !sign_typed) text[0] = ' ';
      text.replace(static_cast<std::size_t>(first_digit - 1), std::string::npos,
                   static_cast<std::size_t>(width - first_digit + 1), ' ');
      position = first_digit;
    }
    if (insert_mode != 0 && position < width) open_room(text, position, 1);
    text[static_cast<std::size_t>(position - 1)] = typed;
    if (position < width) ++position;
  }
}

std::string edit_field_in_box(int row, int column, int box_width, int field_width_in_box, int& position,
                              std::string& text, std::string title, std::string key_help,
                              std::string_view exit_keys) {
  const int top = std::clamp(row - 1, 1, screen_rows);
  const int bottom = std::clamp(row + 1, 1, screen_rows);
  const int left = std::clamp(column - 1, 1, screen_columns);
  const int right = std::clamp(column + box_width + 1, 1, screen_columns);
  const SavedRect saved = save_screen_rect(top, left, bottom, right);

  title = "10 " + title;
  key_help = "01" + key_help + " ";
  draw_frame(top, left, bottom, right, title, key_help);

  int insert_mode = 1;
  const std::string exit =
      edit_text_field(row, column + 1, field_width_in_box, position, insert_mode, 0, 6, text, exit_keys);
  restore_screen_rect(saved);
  return exit;
}

std::string choose_option(int row, int column, std::string_view options, int& index, int fg, int bg,
                          std::string_view exit_keys, bool display_only) {
  const std::vector<OptionWord> words = option_words(options, column);
  const int last = static_cast<int>(words.size()) - 1;

  for (;;) {
    index = std::clamp(index, 0, last);
    set_plain_colour(7, 0);
    place_cursor(row, column);
    show_cursor(false);
    print_text(options);
    const OptionWord& word = words[static_cast<std::size_t>(index)];
    set_plain_colour(fg, bg);
    place_cursor(row, std::clamp(word.column, 1, screen_columns));
    show_cursor(false);
    print_text(word.text);
    if (display_only) return "";

    flush_keyboard();
    const KeyName name = key_name_of(wait_key());
    for (KeyName exit : option_exit_keys)
      if (exit == name && in_set(exit_keys, entry_of(name).option_letter))
        return std::string(1, entry_of(name).option_letter);
    if (name == KeyName::right) index = index == last ? 0 : index + 1;
    if (name == KeyName::left) index = index == 0 ? last : index - 1;
  }
}

}  // namespace zumoka
