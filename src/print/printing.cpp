// The view report and the account-by-account report over the ledger. Sums follow the credit
// rules: a credit sale (mark U) counts in the income sum only when URIKAKE is "ON", a credit
// purchase (mark K) in the expense sum only when KAIKAKE is "ON"; delete marks are not looked
// at, since every printed row counts.
#include "print/printing.h"

#include "book/cached_totals.h"
#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "core/ledger_page.h"
#include "core/pickers.h"
#include "print/paper.h"
#include "print/print_columns.h"
#include "print/print_output.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

// The three lines of the print question take rows 20 to 22; confirm_printing clears from here down
// to the message row.
constexpr int dialog_first_row = 20;

std::string lined(std::string_view text) { return std::string(text) + std::string(line_end); }

// The printed line of a row after the margin, with its line end, built in `text`: a report
// keeps one text over all its rows instead of making a new one for each.
std::string_view row_line(std::string& text, std::string_view margin, const LedgerRow& row) {
  // Assigning the margin drops the previous row's text. The returned view points into `text`, so
  // it holds only until the next call with the same text.
  text.assign(margin);
  append_print_row(text, row, settings.insatu.value(), settings.motoin.value(), settings.bikou);
  text += line_end;
  return text;
}

// Asked once before each row, so a stop falls between two lines and never inside one.
bool stop_requested() { return read_key() == key_esc; }

[[noreturn]] void account_lost() {
  report_search_failure();
  throw FatalEnd{};
}

// The account must exist by now; if its record is gone the run ends through FatalEnd instead of
// printing without totals.
AccountRecord find_account_again(std::string_view side, std::string_view name) {
  const std::optional<AccountRecord> account = find_account(side, name);
  if (!account) account_lost();
  return *account;
}

// The rows of the view printed once; false when ESC stopped them.
bool print_view_rows(const PrintLayout& layout) {
  std::int64_t income_sum = 0, expense_sum = 0;
  start_pages(layout);
  bool stopped = false;
  std::string line;
  walk_view([&](const ViewRow& view_row) {
    const LedgerRow& row = view_row.row;
    // Comes before page_due(), so a stop ahead of the first row prints the notice without any page
    // header.
    if (stop_requested()) {
      emit(lined(layout.margin + "印刷を中止しました."_sj));
      emit(form_feed_line);
      stopped = true;
      return false;
    }
    // page_due() asks for more than L rows, so a page takes L + 1: with L = 50, the 51st row still
    // fits and the 52nd opens a new page.
    if (page_due()) page_header("");
    if (is_totals_income(row)) {
      // The mark affects the sum only: with URIKAKE "OFF" a credit sale of 5000 is still printed
      // as a row but adds nothing to the income sum.
      if (!(row.mark & mark_credit_sale) || settings.urikake.on()) income_sum += row.kingaku;
    } else if (!(row.mark & mark_credit_purchase) || settings.kaikake.on()) {
      expense_sum += row.kingaku;
    }
    emit(row_line(line, layout.margin, row));
    count_printed_row();
    return true;
  });
  // A stopped run gets no totals, since the sums cover only the rows walked so far.
  if (stopped) return false;
  emit(lined(layout.margin + layout.dashes));
  emit(lined(layout.margin + "  収入合計:"_sj + fit_amount(income_sum, 10, 1) + "  支出合計:"_sj +
             fit_amount(expense_sum, 10, 1) + "  差額:"_sj + fit_amount(income_sum - expense_sum, 10, 1)));
  emit(form_feed_line);
  return true;
}

// Every account of both sides that has rows; false when ESC stopped one of them.
bool print_every_account() {
  for (std::string_view side : {"I", "O"}) {
    const int count = build_account_list(side, PickListKind::entry);
    // The list is read from entry 1 to `count`, not from 0.
    for (int k = 1; k <= count; ++k) {
      // Fitted to the 10 columns of KAMOKU, because print_account picks its rows by exact
      // comparison with this text.
      const std::string name = fit_to_width(pick_lists.account_lines[static_cast<std::size_t>(k)], 10);
      // Has to come before the record is read: kensuu here and the sums print_account prints are
      // taken from that record.
      account_totals(side, name);
      if (find_account_again(side, name).kensuu == 0) continue;
      // print_account answers true for a stop, the reverse of this function's own result.
      if (print_account(side, name)) return false;
    }
  }
  return true;
}

void back_to_the_page() {
  clear_rows(1, screen_row::message);
  draw_page();
}

}  // namespace

std::string confirm_printing() {
  const PrinterKind& kind = printer_kind(settings.printer.value());
  show_message_line("11ﾌﾟﾘﾝﾀｰ("_sj + std::string(kind.name) + ")の準備はOKですか？"_sj, dialog_first_row, 7, 0);
  show_message_line("11PRINT.SYSは組込んでありますか？"_sj, dialog_first_row + 1, 7, 0);
  show_message_line("11印刷用紙は"_sj + std::string(paper_size(settings.youshi.value()).name) + "です. 印刷項目は["_sj +
                        settings.insatu.text() + "]です."_sj,
                    dialog_first_row + 2, 7, 0);
  std::string answer = ask_yes_no("印刷を開始してもいいですか."_sj, screen_row::message) == Answer::yes ? "z" : "e";
  clear_rows(dialog_first_row, screen_row::message);
  // The job is opened only after a yes, and a failed start gives the same "e" as a no. After any
  // other answer the caller must reach finish_printer_job().
  if (answer == exit_key::ret && !start_printer_job()) answer = "e";
  return answer;
}

void print_view() {
  show_title("[表示データ印刷]"_sj);
  if (!ledger_view.empty()) {
    // A run stopped by ESC returns to the question and can be started again from the first row; a
    // refusal, a file that cannot be opened or a finished run leaves the loop.
    for (;;) {
      if (confirm_printing() == exit_key::esc) break;
      show_message_line("11表示データ印刷実行中   ESC:印刷中止"_sj, screen_row::message, 7, palette[1]);
      if (!open_print_file("表示DATA"_sj)) {
        // confirm_printing may already have opened the spooler job, so it is closed here too.
        finish_printer_job();
        break;
      }
      const bool finished = print_view_rows(current_print_layout());
      if (!finished) clear_rows(screen_row::message, screen_row::message);
      // Needed after a stop as well: the last lines, the stop notice among them, may still be
      // waiting in memory until the file is closed.
      close_print_file();
      finish_printer_job();
      if (finished) {
        alarm_beep();
        break;
      }
    }
  }
  back_to_the_page();
}

// True when ESC stopped the report or its file could not be opened, false when it was printed to
// the end. The spooler job stays open for the caller to finish, and the account's totals must have
// been brought up to date beforehand.
bool print_account(std::string_view side, std::string_view name) {
  show_message_line("11科目別印刷実行中 【"_sj + std::string(name) + "】  ESC:印刷中止"_sj, screen_row::message, 7,
                    palette[1]);
  if (!open_print_file(account_file_base(name))) return true;
  const PrintLayout layout = current_print_layout();
  start_pages(layout);
  rewind_ledger("Hyouji");
  bool stopped = false;
  LedgerRow row;
  std::string line;
  // Passes over the whole ledger for each account and looks for ESC at every row, so a stop works
  // even where the account has few rows.
  for (; !end_of_table(data_files.ledger_table); move_next(data_files.ledger_table)) {
    retrieve_row(data_files.ledger_table, row);
    if (stop_requested()) {
      emit(lined(layout.margin + "印刷中止を実行しました."_sj));
      emit(form_feed_line);
      stopped = true;
      break;
    }
    // Stands before the account test, so the first ledger row opens page 1 whichever account it
    // belongs to.
    if (page_due()) page_header(name);
    if (row.kamoku == name) {
      emit(row_line(line, layout.margin, row));
      count_printed_row();
    }
  }
  if (!stopped) {
    // These totals are read from the account's record and not added up from the printed rows, so
    // the credit rules are not applied here.
    const AccountRecord account = find_account_again(side, name);
    emit(lined(layout.margin + layout.dashes));
    emit(lined(layout.margin + "  元金合計:"_sj + fit_amount(account.mgoukei, 10, 1) + "  事業合計:"_sj +
               fit_amount(account.jgoukei, 10, 1)));
    emit(form_feed_line);
  }
  close_print_file();
  clear_rows(screen_row::work, screen_row::message);
  return stopped;
}

void print_all_accounts() {
  show_title("[全科目順次印刷]"_sj);
  if (data_files.ledger_table != nullptr && record_count(data_files.ledger_table) > 0) {
    for (;;) {
      if (confirm_printing() == exit_key::esc) break;
      const bool finished = print_every_account();
      // One spooler job carries all the accounts, while each account opens and closes a print file
      // of its own.
      finish_printer_job();
      if (finished) {
        alarm_beep();
        break;
      }
    }
  }
  back_to_the_page();
}

std::string account_file_base(std::string_view name) {
  // At most 8 bytes of the name are used.
  const std::string first = fit_to_width(name.substr(0, std::min<std::size_t>(name.size(), 8)), 8);
  std::string base;
  std::size_t kept = 0;  // the length without the trailing blanks seen so far
  for (std::size_t i = 0; i < first.size();) {
    const auto b = static_cast<unsigned char>(first[i]);
    // Going by whole characters keeps a trail byte from being tested as a character of its own and
    // lets the double-byte blank be recognised. A lead byte at the very end counts as one byte.
    const std::size_t length = is_lead_byte_value(b) && i + 1 < first.size() ? 2 : 1;
    const std::string_view character = std::string_view(first).substr(i, length);
    // A slash would make the name a path into another folder, and control bytes do not belong in a
    // file name.
    if (length == 1 && (b == '/' || b < 0x20 || b == 0x7f))
      base += '_';
    else
      base += character;
    // Only a character that is not blank moves the mark, so "A/B" followed by blanks ends as
    // "A_B", while blanks inside a name stay.
    if (character != " " && character != "\x81\x40") kept = base.size();
    i += length;
  }
  base.resize(kept);
  // A name of blanks alone would leave just the extension, so it becomes "_".
  return base.empty() ? "_" : base;
}

}  // namespace zumoka
