// The four-column comparison of neighbouring accounts' monthly totals.
//
// Keeps true: the first account shown is 1 .. count - 3 (1 when four or fewer are listed), so
// the columns never scroll past the list's end; a column with no account is blank.
#include "totals/account_comparison.h"

#include <string>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "ui/date_number.h"
#include "ui/field_editor.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr int frame_colour = 6;
constexpr int dotted_line_style = 0xCCCC;
constexpr int columns = 4;
// Month m stands on row m + 6, so January is on row 7 and December on row 18. Row 19 stays free of
// text between the months and the total.
constexpr int name_row = 5, first_month_row = 7, total_row = 20;
constexpr int name_width = 10, figures_width = 17;

// Chooses which amounts of the account record are shown. The counts in brackets are the same for
// both.
enum class Figures { business, principal };

int month_colour(int m) { return m % 2 == 1 ? 7 : palette[3]; }

void print_at(int row, int column, int fg, const std::string& text) {
  set_text_colour(fg, 0);
  place_cursor(row, column);
  print_text(text);
}

// Drawn once per visit, because the key loop repaints only the columns. The vertical lines are 144
// pixels apart, which is 18 text columns of 8 pixels, so they must move together with the step of
// 18 in draw_columns.
void draw_frame_and_labels() {
  clear_rows(3, screen_row::message);
  outline_graphics_rect(8, 56, 632, 328, frame_colour);
  outline_graphics_rect(9, 57, 631, 327, frame_colour);
  draw_graphics_line(8, 88, 632, 88, frame_colour, dotted_line_style);
  draw_graphics_line(8, 296, 632, 296, frame_colour, dotted_line_style);
  for (const int x : {52, 196, 340, 484}) draw_graphics_line(x, 56, x, 328, frame_colour);
  for (int m = 1; m <= 12; ++m) print_at(m + 6, 3, month_colour(m), align_right(std::to_string(m), 2) + "月"_sj);
  print_at(total_row, 3, 7, "合計"_sj);
  show_message_line("11←→:移動 SPC:元金・事業合計切替 ESC:戻る"_sj, screen_row::message, 7, palette[1]);
}

// "  1,234,567 (  12)": the amount with its sign column and the count in four.
std::string figures_text(std::int64_t amount, std::int64_t count) {
  return fit_amount(amount, 10, 1) + "(" + align_right(std::to_string(count), 4) + ")";
}

// Reads the account record again at each repaint, using the start of the list line as its key. A
// null `line` means no account and must return before that lookup.
void draw_column(int x, std::string_view side, const std::string* line, Figures figures) {
  if (line == nullptr) {
    print_at(name_row, x, 7, std::string(name_width, ' '));
    for (int row = first_month_row; row <= total_row; ++row)
      if (row != total_row - 1) print_at(row, x - 3, 7, std::string(figures_width, ' '));
    return;
  }
  const std::string name = line->substr(0, name_width);
  const std::optional<AccountRecord> found = find_account(side, name);
  // The dereference below relies on this call not returning.
  if (!found) end_on_search_failure();
  const AccountRecord& account = *found;
  const bool business = figures == Figures::business;
  print_at(name_row, x, 7, align_centre(name, name_width));
  for (int m = 1; m <= 12; ++m) {
    const auto k = static_cast<std::size_t>(m - 1);
    print_at(m + 6, x - 3, month_colour(m),
             figures_text(business ? account.tjgoukei[k] : account.tmgoukei[k], account.tkensuu[k]));
  }
  print_at(total_row, x - 3, 7, figures_text(business ? account.jgoukei : account.mgoukei, account.kensuu));
}

void draw_columns(std::string_view side, const std::vector<std::string>& lines, int count, int first,
                  Figures figures) {
  print_at(3, 3, 7, figures == Figures::business ? "<事業合計>"_sj : "<元金合計>"_sj);
  for (int j = 1; j <= columns; ++j) {
    const int k = first + j - 1;
    // Testing `count` as well as the size matters for an empty side: the list then still holds a
    // notice line at index 1, and a count of 0 keeps it from being looked up as an account.
    const bool listed = k <= count && static_cast<std::size_t>(k) < lines.size();
    draw_column(18 * j - 7, side, listed ? &lines[static_cast<std::size_t>(k)] : nullptr, figures);
  }
}

}  // namespace

void show_account_comparison(std::string_view side, const std::vector<std::string>& lines, int count) {
  draw_frame_and_labels();
  Figures figures = Figures::business;
  int first = 1;
  for (;;) {
    draw_columns(side, lines, count, first, figures);
    // Drops keys that piled up during the repaint, so a held arrow does not scroll on after its
    // release.
    flush_keyboard();
    const std::string key = wait_key();
    if (key == key_right) {
      // With 6 accounts `first` stops at 3, since 3 + 3 is not below 6; with four or fewer it
      // never leaves 1.
      if (first + 3 < count) ++first;
    } else if (key == key_left) {
      if (first > 1) --first;
    } else if (key == " ") {
      // `first` is kept, so the same accounts stay in view.
      figures = figures == Figures::business ? Figures::principal : Figures::business;
    } else {
      break;
    }
  }
  clear_rows(3, screen_row::message);
}

}  // namespace zumoka
