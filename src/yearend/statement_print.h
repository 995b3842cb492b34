// The year-end statement printed through the program's printing: the printing dialog, then the
// worksheet in the form's line order, the monthly table and the estimate, to the printer's
// spooler, to the print file 年末集計.ZUM (paper "FILE") or to 年末集計.pdf (PRINTER "PDF", on A4
// whatever the paper setting, for copying into the tax office's online form).
#pragma once

#include "yearend/year_end_statement.h"

namespace zumoka {

// The dialog, then the pages; rows 20-24 are cleared again afterwards. False when the user
// said no or a destination could not be opened.
bool print_year_end_statement(const YearEndStatement& statement);

}  // namespace zumoka
