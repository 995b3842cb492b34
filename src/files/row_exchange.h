// Exchanging ledger rows with other programs: import of a CSV or K3 file (menu 5.5), appended
// to the ledger and the view, and export of the rows in view as CSV, K3 or the lines of the
// ledger page (menu 5.6-5.8).
//
// An import stores every row of the file or none: the file is read and judged whole first, and
// its rows go into the ledger in one transaction; the view and the counts follow only once the
// store has committed them. Exports are CP932 with CR LF and replace the file in one step, so a
// failed export leaves the old file as it was. Neither ever writes over a file the book has open.
#pragma once

#include <string>
#include <string_view>

namespace zumoka {

enum class ExportKind { csv = 1, k3 = 2, shown = 3 };

void import_rows();
void export_rows(ExportKind kind);
void export_rows_csv();
void export_rows_k3();
void export_shown_form();

// The ledger file's name up to and including the first "." of its own name, then
// `extension`; the folder part stays as it is. "" when the file's name has no ".".
std::string exchange_default_name(std::string_view ledger_file, std::string_view extension);

// What an export of the view writes: its rows' lines in view order, each ending in CR LF.
std::string exported_text(ExportKind kind);

}  // namespace zumoka
