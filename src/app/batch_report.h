// The batch reports: `zumoka --report KIND [--encoding utf-8|cp932] [LEDGER-FILE]` prints one
// report of the book in the current directory to standard output, without a terminal, and
// ends. The book is opened for reading only: no table, no configuration, no run marker and no
// other file of the book is written, so a report may run while the program has the book open.
//
// Kinds: "monthly" (the monthly totals screen's figures), "accounts" and "descriptions" (the
// totals of each registered account or description of both sides, for the year and by month,
// as comma-separated lines under a heading line), "csv" (the view of every row in the CSV
// exchange form), "year-end" (the year-end statement of `--form white|blue`, else of KESSAN:
// LABEL,NAME,AMOUNT lines of the form, its second page and the estimate). `--format screen` (the default) prints the monthly figures as the screen
// lays them out; `--format csv` prints them as comma-separated plain integers under a heading
// line, as the other kinds always are. Output is UTF-8 unless cp932 is asked for; lines end in
// LF.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "yearend/statement_forms.h"

namespace zumoka {

enum class ReportKind { monthly, accounts, descriptions, csv, year_end };
enum class ReportEncoding { utf8, cp932 };
enum class ReportFormat { screen, csv };

struct ReportRequest {
  ReportKind kind = ReportKind::monthly;
  ReportEncoding encoding = ReportEncoding::utf8;
  ReportFormat format = ReportFormat::screen;
  std::optional<StatementForm> form;  // year-end: --form; none for KESSAN of the configuration
  std::string ledger_file;  // CP932; "" for DATAFILE of the configuration
};

// The command line after the program's name, read as a report request. `asked` is false when
// the first argument is not --report (the interactive program runs); otherwise `request` holds
// the request, or `error` says what is wrong with the arguments (UTF-8).
struct ReportArguments {
  bool asked = false;
  std::optional<ReportRequest> request;
  std::string error;
};
ReportArguments parse_report_arguments(const std::vector<std::string>& arguments);

// The lines of `--help` that describe the reports (UTF-8).
const char* report_usage();

// Runs the report on the book in the current directory: the report's text in `out`, or the
// message that start-up would show for a refused file in `error`, both in the request's
// encoding. Returns the exit status: 0, or 1 when the ledger name or a file is refused.
int run_report(const ReportRequest& request, std::string& out, std::string& error);

}  // namespace zumoka
