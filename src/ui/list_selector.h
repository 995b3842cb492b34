// The one list window of the system: a framed, scrolling pick list that floats over the
// screen, with optional row letters, a scroll mark, an info row and caller-given exit keys.
//
// Windows nest up to four deep; closing one puts back exactly what was under it. The window
// record keeps first-shown item and cursor row between runs on the same window. Opens and
// closes pair. An open beyond the fourth level is refused: it saves and draws nothing, a run on
// it returns item 1 with exit key "e" at once, and its close does nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/exit_keys.h"

namespace zumoka {

inline constexpr int list_window_levels = 4;

// Items and info texts are 1-based: items[1 .. count]; a missing entry shows as blanks. An item
// is shown cut or blank-padded to the item width.
// open_list_window: top row 0 means row 4, left column 0 centres the window; saves the
// rectangle it will cover and draws nothing.
// run_list_selector: draws the window with the coded frame lines, runs keys until an exit key
// of the set, and returns the current item number (1 for an empty list); the exit key comes
// back in `exit_key` ("z" RET or a row letter, "e" ESC, "u"/"o" arrows, "s" SPACE, "i" INS,
// "d" DEL, "h" HELP, "l"/"r" arrows, "t" TAB, "1".."0" f.1..f.10, or an upper-cased key found
// in the 40-byte blank-padded set, so an unclaimed SPACE comes back as " ").
// close_list_window: puts back what the current window covered and pops the level.
void open_list_window(int count, int top_row, int left_column, int item_width, int row_letters,
                      std::string_view exit_keys, int info_row, int maximum_rows);
int run_list_selector(const std::vector<std::string>& items, const std::vector<std::string>& info_texts,
                      std::string& exit_key, std::string_view top_text, std::string_view bottom_text);
void close_list_window();
// The current window's record, for callers that place the cursor before a run (a stand-in
// record when no window, or a refused one, is current).
struct ListWindow {
  int count = 0, visible = 0, inner_width = 0;
  std::string exit_keys;  // 40 bytes, blank-padded
  int top_row = 0, left_column = 0, bottom_row = 0, right_column = 0;
  int row_letters = 0, info_row = 0, first_shown = 1, cursor_row = 1;
  char end_letter = 'A';
  double scale = 1.0;
};
ListWindow& current_list_window();
// Open levels, 0..4 (refused opens are not counted).
int list_window_level();
// No window open: the start-up state.
void reset_list_windows();

}  // namespace zumoka
