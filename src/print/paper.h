// The paper codes of YOUSHI and the printer kinds of PRINTER: what a report is laid out for and
// where its bytes go.
//
// Rows per page L come from the page length: single sheets lose 11 + 5 lines, continuous paper
// 11 + 1; paper "FILE" takes FLINE minus 1. (A code outside the table, a hand-edited YOUSHI,
// is the paper A4T as the setting reads it, and a printer kind outside the table PC-PR.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace zumoka {

struct PaperSize {
  Paper paper;
  std::string_view name;  // shown in the printing dialog (CP932)
  int page_lines;         // 0 for "FILE"
  // The sheet a PDF page takes, in points (1/72 inch), portrait or landscape as the code says.
  double width_points, height_points;
};

const PaperSize& paper_size(Paper paper);
inline bool is_file_paper(Paper paper) { return paper == Paper::file; }  // the report goes to text files
// L of the paper: FILE's from the page length FLINE gives.
int rows_per_page(Paper paper, std::int64_t file_page_length);

enum class PrinterOutput { raw_job, pdf };

struct PrinterKind {
  std::string_view name;         // in the dialog's first line (CP932)
  std::string_view setup_bytes;  // sent once when printing starts
  PrinterOutput output;
};

const PrinterKind& printer_kind(PrinterLanguage language);

}  // namespace zumoka
