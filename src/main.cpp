// ズモカナ: the program's entry. `zumoka [LEDGER-FILE]` runs the cash book in the current
// directory, the book folder; --help and --version print and end. Every way out closes the
// tables and restores the terminal.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/batch_report.h"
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
    "Usage: zumoka [LEDGER-FILE]\n"
    "\n"
    "ズモカナ — a cash book (出納帳) for self-employed tradespeople.\n"
    "Run it in a book folder: the current directory holds the ledger, the account\n"
    "and description files, ZUMOKA.CFG and the other files of the book; missing\n"
    "ones are made.\n"
    "\n"
    "  LEDGER-FILE   the ledger to open, e.g. ZUMOKA.26 (its extension is the last\n"
    "                two digits of the year); default: DATAFILE in ZUMOKA.CFG, else\n"
    "                ZUMOKA.YY for the current year\n"
    "  --help        show this text and end\n"
    "  --version     show the version and end\n"
    "\n";

// The command line as the program takes it: the arguments joined by blanks, in CP932.
std::string command_line_text(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return zumoka::utf8_to_cp932(text).value_or(text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("zumoka %s\n", ZUMOKA_VERSION);
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(usage, stdout);
    std::fputs(zumoka::report_usage(), stdout);
    std::fputs(zumoka::statement_import_usage(), stdout);
    return 0;
  }
  const zumoka::StatementImportArguments statement =
      zumoka::parse_statement_import_arguments(std::vector<std::string>(argv + 1, argv + argc));
  if (statement.asked) {
    if (!statement.request) {
      std::fprintf(stderr, "zumoka: %s\n(zumoka --help tells how)\n", statement.error.c_str());
      return 2;
    }
    std::string out, error;
    const int status = zumoka::run_statement_import(*statement.request, out, error);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(error.data(), 1, error.size(), stderr);
    return std::fflush(stdout) == 0 ? status : 1;
  }
  const zumoka::ReportArguments report = zumoka::parse_report_arguments(std::vector<std::string>(argv + 1, argv + argc));
  if (report.asked) {
    if (!report.request) {
      std::fprintf(stderr, "zumoka: %s\n(zumoka --help lists the reports)\n", report.error.c_str());
      return 2;
    }
    std::string out, error;
    const int status = zumoka::run_report(*report.request, out, error);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(error.data(), 1, error.size(), stderr);
    return std::fflush(stdout) == 0 ? status : 1;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("zumoka: needs a terminal (standard input and output)\n", stderr);
    return 2;
  }

  int status = 0;
  {
    zumoka::TerminalSession terminal;
    try {
      zumoka::start_up(command_line_text(argc, argv));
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
