// The list window of the totals screens: one window of a list whose exit keys act through a
// table of key actions.
//
// run_totals_list_window opens the window over the screen's items, then draws the screen's
// heads and runs the selector until a key's action answers anything but Next::same_list; it
// closes the window and gives that answer. A key the table lacks keeps the same list. The two
// key-help rows (23 and 24) are cleared after every key, before its action runs.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/screen_rows.h"

namespace zumoka {

// Where the window stands and the keys that end a run of its selector.
struct TotalsListPlace {
  int top_row, left_column, maximum_rows;
  std::string_view exit_keys;
};

// One exit key's action on the screen's state and the item under the cursor.
template <typename Screen, typename Next>
struct TotalsListKey {
  std::string_view letter;
  Next (*run)(Screen& screen, int item);
};

// `heads` () draws the rows around the window; `title` () and `footer` () give the texts of the
// window's top and bottom frame lines, asked again on every run.
template <typename Screen, typename Next, typename Heads, typename Title, typename Footer>
Next run_totals_list_window(Screen& screen, const std::vector<std::string>& items, const TotalsListPlace& place,
                            std::span<const TotalsListKey<Screen, Next>> keys, Heads heads, Title title,
                            Footer footer) {
  open_list_window(static_cast<int>(items.size()) - 1, place.top_row, place.left_column,
                   static_cast<int>(items[1].size()), 1, place.exit_keys, 0, place.maximum_rows);
  for (;;) {
    heads();
    std::string exit_key;
    const int item = run_list_selector(items, {}, exit_key, title(), footer());
    clear_rows(screen_row::work, screen_row::message);
    Next next = Next::same_list;
    for (const TotalsListKey<Screen, Next>& key : keys)
      if (key.letter == exit_key) {
        next = key.run(screen, item);
        break;
      }
    if (next != Next::same_list) {
      close_list_window();
      return next;
    }
  }
}

}  // namespace zumoka
