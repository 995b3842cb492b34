// The statement import from the command line. Keeps true: a run either stores every row a rule
// matched or none, never writes anything with --dry-run, and never runs while another program
// holds the book folder.
#include "statement/statement_batch.h"

#include <cstring>

#include "book/book_configuration.h"
#include "book/data_files.h"
#include "book/record_store.h"
#include "settings/settings.h"
#include "statement/statement_import.h"
#include "ui/file_helpers.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/folder_lock.h"
#include "ui/platform/keyboard.h"

namespace zumoka {

namespace {

// An argument that has no CP932 form is passed on byte for byte as it came, so the run can still
// fail later with a message that names it.
std::string cp932_argument(const std::string& argument) { return utf8_to_cp932(argument).value_or(argument); }

// Expects CP932 text and appends it as UTF-8. The plain ASCII lines of the report skip this and go
// to the output directly.
void add_line(std::string& out, const std::string& cp932) { out += cp932_to_utf8(cp932) + "\n"; }

// "MMDD,I/O,account,description,rate,amount,text" of a row, as stored or listed.
std::string row_line(const ImportLine& line) {
  std::string text = line.row.hizuke + "," + line.row.side + ",";
  // A row without an account leaves out three fields, not just their values: such a row reads
  // "0401,I,1200,text", with the amount third instead of sixth.
  if (!line.account.empty()) text += line.account + "," + line.description + "," + std::to_string(line.rate) + ",";
  return text + std::to_string(line.row.amount) + "," + line.row.text;
}

// Opens the three data files as start-up checks them: for writing, or for reading only.
bool open_book(bool for_writing, std::string& refusal) {
  for (const BookDataFile& file : book_data_files()) {
    const std::string& name = data_files.*file.name;
    // The layout check comes first; opening is tried only when it passes, and both leave their
    // reason in the same status for the refusal below.
    StoreStatus status = check_table_file(name, file.table_layout());
    Table* table = nullptr;
    if (status == StoreStatus::ok)
      table = for_writing ? open_table(name, file.table_layout(), &status) : open_table_for_reading(name, file.table_layout(), &status);
    if (table == nullptr) {
      refusal = data_file_refusal(file, name, status);
      // Tables opened in earlier rounds stay open here, as all three do when the row limit refuses
      // below, so the caller must call close_book after a refusal too.
      return false;
    }
    data_files.*file.table = table;
  }
  refusal = ledger_row_limit_refusal(data_files.ledger_table, data_files.ledger_file, 0);
  return refusal.empty();
}

void close_book() {
  close_all_tables();
  // The pointers are cleared together with the closing, because they would otherwise point to
  // tables that are no longer open.
  data_files.ledger_table = data_files.account_table = data_files.description_table = nullptr;
}

// The book folder is this run's until the run ends, however it ends.
struct FolderClaim {
  FolderLock lock;
  explicit FolderClaim(std::string_view folder) : lock(lock_folder(folder)) {}
  ~FolderClaim() {
    // Only a lock this run took is given back; when another program holds the folder, its lock is
    // left alone.
    if (lock == FolderLock::taken) release_folder_lock();
  }
};

}  // namespace

// There are three outcomes: asked is false when the option does not come first, asked with an
// error text, or asked with a filled request. The request is handed over only after every check
// has passed.
StatementImportArguments parse_statement_import_arguments(const std::vector<std::string>& arguments) {
  StatementImportArguments parsed;
  if (arguments.empty() || arguments[0] != "--import-statement") return parsed;
  parsed.asked = true;
  StatementImportRequest request;
  bool statement_given = false, rules_given = false;
  // Starts at 0 again, so the leading option takes its file name through the same branch as a
  // later one. An option given twice keeps its last value.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool takes_value = argument == "--import-statement" || argument == "--rules";
    // Tested before either branch steps to the next argument, which keeps that step inside the
    // list.
    if (takes_value && i + 1 >= arguments.size()) {
      parsed.error = argument + " needs a file name";
      return parsed;
    }
    if (argument == "--import-statement") {
      request.statement_file = cp932_argument(arguments[++i]);
      statement_given = true;
    } else if (argument == "--rules") {
      request.rules_file = cp932_argument(arguments[++i]);
      rules_given = true;
    } else if (argument == "--dry-run") {
      request.dry_run = true;
    } else if (argument.starts_with("-")) {
      parsed.error = "unknown option " + argument;
      return parsed;
    } else if (request.ledger_file.empty()) {
      request.ledger_file = cp932_argument(argument);
    } else {
      parsed.error = "more than one ledger file: " + argument;
      return parsed;
    }
  }
  // An empty name, as in --rules "", counts as not given.
  if (!statement_given || !rules_given || request.statement_file.empty() || request.rules_file.empty()) {
    parsed.error = "--import-statement FILE and --rules RULES are both needed";
    return parsed;
  }
  parsed.request = request;
  return parsed;
}

const char* statement_import_usage() {
  return "Bank and card statements, without the review list of menu 5:\n"
         "  zumoka --import-statement FILE --rules RULES [--dry-run] [LEDGER-FILE]\n"
         "  adds the rows of the statement FILE (CSV) that a rule of RULES (*.RUL)\n"
         "  matches, in one transaction, and prints them; rows no rule matches are listed\n"
         "  and not stored, rows taken before are not stored again. --dry-run prints\n"
         "  what would be stored and writes nothing. Not beside the running program; a\n"
         "  bad line or file gives its message on standard error and status 1.\n";
}

// Returns 0 on success and 1 on refusal. The report is written only after storing has succeeded,
// so a refused run leaves out empty.
int run_statement_import(const StatementImportRequest& request, std::string& out, std::string& error) {
  out.clear();
  error.clear();
  use_scripted_input("");  // no keyboard: nothing waits for a key
  const std::string folder = current_directory();
  // Lives until the function returns, so on each path below the tables are closed before the
  // folder is released.
  const FolderClaim claim(folder);
  if (claim.lock == FolderLock::held_elsewhere) {
    add_line(error, "ﾌｫﾙﾀﾞ「"_sj + folder + "」は他のズモカナが使用中です."_sj);
    return 1;
  }
  if (!request.ledger_file.empty()) settings.datafile = request.ledger_file;
  // Not a refusal: the message is added and the run goes on, so error can hold text although the
  // result is 0.
  if (!read_configuration_file()) add_line(error, unreadable_file_message("ZUMOKA.CFG"));
  if (!ledger_name_has_year_extension(data_files.ledger_file)) {
    add_line(error, ledger_extension_refusal());
    return 1;
  }
  std::string refusal;
  if (!open_book(!request.dry_run, refusal)) {
    close_book();
    add_line(error, refusal);
    return 1;
  }
  const PreparedImport prepared = prepare_statement_import(request.statement_file, request.rules_file);
  if (!prepared.ok) {
    close_book();
    add_line(error, prepared.message);
    return 1;
  }
  int stored = 0, unmatched = 0, already = 0;
  for (const ImportLine& line : prepared.lines) {
    stored += is_stored(line) ? 1 : 0;
    already += line.already_there ? 1 : 0;
    // A row taken before counts as already there even if no rule matches it, so it never appears
    // among the unmatched ones.
    unmatched += !line.already_there && line.account.empty() ? 1 : 0;
  }
  if (!request.dry_run) {
    const StoredImport result = store_statement_lines(prepared.lines);
    if (!result.ok) {
      close_book();
      add_line(error, result.message);
      return 1;
    }
  }
  // The report needs no open table, since it is built from the prepared lines alone; a dry run
  // therefore prints the same rows under a different heading.
  close_book();
  out += (request.dry_run ? "would store " : "stored ") + std::to_string(stored) + " rows\n";
  for (const ImportLine& line : prepared.lines)
    if (is_stored(line)) add_line(out, row_line(line));
  if (unmatched > 0) {
    out += "not matched by any rule, not stored: " + std::to_string(unmatched) + " rows\n";
    for (const ImportLine& line : prepared.lines)
      if (!line.already_there && line.account.empty())
        add_line(out, "line " + std::to_string(line.row.line) + ": " + row_line(line));
  }
  if (already > 0) out += "taken from a statement before, not stored again: " + std::to_string(already) + " rows\n";
  if (prepared.other_year > 0)
    out += "dated outside the ledger's year, left out: " + std::to_string(prepared.other_year) + " rows\n";
  return 0;
}

}  // namespace zumoka
