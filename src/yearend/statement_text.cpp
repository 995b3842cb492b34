// The statement's lines as text. Keeps true: every line of the screen and the print is
// statement_line_width bytes wide with whole characters; the report holds every figure whole,
// as plain decimal digits.
#include "yearend/statement_text.h"

#include "ui/date_number.h"
#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

constexpr int mark_width = 3;
constexpr int name_width = 28;
constexpr int amount_digits = 14;  // with the sign column: 15

std::string field(std::string_view text) {
  // A name may hold a comma only if the user typed one into a line name of the table.
  if (text.find_first_of(",\"") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string report_line(std::string_view label, std::string_view name, std::optional<std::int64_t> amount) {
  return field(label) + "," + field(name) + "," + (amount ? std::to_string(*amount) : "");
}

}  // namespace

std::string statement_line_text(std::string_view mark, std::string_view name, std::optional<std::int64_t> amount) {
  return align_right(mark, mark_width) + " " + fit_to_width(name, name_width) +
         (amount ? fit_amount(*amount, amount_digits, 1) : std::string(amount_digits + 1, ' '));
}

std::string shown_estimate_name(const EstimateLine& line, const YearEndStatement& statement) {
  const bool refund = &line == &statement.estimate.back() && line.amount < 0;
  return refund ? line.name + "(還付)"_sj : line.name;
}

std::string statement_print_title(const YearEndStatement& statement) { return " "_sj + form_title(statement.form) + " "_sj; }

std::vector<std::string> statement_print_lines(const YearEndStatement& statement, std::string_view law_title) {
  std::vector<std::string> lines;
  for (const StatementLine& line : statement.lines)
    lines.push_back(statement_line_text(line.form_line->mark, line.name, line.amount));
  lines.emplace_back();
  lines.push_back("    [月別売上(収入)金額及び仕入金額]"_sj);
  lines.push_back("    月         売上(収入)金額        仕入金額"_sj);
  for (const MonthlySalesRow& row : statement.monthly) {
    lines.push_back("    " + fit_to_width(row.label, 10) + fit_amount(row.sales, 14, 1) +
                    (row.purchases ? fit_amount(*row.purchases, 14, 1) : std::string()));
  }
  lines.emplace_back();
  lines.push_back("    [所得税の見込み "_sj + std::string(law_title) + "]"_sj);
  for (const EstimateLine& line : statement.estimate)
    lines.push_back(statement_line_text("", shown_estimate_name(line, statement), line.amount));
  return lines;
}

std::vector<std::string> statement_report_lines(const YearEndStatement& statement) {
  std::vector<std::string> lines;
  for (const StatementLine& line : statement.lines) {
    if (line.form_line->mark.empty()) continue;  // the figures ① is made of are on the second page
    lines.push_back(report_line(line.form_line->mark, line.name, line.amount));
  }
  for (const MonthlySalesRow& row : statement.monthly) {
    lines.push_back(report_line(row.label, "売上(収入)金額"_sj, row.sales));
    if (row.purchases) lines.push_back(report_line(row.label, "仕入金額"_sj, row.purchases));
  }
  for (const EstimateLine& line : statement.estimate) lines.push_back(report_line("", line.name, line.amount));
  return lines;
}

}  // namespace zumoka
