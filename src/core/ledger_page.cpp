// The ledger page: status lines, the page of 17 rows, the cursor highlight and the movements.
//
// Keeps true: the page always shows view positions page_top .. page_top + 16 on lines 3-19,
// the cursor line (cursor_row + 2) is the only highlighted data line, and the current row buffer
// holds the row last fetched for the cursor. A plain cursor move changes the attributes of two
// lines only; a move past the page edge scrolls the text of lines 3-19 and prints one row.
#include "core/ledger_page.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "build_info.h"
#include "core/menu_file.h"
#include "core/program_state.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/field_editor.h"
#include "ui/file_helpers.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/screen_rows.h"

namespace zumoka {

LedgerPage ledger_page;

namespace {

constexpr int page_lines = screen_row::last_page_line - screen_row::first_page_line + 1;
constexpr int first_polled_line = 6;       // lines 1-5 are always drawn before looking at keys
constexpr int menu_bar_last_column = 65;   // "[HELP:ﾍﾙﾌﾟ表示]" starts at 66

int current_position() { return ledger_page.page_top + ledger_page.cursor_row - 1; }

bool view_is_empty() { return ledger_view.empty(); }

// The highlight of the cursor line: IRO_SELECT on a colour display, otherwise palette[6]
// (yellow on a monochrome display), always in reverse video.
int highlight_colour() { return settings.display.value() == DisplayMode::colour ? settings.iro_select : palette[6]; }

void print_page_line(int page_line, const std::string& text, bool highlighted) {
  place_cursor(page_line + screen_row::first_page_line - 1, 1);
  set_text_colour(highlighted ? highlight_colour() : white, black);
  set_reverse(highlighted);
  print_text(text);
  set_reverse(false);
}

void set_line_attribute(int page_line, bool highlighted) {
  const int line = page_line + screen_row::first_page_line - 1;
  if (highlighted)
    set_rect_attribute(line, 1, line, screen_columns, highlight_colour(), black, true);
  else
    set_rect_attribute(line, 1, line, screen_columns, white, black, false);
}

// An amount in `width` columns plus the sign column; a value too wide shows as '#' marks.
std::string amount_column(std::int64_t value, int width) { return fit_amount(value, width, 1); }

// " " + principal(9) + rate digit + two blanks, or 14 blanks for a full rate.
std::string principal_group(const LedgerRow& row) {
  if (row.wariai >= 10) return std::string(14, ' ');
  const std::string rate = std::to_string(row.wariai);  // 0-9; a damaged negative rate shows "-"
  return " " + amount_column(row.motokin, 9) + rate.substr(0, 1) + "  ";
}

std::string money_columns(const LedgerRow& row) {
  const bool income = row.io == "I";
  if (balance_layout()) {
    if (income) return "[" + amount_column(row.kingaku, 9) + "] " + amount_column(row.zankin, 10) + " ";
    return " " + amount_column(row.kingaku, 9) + "  " + amount_column(row.zankin, 10) + " ";
  }
  if (!income) return principal_group(row) + amount_column(row.kingaku, 9) + " ";
  if (income_rows_take_principal()) {
    std::string group = principal_group(row);
    group.back() = '[';
    return group + amount_column(row.kingaku, 9) + "]";
  }
  return std::string(13, ' ') + "[" + amount_column(row.kingaku, 9) + "]";
}

// First letter: the strongest of D, M, N. Last letter: U before K.
struct MarkLetter {
  std::int32_t bit;
  char letter;
};
constexpr MarkLetter leading_marks[] = {{mark_delete, 'D'}, {mark_changed, 'M'}, {mark_new, 'N'}};
constexpr MarkLetter trailing_marks[] = {{mark_credit_sale, 'U'}, {mark_credit_purchase, 'K'}};

template <std::size_t N>
char mark_letter(std::int32_t mark, const MarkLetter (&table)[N]) {
  for (const MarkLetter& entry : table)
    if (mark & entry.bit) return entry.letter;
  return ' ';
}

// Bytes of the first `count` characters of a CP932 text.
std::size_t leading_characters(const std::string& text, int count) {
  std::size_t at = 0;
  for (int n = 0; n < count && at < text.size(); ++n)
    at += (is_lead_byte_value(static_cast<unsigned char>(text[at])) && at + 1 < text.size()) ? 2 : 1;
  return at;
}

// Prints `text` at (row, column) in the colours, never past `last_column`; returns the column
// after it.
int print_within(int row, int column, const std::string& text, int fg, int bg, int last_column) {
  const int room = last_column - column + 1;
  if (room <= 0 || text.empty()) return column + static_cast<int>(text.size());
  place_cursor(row, column);
  set_text_colour(fg, bg);
  print_text(static_cast<int>(text.size()) > room ? fit_to_width(text, room) : text);
  return column + static_cast<int>(text.size());
}

// Bands on the graphics plane under a text line: a filled box in IRO_TITLE on a colour
// display, otherwise a yellow line at the top and bottom dot rows around a blue box.
void draw_band(int line) {
  const int top = 16 * (line - 1);
  const int bottom = top + 15;
  if (settings.display.value() == DisplayMode::colour) {
    fill_graphics_rect(0, top, 639, bottom, settings.iro_title);
  } else {
    outline_graphics_rect(0, top, 639, bottom, yellow);
    fill_graphics_rect(0, top + 1, 639, bottom - 1, blue);
  }
}

std::string side_filter_text() {
  if (state.filters.side.empty()) return "    ";
  return state.filters.side == "I" ? "収入"_sj : "支出"_sj;
}

std::string credit_filter_text() {
  switch (state.filters.credit_mask) {
    case mark_credit_purchase: return "買掛"_sj;
    case mark_credit_sale: return "売掛"_sj;
    case mark_credit_purchase | mark_credit_sale: return "両方"_sj;
    default: return "    ";
  }
}

std::string file_column(const std::string& path) { return fit_to_width(file_name_part(path), 12); }

std::string information_line() {
  const int shown = ledger_view.selection_count() != 0 ? ledger_view.selection_count() : ledger_view.count();
  return "   " + "出納>"_sj + file_column(data_files.ledger_file) + " " + "科目>"_sj +
         file_column(data_files.account_file) + " " + "摘要>"_sj + file_column(data_files.description_file) + "    " +
         " [" + fit_number(shown, 5) + "/" + fit_number(ledger_record_count(), 5) + "] ";
}

std::string filter_line() {
  const PickupFilters& f = state.filters;
  return " H[" + fit_to_width(f.date_from, 4) + "]>[" + fit_to_width(f.date_to, 4) + "] S[" +
         side_filter_text() + "] K[" + fit_to_width(f.account, 10) + "] T[" +
         fit_to_width(f.description, 30) + "] U[" + credit_filter_text() + "]";
}

std::string totals_line() {
  if (settings.io_hide.on())
    return "合計 収元[***********] "_sj + "収金[***********] "_sj + "支元[***********] "_sj +
           "支金[***********]"_sj;
  // A sum too wide for its ten columns is marked like a row's amount, never shown cut.
  const Totals& t = ledger_view.totals();
  return "合計 収元["_sj + amount_column(t.income_principal, 10) + "] " + "収金["_sj +
         amount_column(t.income_amount, 10) + "] " + "支元["_sj + amount_column(t.expense_principal, 10) +
         "] " + "支金["_sj + amount_column(t.expense_amount, 10) + "]";
}

std::string title_line() {
  const bool changed = state.new_rows_flag != 0 || state.changed_flag != 0 || ledger_view.delete_mark_count() != 0;
  return title_text() + (changed ? "《変》"_sj : std::string(6, ' '));
}

std::string month_of(const LedgerRow& row) { return row.hizuke.substr(0, 2); }

}  // namespace

std::string title_text() {
  return "ズモカナ Ver "_sj + ZUMOKA_VERSION + " - 個人事業者のための出納帳"_sj;
}

bool balance_layout() { return settings.zankin.on(); }

std::string column_heading(bool balance) {
  std::string heading =
      balance ? " 番号  日付    科目              摘要:備考                金額        残高      "_sj
              : " 番号  日付    科目              摘要:備考               元金   割     金額     "_sj;
  std::string year = data_files.ledger_year.size() >= 2 ? data_files.ledger_year.substr(data_files.ledger_year.size() - 2)
                                                   : std::string(2, ' ');
  if (is_lead_byte_value(static_cast<unsigned char>(year[0])) || is_lead_byte_value(static_cast<unsigned char>(year[1])))
    year = "  ";  // a damaged year never splits the heading's characters
  heading.replace(7, 4, year + "年"_sj);
  return heading;
}

std::string format_row(const LedgerRow& row) {
  std::string text;
  text.reserve(screen_columns);
  text += mark_letter(row.mark, leading_marks);
  text += fit_number(row.number, 4) + ".";
  text += (row.mark & mark_selected) ? '*' : ' ';
  text += fit_to_width(row.hizuke, 4) + " " + fit_to_width(row.kamoku, 10) + " ";
  text += fit_to_width(join_description_and_remark(row.tekiyou, row.bikou, settings.bikou), 30);
  text += " " + money_columns(row);
  text += mark_letter(row.mark, trailing_marks);
  return text;
}

int draw_menu_bar(int open_menu) {
  constexpr int row = screen_row::menu_bar;
  place_cursor(row, 1);
  set_text_colour(white, black);
  set_reverse(false);
  print_text(std::string(menu_bar_last_column, ' '));
  int column = print_within(row, 2, "[menu]", black, white, menu_bar_last_column) + 1;
  int open_column = 0;
  for (int m = 1; m <= menu_count; ++m) {
    const std::string& title = menu_tables.menus[m].title;
    ++column;  // the blank before each title
    if (m == open_menu) {
      open_column = column;
      column = print_within(row, column, title, black, palette[2], menu_bar_last_column);
    } else {
      const std::size_t head = leading_characters(title, 3);
      column = print_within(row, column, title.substr(0, head), palette[6], black, menu_bar_last_column);
      column = print_within(row, column, title.substr(head), white, black, menu_bar_last_column);
    }
    ++column;  // the blank after it
  }
  set_text_colour(white, black);
  return open_column;
}

void draw_status() {
  show_cursor(false);
  set_reverse(false);
  draw_menu_bar();
  draw_band(screen_row::column_heading);
  draw_band(screen_row::status);
  place_cursor(screen_row::column_heading, 1);
  set_text_colour(white, black);
  print_text(column_heading(balance_layout()));
  place_cursor(screen_row::menu_bar, 66);
  set_text_colour(black, palette[2]);
  print_text("[HELP:ﾍﾙﾌﾟ表示]"_sj);
  show_message_line("01" + information_line(), screen_row::status, white, black);
  show_message_line("11" + title_line(), screen_row::title, black, palette[6]);
  show_message_line("10" + filter_line(), screen_row::filter, magenta, settings.iro_jyouken);
  show_message_line("11" + totals_line(), screen_row::totals, white, black);
}

void draw_cursor_row() {
  if (view_is_empty() || ledger_page.cursor_row < 1 || ledger_page.cursor_row > page_lines) return;
  const int position = current_position();
  if (position < 1 || position > ledger_view.count()) return;
  fetch_view_row(position, data_files.current_row);
  print_page_line(ledger_page.cursor_row, format_row(data_files.current_row), true);
}

bool is_paging_key(std::string_view key) { return key == key_roll_up || key == key_roll_down; }

std::string draw_page(KeyPolling polling) {
  draw_status();
  select_ledger_index("Hyouji");
  flush_keyboard();
  int drawn = 0;
  std::string cut_by;
  LedgerRow row;
  for (int line = 1; line <= page_lines; ++line) {
    if (polling == KeyPolling::paging_keys && line >= first_polled_line) {
      // Show what is drawn so far once, so that a held paging key moves a visible page.
      if (line == first_polled_line) refresh_screen();
      std::string key = read_key();
      if (is_paging_key(key)) {
        cut_by = std::move(key);
        break;
      }
    }
    const int position = ledger_page.page_top + line - 1;
    if (position > ledger_view.count() || position < 1) {
      print_page_line(line, std::string(screen_columns, ' '), false);
    } else {
      fetch_view_row(position, row);
      print_page_line(line, format_row(row), false);
    }
    drawn = line;
  }
  if (cut_by.empty() || drawn >= ledger_page.cursor_row) draw_cursor_row();
  return cut_by;
}

void cursor_down() {
  if (view_is_empty() || current_position() >= ledger_view.count()) return;
  if (ledger_page.cursor_row >= page_lines) {
    ++ledger_page.page_top;
    scroll_rect_up(screen_row::first_page_line, 1, screen_row::last_page_line, screen_columns);
    draw_cursor_row();
    return;
  }
  set_line_attribute(ledger_page.cursor_row, false);
  ++ledger_page.cursor_row;
  set_line_attribute(ledger_page.cursor_row, true);
}

void cursor_up() {
  if (view_is_empty() || current_position() <= 1) return;
  if (ledger_page.cursor_row <= 1) {
    --ledger_page.page_top;
    scroll_rect_down(screen_row::first_page_line, 1, screen_row::last_page_line, screen_columns);
    draw_cursor_row();
    return;
  }
  set_line_attribute(ledger_page.cursor_row, false);
  --ledger_page.cursor_row;
  set_line_attribute(ledger_page.cursor_row, true);
}

namespace {

void place_first_page() {
  ledger_page.page_top = 1;
  ledger_page.cursor_row = 1;
}

void place_last_page() {
  if (ledger_view.count() < page_lines) {
    ledger_page.page_top = 1;
    ledger_page.cursor_row = std::max(ledger_view.count(), 0);
  } else {
    ledger_page.page_top = ledger_view.count() - (page_lines - 1);
    ledger_page.cursor_row = page_lines;
  }
}

}  // namespace

std::string next_page() {
  if (view_is_empty()) return "";
  if (ledger_page.page_top + page_lines - 1 < ledger_view.count()) {
    ledger_page.page_top = std::min(ledger_page.page_top + page_lines, ledger_view.count() - (page_lines - 1));
    return draw_page();
  }
  place_last_page();
  return draw_page(KeyPolling::none);
}

std::string previous_page() {
  if (view_is_empty()) return "";
  if (ledger_page.page_top <= 1) {
    place_first_page();
    return draw_page(KeyPolling::none);
  }
  ledger_page.page_top = std::max(ledger_page.page_top - page_lines, 1);
  return draw_page();
}

void roll_page(bool forward) {
  for (;;) {
    const std::string cut_by = forward ? next_page() : previous_page();
    if (!is_paging_key(cut_by)) return;
    forward = cut_by == key_roll_up;
    if (modifier_held(Modifier::shift)) {
      forward ? first_page() : last_page();
      return;
    }
  }
}

void first_page() {
  place_first_page();
  draw_page();
}

void last_page() {
  place_last_page();
  draw_page();
}

void next_month() {
  if (view_is_empty() || current_position() >= ledger_view.count()) return;
  draw_cursor_row();
  const std::string month = month_of(data_files.current_row);
  if (month == "12") return;
  LedgerRow row;
  for (int position = current_position() + 1; position <= ledger_view.count(); ++position) {
    fetch_view_row(position, row);
    if (month_of(row) != month) {
      ledger_page.page_top = position;
      ledger_page.cursor_row = 1;
      draw_page();
      return;
    }
  }
}

void previous_month() {
  if (view_is_empty() || current_position() <= 1) return;
  draw_cursor_row();
  std::string month = month_of(data_files.current_row);
  if (month == "01") return;
  LedgerRow row;
  bool in_previous_month = false;
  for (int position = current_position() - 1; position >= 1; --position) {
    fetch_view_row(position, row);
    if (month_of(row) == month) continue;
    if (in_previous_month) {
      ledger_page.page_top = position + 1;
      ledger_page.cursor_row = 1;
      draw_page();
      return;
    }
    month = month_of(row);  // the first row of another month: its month is the one to show
    in_previous_month = true;
  }
  first_page();
}

void initial_page() {
  if (settings.kpage.value() == PageStart::top)
    first_page();
  else
    last_page();
}

}  // namespace zumoka
