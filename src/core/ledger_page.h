// The ledger page: the main screen with its status lines and the 17 data lines of the view,
// the text of one ledger row, the cursor highlight and every page movement.
//
// Screen lines: 1 menu bar, 2 column heading, 3-19 the page (page line k is screen line k + 2),
// 20 file names and counts, 21 totals, 22 filters, 25 title. The current view position is
// state.page_top + state.cursor_row - 1. Rows are fetched by NUMBER through the "Hyouji" index;
// a view entry whose row is missing is an index inconsistency and ends the program
// (report_search_failure, then FatalEnd).
#pragma once

#include <string>
#include <string_view>

#include "core/data_model.h"

namespace zumoka {

// The program's title as shown on line 25 (and wherever else the program names itself).
std::string title_text();

// The column heading of line 2 with the ledger's year in bytes 8-11 ("95年"): the principal
// layout when `balance` is false, the balance layout otherwise. 80 bytes.
std::string column_heading(bool balance);
// True when rows show amount and balance (ZANKIN is not "OFF"); heading and rows agree on it.
bool balance_layout();

// The 80-byte text of a ledger row in the layout chosen by ZANKIN.
std::string format_row(const LedgerRow& row);

// Lines 1, 2, 20, 21, 22 and 25.
void draw_status();
// Line 1 up to column 65. With `open_menu` 1-6 that menu's title is shown in full in black on
// palette[2]; returns the column where that title starts (0 when no menu is open).
int draw_menu_bar(int open_menu = 0);
// Redraws the status lines and the page from page_top, after dropping type-ahead. From page
// line 6 on it polls the keyboard without waiting into state.last_key (showing the screen once
// before the first poll, so that held paging keys move a visible page) and stops at once on
// ROLL UP or ROLL DOWN, leaving that key there; a complete drawing leaves last_key empty (or
// key_polling_off when polling was off).
void draw_page();
// Fetches the current row into state.current_row and prints it highlighted on its line.
// Nothing on an empty view.
void draw_cursor_row();

// last_key holding this makes draw_page draw the whole page without polling; no key has this
// value (keys are at most two bytes).
inline const std::string key_polling_off = std::string("\xff\xff\xff", 3);
bool is_paging_key(std::string_view key);  // ROLL UP or ROLL DOWN

void cursor_up();
void cursor_down();
void next_page();
void previous_page();
void first_page();
void last_page();
void next_month();
void previous_month();
// The page after the view was built: first page when KPAGE is "TOP", otherwise the last.
void initial_page();

}  // namespace zumoka
