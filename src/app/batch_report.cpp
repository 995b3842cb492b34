// The batch reports. A report reads the configuration and the deduction items, checks the
// files it needs as start-up does and opens them for reading, builds the view of every row on
// the headless console with no keyboard, and turns the same figures the screens show into
// lines of text.
//
// Keeps true: nothing in the book folder is written or created (no resources copied, no
// ZUMBAK/, no default deduction file, no run marker); a file start-up would refuse gives its
// start-up message and status 1.
#include "app/batch_report.h"

#include <array>
#include <string_view>
#include <utility>

#include "app/start_up.h"
#include "book/book_configuration.h"
#include "book/cached_totals.h"
#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/view_builder.h"
#include "deduct/deduction_file.h"
#include "files/csv_rows.h"
#include "settings/configuration.h"
#include "settings/settings.h"
#include "totals/monthly_totals.h"
#include "totals/tax_law_file.h"
#include "ui/date_number.h"
#include "ui/file_helpers.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/keyboard.h"
#include "ui/screen_rows.h"
#include "yearend/statement_text.h"
#include "yearend/year_end_statement.h"

namespace zumoka {

namespace {

// Each report and how many of the book's data files (ledger, accounts, descriptions, in
// that order) it reads.
struct KindName {
  std::string_view name;
  ReportKind kind;
  std::size_t files_read;
};
constexpr std::array<KindName, 5> report_kinds = {{
    {"monthly", ReportKind::monthly, 1},
    {"accounts", ReportKind::accounts, 2},
    {"descriptions", ReportKind::descriptions, 3},
    {"csv", ReportKind::csv, 1},
    {"year-end", ReportKind::year_end, 2},
}};

// A word of the command line and what it chooses.
template <typename Value>
struct Named {
  std::string_view name;
  Value value;
};
constexpr std::array<Named<ReportEncoding>, 5> report_encodings = {{
    {"utf-8", ReportEncoding::utf8},
    {"utf8", ReportEncoding::utf8},
    {"cp932", ReportEncoding::cp932},
    {"shift_jis", ReportEncoding::cp932},
    {"sjis", ReportEncoding::cp932},
}};
constexpr std::array<Named<ReportFormat>, 2> report_formats = {{
    {"screen", ReportFormat::screen},
    {"csv", ReportFormat::csv},
}};
constexpr std::array<Named<StatementForm>, 2> report_forms = {{
    {"white", StatementForm::white},
    {"blue", StatementForm::blue},
}};

std::string lower_ascii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// The value of an option given as "--name value" or "--name=value"; advances `i` past it.
std::optional<std::string> option_value(const std::vector<std::string>& arguments, std::size_t& i,
                                        std::string_view name) {
  const std::string& argument = arguments[i];
  if (argument == name) {
    if (i + 1 >= arguments.size()) return std::nullopt;
    return arguments[++i];
  }
  return argument.substr(name.size() + 1);
}

// The value of the option "--name" chosen from `names` (upper or lower case); false when the
// value is missing or not one of them.
template <typename Value, std::size_t count>
bool choose_named(const std::vector<std::string>& arguments, std::size_t& i, std::string_view name,
                  const std::array<Named<Value>, count>& names, Value& chosen) {
  const std::optional<std::string> value = option_value(arguments, i, name);
  if (!value) return false;
  for (const Named<Value>& known : names) {
    if (lower_ascii(*value) == known.name) {
      chosen = known.value;
      return true;
    }
  }
  return false;
}

bool is_option(const std::string& argument, std::string_view name) {
  return argument == name || (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
                              argument[name.size()] == '=');
}

// Opens each file of the book the report reads, as start-up checks it; false with the refusal
// message of the first that fails.
bool open_book_files(ReportKind kind, std::string& refusal) {
  std::size_t files_read = 1;
  for (const KindName& known : report_kinds)
    if (known.kind == kind) files_read = known.files_read;
  // A file still as the last normal end left it is spared the check of every page, as at
  // start-up; while the program runs the marker says "ON" and every file is checked whole.
  const FilesLeftNormally left = files_left_at_normal_end();
  for (std::size_t i = 0; i < files_read && i < book_data_files().size(); ++i) {
    const BookDataFile& file = book_data_files()[i];
    const std::string& name = data_files.*file.name;
    Table* table = nullptr;
    StoreStatus status = check_table_file(name, file.table_layout(), left_normally(left, name));
    // The monthly totals of the whole ledger come from the sums it keeps: its rows are read
    // only when those cannot be trusted.
    const bool sums_only = i == 0 && kind == ReportKind::monthly;
    if (status == StoreStatus::ok) table = open_table_for_reading(name, file.table_layout(), &status, sums_only);
    if (table == nullptr) {
      refusal = data_file_refusal(file, name, status);
      return false;
    }
    data_files.*file.table = table;
    // A ledger past the row limit would be counted in part: refused, as start-up refuses it.
    if (i == 0) refusal = ledger_row_limit_refusal(table, name, 0);
    if (!refusal.empty()) return false;
  }
  return true;
}

// The figures of one account or description after its names: principal, amount and row count
// of the year, then the amount of each month.
std::string sums_fields(const CachedSums& sums) {
  std::string fields = std::to_string(sums.principal) + "," + std::to_string(sums.amount) + "," +
                       std::to_string(sums.count);
  for (std::int64_t amount : sums.month_amount) fields += "," + std::to_string(amount);
  return fields;
}

// A registered name as a field of a line: trimmed, and between double quotes (each one inside
// doubled) when it holds a comma, a double quote or a line end, which a withdrawal template or a
// macro can still bring into the files; so every line keeps its fields. None of these bytes is
// ever part of a CP932 character.
std::string name_field(const std::string& name) {
  std::string text = trim_both(name);
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string month_heads() {
  std::string heads = "MGOUKEI,JGOUKEI,KENSUU";
  for (int month = 1; month <= 12; ++month) heads += ",JGOUKEI_" + zero_pad(month, 2);
  return heads;
}

constexpr std::array<std::string_view, 2> report_sides = {"I", "O"};

// Each registered account of a side in learning order, as the account totals screen lists them.
template <typename Visit>
void for_each_account(std::string_view side, Visit visit) {
  Table* accounts = data_files.account_table;
  set_index(accounts, "LEARN");
  AccountRecord account;
  for (move_first(accounts); !end_of_table(accounts); move_next(accounts)) {
    retrieve_row(accounts, account);
    if (account.io == side) visit(account);
  }
}

// Every registered account of both sides (income first) with its figures over the whole
// ledger, counted as the cached totals are: IO,KAMOKU,MGOUKEI,JGOUKEI,KENSUU, then the month
// amounts.
std::vector<std::string> accounts_report() {
  const LedgerSums sums = sum_ledger(data_files.ledger_table);
  std::vector<std::string> lines = {"IO,KAMOKU," + month_heads()};
  for (std::string_view side : report_sides) {
    for_each_account(side, [&](const AccountRecord& account) {
      lines.push_back(std::string(side) + "," + name_field(account.kname) + "," +
                      sums_fields(sums.account(side, account.kname)));
    });
  }
  return lines;
}

// Every registered description, by side and account, with its figures.
std::vector<std::string> descriptions_report() {
  const LedgerSums sums = sum_ledger(data_files.ledger_table);
  std::vector<std::string> lines = {"IO,KAMOKU,TEKIYOU," + month_heads()};
  Table* descriptions = data_files.description_table;
  for (std::string_view side : report_sides) {
    for_each_account(side, [&](const AccountRecord& account) {
      set_index(descriptions, "Normal");
      seek_equal(descriptions, {FieldValue{std::string(side)}, FieldValue{account.cd}});
      DescriptionRecord description;
      for (; !end_of_table(descriptions); move_next(descriptions)) {
        retrieve_row(descriptions, description);
        if (description.io != side || description.kcd != account.cd) break;
        lines.push_back(std::string(side) + "," + name_field(account.kname) + "," + name_field(description.tname) + "," +
                        sums_fields(sums.description(side, account.kname, description.tname)));
      }
    });
  }
  return lines;
}

std::vector<std::string> csv_report() {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(ledger_view.count()));
  walk_view([&lines](const ViewRow& view_row) {
    lines.push_back(csv_row_text(view_row.row));
    return true;
  });
  return lines;
}

void append_line(std::string& out, const std::string& line, ReportEncoding encoding) {
  out += encoding == ReportEncoding::utf8 ? cp932_to_utf8(line) : line;
  out += '\n';
}

// The year-end statement of the form asked for (else KESSAN's), its lines LABEL,NAME,AMOUNT.
// A law or account-to-line file that was refused is said on standard error first.
std::vector<std::string> year_end_report(const ReportRequest& request, std::string& error) {
  if (const std::string refusal = load_tax_laws(); !refusal.empty()) append_line(error, refusal, request.encoding);
  const StatementBook book = read_statement_book();
  if (!book.table_message.empty()) append_line(error, book.table_message, request.encoding);
  return statement_report_lines(make_statement(request.form.value_or(configured_form()), book));
}

}  // namespace

ReportArguments parse_report_arguments(const std::vector<std::string>& arguments) {
  ReportArguments parsed;
  if (arguments.empty() || !is_option(arguments[0], "--report")) return parsed;
  parsed.asked = true;
  ReportRequest request;
  bool have_kind = false, have_ledger = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (is_option(argument, "--report")) {
      const std::optional<std::string> value = option_value(arguments, i, "--report");
      if (!value) {
        parsed.error = "--report needs a report: monthly, accounts, descriptions, csv or year-end";
        return parsed;
      }
      have_kind = false;
      for (const KindName& kind : report_kinds) {
        if (lower_ascii(*value) == kind.name) {
          request.kind = kind.kind;
          have_kind = true;
        }
      }
      if (!have_kind) {
        parsed.error = "unknown report: " + *value + " (monthly, accounts, descriptions, csv or year-end)";
        return parsed;
      }
    } else if (is_option(argument, "--encoding")) {
      if (!choose_named(arguments, i, "--encoding", report_encodings, request.encoding)) {
        parsed.error = "--encoding takes utf-8 or cp932";
        return parsed;
      }
    } else if (is_option(argument, "--format")) {
      if (!choose_named(arguments, i, "--format", report_formats, request.format)) {
        parsed.error = "--format takes screen or csv";
        return parsed;
      }
    } else if (is_option(argument, "--form")) {
      StatementForm form = StatementForm::white;
      if (!choose_named(arguments, i, "--form", report_forms, form)) {
        parsed.error = "--form takes white or blue";
        return parsed;
      }
      request.form = form;
    } else if (argument.size() > 1 && argument[0] == '-') {
      parsed.error = "unknown option: " + argument;
      return parsed;
    } else if (have_ledger) {
      parsed.error = "only one ledger file can be named";
      return parsed;
    } else {
      request.ledger_file = trim_both(utf8_to_cp932(argument).value_or(argument));
      have_ledger = true;
    }
  }
  // The form is the year-end statement's: another report has none to take.
  if (request.form && request.kind != ReportKind::year_end) {
    parsed.error = "--form is only for --report year-end";
    return parsed;
  }
  parsed.request = std::move(request);
  return parsed;
}

const char* report_usage() {
  return "Reports for scripts, printed to standard output (no terminal needed):\n"
         "  zumoka --report KIND [--format F] [--encoding E] [LEDGER-FILE]\n"
         "  --report monthly       the monthly totals (月別集計): months, total, estimate\n"
         "  --report accounts      each account's totals, for the year and by month\n"
         "  --report descriptions  each registered description's totals, the same way\n"
         "  --report csv           every row of the ledger in the CSV exchange form\n"
         "  --report year-end      the year-end statement and tax, --form white or blue\n"
         "  --format F             screen (the default), or csv: monthly in plain integers\n"
         "  --encoding E           utf-8 (the default) or cp932\n"
         "  A report only reads the book and may run beside the program; a missing or\n"
         "  refused file gives the start-up message on standard error and status 1.\n";
}

int run_report(const ReportRequest& request, std::string& out, std::string& error) {
  out.clear();
  error.clear();
  use_scripted_input("");  // no keyboard: nothing waits for a key
  if (!request.ledger_file.empty()) settings.datafile = request.ledger_file;
  // As the program does after its message, a configuration that cannot be read leaves every
  // setting at its default; the report says so and goes on.
  if (!read_configuration_file()) append_line(error, unreadable_file_message("ZUMOKA.CFG"), request.encoding);
  std::string refusal = ledger_name_refusal(data_files.ledger_file);
  if (refusal.empty() && open_book_files(request.kind, refusal)) {
    try {
      read_deductions();
      // Every row is in the view: the monthly totals of the view are those of the ledger.
      const std::vector<KeptCell>* ledger_sums = kept_sums(data_files.ledger_table);
      if (request.kind != ReportKind::monthly || ledger_sums == nullptr) build_full_view(screen_row::title);
      std::vector<std::string> lines;
      switch (request.kind) {
        case ReportKind::monthly: {
          if (const std::string refusal = load_tax_laws(); !refusal.empty()) append_line(error, refusal, request.encoding);
          const MonthlyTotals totals =
              ledger_sums != nullptr ? monthly_totals_of_ledger_sums(*ledger_sums) : collect_monthly_totals();
          lines = request.format == ReportFormat::csv ? monthly_totals_csv(totals) : monthly_totals_report(totals);
          break;
        }
        case ReportKind::accounts:
          lines = accounts_report();
          break;
        case ReportKind::descriptions:
          lines = descriptions_report();
          break;
        case ReportKind::csv:
          lines = csv_report();
          break;
        case ReportKind::year_end:
          lines = year_end_report(request, error);
          break;
      }
      for (const std::string& line : lines) append_line(out, line, request.encoding);
    } catch (const FatalEnd& fatal) {
      // A row of the view that cannot be found: the search-failure lines, and no report.
      out.clear();
      for (const std::string& line : farewell_lines()) append_line(error, line, request.encoding);
      farewell_lines().clear();
      close_all_tables();
      data_files.ledger_table = data_files.account_table = data_files.description_table = nullptr;
      return fatal.exit_status;
    }
  }
  // The report ends the process: the files close, and the records read go with the process
  // (or the next open) rather than being given back one by one.
  close_all_tables_at_end();
  data_files.ledger_table = data_files.account_table = data_files.description_table = nullptr;
  if (refusal.empty()) return 0;
  append_line(error, refusal, request.encoding);
  return 1;
}

}  // namespace zumoka
