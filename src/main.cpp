// ズモカナ: the program's entry. `zumoka [--book DIR] [LEDGER-FILE]` runs the cash book in its
// book folder (DIR, else the current directory, else in an empty home folder the user's data
// folder); --help and --version print and end. Every way out closes the tables and restores
// the terminal.
#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/batch_report.h"
#include "app/book_folder.h"
#include "app/main_loop.h"
#include "app/start_up.h"
#include "book/record_store.h"
#include "build_info.h"
#include "statement/statement_batch.h"
#include "ui/platform/cp932.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/terminal.h"

namespace {

const char* const usage =
    "Usage: zumoka [--book DIR] [LEDGER-FILE]\n"
    "\n"
    "ズモカナ — a cash book (出納帳) for self-employed tradespeople.\n"
    "It works in a book folder (the ledger, the account and description files,\n"
    "ZUMOKA.CFG and the other files of the book; missing ones are made): DIR, else\n"
    "the current directory; in a home folder without a book, $XDG_DATA_HOME/zumoka\n"
    "(by default ~/.local/share/zumoka).\n"
    "\n"
    "  LEDGER-FILE     the ledger to open, e.g. ZUMOKA.26 (its extension is the last\n"
    "                  two digits of the year); default: DATAFILE in ZUMOKA.CFG, else\n"
    "                  ZUMOKA.YY for the current year\n"
    "  --book DIR, -C DIR  work in the book folder DIR, as if started there\n"
    "  --help          show this text and end\n"
    "  --version       show the version and end\n"
    "\n";

// The command line as the program takes it: the arguments joined by blanks, in CP932.
std::string command_line_text(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    if (!text.empty()) text += ' ';
    text += argument;
  }
  return zumoka::utf8_to_cp932(text).value_or(text);
}

}  // namespace

int main(int argc, char** argv) {
  const zumoka::BookFolderArguments book = zumoka::take_book_folder_option(std::vector<std::string>(argv + 1, argv + argc));
  if (!book.error.empty()) {
    std::fprintf(stderr, "zumoka: %s\n(zumoka --help lists the options)\n", book.error.c_str());
    return 2;
  }
  const std::vector<std::string>& arguments = book.rest;
  if (arguments.size() == 1 && arguments[0] == "--version") {
    std::printf("zumoka %s\n", ZUMOKA_VERSION);
    return 0;
  }
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    std::fputs(usage, stdout);
    std::fputs(zumoka::report_usage(), stdout);
    std::fputs(zumoka::statement_import_usage(), stdout);
    return 0;
  }
  const zumoka::StatementImportArguments statement = zumoka::parse_statement_import_arguments(arguments);
  const zumoka::ReportArguments report = zumoka::parse_report_arguments(arguments);
  const zumoka::BookFolder folder = zumoka::choose_book_folder(book.folder);
  if (statement.asked) {
    if (!statement.request) {
      std::fprintf(stderr, "zumoka: %s\n(zumoka --help tells how)\n", statement.error.c_str());
      return 2;
    }
    // An import works on a book that is there: the home rule's folder is not made for it.
    if (const std::string refusal = zumoka::enter_book_folder(folder, false); !refusal.empty()) {
      std::fprintf(stderr, "zumoka: %s\n", refusal.c_str());
      return folder.by_home_rule ? 1 : 2;
    }
    std::string out, error;
    const int status = zumoka::run_statement_import(*statement.request, out, error);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(error.data(), 1, error.size(), stderr);
    return std::fflush(stdout) == 0 ? status : 1;
  }
  if (report.asked) {
    if (!report.request) {
      std::fprintf(stderr, "zumoka: %s\n(zumoka --help lists the reports)\n", report.error.c_str());
      return 2;
    }
    // A report only reads: the home rule's folder is not made for it.
    if (const std::string refusal = zumoka::enter_book_folder(folder, false); !refusal.empty()) {
      std::fprintf(stderr, "zumoka: %s\n", refusal.c_str());
      return folder.by_home_rule ? 1 : 2;
    }
    std::string out, error;
    const int status = zumoka::run_report(*report.request, out, error);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(error.data(), 1, error.size(), stderr);
    return std::fflush(stdout) == 0 ? status : 1;
  }
  // A named folder is checked even where the program cannot run; the home rule's folder is
  // made only for a run that starts.
  const bool on_terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (on_terminal || !folder.by_home_rule) {
    if (const std::string refusal = zumoka::enter_book_folder(folder, true); !refusal.empty()) {
      std::fprintf(stderr, "zumoka: %s\n", refusal.c_str());
      return folder.by_home_rule ? 1 : 2;
    }
  }
  if (!on_terminal) {
    std::fputs("zumoka: needs a terminal (standard input and output)\n", stderr);
    return 2;
  }

  int status = 0;
  {
    zumoka::TerminalSession terminal;
    try {
      zumoka::start_up(command_line_text(arguments), zumoka::book_folder_notice(folder));
      zumoka::main_loop();
    } catch (const zumoka::NormalEnd&) {
      status = 0;
    } catch (const zumoka::FatalEnd& fatal) {
      // Also the keyboard's InputEnded: with the terminal gone the tables are still closed.
      status = fatal.exit_status;
    }
    zumoka::close_all_tables();
  }
  for (const std::string& line : zumoka::farewell_lines())
    std::fprintf(stderr, "%s\n", zumoka::cp932_to_utf8(line).c_str());
  if (status == 0) std::printf("ズモカナ %s\n", ZUMOKA_VERSION);
  return status;
}
