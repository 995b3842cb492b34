// Printing the statement. Keeps true: every page opens with the page header of the program's
// reports and the statement's column heading; the paper setting is the user's again when the
// run ends.
#include "yearend/statement_print.h"

#include "print/paper.h"
#include "print/print_output.h"
#include "print/printing.h"
#include "settings/settings.h"
#include "totals/tax_law_file.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"
#include "yearend/statement_text.h"

namespace zumoka {

namespace {

constexpr int progress_row = screen_row::message;

// The PDF worksheet is A4 whatever sheet the ledger reports are set up for.
struct PaperForStatement {
  PaperSetting kept = settings.youshi;
  PaperForStatement() {
    if (printer_kind(settings.printer.value()).output == PrinterOutput::pdf && !is_file_paper(settings.youshi.value()))
      settings.youshi.set(Paper::a4t);
  }
  ~PaperForStatement() { settings.youshi = kept; }
};

}  // namespace

bool print_year_end_statement(const YearEndStatement& statement) {
  const PaperForStatement paper;
  if (confirm_printing() == exit_key::esc) return false;
  show_message_line("11年末集計印刷実行中"_sj, progress_row, 7, palette[1]);
  if (!open_print_file("年末集計"_sj)) {
    finish_printer_job();
    clear_rows(progress_row, progress_row);
    return false;
  }
  PrintLayout layout = current_print_layout();
  layout.heading = fit_to_width("番号 項目"_sj, statement_line_width - 15) + align_right("金額"_sj, 14) + " ";
  layout.dashes.assign(layout.heading.size(), '-');
  start_pages(layout);
  const std::string title = statement_print_title(statement);
  for (const std::string& line : statement_print_lines(statement, chosen_tax_law().title)) {
    if (page_due()) page_header(title);
    emit(layout.margin + line + std::string(line_end));
    count_printed_row();
  }
  emit(form_feed_line);
  close_print_file();
  finish_printer_job();
  clear_rows(progress_row, progress_row);
  alarm_beep();
  return true;
}

}  // namespace zumoka
