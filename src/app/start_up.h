// Start-up, recovery and shutdown: the run marker ZUMOKA.PWR, the backups in ZUMBAK/, creating
// and checking the three data files, opening them, and the exit dialog that ends the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/data_files.h"
#include "book/record_store.h"

namespace zumoka {

// Makes this run the only one on the book folder (the current directory) until the process
// ends: when another running program holds it, shows a message naming the folder and ends
// (FatalEnd, status 1) with nothing of the book touched. Where the folder cannot be locked at
// all the run goes on. Start-up calls it first; programs that only read the book do not.
void claim_book_folder();
// The state each data file was closed in at the last normal end (ZUMOKA.CHK), by name; empty
// unless the run marker says "OFF". Only reads: a report trusts what start-up would trust.
FilesLeftNormally files_left_at_normal_end();
// Records a normal end in the run marker ("OFF", with the state each data file was closed in:
// the three in use, and those of data_files.left_whole still in the state noted) once the
// tables are closed; says so when the marker cannot be written.
void record_normal_end();
// Runs once before the main loop. `command_line` names the ledger file when not blank;
// `first_message` (a coded text), when not empty, is shown on line 24 under the first page.
// Ends the program by throwing FatalEnd after a refusal (status 1).
void start_up(std::string_view command_line, std::string_view first_message = {});
// start_up's two steps, for a caller that times them apart: everything until the first page
// is drawn (the run marker "ON" written, not yet waited for on the disk), then the wait for
// the marker to be on the disk, which ends the program (FatalEnd) when it cannot be. No key
// may be read between them.
void start_up_to_first_page(std::string_view command_line, std::string_view first_message = {});
void make_run_marker_durable();
// Asks how to end. Returns when the user does not end the program; otherwise saves, records
// the normal end and throws NormalEnd.
void exit_dialog();

}  // namespace zumoka
