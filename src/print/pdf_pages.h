// A report's pages as a PDF: the same lines and page breaks as the printed text, each character
// at its column (a double-byte character on two), in a Japanese font embedded in the file.
//
// Lines are collected first and laid out when the file is written, so that one type size fits
// the widest line and the longest page on every sheet: at least the paper's own page length
// and 80 columns. A last page without any text is not written. The drawing itself is done by
// the PDF drawing module (zumoka-pdf.so), loaded at the first PDF from beside the program
// (or from ../lib/zumoka/ beside it, as installed).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "print/paper.h"

namespace zumoka {

// The font family the pages are set in (from the Debian package fonts-ipafont-gothic), whose
// half-width characters are exactly half as wide as its full-width ones.
inline constexpr std::string_view pdf_font_family = "IPAGothic";

class PdfPages {
 public:
  PdfPages();
  void add_text(std::string_view cp932);  // appended to the current line
  void end_line();
  void new_page();
  // Writes the pages on sheets of `paper`; false when the file could not be written (also
  // when the drawing module cannot be loaded).
  bool write(std::string_view file_name, const PaperSize& paper) const;

 private:
  std::vector<std::vector<std::string>> pages_;
  std::string line_;
};

// Loads the drawing module if it is not loaded yet; false when it cannot be (missing, or a
// library it needs is not installed).
bool pdf_drawing_available();
// Looks for the drawing module in `folder` only, from the next PDF on; "" goes back to the
// program's own places.
void use_pdf_module_from(std::string folder);

}  // namespace zumoka
