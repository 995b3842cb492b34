// The paper codes of YOUSHI and the printer kinds of PRINTER: what a report is laid out for and
// where its bytes go.
//
// Rows per page L come from the page length: single sheets lose 11 + 5 lines, continuous paper
// 11 + 1; paper "FILE" takes FLINE minus 1. A code outside the table (a hand-edited YOUSHI) is
// laid out as "A4T", with that paper's name; a printer kind outside the table works as "PCPR".
#pragma once

#include <string>
#include <string_view>

namespace zumoka {

struct PaperSize {
  std::string_view code;  // "A4T" ...
  std::string_view name;  // shown in the printing dialog (CP932)
  int page_lines;         // 0 for "FILE"
  // The sheet a PDF page takes, in points (1/72 inch), portrait or landscape as the code says.
  double width_points, height_points;
};

// The table entry of a code; "A4T" for a code the table lacks.
const PaperSize& paper_size(std::string_view code);
bool is_file_paper(std::string_view code);  // "FILE": the report goes to text files
// L of the paper: FILE from FLINE (`fline` read as a number, rounded), never below 0.
int rows_per_page(std::string_view code, std::string_view fline);

enum class PrinterOutput { raw_job, pdf };

struct PrinterKind {
  std::string_view code;         // "PCPR", "ESCP", "PDF"
  std::string_view name;         // in the dialog's first line (CP932)
  std::string_view setup_bytes;  // sent once when printing starts
  PrinterOutput output;
};

const PrinterKind& printer_kind(std::string_view code);

}  // namespace zumoka
