// The year-end statement as text: the fixed-width line of a statement line that the screen,
// the print and the worksheet share, the print's lines, and the report's LABEL,NAME,AMOUNT
// lines. Figures too wide for their column show as "#" marks, never cut.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "yearend/year_end_statement.h"

namespace zumoka {

// Width of a statement line: mark (3), a blank, name (28), amount with its sign column (15).
inline constexpr int statement_line_width = 47;

// "  1 売上(収入)金額 ...   1,234,567 " (CP932): the mark right-aligned, the name cut to its
// column, the amount right-aligned with the sign column ("*" when negative), blanks for none.
std::string statement_line_text(std::string_view mark, std::string_view name, std::optional<std::int64_t> amount);

// The name an estimate line is shown under: its own, and for a 申告納税額 below 0 "(還付)" after
// it, since that money comes back.
std::string shown_estimate_name(const EstimateLine& line, const YearEndStatement& statement);

// The title of the print's pages: the form. The page header beside it names the year.
std::string statement_print_title(const YearEndStatement& statement);
// The print's lines after the page header, without line ends (CP932): the form's lines, the
// second page's monthly table and the estimate, each block under a heading of its own.
std::vector<std::string> statement_print_lines(const YearEndStatement& statement, std::string_view law_title);

// The report: one LABEL,NAME,AMOUNT line per line of the form (its mark, its name, the figure as
// a plain integer, empty when it has none), the second page as MM月,売上(収入)金額,N and
// MM月,仕入金額,N lines, then the estimate with an empty label. CP932.
std::vector<std::string> statement_report_lines(const YearEndStatement& statement);

}  // namespace zumoka
