// The program state that every part of the cash book shares from start-up to shutdown: the
// open tables and their record buffers, the page position, the file names and the pickup
// filters. The current view with its totals and mark counts is ledger_view (core/ledger_view.h).
//
// Whoever changes one of these keeps the others that depend on it consistent. Tests start from
// reset_program_state().
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/data_model.h"
#include "core/ledger_view.h"
#include "core/record_store.h"

namespace zumoka {

inline constexpr int row_limit_default = 9999;

struct PickupFilters {
  std::string date_from;    // MMDD or "" (open)
  std::string date_to;      // MMDD or ""
  std::string side;         // "I", "O" or ""
  std::string account;      // substring of KAMOKU, or ""
  std::string description;  // substring of TEKIYOU, or ""
  int credit_mask = 0;      // 0, 64, 128 or 192
};

struct ProgramState {
  // The open tables; nullptr when closed.
  Table* ledger_table = nullptr;
  Table* account_table = nullptr;
  Table* description_table = nullptr;

  // Record buffers: the current ledger row (fetched by the display for the cursor line, or
  // about to be written by entry), and two buffers each for accounts and descriptions.
  LedgerRow current_row;
  AccountRecord account_buffer, account_buffer_2;
  DescriptionRecord description_buffer, description_buffer_2;

  int row_limit = row_limit_default;
  int record_count = 0;
  int page_top = 1;
  int cursor_row = 1;  // 1..17; 0 only on an empty view after last_page
  int new_rows_flag = 0;
  int changed_flag = 0;
  std::int32_t edit_number = 0;
  std::int32_t old_principal = 0, old_amount = 0;
  std::int32_t current_account_code = 0;

  // Pick lists (1-based).
  std::array<std::string, 100> account_lines{};
  std::array<std::int32_t, 100> account_codes{};
  int account_count = 0;
  std::array<std::string, 201> description_lines{};
  std::array<std::int32_t, 201> description_numbers{};
  int description_count = 0;

  std::string ledger_file, account_file, description_file;
  std::string ledger_year;  // four digits

  std::string last_key;     // the key the main loop is handling
  PickupFilters filters;
};

extern ProgramState state;
void reset_program_state();

}  // namespace zumoka
