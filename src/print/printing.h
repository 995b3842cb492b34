// The two reports: the rows in view (表示データ印刷, menu 3.1) and every account in turn with its
// own rows (全科目順次印刷, menu 3.2), to the printer, to PDF pages, or with paper "FILE" to text
// files in the book folder ("表示DATA.ZUM" and one file per account).
//
// Each opens with the printing dialog and returns to the ledger page with the screen redrawn.
// ESC between two rows stops a report; the dialog is then asked again, and "YES" starts the
// report over from its beginning.
#pragma once

#include <string>
#include <string_view>

namespace zumoka {

// The dialog both reports open with: the printer, the paper and the column letters shown on
// rows 20-22 and the question on row 24. "z" to print, "e" not to. "YES" starts the printer's
// job (with the ESC/P setup bytes for PRINTER "ESCP").
std::string confirm_printing();

void print_view();
void print_all_accounts();
// One account's rows in NUMBER order over the whole ledger; true when the run must stop (ESC,
// or its print file could not be made).
bool print_account(std::string_view side, std::string_view name);

// The print file name of an account, without ".ZUM": its first 8 bytes, a double-byte character
// cut in half left out, trailing blanks dropped, and "/" and control bytes made "_", so that
// the name always stays a file in the book folder. "_" for a name with nothing left.
std::string account_file_base(std::string_view name);

}  // namespace zumoka
