// The one-row texts every screen talks through: message lines laid out by their two-character
// code, the yes/no question, the wait and confirmation boxes, the title bar, frames, and the
// palette chosen by DISPLAY. Keeps true: a message line always covers exactly one full row of
// 80 columns and never leaves half a double-byte character at either end.
#include "ui/message_box.h"

#include <algorithm>
#include <string>

#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/screen_rows.h"

namespace zumoka {

DisplaySetting display_mode{"MONO"};
bool alarm_on = true;
std::array<int, 8> palette{0, 3, 3, 3, 3, 3, 6, 7};
std::array<int, 10> frame_colours{0, 2, 0, 2, 2, 0, 7, 0, 0, 6};

namespace {

constexpr int dot_rows_per_text_row = 16;

enum class Placement { left, right, centre, none };

struct LayoutCode {
  std::string_view code;
  Placement placement;
};
constexpr LayoutCode layout_codes[] = {
    {"10", Placement::left},
    {"01", Placement::right},
    {"11", Placement::centre},
};

Placement placement_of(std::string_view coded_text) {
  std::string_view code = coded_text.substr(0, 2);
  for (const LayoutCode& entry : layout_codes)
    if (entry.code == code) return entry.placement;
  return Placement::none;
}

std::string_view body_of(std::string_view coded_text) {
  return coded_text.size() < 2 ? std::string_view{} : coded_text.substr(2);
}

// The last `width` bytes of blanks followed by the body. A cut through a double-byte
// character leaves its second byte alone at the front; that byte becomes a blank.
std::string right_aligned(std::string_view body, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (body.size() <= w) return std::string(w - body.size(), ' ') + std::string(body);
  const std::size_t cut = body.size() - w;
  std::string line(body.substr(cut));
  if (byte_class(body, static_cast<int>(cut) + 1) == "01") line[0] = ' ';
  return line;
}

// Blanks of the pad, the body and blanks, cut to the width without splitting a character.
std::string padded(std::string_view body, int pad, int width) {
  return fit_to_width(std::string(static_cast<std::size_t>(std::max(pad, 0)), ' ') + std::string(body),
                      width);
}

// (spare / 2) rounded to the nearest integer, a half going to the even neighbour.
int half_to_even(int spare) {
  if (spare <= 0) return 0;
  const int half = spare / 2;
  if (spare % 2 == 0) return half;
  return half % 2 == 0 ? half : half + 1;
}

void fill_text_row_graphics(int row, int colour) {
  const int y = dot_rows_per_text_row * (row - 1);
  fill_graphics_rect(0, y, 639, y + dot_rows_per_text_row - 1, colour);
}

// Boxes and frames are never drawn in reverse video, whatever was printed before them.
void set_plain_colour(int fg, int bg) {
  set_text_colour(fg, bg);
  set_reverse(false);
}

bool valid_row(int row) { return row >= 1 && row <= screen_rows; }

// Blocks until RET (or, when ESC also ends the wait, ESC) arrives; other keys are dropped.
// Returns the key that ended the wait.
std::string wait_for_ret_or(bool esc_also) {
  for (;;) {
    std::string key = wait_key();
    if (key == key_ret) return key;
    if (esc_also && key == key_esc) return key;
  }
}

struct DisplayPalette {
  DisplayMode display;
  std::array<int, 8> colours;
};
constexpr DisplayPalette display_palettes[] = {
    {DisplayMode::colour, {0, 1, 2, 3, 4, 5, 6, 7}},
    {DisplayMode::mono, {0, 3, 3, 3, 3, 3, 6, 7}},
};
constexpr std::array<int, 8> other_display_palette{0, 7, 7, 7, 7, 7, 7, 7};

}  // namespace

std::string layout_message_line(std::string_view coded_text) {
  const std::string_view body = body_of(coded_text);
  switch (placement_of(coded_text)) {
    case Placement::left: return fit_to_width(body, screen_columns);
    case Placement::right: return right_aligned(body, screen_columns);
    case Placement::centre:
      return padded(body, half_to_even(screen_columns - static_cast<int>(body.size())), screen_columns);
    case Placement::none: break;
  }
  return {};
}

std::string layout_frame_line(std::string_view coded_text, int width) {
  const std::string_view body = body_of(coded_text);
  if (width < 0) width = 0;
  switch (placement_of(coded_text)) {
    case Placement::left: return fit_to_width(body, width);
    case Placement::right: return right_aligned(body, width);
    case Placement::centre: return padded(body, (width - static_cast<int>(body.size())) / 2, width);
    case Placement::none: break;
  }
  return std::string(body);
}

void show_message_line(std::string_view coded_text, int row, int fg, int bg) {
  if (!valid_row(row)) return;
  const std::string line = layout_message_line(coded_text);
  if (fg != 0 && bg != 0) {
    // A coloured bar on the graphics plane with the text over it on background 0. MONO
    // shows every bar in colour 1.
    fill_text_row_graphics(row, display_mode.value() != DisplayMode::mono ? bg : 1);
    set_plain_colour(fg, 0);
  } else {
    set_plain_colour(fg, bg);
  }
  place_cursor(row, 1);
  show_cursor(false);
  print_text(line);
}

void alarm_beep() {
  if (alarm_on) beep();
}

Answer ask_yes_no(std::string_view question, int row) {
  alarm_beep();
  show_message_line("11[ "_sj + std::string(question) + " RET:はい ESC:いいえ ]"_sj, row, 7, palette[4]);
  // Keys typed ahead count as answers: the buffer is not flushed first.
  const Answer answer = wait_for_ret_or(true) == key_esc ? Answer::no : Answer::yes;
  clear_rows(row, row);
  return answer;
}

void show_wait_box(std::string_view text, int row) {
  show_message_line("11["_sj + std::string(text) + "] お待ちください."_sj, row, 7, palette[4]);
  // The box must be seen while the long work that follows runs.
  refresh_screen();
}

void show_confirm_box(std::string_view text, int row) {
  alarm_beep();
  show_message_line("11[RET:確認]"_sj + std::string(text), row, 7, palette[4]);
  wait_for_ret_or(false);
  clear_rows(row, row);
}

void show_title(std::string_view title) {
  clear_rows(1, screen_row::message);
  if (display_mode.value() == DisplayMode::colour) {
    fill_graphics_rect(16, 0, 623, 16, palette[1]);
  } else {
    outline_graphics_rect(16, 0, 623, 16, 7);
    fill_graphics_rect(17, 1, 622, 15, 1);
  }
  show_message_line("11"_sj + std::string(title), 1, 7, 0);
}

void clear_rows(int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, screen_rows);
  if (first > last) return;
  set_plain_colour(7, 0);
  const std::string blanks(screen_columns, ' ');
  for (int row = first; row <= last; ++row) {
    place_cursor(row, 1);
    show_cursor(false);
    print_text(blanks);
    fill_text_row_graphics(row, 0);
  }
}

void apply_display_mode() {
  palette = other_display_palette;
  for (const DisplayPalette& entry : display_palettes)
    if (display_mode.value() == entry.display) palette = entry.colours;
  set_frame_colours({0, palette[2], 0, palette[2], palette[2], 0, 7, 0, 0, palette[6]});
}

void set_frame_colours(const std::array<int, 10>& colours) { frame_colours = colours; }

void draw_frame(int top, int left, int bottom, int right, std::string_view top_text,
                std::string_view bottom_text) {
  const int width = right - left + 1;
  if (width <= 0) return;
  auto print_at = [](int row, int column, const std::string& text) {
    if (!valid_row(row)) return;
    place_cursor(row, column);
    show_cursor(false);
    print_text(text);
  };
  set_plain_colour(frame_colours[0], frame_colours[1]);
  print_at(top, left, layout_frame_line(top_text, width));
  set_plain_colour(frame_colours[2], frame_colours[3]);
  print_at(bottom, left, layout_frame_line(bottom_text, width));

  set_plain_colour(frame_colours[4], frame_colours[5]);
  const std::string interior(static_cast<std::size_t>(std::max(width - 2, 0)), ' ');
  for (int row = std::max(top + 1, 1); row < bottom && row <= screen_rows; ++row) {
    place_cursor(row, left);
    show_cursor(false);
    print_graphic(135);
    if (width >= 2) {
      print_text(interior);
      print_graphic(135);
    }
  }
}

}  // namespace zumoka
