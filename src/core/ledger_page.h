// The ledger page: the main screen with its status lines and the 17 data lines of the view,
// the text of one ledger row, the cursor highlight and every page movement.
//
// Screen lines: 1 menu bar, 2 column heading, 3-19 the page (page line k is screen line k + 2),
// 20 file names and counts, 21 totals, 22 filters, 25 title. The current view position is
// ledger_page.page_top + ledger_page.cursor_row - 1. Rows are fetched by NUMBER through the
// "Hyouji" index; a view entry whose row is missing is an index inconsistency and ends the
// program (report_search_failure, then FatalEnd).
#pragma once

#include <string>
#include <string_view>

#include "book/data_model.h"

namespace zumoka {

// Where the page stands in the view: view position page_top is on page line 1 and the cursor
// on page line cursor_row (1-17; 0 only on an empty view after last_page).
struct LedgerPage {
  int page_top = 1;
  int cursor_row = 1;
};
extern LedgerPage ledger_page;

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
// Whether drawing the page looks at the keyboard: for paging keys, or not at all.
enum class KeyPolling { paging_keys, none };

// Redraws the status lines and the page from page_top, after dropping type-ahead. Polling for
// paging keys, from page line 6 on it reads the keyboard without waiting (showing the screen
// once before the first poll, so that held paging keys move a visible page) and stops at once
// on ROLL UP or ROLL DOWN, returning that key; other keys read are dropped. Returns "" when the
// whole page was drawn.
std::string draw_page(KeyPolling polling = KeyPolling::paging_keys);
// Fetches the current row into data_files.current_row and prints it highlighted on its line.
// Nothing on an empty view.
void draw_cursor_row();

bool is_paging_key(std::string_view key);  // ROLL UP or ROLL DOWN

void cursor_up();
void cursor_down();
// One page on or back. At the end of the view it is the last or first page instead, drawn
// whole without polling. Returns the paging key that cut the drawing short, or "".
std::string next_page();
std::string previous_page();
// ROLL UP (`forward`) or ROLL DOWN from the page or from an open field: next_page or
// previous_page, and again at once for every paging key that cut the drawing short; a shifted
// one among them goes to the first or last page.
void roll_page(bool forward);
void first_page();
void last_page();
void next_month();
void previous_month();
// The page after the view was built: first page when KPAGE is "TOP", otherwise the last.
void initial_page();

}  // namespace zumoka
