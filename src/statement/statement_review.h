// Menu 5.9: importing a bank's or card company's statement. Asks for the statement file and
// its rules file (HELP lists the *.CSV or *.RUL files of the book folder), reads the statement
// whole, and shows the review list before anything is stored: one line per statement row with
// its date, side, sum and the account and description the rules gave it (未設定 where none
// matched; 済 for a row the ledger took before, which is not stored again).
//
// In the list: RET sets the row's account and description with the entry pickers (a
// description may be typed where the account has none registered); SPACE marks the row D, to
// be left out, and takes the mark off again; f.2 on a row set by hand adds its choice as a new
// rule at the end of the rules file (the pattern, the row's text, may be shortened first; a row
// an earlier rule matches is told so instead), and the rows no rule matched that the new one
// does take it at once; f.1 stores the rows that
// have an account and a description, all in one transaction; ESC stores nothing.
#pragma once

namespace zumoka {

void import_statement();

}  // namespace zumoka
