// The statement import for scripts: `zumoka --import-statement FILE --rules RULES [--dry-run]
// [LEDGER-FILE]` in the book folder applies the rules without a review, stores the rows a rule
// matched (in one transaction, as the menu does), lists the rows no rule matched (they are not
// stored), and ends. `--dry-run` prints what would be stored and writes nothing.
//
// Like the program, it refuses to run while another program has the book folder. Output is
// UTF-8 on standard output; a refused file or a statement that cannot be read gives its message
// on standard error and status 1, a mistake in the arguments status 2.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zumoka {

struct StatementImportRequest {
  std::string statement_file;  // CP932
  std::string rules_file;      // CP932
  bool dry_run = false;
  std::string ledger_file;     // CP932; "" for DATAFILE of the configuration
};

// `asked` is false when the arguments do not begin with --import-statement.
struct StatementImportArguments {
  bool asked = false;
  std::optional<StatementImportRequest> request;
  std::string error;  // UTF-8
};
StatementImportArguments parse_statement_import_arguments(const std::vector<std::string>& arguments);

// The lines of `--help` that describe the statement import (UTF-8).
const char* statement_import_usage();

// Runs the import on the book in the current directory; what was stored (or would be) in
// `out`, messages in `error`, both UTF-8. Returns the exit status.
int run_statement_import(const StatementImportRequest& request, std::string& out, std::string& error);

}  // namespace zumoka
