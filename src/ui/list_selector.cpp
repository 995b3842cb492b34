// The list window: a stack of at most four framed pick lists over the screen.
//
// What it keeps true: each open level owns the screen rectangle it saved, and closing the level
// puts exactly that rectangle back; the window record holds first-shown item and cursor row
// between runs, always inside 1..count and 1..visible while the list has items; the cursor row
// is the only row in cursor colours and the scroll mark the only mark on the right edge. An open
// beyond the fourth level is refused: it saves and draws nothing, a run on it returns item 1
// with exit key "e" at once, and its close does nothing, so opens and closes still pair.
#include "ui/list_selector.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/field_editor.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/message_box.h"

namespace zumoka {

namespace {

constexpr int exit_key_bytes = 40;
constexpr int default_top_row = 4;
constexpr int edge_glyph = 135;
constexpr int separator_glyph = 150;
constexpr int scroll_mark_fg = 4, scroll_mark_bg = 0;
constexpr int info_fg = 7, info_bg = 1;
// Window fields are 16-bit numbers; caller values are held to that range so that no sum of
// them can overflow.
constexpr int field_max = 32767;

struct ListWindowStack {
  // records[1..4] are the levels; records[0] stands in when no level (or a refused one) is
  // current, so current_list_window() always has a record to give.
  std::array<ListWindow, list_window_levels + 1> records{};
  std::array<SavedRect, list_window_levels + 1> saved{};
  int level = 0;
  int refused = 0;  // opens beyond the last level, each waiting for its close
};

ListWindowStack windows;

// One run of the selector: the window and the caller's items and info texts.
struct ListRun {
  ListWindow& w;
  const std::vector<std::string>& items;
  const std::vector<std::string>& info_texts;
};

bool has_items(const ListWindow& w) { return w.count > 0 && w.visible > 0; }
int current_item(const ListWindow& w) { return w.first_shown + w.cursor_row - 1; }
int item_width(const ListWindow& w) { return w.row_letters ? w.inner_width - 2 : w.inner_width; }
// The columns whose characters scroll: the item texts, not the row letters beside them.
int item_area_left(const ListWindow& w) { return w.row_letters ? w.left_column + 3 : w.left_column + 1; }

bool in_set(const ListWindow& w, char letter) { return w.exit_keys.find(letter) != std::string::npos; }

const std::string& text_at(const std::vector<std::string>& texts, int number) {
  static const std::string none;
  if (number < 0 || static_cast<std::size_t>(number) >= texts.size()) return none;
  return texts[static_cast<std::size_t>(number)];
}

// Places the cursor (hidden) for printing; false for a row off the screen, which is then not
// printed at all rather than landing on the nearest row.
bool place_hidden(int row, int column) {
  if (row < 1 || row > screen_rows) return false;
  place_cursor(row, column);
  show_cursor(false);
  return true;
}

void use_colours(int fg, int bg) {
  set_reverse(false);
  set_text_colour(fg, bg);
}

// One row of the window in the current colours: its letter and separator when rows are
// lettered, then the item cut or padded to the item width, or blanks past the last item.
void print_row(const ListRun& run, int r) {
  const ListWindow& w = run.w;
  if (!place_hidden(w.top_row + r, w.left_column + 1)) return;
  if (w.row_letters) {
    print_text(std::string(1, static_cast<char>(64 + std::min(r, 63))));
    print_graphic(separator_glyph);
  }
  const int width = std::max(item_width(w), 0);
  const int item = w.first_shown + r - 1;
  if (item >= 1 && item <= w.count) {
    // Cut or padded so that a stray text can never spill past the frame, where close could
    // not put the screen back, nor leave a longer neighbour's tail behind.
    print_text(fit_to_width(text_at(run.items, item), width));
  } else {
    print_text(std::string(static_cast<std::size_t>(width), ' '));
  }
}

void draw_all_rows(const ListRun& run) {
  use_colours(frame_colours[6], frame_colours[7]);
  for (int r = 1; r <= run.w.visible; ++r) print_row(run, r);
}

// Nearest whole number, halves to the even neighbour.
int round_half_even(float value) {
  const float lower = std::floor(value);
  const float fraction = value - lower;
  float rounded = lower;
  if (fraction > 0.5f || (fraction == 0.5f && std::fmod(lower, 2.0f) != 0.0f)) rounded = lower + 1.0f;
  return static_cast<int>(std::clamp(rounded, 0.0f, static_cast<float>(field_max)));
}

// Row (1..visible) of the scroll mark for the current item.
int scroll_mark_position(const ListWindow& w) {
  const float scale = static_cast<float>(w.scale);
  const int position = scale > 0.0f ? round_half_even(static_cast<float>(current_item(w)) / scale) : 1;
  return std::clamp(position, 1, w.visible);
}

void draw_cursor_row(const ListRun& run) {
  ListWindow& w = run.w;
  if (!has_items(w)) return;
  if (current_item(w) > w.count) {
    w.first_shown = std::max(w.count - w.visible + 1, 1);
    w.cursor_row = w.visible;
    draw_all_rows(run);
  }
  use_colours(frame_colours[8], frame_colours[9]);
  print_row(run, w.cursor_row);

  use_colours(frame_colours[4], frame_colours[5]);
  for (int row = w.top_row + 1; row <= w.bottom_row - 1; ++row) {
    if (place_hidden(row, w.right_column)) print_graphic(edge_glyph);
  }
  use_colours(scroll_mark_fg, scroll_mark_bg);
  if (place_hidden(w.top_row + scroll_mark_position(w), w.right_column)) print_graphic(edge_glyph);

  if (w.info_row != 0) {
    // An item without an info text blanks the row, so the previous item's help never stays.
    const int item = current_item(w);
    const bool listed = static_cast<std::size_t>(item) < run.info_texts.size();
    show_message_line(listed ? run.info_texts[static_cast<std::size_t>(item)] : std::string("10"), w.info_row,
                      info_fg, info_bg);
  }
}

void redraw(const ListRun& run) {
  draw_all_rows(run);
  draw_cursor_row(run);
}

// Every cell inside the frame back in the item colours, before the cursor row moves.
void reset_inner_attribute(const ListWindow& w) {
  set_rect_attribute(w.top_row + 1, w.left_column + 1, w.bottom_row - 1, w.right_column - 1, frame_colours[6],
                     frame_colours[7], false);
}

// The record as the caller may have left it: first shown and cursor row brought inside the
// list, so no row outside the window is ever drawn as the cursor.
void normalise_position(ListWindow& w) {
  if (!has_items(w)) return;
  w.cursor_row = std::clamp(w.cursor_row, 1, w.visible);
  w.first_shown = std::clamp(w.first_shown, 1, w.count);
}

// --- movements ---

void move_up(const ListRun& run) {
  ListWindow& w = run.w;
  if (current_item(w) <= 1) {
    // Wrapping round is only offered when the whole list is on show.
    if (w.count == w.visible) {
      w.first_shown = 1;
      w.cursor_row = w.visible;
      redraw(run);
    }
  } else if (w.cursor_row == 1) {
    w.first_shown -= 1;
    scroll_rect_down(w.top_row + 1, item_area_left(w), w.bottom_row - 1, w.right_column - 1);
    draw_cursor_row(run);
  } else {
    reset_inner_attribute(w);
    w.cursor_row -= 1;
    draw_cursor_row(run);
  }
}

void move_down(const ListRun& run) {
  ListWindow& w = run.w;
  if (current_item(w) >= w.count) {
    if (w.count == w.visible) {
      w.first_shown = 1;
      w.cursor_row = 1;
      redraw(run);
    }
  } else if (w.cursor_row == w.visible) {
    w.first_shown += 1;
    scroll_rect_up(w.top_row + 1, item_area_left(w), w.bottom_row - 1, w.right_column - 1);
    draw_cursor_row(run);
  } else {
    reset_inner_attribute(w);
    w.cursor_row += 1;
    draw_cursor_row(run);
  }
}

// The next page stops where the last page is full, so the window never shows blank rows.
void next_page(const ListRun& run) {
  ListWindow& w = run.w;
  if (w.first_shown + w.visible - 1 >= w.count) return;
  w.first_shown = std::min(w.first_shown + w.visible, w.count - w.visible + 1);
  redraw(run);
}

void previous_page(const ListRun& run) {
  ListWindow& w = run.w;
  if (w.first_shown <= 1) return;
  w.first_shown = std::max(w.first_shown - w.visible, 1);
  redraw(run);
}

void first_item(const ListRun& run) {
  ListWindow& w = run.w;
  if (w.first_shown == 1 && w.cursor_row == 1) return;
  w.first_shown = 1;
  w.cursor_row = 1;
  redraw(run);
}

void last_item(const ListRun& run) {
  ListWindow& w = run.w;
  const int last_first = w.count - w.visible + 1;
  if (w.first_shown == last_first && w.cursor_row == w.visible) return;
  w.first_shown = last_first;
  w.cursor_row = w.visible;
  redraw(run);
}

// --- keys ---

// The moving keys. An arrow ends the run afterwards when its letter is in the set; the paging
// keys never end it. SHIFT turns paging into a jump to the first or last item.
struct MoveBinding {
  const std::string& key;
  void (*move)(const ListRun&);
  void (*shifted)(const ListRun&);
  char exit_letter;  // 0: never ends the run
};

const std::array<MoveBinding, 4>& move_bindings() {
  static const std::array<MoveBinding, 4> table{{
      {key_up, move_up, move_up, 'u'},
      {key_down, move_down, move_down, 'o'},
      {key_roll_up, next_page, first_item, 0},
      {key_roll_down, previous_page, last_item, 0},
  }};
  return table;
}

// Keys that end the run with their letter when it is in the set.
struct ExitBinding {
  std::string key;
  char letter;
};

const std::vector<ExitBinding>& exit_bindings() {
  static const std::vector<ExitBinding> table = [] {
    std::vector<ExitBinding> keys;
    for (int n = 1; n <= 10; ++n) keys.push_back({key_function(n), static_cast<char>('0' + n % 10)});
    for (const ExitBinding& key : std::initializer_list<ExitBinding>{
             {key_ret, 'z'}, {" ", 's'}, {key_esc, 'e'}, {key_ins, 'i'}, {key_del, 'd'},
             {key_help, 'h'}, {key_left, 'l'}, {key_right, 'r'}, {key_tab, 't'}})
      keys.push_back(key);
    return keys;
  }();
  return table;
}

// With row letters on, a kana typed with the kana lock stands for the letter on its key.
std::string kana_as_letter(const std::string& key) {
  if (key.size() != 1) return key;
  const std::size_t position = "ﾁｺｿｼｲﾊｷｸﾆﾏﾉﾘﾓﾐﾗｾﾀｽﾄｶﾅﾋﾃｻﾝﾂ"_sj.find(key[0]);
  if (position == std::string::npos) return key;
  return std::string(1, static_cast<char>('A' + position));
}

// Handles one key; true when the run ends, with the exit key in `exit_key`.
bool handle_key(const ListRun& run, std::string key, bool shift, std::string& exit_key) {
  ListWindow& w = run.w;
  if (w.row_letters) {
    key = kana_as_letter(key);
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
      const int index = key[0] - 'A';  // row index - 1
      if (index < w.visible && w.first_shown + index <= w.count) {
        w.cursor_row = index + 1;
        exit_key = "z";
        return true;
      }
    }
  }
  for (const MoveBinding& binding : move_bindings()) {
    if (key != binding.key) continue;
    if (has_items(w)) (shift ? binding.shifted : binding.move)(run);
    if (binding.exit_letter != 0 && in_set(w, binding.exit_letter)) {
      exit_key = std::string(1, binding.exit_letter);
      return true;
    }
    return false;
  }
  for (const ExitBinding& binding : exit_bindings()) {
    if (key == binding.key && in_set(w, binding.letter)) {
      exit_key = std::string(1, binding.letter);
      return true;
    }
  }
  // Any other key ends the run as itself when the stored set holds it. The set is padded with
  // blanks, so an unclaimed SPACE comes back as a blank.
  if (!key.empty()) {
    const std::string upper = to_upper_ascii(key);
    if (w.exit_keys.find(upper) != std::string::npos) {
      exit_key = upper;
      return true;
    }
  }
  return false;
}

bool window_refused() { return windows.level == 0 || windows.refused > 0; }

}  // namespace

void open_list_window(int count, int top_row, int left_column, int item_width, int row_letters,
                      std::string_view exit_keys, int info_row, int maximum_rows) {
  if (windows.level >= list_window_levels) {
    if (windows.refused < INT_MAX) ++windows.refused;
    return;
  }
  ++windows.level;
  ListWindow& w = windows.records[static_cast<std::size_t>(windows.level)];
  w = ListWindow{};
  w.count = std::clamp(count, 0, field_max);
  w.visible = std::min(w.count, std::clamp(maximum_rows, 0, field_max));
  w.row_letters = row_letters != 0 ? 1 : 0;
  w.inner_width = std::clamp(item_width, 0, field_max) + (w.row_letters ? 2 : 0);
  w.exit_keys = std::string(exit_keys.substr(0, exit_key_bytes));
  w.exit_keys.resize(exit_key_bytes, ' ');
  top_row = std::clamp(top_row, -field_max, field_max);
  left_column = std::clamp(left_column, -field_max, field_max);
  w.top_row = top_row == 0 ? default_top_row : top_row;
  // Centred: floor division, so a window wider than the screen still starts left of column 1.
  w.left_column = left_column == 0 ? static_cast<int>(std::floor((80 - w.inner_width) / 2.0)) + 1 : left_column;
  w.bottom_row = w.top_row + w.visible + 1;
  w.right_column = w.left_column + w.inner_width + 1;
  w.info_row = std::clamp(info_row, -field_max, field_max);
  w.first_shown = 1;
  w.cursor_row = 1;
  w.end_letter = static_cast<char>(65 + std::min(w.visible, 62));
  w.scale = w.visible > 0 ? static_cast<double>(static_cast<float>(w.count) / static_cast<float>(w.visible)) : 0.0;
  windows.saved[static_cast<std::size_t>(windows.level)] =
      save_screen_rect(w.top_row, w.left_column, w.bottom_row, w.right_column);
}

int run_list_selector(const std::vector<std::string>& items, const std::vector<std::string>& info_texts,
                      std::string& exit_key, std::string_view top_text, std::string_view bottom_text) {
  if (window_refused()) {
    exit_key = "e";
    return 1;
  }
  ListWindow& w = current_list_window();
  const ListRun run{w, items, info_texts};
  normalise_position(w);

  fill_graphics_rect(8 * (w.left_column - 1), 16 * (w.top_row - 1), 8 * w.right_column - 1, 16 * w.bottom_row - 1,
                     0);
  draw_frame(w.top_row, w.left_column, w.bottom_row, w.right_column, top_text, bottom_text);
  redraw(run);

  std::string key_out;
  for (;;) {
    flush_keyboard();
    const std::string key = wait_key();
    const bool shift = modifier_held(Modifier::shift);
    if (handle_key(run, key, shift, key_out)) break;
  }
  redraw(run);
  exit_key = key_out;
  return current_item(w);
}

void close_list_window() {
  if (windows.refused > 0) {
    --windows.refused;
    return;
  }
  if (windows.level == 0) return;
  const auto level = static_cast<std::size_t>(windows.level);
  restore_screen_rect(windows.saved[level]);
  windows.saved[level] = SavedRect{};
  --windows.level;
}

ListWindow& current_list_window() {
  if (window_refused()) {
    windows.records[0] = ListWindow{};
    return windows.records[0];
  }
  return windows.records[static_cast<std::size_t>(windows.level)];
}

int list_window_level() { return windows.level; }

void reset_list_windows() { windows = ListWindowStack{}; }

}  // namespace zumoka
