// Making, resuming and removing the benchmarks' books. A book that could not be made says why
// and is never half used: its benchmarks skip with the reason.
#include "bench_book.h"

#include <stdlib.h>

#include <system_error>

#include "core/data_files.h"
#include "core/ledger_view.h"
#include "core/record_store.h"
#include "settings/settings.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/field_editor.h"
#include "ui/platform/keyboard.h"
#include "ui/message_box.h"

namespace zumoka {
namespace {

// Settings, console and keys as start-up leaves them, with no key waiting.
void start_up_surroundings() {
  reset_settings();
  reset_console();
  use_scripted_input("");
  init_key_codes("MSB");
  apply_display_mode();
}

struct YearAccount {
  const std::string& name;
  const std::string& description;
};

// The five accounts of a working year, taken in turn by NUMBER; 売上高 first, so that the
// income rows (every fifth) carry it.
const YearAccount& year_account(std::int32_t number) {
  static const YearAccount accounts[] = {
      {"売上高"_sj, "工事代金 ｶﾜｻｷﾋﾞﾙ"_sj}, {"消耗品費"_sj, "文具"_sj}, {"旅費交通費"_sj, "ガソリン代"_sj},
      {"通信費"_sj, "電話代"_sj},            {"雑費"_sj, "振込手数料"_sj},
  };
  return accounts[static_cast<unsigned>(number) % 5];
}

// A new directory under $TMPDIR (else /tmp); empty when none could be made.
std::filesystem::path make_book_directory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zumoka-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// Fills the program state with the book; the reason when it cannot, else "".
std::string make_book(const std::filesystem::path& directory, const BookContents& contents) {
  if (directory.empty()) return "no temporary book directory could be made";
  std::error_code error;
  std::filesystem::current_path(directory, error);
  if (error) return "the book directory could not be made current: " + error.message();

  reset_program();
  start_up_surroundings();
  data_files.ledger_file = "BENCH.95";
  data_files.ledger_year = "1995";
  data_files.account_file = settings.kamokufile;
  data_files.description_file = settings.tekiyoufile;
  if (contents.rows < 0 || contents.rows > data_files.row_limit) return "a ledger holds 0 to 9999 rows";

  data_files.ledger_table = open_table(data_files.ledger_file, ledger_table_layout());
  if (data_files.ledger_table == nullptr) return "the ledger table could not be made: " + last_store_error();
  std::vector<std::int32_t> numbers;
  {
    StoreScope scope;
    for (std::int32_t position = 1; position <= contents.rows; ++position) {
      const LedgerRow row = contents.make_row(position);
      if (!insert(data_files.ledger_table, to_record(row))) return "a ledger row was refused: " + last_store_error();
      numbers.push_back(row.number);
    }
    if (!scope.commit()) return "the ledger rows were not committed: " + last_store_error();
  }
  ledger_view.replace(numbers);

  if (contents.default_accounts) {
    if (create_account_file(data_files.account_file, 25))
      data_files.account_table = open_table(data_files.account_file, account_table_layout());
    if (data_files.account_table == nullptr) return "the account table could not be made: " + last_store_error();
    seed_default_accounts();
    if (create_description_file(data_files.description_file, 25))
      data_files.description_table = open_table(data_files.description_file, description_table_layout());
    if (data_files.description_table == nullptr)
      return "the description table could not be made: " + last_store_error();
    reset_console();  // the wait boxes the files showed while they were made
  }
  return "";
}

}  // namespace

std::string month_day(int month, int day) {
  return {static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10),
          static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10)};
}

LedgerRow year_row(std::int32_t number) {
  const YearAccount& account = year_account(number);
  LedgerRow row;
  row.number = number;
  row.hizuke = month_day(1 + (number - 1) * 12 / full_year_rows, 15);
  row.io = number % 5 == 0 ? "I" : "O";
  row.kamoku = account.name;
  row.tekiyou = account.description;
  row.bikou = number % 3 == 0 ? "社用車"_sj : std::string();
  row.motokin = 1000 + number * 37;
  row.wariai = number % 4 == 0 ? 7 : 10;
  row.kingaku = row.motokin * row.wariai / 10;
  row.zankin = 500000 - number * 131;
  row.mark = number % 11 == 0 ? mark_new : 0;
  return row;
}

ProgramSnapshot ProgramSnapshot::take() { return {state, data_files, ledger_view, ledger_page, pick_lists}; }

void ProgramSnapshot::restore() const {
  state = session;
  data_files = files;
  ledger_view = view;
  ledger_page = page;
  pick_lists = lists;
}

BenchBook::BenchBook(BookContents contents)
    : previous_state_(std::make_unique<ProgramSnapshot>(ProgramSnapshot::take())) {
  std::error_code ignored;
  previous_directory_ = std::filesystem::current_path(ignored);
  directory_ = make_book_directory();
  problem_ = make_book(directory_, contents);
  made_ = std::make_unique<ProgramSnapshot>(ProgramSnapshot::take());
}

BenchBook::~BenchBook() {
  close_all_tables();
  previous_state_->restore();
  std::error_code ignored;
  if (!previous_directory_.empty()) std::filesystem::current_path(previous_directory_, ignored);
  if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

bool BenchBook::ready(benchmark::State& bench) const {
  if (!ready()) bench.SkipWithError(problem_.c_str());
  return ready();
}

bool BenchBook::resume(benchmark::State& bench) {
  if (!ready(bench)) return false;
  std::error_code error;
  std::filesystem::current_path(directory_, error);
  if (error) {
    bench.SkipWithError(("the book directory is gone: " + error.message()).c_str());
    return false;
  }
  start_up_surroundings();
  made_->restore();
  return true;
}

}  // namespace zumoka
