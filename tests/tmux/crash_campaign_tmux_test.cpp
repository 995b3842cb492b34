// The crash campaign: the real program in tmux on a book of many rows, killed with SIGKILL
// inside the writes of each operation over the tables and inside their commits. strace aims
// the kill: a reference run records every write, sync and journal removal the operation makes,
// and each kill run stops the program at the entry of one of them. After every kill:
//  - the next start shows the two recovery messages and ends, the one after shows the page;
//  - SQLite's integrity_check says "ok" for each of the three files;
//  - each file holds a state the operation committed: the one before it, the one after it, or
//    the one between two of its commits (found by the kills at its journal removals and at the
//    removal of the super-journal of a transaction over several files, the commit points); so
//    every row shown before the kill is there and no transaction is half applied;
//  - no file took more commits than the operation is allowed (one per transaction);
//  - the book as a whole is found in no more states than the operation has transactions, plus
//    the one before it: a transaction over several files left committed in one file and not in
//    another would be one state more.
//
// Operations are rows of a table; one that lands later (file switching, the description
// rename) is one more row with its keys and its files.
//
// The short form (CI) kills each operation a few times on a book of 300 rows. The long form:
//   ZUMOKA_CRASH_ROWS=5000 ZUMOKA_CRASH_KILLS=100 ctest -R CrashCampaign -j 4
// ZUMOKA_CRASH_KILLS=all kills at every write. Each operation prints its kills and losses.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data_files.h"
#include "core/data_model.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "deduct/withdrawal_file.h"
#include "files/csv_rows.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/temp_book.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

namespace fs = std::filesystem;
using testing::TmuxSession;
using namespace std::chrono_literals;

const char* const ledger_name = "ZUMOKA.95";
const std::vector<std::string> book_files = {ledger_name, "ZUMOKA.KAM", "ZUMOKA.TEK"};
const std::vector<std::string> table_of_file = {"KD", "KAM", "TEK"};

int environment_number(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// 0 means every write of the operation.
int kills_wanted() {
  const char* value = std::getenv("ZUMOKA_CRASH_KILLS");
  if (value && std::string(value) == "all") return 0;
  return environment_number("ZUMOKA_CRASH_KILLS", 5);
}

// --- the keys of the operations ---------------------------------------------------------

// Keys go one at a time, each once the screen has answered the one before (the program drops
// keys typed ahead in places). False once the program has ended (a kill run stops there).
bool press(TmuxSession& session, const std::vector<std::string>& keys) { return session.press(keys, 20s); }

bool type(TmuxSession& session, const std::string& text) { return session.type(text, 20s); }

// Waits for a text while the program runs; false when it ended first or the text never came.
bool wait_running(TmuxSession& session, const std::string& text) {
  const auto deadline = TmuxSession::Clock::now() + 20s;
  while (TmuxSession::Clock::now() < deadline) {
    if (session.command_ended()) return false;
    if (session.wait_for_text(text, 200ms)) return !session.command_ended();
  }
  return false;
}

struct Operation {
  const char* name;
  // Keys from the ledger page to the end of the operation; false when the program ended.
  std::function<bool(TmuxSession&)> run;
  // The most commits each file may take (ledger, accounts, descriptions).
  std::vector<int> commits;
  // The most transactions of the whole operation (one over several files counts once).
  int transactions;
};

bool enter_row_with_learning_and_registration(TmuxSession& s) {
  return press(s, {"IC"}) && wait_running(s, "摘要[HELP:登録摘要一覧]") && press(s, {"Enter"}) &&
         wait_running(s, "科目選択【収入】") && type(s, "A") && type(s, "新しい工事代金") && press(s, {"Enter", "Enter"}) &&
         type(s, "250000") && press(s, {"Enter"}) && wait_running(s, "未登録摘要です") && press(s, {"Enter"}) &&
         press(s, {"Escape"});
}

// The cursor stands on the last row, an expense: a new principal and rate.
bool edit_row(TmuxSession& s) {
  return press(s, {"Enter"}) && wait_running(s, "摘要[HELP:登録摘要一覧]") &&
         press(s, {"Enter", "Enter", "Enter", "Enter", "Home"}) && type(s, "4321") &&
         press(s, {"Enter", "Home"}) && type(s, "7") && press(s, {"Enter"});
}

bool renumber_with_balances(TmuxSession& s) { return press(s, {"Home"}); }

bool delete_marked_rows(TmuxSession& s) {
  return press(s, {"DC"}) && wait_running(s, "件のデータを削除してもいいですか.") && press(s, {"Enter"});
}

bool clear_every_mark(TmuxSession& s) {
  return press(s, {"F5"}) && wait_running(s, "ﾃﾞｰﾀ]") && press(s, {"Enter"}) && wait_running(s, "全マーククリア<DNMUK*>") &&
         press(s, {"Down", "Down", "Down", "Down", "Down", "Down", "Enter"});
}

// The account totals screen recomputes every account's totals as it opens; RET on 売上高
// renames it, the ledger rows of the side carried along.
bool rename_account_through_ledger(TmuxSession& s) {
  return press(s, {"F2"}) && wait_running(s, "集計]") && press(s, {"Down", "Enter"}) &&
         wait_running(s, "INS:登録 RET:修正 DEL:削除") && press(s, {"Enter"}) && wait_running(s, "科目修正") &&
         press(s, {"Home"}) && type(s, "売上収入") && press(s, {"Enter"}) && wait_running(s, "売上収入") &&
         press(s, {"Escape"});
}

// Menu 5, item 5: the name box offers ZUMOKA.CSV beside the ledger, which the book holds.
bool import_rows_from_csv(TmuxSession& s) {
  return press(s, {"F5"}) && wait_running(s, "ﾃﾞｰﾀ]") && press(s, {"Down", "Down", "Down", "Down", "Enter"}) &&
         wait_running(s, "[CSV/K3形式ﾃﾞｰﾀ入力]") && wait_running(s, "ZUMOKA.CSV") && press(s, {"Enter"});
}

// Menu 5, item 2: the two templates of the book's withdrawal file, due in every month of 1995.
bool insert_due_withdrawals(TmuxSession& s) {
  return press(s, {"F5"}) && wait_running(s, "ﾃﾞｰﾀ]") && press(s, {"Down", "Enter"}) &&
         wait_running(s, "件の口座引落ﾃﾞｰﾀを挿入しました.") && press(s, {"Enter"});
}

void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

const std::vector<Operation>& operations() {
  static const std::vector<Operation> table = {
      // The row, the account moved to the front of its learning order, the description
      // registered, then moved to the front of its own.
      {"EntryWithLearningAndRegistration", enter_row_with_learning_and_registration, {1, 1, 2}, 4},
      {"Edit", edit_row, {1, 1, 1}, 3},
      {"RenumberingWithBalances", renumber_with_balances, {1, 0, 0}, 1},
      {"DeletingMarkedRows", delete_marked_rows, {1, 0, 0}, 1},
      {"MarkClearing", clear_every_mark, {1, 0, 0}, 1},
      // The totals recomputed, the rename of rows and account (one transaction over both
      // files), the account learned.
      {"AccountRenameThroughTheLedger", rename_account_through_ledger, {1, 3, 0}, 3},
      {"ImportOfCsvRows", import_rows_from_csv, {1, 0, 0}, 1},
      // Every due row of the run in one transaction.
      {"WithdrawalInsert", insert_due_withdrawals, {1, 0, 0}, 1},
  };
  return table;
}

// --- the book ---------------------------------------------------------------------------

// A working year of `rows` rows: NUMBERs with gaps (below 9999 for 5000 rows), dates out of
// NUMBER order (so renumbering moves every row), every third row marked for deletion, others new, changed or selected; the
// 24 default accounts and a few registered descriptions; rows to import and withdrawals to
// insert; the shipped resources and a clean run marker, so that a start goes straight to the
// page.
void make_book(int rows) {
  ASSERT_TRUE(create_ledger_file(ledger_name, 25));
  ASSERT_TRUE(create_account_file("ZUMOKA.KAM", 25));
  ASSERT_TRUE(create_description_file("ZUMOKA.TEK", 25));
  data_files.account_table = open_table("ZUMOKA.KAM", account_table_layout());
  ASSERT_NE(data_files.account_table, nullptr);
  seed_default_accounts();
  close_table(data_files.account_table);
  data_files.account_table = nullptr;

  struct Kind {
    const char *io, *account, *description;
  };
  const Kind kinds[] = {{"I", "売上高", "工事代金"},  {"O", "消耗品費", "文具"}, {"O", "旅費交通費", "ガソリン代"},
                        {"O", "通信費", "電話代"}, {"O", "雑費", "振込手数料"}};
  Table* ledger = open_table(ledger_name, ledger_table_layout());
  ASSERT_NE(ledger, nullptr);
  {
    StoreScope scope;
    for (int i = 1; i <= rows; ++i) {
      const Kind& kind = kinds[i % 5];
      const int day = (i * 7919) % 336;
      char date[5];
      std::snprintf(date, sizeof date, "%02d%02d", day / 28 + 1, day % 28 + 1);
      const std::int32_t mark = i % 3 == 0 ? mark_delete : i % 3 == 1 ? mark_new : (i % 2 ? mark_changed : mark_selected);
      LedgerRow row = testing::make_row(i + i / 4, date, kind.io, kind.account, kind.description, 1000 + i, 10 - i % 4,
                                        (1000 + i) * (10 - i % 4) / 10, mark);
      ASSERT_TRUE(insert(ledger, to_record(row)));
    }
    // The last row, where the cursor starts: an expense not marked for deletion.
    LedgerRow last = testing::make_row(rows + rows / 4 + 2, "1231", "O", "消耗品費", "文具", 5000, 10, 5000, mark_new);
    ASSERT_TRUE(insert(ledger, to_record(last)));
    ASSERT_TRUE(scope.commit());
  }
  close_table(ledger);

  Table* descriptions = open_table("ZUMOKA.TEK", description_table_layout());
  ASSERT_NE(descriptions, nullptr);
  const std::int32_t account_codes[] = {20, 16, 10, 11, 18};  // of the five accounts among the defaults
  for (int i = 0; i < 5; ++i) {
    DescriptionRecord description;
    description.ln = i + 1;
    description.kcd = account_codes[i];
    description.io = kinds[i].io;
    description.tname = testing::sj(kinds[i].description);
    description.wariai = 10;
    ASSERT_TRUE(insert(descriptions, to_record(description)));
  }
  close_table(descriptions);

  // Rows for the import: a fifth of the book again, in the CSV exchange form.
  std::ofstream csv("ZUMOKA.CSV", std::ios::binary);
  for (int i = 1; i <= std::max(rows / 5, 1); ++i)
    csv << csv_row_text(testing::make_row(i, "0615", "O", "雑費", "振込手数料", 100 + i, 10, 100 + i)) << "\r\n";
  csv.close();

  // Two withdrawal templates for the insert: 24 rows due in the book's year.
  {
    std::ofstream withdrawals("ZUMOKA.HIK", std::ios::binary);
    const std::pair<const char*, const char*> debits[] = {{"通信費", "電話代"}, {"雑費", "振込手数料"}};
    for (const auto& [account, description] : debits) {
      WithdrawalTemplate debit;
      debit.start = "9501";
      debit.end = "0000";
      debit.day = "27";
      debit.shift = "B";
      debit.account = testing::sj(account);
      debit.description = testing::sj(description);
      debit.principal = "   4321";
      debit.rate = "10";
      withdrawals << withdrawal_line(debit) << "\r\n";
    }
  }

  for (const auto& entry : fs::directory_iterator(fs::path(ZUMOKA_BUILD_DIR) / "share" / "zumoka"))
    fs::copy_file(entry.path(), entry.path().filename(), fs::copy_options::overwrite_existing);
  std::ofstream("ZUMOKA.PWR") << "OFF\r\n";
}

// A fresh copy of the book for one run, removed with the object.
class BookCopy {
 public:
  explicit BookCopy(const std::string& from) {
    std::string pattern = (fs::temp_directory_path() / "zumoka-crash-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no folder for a book copy");
    path_ = pattern;
    for (const auto& entry : fs::directory_iterator(from))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), fs::path(path_) / entry.path().filename());
  }
  ~BookCopy() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Each file's rows as text, in stored order; "integrity: ..." in place of the rows when
// SQLite's integrity check does not say "ok".
std::vector<std::string> file_states(const std::string& folder) {
  std::vector<std::string> states;
  for (std::size_t f = 0; f < book_files.size(); ++f) {
    sqlite3* db = nullptr;
    std::string text;
    const std::string path = folder + "/" + book_files[f];
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      text = "cannot open";
    } else {
      auto run = [&](const std::string& sql, std::string& out) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
          out += "error: " + std::string(sqlite3_errmsg(db));
          return;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
          for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const unsigned char* value = sqlite3_column_text(statement, c);
            out += value ? reinterpret_cast<const char*>(value) : "NULL";
            out += '|';
          }
          out += '\n';
        }
        sqlite3_finalize(statement);
      };
      std::string verdict;
      run("PRAGMA integrity_check", verdict);
      if (verdict != "ok|\n") {
        text = "integrity: " + verdict;
      } else {
        run("SELECT rowid, * FROM \"" + table_of_file[f] + "\" ORDER BY rowid", text);
      }
    }
    sqlite3_close(db);
    states.push_back(text);
  }
  return states;
}

// --- strace ---------------------------------------------------------------------------------

const char* const traced_calls = "pwrite64,fsync,fdatasync,unlink";

// One write of the operation: the call and its count among calls of its name since the
// program started (what strace's when= counts); for a journal removal, the file it commits.
struct WriteCall {
  std::string name;
  int ordinal = 0;
  int committed_file = -1;  // index into book_files, -1 when not a file's journal removal
  // A journal's removal, or the super-journal's, which commits a transaction over several files.
  bool commit_point = false;
};

bool strace_works() {
  static const bool works = std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
  return works;
}

// The writes after the first key the program read, from a trace of read and the written calls.
std::vector<WriteCall> writes_after_first_key(const std::string& trace_file) {
  std::ifstream trace(trace_file);
  std::map<std::string, int> seen;
  std::vector<WriteCall> writes;
  bool keys_began = false;
  static const std::regex call(R"(^([a-z0-9]+)\((.*)\)\s+=\s+(-?\d+))");
  static const std::regex super_journal(R"(-mj[0-9A-F]+")");
  for (std::string line; std::getline(trace, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, call)) continue;
    const std::string name = m[1];
    if (name == "read") {
      if (m[2].str().rfind("0,", 0) == 0 && std::stoi(m[3]) > 0) keys_began = true;
      continue;
    }
    const int ordinal = ++seen[name];
    if (!keys_began) continue;
    WriteCall write{name, ordinal, -1};
    if (name == "unlink") {
      for (std::size_t f = 0; f < book_files.size(); ++f)
        if (m[2].str().find("/" + book_files[f] + "-journal\"") != std::string::npos) write.committed_file = static_cast<int>(f);
      const std::string path = m[2];
      write.commit_point = write.committed_file >= 0 || std::regex_search(path, super_journal);
    }
    writes.push_back(write);
  }
  return writes;
}

std::vector<std::string> strace_command(const std::vector<std::string>& options) {
  std::vector<std::string> command = {"strace", "-qq"};
  command.insert(command.end(), options.begin(), options.end());
  command.insert(command.end(), {ZUMOKA_BINARY, ledger_name});
  return command;
}

// The program strace runs: its only child.
int traced_program_pid(const TmuxSession& session) {
  const int tracer = session.command_pid();
  std::ifstream children("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) + "/children");
  int pid = 0;
  children >> pid;
  return pid;
}

TmuxSession::Options in_folder(const std::string& folder) {
  TmuxSession::Options options;
  options.working_directory = folder;
  return options;
}

// The two starts after a kill: the recovery messages and the end, then the page. The page's
// program is killed in turn, idle, once its start has played back any journal.
::testing::AssertionResult recovers(const std::string& folder) {
  {
    TmuxSession first({ZUMOKA_BINARY, ledger_name}, in_folder(folder));
    if (!first.wait_for_text("前回正常に終了してない可能性があります."))
      return ::testing::AssertionFailure() << "first start after the kill:\n" << first.capture();
    first.send_keys({"Enter"});
    if (!first.wait_for_text("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙと入替えて再起動してください."))
      return ::testing::AssertionFailure() << "second message:\n" << first.capture();
    first.send_keys({"Enter"});
    if (first.wait_for_exit() != 1) return ::testing::AssertionFailure() << "first start did not end";
  }
  TmuxSession second({ZUMOKA_BINARY, ledger_name}, in_folder(folder));
  if (!second.wait_for_text("[menu]")) return ::testing::AssertionFailure() << "second start:\n" << second.capture();
  ::kill(second.command_pid(), SIGKILL);
  second.wait_for_exit();
  return ::testing::AssertionSuccess();
}

// --- the campaign ---------------------------------------------------------------------------

class CrashCampaign : public ::testing::TestWithParam<Operation> {
 protected:
  void SetUp() override {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    if (!strace_works()) GTEST_SKIP() << "strace is missing or may not trace here";
    testing::reset_headless();
    reset_program();
    make_book(environment_number("ZUMOKA_CRASH_ROWS", 300));
  }
  void TearDown() override { close_all_tables(); }

  testing::TempBook book;
};

TEST_P(CrashCampaign, AKillInsideAnyWriteLeavesACommittedStateAndTheStartsAsPromised) {
  const Operation& operation = GetParam();
  const std::vector<std::string> before = file_states(book.path());

  // The reference run: every write of the operation, and the book after it.
  std::vector<WriteCall> writes;
  std::vector<std::string> after;
  {
    BookCopy copy(book.path());
    const std::string trace = copy.path() + "/../" + fs::path(copy.path()).filename().string() + ".trace";
    {
      TmuxSession session(strace_command({"-s", "256", "-o", trace, "-e", std::string("trace=read,") + traced_calls}),
                          in_folder(copy.path()));
      ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
      ASSERT_TRUE(operation.run(session)) << session.capture();
      // The main loop takes → (balance column) only once the operation has returned.
      for (int attempt = 0; attempt < 3 && !session.wait_for_text("残高      ", 4s); ++attempt)
        session.send_keys({"Right"});
      ASSERT_TRUE(session.wait_for_text("残高      ")) << session.capture();
      ::kill(traced_program_pid(session), SIGKILL);
      ASSERT_TRUE(session.wait_for_exit().has_value());
    }
    writes = writes_after_first_key(trace);
    fs::remove(trace);
    ASSERT_TRUE(recovers(copy.path()));
    after = file_states(copy.path());
  }
  ASSERT_FALSE(writes.empty()) << "the operation wrote nothing";
  ASSERT_NE(after, before) << "the operation changed nothing";

  std::vector<int> commits(book_files.size(), 0);
  std::vector<std::size_t> commit_points, others;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    if (writes[i].commit_point) {
      if (writes[i].committed_file >= 0) ++commits[static_cast<std::size_t>(writes[i].committed_file)];
      commit_points.push_back(i);
    } else {
      others.push_back(i);
    }
  }
  // An operation that commits a file more often than it has transactions is not all or none.
  for (std::size_t f = 0; f < book_files.size(); ++f)
    ASSERT_LE(commits[f], operation.commits[f]) << book_files[f] << " took more commits than its transactions";

  // Kills at every commit point, then at writes spread evenly over the rest.
  std::vector<std::size_t> aimed = commit_points;
  const int wanted = kills_wanted();
  if (wanted == 0 || static_cast<std::size_t>(wanted) >= others.size()) {
    aimed.insert(aimed.end(), others.begin(), others.end());
  } else {
    for (int k = 0; k < wanted; ++k) aimed.push_back(others[(others.size() - 1) * static_cast<std::size_t>(k) / std::max(1, wanted - 1)]);
  }

  // The states each file may be found in: before, after, and those at its commit points.
  std::vector<std::set<std::string>> committed(book_files.size());
  for (std::size_t f = 0; f < book_files.size(); ++f) committed[f] = {before[f], after[f]};
  std::set<std::vector<std::string>> book_states = {before, after};
  int kills = 0, losses = 0;
  for (std::size_t n = 0; n < aimed.size(); ++n) {
    const WriteCall& write = writes[aimed[n]];
    SCOPED_TRACE(write.name + " #" + std::to_string(write.ordinal));
    BookCopy copy(book.path());
    {
      TmuxSession session(strace_command({"-o", "/dev/null", "-e", std::string("trace=") + write.name, "-e",
                                          "inject=" + write.name + ":signal=KILL:when=" + std::to_string(write.ordinal)}),
                          in_folder(copy.path()));
      ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
      operation.run(session);
      ASSERT_EQ(session.wait_for_exit(20s), 128 + SIGKILL) << "not killed inside the operation\n" << session.capture();
    }
    ++kills;
    ASSERT_TRUE(recovers(copy.path()));
    const std::vector<std::string> found = file_states(copy.path());
    book_states.insert(found);
    const bool at_commit_point = n < commit_points.size();
    bool lost = false;
    for (std::size_t f = 0; f < book_files.size(); ++f) {
      EXPECT_EQ(found[f].rfind("integrity: ", 0), std::string::npos) << book_files[f] << ": " << found[f];
      if (at_commit_point) {
        committed[f].insert(found[f]);
      } else if (committed[f].count(found[f]) == 0) {
        lost = true;
        ADD_FAILURE() << book_files[f] << " is in a state no commit of the operation left";
      }
    }
    if (lost) ++losses;
  }
  for (std::size_t f = 0; f < book_files.size(); ++f)
    EXPECT_LE(committed[f].size(), static_cast<std::size_t>(operation.commits[f]) + 1) << book_files[f];
  EXPECT_LE(book_states.size(), static_cast<std::size_t>(operation.transactions) + 1)
      << "a transaction over several files was found committed in one file and not in another";
  std::printf("%s: %zu writes, %d commits, %d kills, %d losses\n", operation.name, writes.size(),
              commits[0] + commits[1] + commits[2], kills, losses);
  RecordProperty("kills", kills);
  RecordProperty("losses", losses);
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, CrashCampaign, ::testing::ValuesIn(operations()),
                         [](const ::testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zumoka
