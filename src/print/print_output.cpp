// The destinations of a report run and its page counting. Keeps true: every byte a report emits
// reaches each open destination in order, or the destination's failure is said once when it
// closes; a destination that failed never stops the others.
#include "print/print_output.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "book/data_files.h"
#include "print/paper.h"
#include "print/pdf_pages.h"
#include "print/print_columns.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/file_helpers.h"
#include "ui/message_box.h"
#include "ui/platform/clock.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/printer.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr std::string_view job_title = "ZUMOKA";
// The print file takes its bytes in pieces of about this size rather than a write per line.
constexpr std::size_t file_piece_bytes = 64 * 1024;
// PC-PR and ESC/P printers both end a line with CR LF.
constexpr std::string_view printer_line_end = "\r\n";

struct PrintRun {
  std::unique_ptr<PrinterStream> printer;  // the spooler job, when the run has one
  std::unique_ptr<FileInPlace> file;       // the print file of paper "FILE", in place once closed
  std::string file_name;
  std::string file_pending;                // bytes for `file` not yet handed to it
  std::optional<PdfPages> pdf;             // the pages of PRINTER "PDF"
  std::string pdf_name;
  PrintLayout layout;
  int pages = 0;
  int rows_on_page = 0;
};

PrintRun run;

bool prints_to_file() { return is_file_paper(settings.youshi.value()); }

// The lines a PDF page is laid out for. Paper "FILE" has no sheet length: its page is as long
// as FLINE makes it (the rows, the four-line header and the two closing lines), so that a short
// report keeps the line pitch of a full one instead of being spread over the whole sheet; never
// denser than the longest sheet of the table.
PaperSize pdf_paper() {
  PaperSize paper = paper_size(settings.youshi.value());
  if (prints_to_file()) {
    constexpr int header_and_closing_lines = 4 + 2;
    const int file_page_lines = run.layout.rows_per_page + 1 + header_and_closing_lines;
    paper.page_lines = std::min(file_page_lines, paper_size(Paper::a3t).page_lines);
  }
  return paper;
}
const PrinterKind& kind() { return printer_kind(settings.printer.value()); }
bool has_printer_job() { return kind().output == PrinterOutput::raw_job && !prints_to_file(); }

void say(std::string_view text) { show_confirm_box(text, screen_row::message); }
void say_job_refused() { say("印刷ｽﾌﾟｰﾗｰが印刷を受け付けませんでした. ｷｭｰ名を確かめてください."_sj); }

bool ends_with_line_end(std::string_view line) { return line.ends_with(line_end); }

void write_to_file(std::string_view bytes) {
  run.file_pending += bytes;
  if (run.file_pending.size() < file_piece_bytes) return;
  run.file->write(run.file_pending);
  run.file_pending.clear();
}

// The PDF goes to the spooler when a queue is set; there it is printed as a document, not raw.
void send_pdf_to_queue() {
  if (settings.printqueue.empty()) return;
  const std::optional<std::string> bytes = read_file_bytes(run.pdf_name);
  auto job = open_spooler_job(settings.printqueue, false, job_title);
  if (job == nullptr) {
    say("印刷ｽﾌﾟｰﾗｰ(lp)がありません. PDFﾌｧｲﾙはできています."_sj);
    return;
  }
  const bool written = bytes.has_value() && job->write(*bytes);
  if (!job->close() || !written) say_job_refused();
}

}  // namespace

PrintLayout current_print_layout() {
  PrintLayout layout;
  layout.rows_per_page = rows_per_page(settings.youshi.value(), settings.fline.value());
  layout.margin.assign(static_cast<std::size_t>(settings.plight.value()), ' ');
  layout.heading = print_heading(settings.insatu.value());
  layout.dashes.assign(layout.heading.size(), '-');
  return layout;
}

bool start_printer_job() {
  if (!has_printer_job()) return true;
  run.printer = open_spooler_job(settings.printqueue, true, job_title);
  if (run.printer == nullptr) {
    say("印刷ｽﾌﾟｰﾗｰ(lp)がありません. 用紙をFILEにすればﾌｧｲﾙに出力できます."_sj);
    return false;
  }
  if (!kind().setup_bytes.empty()) run.printer->write(kind().setup_bytes);
  return true;
}

void finish_printer_job() {
  if (run.printer == nullptr) return;
  const bool delivered = run.printer->close();
  run.printer.reset();
  if (!delivered) say_job_refused();
}

// A print file is written as a new file beside the old one and put in its place when it is
// whole: the old print stays until then (a full disk keeps it), and a symbolic link under the
// name is replaced, never written through to a file outside the folder.
bool open_print_file(std::string_view base_name) {
  run.file_pending.clear();
  if (prints_to_file()) {
    run.file_name = std::string(base_name) + ".ZUM";
    run.file = std::make_unique<FileInPlace>(run.file_name);
    if (!run.file->is_open()) {
      run.file.reset();
      say(message_naming("印刷ﾌｧｲﾙ「"_sj, run.file_name, "」を作れません."_sj));
      return false;
    }
  }
  if (kind().output == PrinterOutput::pdf) {
    run.pdf.emplace();
    run.pdf_name = std::string(base_name) + ".pdf";
  }
  return true;
}

void close_print_file() {
  if (run.file != nullptr) {
    if (!run.file_pending.empty()) run.file->write(run.file_pending);
    run.file_pending.clear();
    const bool written = run.file->commit();
    run.file.reset();
    if (!written) say(message_naming("印刷ﾌｧｲﾙ「"_sj, run.file_name, "」に書き込めませんでした."_sj));
  }
  if (run.pdf.has_value()) {
    const bool written = run.pdf->write(run.pdf_name, pdf_paper());
    run.pdf.reset();
    if (written)
      send_pdf_to_queue();
    else if (!pdf_drawing_available())
      say("PDF出力ﾓｼﾞｭｰﾙ(zumoka-pdf.so)を読込めません."_sj);
    else
      say(message_naming("PDFﾌｧｲﾙ「"_sj, run.pdf_name, "」を書き込めませんでした."_sj));
  }
}

void emit(std::string_view line) {
  const bool form_feed = line == form_feed_line;
  if (run.file != nullptr && (!form_feed || settings.kaipage.on())) write_to_file(line);
  if (run.printer != nullptr) {
    if (ends_with_line_end(line)) {
      run.printer->write(line.substr(0, line.size() - line_end.size()));
      run.printer->write(printer_line_end);
    } else {
      run.printer->write(line);
    }
  }
  if (run.pdf.has_value()) {
    if (form_feed) {
      run.pdf->new_page();
    } else if (ends_with_line_end(line)) {
      run.pdf->add_text(line.substr(0, line.size() - line_end.size()));
      run.pdf->end_line();
    } else {
      run.pdf->add_text(line);
    }
  }
}

void start_pages(const PrintLayout& layout) {
  run.layout = layout;
  run.pages = 0;
  run.rows_on_page = layout.rows_per_page + 1;
}

bool page_due() { return run.rows_on_page > run.layout.rows_per_page; }

void page_header(std::string_view title) {
  if (run.pages > 0) emit(form_feed_line);
  ++run.pages;
  const std::string& margin = run.layout.margin;
  emit(margin + (title.empty() ? "【 表示データ印刷 】"_sj : "【"_sj + std::string(title) + "】"_sj));
  const DateTime today = current_date_time();
  const std::string date = zero_pad(today.year, 4) + "-" + zero_pad(today.month, 2) + "-" + zero_pad(today.day, 2);
  emit(" " + data_files.ledger_year + "年   処理日付:"_sj + date + std::string(12, ' '));
  // Right-aligned in 3; a page number past 999 widens the line rather than losing digits.
  std::string page = std::to_string(run.pages);
  if (page.size() < 3) page.insert(0, 3 - page.size(), ' ');
  emit(page + "頁"_sj + std::string(line_end));
  emit(line_end);
  emit(margin + run.layout.heading + std::string(line_end));
  emit(margin + run.layout.dashes + std::string(line_end));
  run.rows_on_page = 0;
}

void count_printed_row() { ++run.rows_on_page; }

}  // namespace zumoka
