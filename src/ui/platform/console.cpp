// The console's cell model: every screen operation of the program, done on 80x25 cells.
//
// What it keeps true: a row never holds half a double-byte character after an operation (the
// orphaned half of a character that is partly overwritten, cut or scrolled becomes a blank);
// every position and colour that comes in is brought into range, so no call can write outside
// the screen; the graphics plane changes only through fills and lines.
#include "ui/platform/console.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

#include "ui/platform/cp932.h"

namespace zumoka {

Screen screen;

namespace {

ConsoleBackend* backend = nullptr;
Cell scratch_cell;  // where writes outside the screen go

constexpr int graphics_width = 640;
constexpr int graphics_height = 400;

std::uint8_t colour_value(int colour) { return static_cast<std::uint8_t>(colour & 7); }

bool on_screen(int row, int column) {
  return row >= 1 && row <= screen_rows && column >= 1 && column <= screen_columns;
}

// How each cell of a row is read when the row is walked from column 1.
enum class ByteKind : std::uint8_t { single, lead, trail };

// Whether the cells at `column` (1-based) and the one after hold a double-byte character.
bool is_text_pair(const std::array<Cell, screen_columns>& cells, int column) { return cells_hold_pair(cells, column - 1); }

std::array<ByteKind, screen_columns + 2> row_kinds(int row) {
  std::array<ByteKind, screen_columns + 2> kinds{};
  kinds.fill(ByteKind::single);
  const auto& cells = screen.cells[row - 1];
  for (int c = 0; c < screen_columns; ++c) {
    if (cells_hold_pair(cells, c)) {
      kinds[c + 1] = ByteKind::lead;
      kinds[c + 2] = ByteKind::trail;
      ++c;
    }
  }
  return kinds;  // 1-based: kinds[column]
}

// How the cell at `column` (1-based) is read, found from the cells just before it rather than
// from column 1: every byte that can begin a double-byte character can also end one, so the
// walk from column 1 surely starts a character right after a cell that cannot begin one, and
// only the run of such cells before `column` is walked again.
ByteKind kind_at(const std::array<Cell, screen_columns>& cells, int column) {
  const int index = column - 1;
  int start = index;
  while (start > 0 && (cell_role(cells[start - 1]) & cell_can_lead) != 0) --start;
  while (start < index) start += cells_hold_pair(cells, start) ? 2 : 1;
  if (start > index) return ByteKind::trail;
  return cells_hold_pair(cells, index) ? ByteKind::lead : ByteKind::single;
}

void blank_text(Cell& cell) {
  cell.byte = ' ';
  cell.glyph = CellGlyph::text;
}

// Columns first..last of the row are about to be rewritten: a double-byte character that
// straddles either end loses its outer half too, so no half character is left behind.
void split_pairs_at(int row, int first, int last) {
  auto& cells = screen.cells[row - 1];
  const bool first_is_trail = first > 1 && kind_at(cells, first) == ByteKind::trail;
  const bool last_is_lead = last < screen_columns && kind_at(cells, last) == ByteKind::lead;
  if (first_is_trail) {
    blank_text(cells[first - 2]);
    blank_text(cells[first - 1]);
  }
  if (last_is_lead) {
    blank_text(cells[last - 1]);
    blank_text(cells[last]);
  }
}

// A lead byte left without its second byte (cut at an edge) becomes a blank.
void repair_row(int row) {
  auto& cells = screen.cells[row - 1];
  auto kinds = row_kinds(row);
  for (int c = 1; c <= screen_columns; ++c) {
    Cell& cell = cells[c - 1];
    if (kinds[c] == ByteKind::single && cell.glyph == CellGlyph::text && is_lead_byte_value(cell.byte)) {
      blank_text(cell);
    }
  }
}

struct Bounds {
  int top, left, bottom, right;
  bool empty() const { return top > bottom || left > right; }
};

Bounds clip_rect(int top, int left, int bottom, int right) {
  return {std::max(top, 1), std::max(left, 1), std::min(bottom, screen_rows), std::min(right, screen_columns)};
}

void put_text_cell(Cell& cell, unsigned char byte, CellGlyph glyph) {
  cell.byte = byte;
  cell.glyph = glyph;
  cell.fg = screen.fg;
  cell.bg = screen.bg;
  cell.reverse = screen.reverse;
}

// Moves the characters (not the attributes) of one row segment onto another.
void move_characters(int from_row, int to_row, int left, int right) {
  for (int c = left; c <= right; ++c) {
    const Cell& from = screen.cells[from_row - 1][c - 1];
    Cell& to = screen.cells[to_row - 1][c - 1];
    to.byte = from.byte;
    to.glyph = from.glyph;
  }
}

void scroll_rect(int top, int left, int bottom, int right, bool up) {
  Bounds b = clip_rect(top, left, bottom, right);
  if (b.empty()) return;
  for (int r = b.top; r <= b.bottom; ++r) split_pairs_at(r, b.left, b.right);
  if (up) {
    for (int r = b.top; r < b.bottom; ++r) move_characters(r + 1, r, b.left, b.right);
  } else {
    for (int r = b.bottom; r > b.top; --r) move_characters(r - 1, r, b.left, b.right);
  }
  const int freed = up ? b.bottom : b.top;
  for (int c = b.left; c <= b.right; ++c) blank_text(screen.cells[freed - 1][c - 1]);
}

// The bits of a cell's word that hold its text and colours, not the graphics plane under it.
std::uint64_t text_part_of_word() {
  std::uint8_t bytes[sizeof(Cell)] = {};
  for (std::size_t offset : {offsetof(Cell, byte), offsetof(Cell, glyph), offsetof(Cell, fg), offsetof(Cell, bg),
                             offsetof(Cell, reverse)})
    bytes[offset] = 0xFF;
  std::uint64_t mask;
  std::memcpy(&mask, bytes, sizeof mask);
  return mask;
}

// The whole screen moves up one row, text with its colours; the graphics plane stays. Each
// row is moved as words, the text bits of the row below over those of the row.
void scroll_screen_up() {
  static const std::uint64_t text_part = text_part_of_word();
  for (int r = 1; r < screen_rows; ++r) {
    for (int c = 0; c < screen_columns; ++c) {
      Cell& to = screen.cells[r - 1][c];
      const std::uint64_t word = (cell_word(to) & ~text_part) | (cell_word(screen.cells[r][c]) & text_part);
      std::memcpy(static_cast<void*>(&to), &word, sizeof word);
    }
  }
  for (Cell& cell : screen.cells[screen_rows - 1]) put_text_cell(cell, ' ', CellGlyph::text);
  if (screen.scrolls.size() < max_pending_scrolls) screen.scrolls.push_back({1, screen_rows, true});
}

// Dot ranges of a cell on the graphics plane.
int cell_x_first(int column) { return 8 * (column - 1); }
int cell_x_last(int column) { return 8 * column - 1; }
int cell_y_first(int row) { return 16 * (row - 1); }
int cell_y_last(int row) { return 16 * row - 1; }
int centre_x(int column) { return 8 * column - 4; }
int centre_y(int row) { return 16 * row - 8; }

struct DotRect {
  int x1, y1, x2, y2;
};

// Orders the corners and clips to the plane; false when nothing is left.
bool normalise(DotRect& rect) {
  if (rect.x1 > rect.x2) std::swap(rect.x1, rect.x2);
  if (rect.y1 > rect.y2) std::swap(rect.y1, rect.y2);
  if (rect.x2 < 0 || rect.y2 < 0 || rect.x1 >= graphics_width || rect.y1 >= graphics_height) return false;
  rect.x1 = std::max(rect.x1, 0);
  rect.y1 = std::max(rect.y1, 0);
  rect.x2 = std::min(rect.x2, graphics_width - 1);
  rect.y2 = std::min(rect.y2, graphics_height - 1);
  return true;
}

bool within(int value, int low, int high) { return value >= low && value <= high; }

void mark_edge(int row, int column, std::uint8_t edge, int colour) {
  Cell& cell = screen.cells[row - 1][column - 1];
  if (colour == black) {
    cell.edges = static_cast<std::uint8_t>(cell.edges & ~edge);  // a black line erases
  } else {
    cell.edges = static_cast<std::uint8_t>(cell.edges | edge);
    cell.edge_colour = static_cast<std::uint8_t>(colour);
  }
}

}  // namespace

void reset_console() { screen = Screen{}; }

Cell& cell_at(int row, int column) {
  if (!on_screen(row, column)) {
    scratch_cell = Cell{};
    return scratch_cell;
  }
  return screen.cells[row - 1][column - 1];
}

void place_cursor(int row, int column) {
  screen.cursor_row = std::clamp(row, 1, screen_rows);
  screen.cursor_column = std::clamp(column, 1, screen_columns);
}

void show_cursor(bool visible) { screen.cursor_visible = visible; }
void set_cursor_shape(CursorShape shape) { screen.cursor_shape = shape; }

void set_text_colour(int fg, int bg) {
  screen.fg = colour_value(fg);
  screen.bg = colour_value(bg);
}

void set_reverse(bool reverse) { screen.reverse = reverse; }

void print_text(std::string_view text) {
  const int row = screen.cursor_row;
  int column = screen.cursor_column;
  if (text.empty() || column > screen_columns) return;
  // The text covers at most the columns up to the cut at column 80.
  const int room = screen_columns - column + 1;
  const int last = column + static_cast<int>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(room))) - 1;
  split_pairs_at(row, column, last);
  auto& cells = screen.cells[row - 1];
  std::size_t i = 0;
  while (i < text.size() && column <= screen_columns) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (is_lead_byte_value(byte)) {
      const bool whole = i + 1 < text.size() && is_trail_byte_value(static_cast<unsigned char>(text[i + 1]));
      if (!whole || column == screen_columns) {
        // A character cut by the edge or missing its second byte shows as a blank.
        put_text_cell(cells[column - 1], ' ', CellGlyph::text);
        ++column;
        i += whole ? 2 : 1;
        if (whole) break;  // the cut at column 80
        continue;
      }
      // Everything left of `column` reads as whole characters, so a character of the old text
      // that begins at column + 1 (the cell at `column` not being its first half) would lose
      // its first half to this one: its second half goes too.
      if (column + 1 < screen_columns && !is_text_pair(cells, column) && is_text_pair(cells, column + 1))
        blank_text(cells[column + 1]);
      put_text_cell(cells[column - 1], byte, CellGlyph::text);
      put_text_cell(cells[column], static_cast<unsigned char>(text[i + 1]), CellGlyph::text);
      column += 2;
      i += 2;
    } else {
      put_text_cell(cells[column - 1], byte, CellGlyph::text);
      ++column;
      ++i;
    }
  }
  screen.cursor_column = column;  // 81 when the text reached the right edge
}

void print_line(std::string_view text) {
  print_text(text);
  screen.cursor_column = 1;
  if (screen.cursor_row == screen_rows) {
    scroll_screen_up();
  } else {
    ++screen.cursor_row;
  }
}

void print_graphic(int code) {
  const int row = screen.cursor_row;
  const int column = screen.cursor_column;
  if (column > screen_columns) return;
  split_pairs_at(row, column, column);
  Cell& cell = screen.cells[row - 1][column - 1];
  if (code == 135) {
    put_text_cell(cell, 0x87, CellGlyph::block_135);
  } else if (code == 150) {
    put_text_cell(cell, 0x96, CellGlyph::bar_150);
  } else if (code >= 0x20 && code <= 0xFF && !is_lead_byte_value(static_cast<unsigned char>(code))) {
    put_text_cell(cell, static_cast<unsigned char>(code), CellGlyph::text);
  } else {
    put_text_cell(cell, ' ', CellGlyph::text);
  }
  screen.cursor_column = column + 1;
}

SavedRect save_screen_rect(int top, int left, int bottom, int right) {
  Bounds b = clip_rect(top, left, bottom, right);
  SavedRect saved;
  if (b.empty()) return saved;
  saved.top = b.top;
  saved.left = b.left;
  saved.bottom = b.bottom;
  saved.right = b.right;
  saved.cells.reserve(static_cast<std::size_t>((b.bottom - b.top + 1) * (b.right - b.left + 1)));
  saved.edges.reserve(static_cast<std::size_t>(b.bottom - b.top + 1));
  for (int r = b.top; r <= b.bottom; ++r) {
    const auto& cells = screen.cells[r - 1];
    for (int c = b.left; c <= b.right; ++c) saved.cells.push_back(cells[c - 1]);
    SavedRect::RowEdges edges;
    edges.left_cut = b.left > 1 && kind_at(cells, b.left) == ByteKind::trail;
    edges.right_cut = b.right < screen_columns && kind_at(cells, b.right) == ByteKind::lead;
    if (edges.left_cut) edges.before_left = cells[b.left - 2];
    if (edges.right_cut) edges.after_right = cells[b.right];
    saved.edges.push_back(edges);
  }
  return saved;
}

void restore_screen_rect(const SavedRect& saved) {
  Bounds b = clip_rect(saved.top, saved.left, saved.bottom, saved.right);
  if (b.empty() || b.top != saved.top || b.left != saved.left || b.bottom != saved.bottom || b.right != saved.right)
    return;  // not a rectangle this console saved
  const auto width = static_cast<std::size_t>(b.right - b.left + 1);
  const auto height = static_cast<std::size_t>(b.bottom - b.top + 1);
  if (saved.cells.size() != width * height || (!saved.edges.empty() && saved.edges.size() != height)) return;
  std::size_t i = 0;
  for (int r = b.top; r <= b.bottom; ++r) {
    const SavedRect::RowEdges edges =
        saved.edges.empty() ? SavedRect::RowEdges{} : saved.edges[static_cast<std::size_t>(r - b.top)];
    auto& cells = screen.cells[r - 1];
    split_pairs_at(r, b.left - (edges.left_cut ? 1 : 0), b.right + (edges.right_cut ? 1 : 0));
    for (int c = b.left; c <= b.right; ++c) cells[c - 1] = saved.cells[i++];
    if (edges.left_cut) cells[b.left - 2] = edges.before_left;
    if (edges.right_cut) cells[b.right] = edges.after_right;
    repair_row(r);
  }
}

void blank_rect(int top, int left, int bottom, int right) {
  Bounds b = clip_rect(top, left, bottom, right);
  if (b.empty()) return;
  for (int r = b.top; r <= b.bottom; ++r) {
    split_pairs_at(r, b.left, b.right);
    for (int c = b.left; c <= b.right; ++c) put_text_cell(screen.cells[r - 1][c - 1], ' ', CellGlyph::text);
  }
}

void set_rect_attribute(int top, int left, int bottom, int right, int fg, int bg, bool reverse) {
  Bounds b = clip_rect(top, left, bottom, right);
  if (b.empty()) return;
  for (int r = b.top; r <= b.bottom; ++r) {
    for (int c = b.left; c <= b.right; ++c) {
      Cell& cell = screen.cells[r - 1][c - 1];
      cell.fg = colour_value(fg);
      cell.bg = colour_value(bg);
      cell.reverse = reverse;
    }
  }
}

namespace {

// A scroll over whole rows is noted for the renderer; a part of rows only the cells can show.
void note_scroll(int top, int left, int bottom, int right, bool up) {
  const Bounds b = clip_rect(top, left, bottom, right);
  if (b.empty() || b.left != 1 || b.right != screen_columns || b.top == b.bottom) return;
  if (screen.scrolls.size() < max_pending_scrolls) screen.scrolls.push_back({b.top, b.bottom, up});
}

}  // namespace

void scroll_rect_up(int top, int left, int bottom, int right) {
  scroll_rect(top, left, bottom, right, true);
  note_scroll(top, left, bottom, right, true);
}
void scroll_rect_down(int top, int left, int bottom, int right) {
  scroll_rect(top, left, bottom, right, false);
  note_scroll(top, left, bottom, right, false);
}

void fill_graphics_rect(int x1, int y1, int x2, int y2, int colour) {
  DotRect rect{x1, y1, x2, y2};
  if (!normalise(rect)) return;
  const std::uint8_t value = colour_value(colour);
  const int top = rect.y1 / 16 + 1, bottom = rect.y2 / 16 + 1;
  const int left = rect.x1 / 8 + 1, right = rect.x2 / 8 + 1;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      Cell& cell = screen.cells[r - 1][c - 1];
      const bool centre_in_x = within(centre_x(c), rect.x1, rect.x2);
      const bool centre_in_y = within(centre_y(r), rect.y1, rect.y2);
      if (centre_in_x && centre_in_y) cell.graphics = value;
      // Lines the fill paints over are gone; an edge is taken to lie on the cell's border.
      std::uint8_t erased = 0;
      if (centre_in_x && within(cell_y_first(r), rect.y1, rect.y2)) erased |= edge_top;
      if (centre_in_x && within(cell_y_last(r), rect.y1, rect.y2)) erased |= edge_bottom;
      if (centre_in_y && within(cell_x_first(c), rect.x1, rect.x2)) erased |= edge_left;
      if (centre_in_y && within(cell_x_last(c), rect.x1, rect.x2)) erased |= edge_right;
      cell.edges = static_cast<std::uint8_t>(cell.edges & ~erased);
    }
  }
}

void draw_graphics_line(int x1, int y1, int x2, int y2, int colour, int line_style) {
  DotRect rect{x1, y1, x2, y2};
  if (!normalise(rect)) return;
  const int value = colour_value(colour);
  const auto pattern = static_cast<std::uint16_t>(line_style);
  // Whether the pattern draws a dot among dots first..last of a line that starts at dot start.
  auto drawn = [pattern](int start, int first, int last) {
    for (int dot = first; dot <= last && dot - first < 16; ++dot)
      if (pattern & (0x8000u >> ((dot - start) % 16))) return true;
    return false;
  };
  if (rect.y1 == rect.y2) {
    const int row = rect.y1 / 16 + 1;
    const std::uint8_t edge = rect.y1 % 16 < 8 ? edge_top : edge_bottom;
    for (int c = rect.x1 / 8 + 1; c <= rect.x2 / 8 + 1; ++c)
      if (drawn(rect.x1, std::max(8 * (c - 1), rect.x1), std::min(8 * c - 1, rect.x2))) mark_edge(row, c, edge, value);
  } else if (rect.x1 == rect.x2) {
    const int column = rect.x1 / 8 + 1;
    const std::uint8_t edge = rect.x1 % 8 < 4 ? edge_left : edge_right;
    for (int r = rect.y1 / 16 + 1; r <= rect.y2 / 16 + 1; ++r)
      if (drawn(rect.y1, std::max(16 * (r - 1), rect.y1), std::min(16 * r - 1, rect.y2)))
        mark_edge(r, column, edge, value);
  }
}

void outline_graphics_rect(int x1, int y1, int x2, int y2, int colour) {
  draw_graphics_line(x1, y1, x2, y1, colour);
  draw_graphics_line(x1, y2, x2, y2, colour);
  draw_graphics_line(x1, y1, x1, y2, colour);
  draw_graphics_line(x2, y1, x2, y2, colour);
}

void beep() {
  if (screen.beeps < INT_MAX) ++screen.beeps;
  if (backend) backend->bell();
}

std::string screen_row_text(int row) {
  if (row < 1 || row > screen_rows) return {};
  std::string text;
  text.reserve(screen_columns);
  for (const Cell& cell : screen.cells[row - 1]) {
    switch (cell.glyph) {
      case CellGlyph::block_135: text += '#'; break;
      case CellGlyph::bar_150: text += '|'; break;
      case CellGlyph::text: text += static_cast<char>(cell.byte); break;
    }
  }
  return text;
}

std::string screen_row_utf8(int row) { return cp932_to_utf8(screen_row_text(row)); }

void refresh_screen() {
  if (backend) backend->present(screen);
  screen.scrolls.clear();
}

void set_console_backend(ConsoleBackend* new_backend) { backend = new_backend; }
bool console_usable() { return backend ? backend->usable() : true; }
void console_resized() {
  if (backend) backend->resized();
}

}  // namespace zumoka
