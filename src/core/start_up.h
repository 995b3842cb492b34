// Start-up, recovery and shutdown: the run marker ZUMOKA.PWR, the backups in ZUMBAK/, creating
// and checking the three data files, opening them, and the exit dialog that ends the program.
#pragma once

#include <string_view>

namespace zumoka {

// Makes this run the only one on the book folder (the current directory) until the process
// ends: when another running program holds it, shows a message naming the folder and ends
// (FatalEnd, status 1) with nothing of the book touched. Where the folder cannot be locked at
// all the run goes on. Start-up calls it first; programs that only read the book do not.
void claim_book_folder();
// Runs once before the main loop. `command_line` names the ledger file when not blank.
// Ends the program by throwing FatalEnd after a refusal (status 1).
void start_up(std::string_view command_line);
// Asks how to end. Returns when the user does not end the program; otherwise saves, records
// the normal end and throws NormalEnd.
void exit_dialog();

}  // namespace zumoka
