// The book's data files: their names and open tables with the ledger's record buffer, making
// them, seeding the account table, choosing the ledger's index, telling whether a name is one
// of the files in use, the message of a failed write and the fatal screen of a failed search.
#pragma once

#include <string>
#include <string_view>

#include "core/data_model.h"
#include "core/record_store.h"

namespace zumoka {

inline constexpr int row_limit_default = 9999;

// The three data files of the book as this run uses them.
struct DataFiles {
  // The open tables; nullptr when closed.
  Table* ledger_table = nullptr;
  Table* account_table = nullptr;
  Table* description_table = nullptr;
  // The record buffer of the ledger: the row last fetched for the cursor line.
  LedgerRow current_row;
  // The file names as configured (DATAFILE, KAMOKUFILE, TEKIYOUFILE), and the ledger's year
  // (four digits) that its name gives.
  std::string ledger_file, account_file, description_file;
  std::string ledger_year;
  int row_limit = row_limit_default;   // the most rows the ledger may hold
};
extern DataFiles data_files;

// The rows the ledger table holds (record_count of the store); 0 when it is not open.
int ledger_record_count();

// Each creates its table with its indexes when no file of that name exists, showing the
// wait message on `message_row` meanwhile; an existing file is left untouched. False when the
// file could not be made.
bool create_ledger_file(std::string_view file_name, int message_row);
bool create_account_file(std::string_view file_name, int message_row);
bool create_description_file(std::string_view file_name, int message_row);
// With the account table open: the 24 default accounts in their order.
void seed_default_accounts();
// What registering an account came to: registered; the side already has the name; no code
// from 1 to 99 is free or the store refused the record.
enum class AccountRegistration { registered, name_taken, failed };
AccountRegistration register_account(std::string_view side, std::string_view name);
// Selects the ledger index only when it differs; rewind also moves to the first record.
void select_ledger_index(std::string_view index_name);
void rewind_ledger(std::string_view index_name);
// False when the name is empty or names a file in use (the ledger, account and description
// files, the deduction and withdrawal lists), as given or completed to a full path.
bool name_is_free(std::string_view name);
// The confirmation box on `row` for a change or commit the store could not write (a full
// disk): "ﾃﾞｰﾀﾌｧｲﾙ「NAME」への書き込みに失敗しました.", NAME the file that refused it as the
// book folder names it, its tail when the whole would not fit.
void report_data_file_write_failure(int row);
std::string data_file_write_failure_message();  // its text
// The fatal screen of a search that found nothing: always beeps, names the account and the
// description tables when they have no current record, and keeps the lines for main to print
// after the terminal is restored. The caller then ends the program (throw FatalEnd).
void report_search_failure();
// report_search_failure, then the end of the program (throws FatalEnd).
[[noreturn]] void end_on_search_failure();

}  // namespace zumoka
