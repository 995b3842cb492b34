// The screen-definition interpreter. Keeps true: every field of the page is drawn inside the
// screen, only fields with an input take the cursor, the values file is written on every way
// out of a page, and a broken definition file ends the program with its message, never with
// a crash.
#include "setup/screen_page.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/field_editor.h"
#include "ui/file_helpers.h"
#include "ui/input_front_end.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace zumoka {

namespace {

// The keys every page ends on besides its own: RET and ↓ move on, ↑ moves back.
constexpr std::string_view page_moving_keys = "zuo";

const std::string error_heading = "Zorva Screen Type-01 Error";

[[noreturn]] void end_with_error(const std::string& reason) {
  const std::string line = error_heading + reason;
  print_line(line);
  farewell_lines().push_back(line);
  throw FatalEnd{1};
}

void print_at(int row, int column, int fg, int bg, std::string_view text) {
  set_text_colour(fg, bg);
  set_reverse(false);
  place_cursor(row, column);
  show_cursor(false);
  print_text(text);
}

void print_label(const ScreenLabel& label) {
  if (label.defined) print_at(label.row, label.column, label.fg, label.bg, label.text);
}

bool has_input(const ScreenField& field) { return field.input.type != ScreenFieldType::none; }

void draw_field(const ScreenField& field) {
  print_label(field.label);
  const ScreenInput& input = field.input;
  switch (input.type) {
    case ScreenFieldType::none: return;
    case ScreenFieldType::choice: {
      int shown = input.option_index;
      choose_option(input.row, input.column, input.text, shown, input.fg, input.bg, "", true);
      return;
    }
    case ScreenFieldType::digits:
      print_at(input.row, input.column, field.label.fg, field.label.bg, align_right(input.value, input.length));
      return;
    default:
      print_at(input.row, input.column, field.label.fg, field.label.bg, align_left(input.value, input.length));
      return;
  }
}

// Edits one field with the page's keys; the edited value or index stays in the field.
std::string edit_field(ScreenInput& input, std::string_view keys) {
  int position = input.position;
  int insert_mode = input.insert_mode;
  switch (input.type) {
    case ScreenFieldType::choice: {
      // An index the option list does not hold stays as it was unless the user picks a word:
      // the field shows the nearest word, but leaving it untouched changes nothing.
      int shown = input.option_index;
      choose_option(input.row, input.column, input.text, shown, input.fg, input.bg, "", true);
      int chosen = shown;
      const std::string exit = choose_option(input.row, input.column, input.text, chosen, input.fg, input.bg, keys, false);
      if (chosen != shown) input.option_index = chosen;
      return exit;
    }
    case ScreenFieldType::digits: {
      std::string text = input.value;
      const std::string exit =
          edit_number_field(input.row, input.column, input.length, position, insert_mode, input.fg, input.bg, text, keys);
      input.value = trim_both(text);
      return exit;
    }
    case ScreenFieldType::japanese_text:
    case ScreenFieldType::text: {
      // A value longer than its field is edited as the part the field shows; left unchanged,
      // it keeps its whole text, so leaving a page never cuts a long path.
      const std::string shown = align_left(input.value, input.length);
      std::string text = shown;
      const bool japanese = input.type == ScreenFieldType::japanese_text;
      if (japanese) front_end_on();
      const std::string exit =
          edit_text_field(input.row, input.column, input.length, position, insert_mode, input.fg, input.bg, text, keys);
      if (japanese) front_end_off();
      if (text != shown || static_cast<int>(input.value.size()) <= input.length) input.value = text;
      return exit;
    }
    case ScreenFieldType::none: break;
  }
  return "z";
}

// The next field with an input from `from` in `direction` (+1 or -1), wrapping at both ends.
int next_input_field(const ScreenPage& page, int from, int direction) {
  int field = from;
  for (int step = 0; step < page.count; ++step) {
    field = (field - 1 + direction + page.count) % page.count + 1;
    if (has_input(page.fields[static_cast<std::size_t>(field)])) return field;
  }
  return from;
}

}  // namespace

ScreenValues load_screen_values(const std::string& values_file) {
  if (values_file.empty()) return ScreenValues{};
  const std::optional<std::string> bytes = read_file_bytes(values_file);
  return bytes ? read_screen_values(*bytes) : ScreenValues{};
}

void draw_screen_page(const ScreenPage& page) {
  for (int k = 1; k <= page.count; ++k) draw_field(page.fields[static_cast<std::size_t>(k)]);
}

std::string run_parsed_screen_page(ScreenPage& page) {
  clear_rows(page.clear_first, page.clear_last);
  if (page.has_title) show_title(page.title);
  draw_screen_page(page);

  const auto field_has_input = [&](int k) { return has_input(page.fields[static_cast<std::size_t>(k)]); };
  int current = page.count == 0 || field_has_input(1) ? 1 : next_input_field(page, 1, +1);
  if (page.count == 0 || !field_has_input(current)) {
    // Nothing to edit: the page stays until a key is pressed, as ESC would leave it.
    flush_keyboard();
    wait_key();
    return "e";
  }

  const std::string keys = page.extra_exit_keys + std::string(page_moving_keys);
  for (;;) {
    ScreenField& field = page.fields[static_cast<std::size_t>(current)];
    flush_keyboard();
    print_label(field.current_label);
    if (field.help.defined)
      show_message_line(field.help.code + field.help.text, field.help.row, field.help.fg, field.help.bg);
    const std::string exit = edit_field(field.input, keys);
    print_label(field.label);
    if (exit == exit_key::up)
      current = next_input_field(page, current, -1);
    else if (exit == exit_key::down || exit == exit_key::ret)
      current = next_input_field(page, current, +1);
    else
      return exit;
  }
}

std::string run_screen_page(std::string_view definition_file, int page_id) {
  const std::optional<std::vector<std::string>> lines =
      file_exists(definition_file) == 1 ? read_text_lines(definition_file) : std::nullopt;
  if (!lines) end_with_error(" [ SCR file Not Found. ]");
  std::optional<ScreenPage> page = parse_screen_page(*lines, page_id, load_screen_values);
  if (!page) end_with_error(" [ Page ID=" + zero_pad(page_id, 3) + " Not Found. ]");

  const std::string exit = run_parsed_screen_page(*page);
  if (!page->values_file.empty()) write_scratch_text_lines(page->values_file, screen_values_lines(*page));
  clear_rows(page->clear_first, page->clear_last);
  return exit;
}

}  // namespace zumoka
