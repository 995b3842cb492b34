// Running a macro file: the name prompt with its list of "*.MAC" files, loading, the run of the
// lines in order with the line number shown on row 20, the syntax-error box, and the clean-up
// that every way out takes (row 20's number gone, rows 23-25 cleared, the page drawn again).
#pragma once

#include <string>

namespace zumoka {

// Loads and runs one macro file; an empty name asks for one. On return the name holds the name
// last used (upper-cased, without blanks, or the name as typed when only that one exists), or,
// when the prompt was left with ESC, the text left in it.
void run_macro_file(std::string& file_name);
// Menu 5.4: the name asked for, then run.
void run_macro_file_dialog();

}  // namespace zumoka
