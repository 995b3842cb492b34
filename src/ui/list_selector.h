// The one list window of the system: a framed, scrolling pick list that floats over the
// screen, with optional row letters, a scroll mark, an info row and caller-given exit keys.
//
// Windows nest up to four deep; closing one puts back exactly what was under it. The window
// record keeps first-shown item and cursor row between runs on the same window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

inline constexpr int list_window_levels = 4;

// Items and info texts are 1-based: items[1 .. count].
void open_list_window(int count, int top_row, int left_column, int item_width, int row_letters,
                      std::string_view exit_keys, int info_row, int maximum_rows);
int run_list_selector(const std::vector<std::string>& items, const std::vector<std::string>& info_texts,
                      std::string& exit_key, std::string_view top_text, std::string_view bottom_text);
void close_list_window();
// The current window's record, for callers that place the cursor before a run.
struct ListWindow {
  int count = 0, visible = 0, inner_width = 0;
  std::string exit_keys;  // 40 bytes, blank-padded
  int top_row = 0, left_column = 0, bottom_row = 0, right_column = 0;
  int row_letters = 0, info_row = 0, first_shown = 1, cursor_row = 1;
  char end_letter = 'A';
  double scale = 1.0;
};
ListWindow& current_list_window();
int list_window_level();
void reset_list_windows();

}  // namespace zumoka
