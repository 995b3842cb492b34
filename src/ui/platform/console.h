// The 80x25 text console with its graphics plane, as a cell model.
//
// Every screen operation of the program works on this model; a backend shows it. The terminal
// backend (terminal.h) writes only the cells that changed since the last frame; the headless
// backend shows nothing and lets tests read the screen back. Rows and columns are 1-based
// (row 1..25, column 1..80); texts are CP932 bytes, one byte per column.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ui/platform/cp932.h"

namespace zumoka {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;

// Colours 0-7: black, blue, red, magenta, green, cyan, yellow, white.
enum Colour : std::uint8_t { black = 0, blue, red, magenta, green, cyan, yellow, white };

// What a cell holds besides an ordinary text byte: the two single-byte graphic codes are not
// text (0x87 and 0x96 are CP932 lead bytes), so they have their own kind.
enum class CellGlyph : std::uint8_t { text, block_135, bar_150 };

// Lines of the graphics plane that pass through a cell (outlines of graphics rectangles).
enum CellEdge : std::uint8_t { edge_none = 0, edge_top = 1, edge_bottom = 2, edge_left = 4, edge_right = 8 };

struct Cell {
  unsigned char byte = ' ';          // one CP932 byte (lead and trail bytes in two cells)
  CellGlyph glyph = CellGlyph::text;
  std::uint8_t fg = white;
  std::uint8_t bg = black;           // 0 lets the graphics plane show through
  bool reverse = false;
  std::uint8_t graphics = black;     // colour of the graphics plane under the cell
  std::uint8_t edges = edge_none;    // CellEdge bits drawn by outlines
  std::uint8_t edge_colour = black;
  bool operator==(const Cell&) const = default;
};

// How a cell can be read in a walk over its row: `cell_can_lead` when it can be the first
// byte of a double-byte character, `cell_can_trail` when it can be the second; a graphic code
// is neither. Every walk over a row asks this of each cell, so both the byte and the glyph are
// looked up in tables made once, without a test per field.
inline constexpr std::uint8_t cell_can_lead = 1, cell_can_trail = 2;
inline const std::array<std::uint8_t, 256> cp932_byte_roles = [] {
  std::array<std::uint8_t, 256> roles{};
  for (int b = 0; b < 256; ++b)
    roles[b] = static_cast<std::uint8_t>((is_lead_byte_value(static_cast<unsigned char>(b)) ? cell_can_lead : 0) |
                                         (is_trail_byte_value(static_cast<unsigned char>(b)) ? cell_can_trail : 0));
  return roles;
}();
inline const std::array<std::uint8_t, 256> glyph_role_mask = [] {
  std::array<std::uint8_t, 256> masks{};
  masks[static_cast<std::uint8_t>(CellGlyph::text)] = cell_can_lead | cell_can_trail;
  return masks;
}();
inline std::uint8_t cell_role(const Cell& cell) {
  return cp932_byte_roles[cell.byte] & glyph_role_mask[static_cast<std::uint8_t>(cell.glyph)];
}

// Whether the cells at index and index + 1 (0-based) of a row hold a double-byte character: a
// lead byte and a trail byte, both text.
inline bool cells_hold_pair(const std::array<Cell, screen_columns>& row, int index) {
  if (index < 0 || index + 1 >= screen_columns) return false;
  return (cell_role(row[index]) & (cell_role(row[index + 1]) >> 1) & cell_can_lead) != 0;
}

// A cell as one 64-bit word: its eight one-byte fields, without padding, so that two cells
// are equal exactly when their words are, and rows compare and move a word a cell.
static_assert(sizeof(Cell) == sizeof(std::uint64_t));
inline std::uint64_t cell_word(const Cell& cell) {
  std::uint64_t word;
  std::memcpy(&word, &cell, sizeof word);
  return word;
}

// Cursor shape: a full block (insert mode) or a low bar (overwrite mode).
enum class CursorShape : std::uint8_t { block, low_bar };

// Whole rows top..bottom (1-based) moved by one row over the full width: up (the text moves
// towards the top) or down.
struct RowScroll {
  int top = 0, bottom = 0;
  bool up = true;
};

struct Screen {
  std::array<std::array<Cell, screen_columns>, screen_rows> cells{};
  int cursor_row = 1, cursor_column = 1;
  bool cursor_visible = false;
  CursorShape cursor_shape = CursorShape::block;
  std::uint8_t fg = white, bg = black;  // current text colour
  bool reverse = false;                 // current reverse flag for printed text
  int beeps = 0;                        // bells rung (read by tests)
  // Full-width row scrolls since the backend last showed the screen, in order (at most
  // max_pending_scrolls kept): the renderer may repeat them as terminal scrolls before it
  // writes the cells that differ, so that a scroll costs the new row, not the whole region.
  std::vector<RowScroll> scrolls;
};
inline constexpr std::size_t max_pending_scrolls = 32;

// The one screen of the program. Tests reset it with reset_console().
extern Screen screen;
void reset_console();

Cell& cell_at(int row, int column);

// --- cursor and colours ---
void place_cursor(int row, int column);
void show_cursor(bool visible);
void set_cursor_shape(CursorShape shape);
void set_text_colour(int fg, int bg);
void set_reverse(bool reverse);

// Print CP932 bytes at the cursor in the current colour. Text past column 80 is cut (no
// wrap); a double-byte character that would be split at column 80 becomes a blank.
// print_line also moves to column 1 of the next row; past row 25 the whole screen scrolls up.
void print_text(std::string_view text);
void print_line(std::string_view text);
// Print one graphic code (135 or 150) at the cursor in the current colour and advance.
void print_graphic(int code);

// --- rectangles of text cells (inclusive bounds) ---
// A saved rectangle keeps whole characters: where its left or right edge falls inside a
// double-byte character, the character's half outside the rectangle is kept with the row, so
// the restore gives the screen back as it was, though what covered the rectangle in between
// blanked that outer half.
struct SavedRect {
  int top = 0, left = 0, bottom = 0, right = 0;
  std::vector<Cell> cells;  // the rectangle, row by row
  struct RowEdges {
    bool left_cut = false, right_cut = false;  // the edge cuts a character
    Cell before_left{}, after_right{};         // its outer half, when it does
  };
  std::vector<RowEdges> edges;  // one a row, top first
};
SavedRect save_screen_rect(int top, int left, int bottom, int right);
void restore_screen_rect(const SavedRect& saved);
// Blanks text in the current colour; the graphics plane stays.
void blank_rect(int top, int left, int bottom, int right);
// Gives every cell of the rectangle the colour attribute without touching the text.
void set_rect_attribute(int top, int left, int bottom, int right, int fg, int bg, bool reverse);
// Scroll the characters of a rectangle by one row; attributes stay where they are. The row
// that comes free is blanked.
void scroll_rect_up(int top, int left, int bottom, int right);
void scroll_rect_down(int top, int left, int bottom, int right);

// --- graphics plane, 640x400 dots; text row r covers dot rows 16(r-1)..16r-1 ---
// A cell is covered when the rectangle covers its centre (8c-4, 16r-8).
void fill_graphics_rect(int x1, int y1, int x2, int y2, int colour);
// Lines along the rectangle's border: cells under them get edge marks in the colour.
void outline_graphics_rect(int x1, int y1, int x2, int y2, int colour);
// A horizontal (y1 == y2) or vertical (x1 == x2) line; other lines draw nothing. A line at dot
// row y lies in text row y/16+1, as its top edge when y%16 < 8, else as its bottom edge; a line
// at dot column x lies in column x/8+1, its left edge when x%8 < 4, else its right edge.
// Colour 0 erases the edge marks it passes over. `line_style` is the 16-dot pattern the line is
// drawn with, highest bit first from its start, repeated (0xFFFF solid, 0xCCCC dotted); a cell
// gets the mark when any of its dots along the line is drawn, so at cell size a pattern that
// leaves no cell without a dot looks solid.
void draw_graphics_line(int x1, int y1, int x2, int y2, int colour, int line_style = 0xFFFF);

// --- sound ---
void beep();  // the console bell

// --- reading back (tests, renderer) ---
// Row as CP932 bytes (graphic 135 read back as '#', 150 as '|').
std::string screen_row_text(int row);
std::string screen_row_utf8(int row);

// Make the backend show the model (a no-op headless); forgets the pending scrolls. Called
// before every wait for a key.
void refresh_screen();

// The backend that shows the model; the terminal renderer installs itself here.
struct ConsoleBackend {
  virtual ~ConsoleBackend() = default;
  virtual void present(const Screen& model) = 0;
  virtual void bell() = 0;
  // False while the terminal is too small for 80x25: the keyboard then holds keys back.
  virtual bool usable() { return true; }
  // The terminal was resized: the next present() redraws everything.
  virtual void resized() {}
};
void set_console_backend(ConsoleBackend* backend);  // nullptr = headless
bool console_usable();
void console_resized();

}  // namespace zumoka
