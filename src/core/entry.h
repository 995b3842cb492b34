// Entering new rows and editing the row under the cursor on line 24 of the ledger page.
//
// A row is typed field by field in the columns of the page: date, account (picked), description
// (typed or picked) with its remark, then principal and rate (or the amount alone for income
// when MOTOIN is not "ON"). Every field can go back with ← at its start and moves the page with
// the cursor and paging keys while it stays open. A row is on disk before the page shows it.
#pragma once

#include <cstdint>
#include <string>

#include "ui/field_editor.h"

namespace zumoka {

enum class EntryMode { new_row, edit_row };

// The working texts of the row on the entry line, in their field widths.
struct EntryTexts {
  std::string date;         // 4, MMDD
  std::string side;         // "I" or "O"
  std::string account;      // 10
  std::string description;  // 30
  std::string principal;    // 8, right-aligned digits with an optional "-"
  std::string rate;         // 2
  std::string amount;       // 8
  std::string remark;       // 30
};

// The digit fields of the line whose value was offered rather than typed: the date carried
// from the row before, the rate 10, what a picked description fills in, the stored values of
// an edited row. The first digit typed into such a field replaces its value.
struct EntryOpenings {
  NumberFieldOpening date, principal, rate, amount;
};

// Entry's own part of the program state. last_entry_date carries the date from row to row for
// the whole run; the counter says how many rows were inserted since the tables were flushed.
struct EntryState {
  EntryMode mode = EntryMode::new_row;
  EntryTexts texts;
  EntryOpenings openings;
  std::string last_entry_date;  // "" until the first date is typed
  int new_rows_since_flush = 0;
  int insert_mode = 1;          // kept from field to field, as the editors hand it back
  std::int32_t current_account_code = 0;  // CD of the account picked for the row on the line
  std::int32_t edit_number = 0;           // NUMBER of the row being edited
};

extern EntryState entry_state;  // reset_program() gives its start

// INS / menu 1.1: new rows one after another until ESC.
void enter_new_rows();
// RET / menu 1.2: the row under the cursor, once; nothing on an empty view.
void edit_current_row();
// A movement key from an open field: moves the page and answers 1, else 0. "u" cursor_up,
// "o" cursor_down, "p" next_page, "n" previous_page; with SHIFT previous_month, next_month,
// first_page, last_page. A paging key that cuts the page drawing short is served at once.
// Type-ahead is dropped afterwards.
int navigate_from_field(const std::string& exit_key);

}  // namespace zumoka
