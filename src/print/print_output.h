// Where the lines of a report go, and the page layout they share: the print file of paper
// "FILE", the printer's spooler job, the PDF pages of PRINTER "PDF".
//
// A run of a report: start_printer_job() when the user agrees to print (a spooler job for the
// PC-PR and ESC/P kinds on real paper, opened with the kind's setup bytes), open_print_file()
// for each file of the run ("表示DATA" or an account's file name; ".ZUM" for paper "FILE", ".pdf"
// for PRINTER "PDF"), emit() and page_header() for its lines, close_print_file(), and
// finish_printer_job() at the run's end or stop. A destination that fails is said in a
// one-line message when its run or file ends; the other destinations go on.
#pragma once

#include <string>
#include <string_view>

namespace zumoka {

inline constexpr std::string_view line_end = "\r\n";
inline constexpr std::string_view form_feed_line = "\x0c\r\n";

// The page layout of the run: rows per page L, the left margin (PLIGHT blanks), the heading and
// the dashes under it, from the settings when the run starts.
struct PrintLayout {
  int rows_per_page = 0;
  std::string margin;
  std::string heading;
  std::string dashes;
};
PrintLayout current_print_layout();

// False (after a one-line message) when the spooler's client cannot be started: the run does
// not start. True at once when the run has no spooler job.
bool start_printer_job();
void finish_printer_job();

// False (after a one-line message) when the print file cannot be created.
bool open_print_file(std::string_view base_name);
void close_print_file();

// The single output routine: a line as built, with its CR LF or (the first pieces of the page
// header) without. A form feed line reaches a print file only when KAIPAGE is "ON" and breaks
// the page in a PDF.
void emit(std::string_view line);

// Page counting of a file: start_pages() before its first row sets the row count past L, so
// the first row always opens a page; page_due() before each row says whether more than L rows
// are on the page; page_header() opens the next page (a form feed first, unless it is the
// first). An empty title is the view report's.
void start_pages(const PrintLayout& layout);
bool page_due();
void page_header(std::string_view title);
void count_printed_row();

}  // namespace zumoka
