// Start-up, recovery and shutdown: the run marker ZUMOKA.PWR, the backups in ZUMBAK/, creating
// and checking the three data files, opening them, and the exit dialog that ends the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data_files.h"
#include "core/record_store.h"

namespace zumoka {

// One of the book's three data files (ledger, accounts, descriptions), in the order start-up
// checks and opens them: where its name and its open table are kept, its layout, and the
// start of the message that refuses it ("出納ﾃﾞｰﾀﾌｧｲﾙ不正[" + name + "]").
struct BookDataFile {
  std::string DataFiles::*name;
  Table* DataFiles::*table;
  const TableLayout& (*table_layout)();
  const std::string& refusal;
};
const std::vector<BookDataFile>& book_data_files();

// The start-up backup of a data file: "ZUMBAK/" and its bare name as it stands.
std::string backup_name(const std::string& path);

// Whether the ledger file's bare name ends in "." and the two last digits of its year, with
// at least one byte before the dot; and the message that refuses a name that does not.
bool ledger_name_has_year_extension(const std::string& path);
const std::string& ledger_extension_refusal();

// Makes this run the only one on the book folder (the current directory) until the process
// ends: when another running program holds it, shows a message naming the folder and ends
// (FatalEnd, status 1) with nothing of the book touched. Where the folder cannot be locked at
// all the run goes on. Start-up calls it first; programs that only read the book do not.
void claim_book_folder();
// The state each data file was closed in at the last normal end (ZUMOKA.CHK), by name; empty
// unless the run marker says "OFF". Only reads: a report trusts what start-up would trust.
using FilesLeftNormally = std::vector<std::pair<std::string, TableFileState>>;
FilesLeftNormally files_left_at_normal_end();
// The state `name` was left in, among `files`; nullopt when it is not there.
std::optional<TableFileState> left_normally(const FilesLeftNormally& files, const std::string& name);
// Records a normal end in the run marker ("OFF", with the state each data file was closed in)
// once the tables are closed; says so when the marker cannot be written.
void record_normal_end();
// Runs once before the main loop. `command_line` names the ledger file when not blank;
// `first_message` (a coded text), when not empty, is shown on line 24 under the first page.
// Ends the program by throwing FatalEnd after a refusal (status 1).
void start_up(std::string_view command_line, std::string_view first_message = {});
// Asks how to end. Returns when the user does not end the program; otherwise saves, records
// the normal end and throws NormalEnd.
void exit_dialog();

}  // namespace zumoka
