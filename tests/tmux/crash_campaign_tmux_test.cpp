// The crash campaign: the real program in tmux on a book of many rows, killed with SIGKILL
// inside the writes of each operation over the tables and inside their commits. strace aims
// the kill: a reference run records every write, sync and journal removal the operation makes,
// and each kill run stops the program at the entry of one of them. After every kill:
//  - the next start shows the two recovery messages and ends, the one after shows the page
//    and leaves no super-journal behind;
//  - SQLite's integrity_check says "ok" for each of the three files;
//  - each file holds a state the operation committed: the one before it, the one after it, or
//    the one between two of its commits (found by the kills at its journal removals and at the
//    removal of the super-journal of a transaction over several files, the commit points); so
//    every row shown before the kill is there and no transaction is half applied;
//  - no file took more commits than the operation is allowed (one per transaction);
//  - the book as a whole is found in no more states than the operation has transactions, plus
//    the one before it: a transaction over several files left committed in one file and not in
//    another would be one state more;
//  - for a rename through the ledger: every ledger row still names an account of the account
//    file and a description of the description file, so the rows and the record were renamed
//    together or not at all.
// A file switch copies whole files (the backup put back, the new file backed up): each copy is
// written beside its target and renamed over it, so the renames are its commit points, and each
// file of the book, the backups included, must again be found before or after; the backups the
// start after a kill takes must hold what their data files hold once their journals are played
// back. Text files (print files, the PDF, exports, the configuration, the deduction and
// withdrawal files) are made the same way and judged by their bytes. The end of a run (the
// marks cleared, the configuration and deduction items written back) ends the program itself;
// a kill after its run marker says "OFF" leaves a run that ended normally.
//
// A text file's content goes in write() calls, which strace cannot tell from the terminal's
// output (their count varies from run to run); a kill inside them leaves what the kill at the
// new file's fsync leaves (a hidden half-made file, the target as it was), so that fsync, the
// rename and the folder's fsync are the kills aimed at.
//
// Operations are rows of a table; one that lands later is one more row with its keys and its
// files.
//
// The short form (CI) kills each operation a few times on a book of 300 rows. The long form:
//   ZUMOKA_CRASH_ROWS=5000 ZUMOKA_CRASH_KILLS=100 ctest -R CrashCampaign -j 4 --timeout 3600
// ZUMOKA_CRASH_KILLS=all kills at every write; ZUMOKA_CRASH_SHARD=K/N shares one operation's
// kills among N runs side by side. Each operation prints its kills and losses.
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
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/program_reset.h"
#include "book/data_files.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "deduct/deduction_file.h"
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
const char* const backup_folder = "ZUMBAK";

// A file of the book an operation may change, and its table; a text file (the configuration,
// a print file, an export) has none and is judged by its bytes.
struct BookFile {
  std::string path;  // below the book folder
  const char* table = nullptr;
};
const std::vector<BookFile> data_files_of_book = {{ledger_name, "KD"}, {"ZUMOKA.KAM", "KAM"}, {"ZUMOKA.TEK", "TEK"}};

// The backups are taken by every start with backups on, the one after a kill included, so
// they are judged as the kill left them, before the starts after it.
bool is_backup(const BookFile& file) { return file.path.rfind(std::string(backup_folder) + "/", 0) == 0; }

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

// ZUMOKA_CRASH_SHARD=K/N (0 <= K < N): this run is the K-th of N that share the kills of each
// operation; the whole (0 of 1) when unset.
std::pair<int, int> crash_shard() {
  const char* value = std::getenv("ZUMOKA_CRASH_SHARD");
  int shard = 0, shards = 1;
  if (value && std::sscanf(value, "%d/%d", &shard, &shards) == 2 && shards > 0 && shard >= 0 && shard < shards)
    return {shard, shards};
  return {0, 1};
}

// --- the keys of the operations ---------------------------------------------------------

// Keys go one at a time, each once the screen has answered the one before and the program waits
// for the next (it drops keys typed ahead in places). False once the program has ended (a kill
// run stops there).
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
  // The most commits each file may take (ledger, accounts, descriptions, then `more_files`).
  std::vector<int> commits;
  // The most transactions of the whole operation (one over several files counts once).
  int transactions;
  // Every ledger row names a registered account and description before, after and at every
  // kill: the operation renames names in the ledger and in their own file together.
  bool names_agree = false;
  // The book runs with backups on (BAK = ON, the copies in ZUMBAK taken).
  bool backups = false;
  // Files beyond the three data files that the operation may change.
  std::vector<BookFile> more_files = {};
  // The operation ends the program (the exit dialog): its reference run ends by itself, and a
  // kill after the run marker says "OFF" is a normal end to the next start.
  bool ends_program = false;
  // Lines of the shipped configuration replaced in the book ("YOUSHI = A4T" by "YOUSHI = FILE").
  std::vector<std::pair<std::string, std::string>> configuration = {};

  std::vector<BookFile> files() const {
    std::vector<BookFile> all = data_files_of_book;
    all.insert(all.end(), more_files.begin(), more_files.end());
    return all;
  }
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

// The description totals screen recomputes the account's description totals as it opens;
// RET on 工事代金 renames it to 工事請負代金, the ledger rows of 売上高 carried along.
bool rename_description_through_ledger(TmuxSession& s) {
  return press(s, {"F2"}) && wait_running(s, "集計]") && press(s, {"Down", "Down", "Enter"}) &&
         wait_running(s, "科目選択【収入】") && press(s, {"Enter"}) && wait_running(s, "工事代金") &&
         press(s, {"Enter"}) && wait_running(s, "金額   割") && press(s, {"Home"}) && type(s, "工事請負代金") &&
         press(s, {"Enter", "Enter", "Enter"}) && wait_running(s, "工事請負代金") && press(s, {"Escape"}) &&
         wait_running(s, "科目選択【収入】") && press(s, {"Escape"});
}

// Menu 5, item 4: the macro named at the prompt runs at once.
std::function<bool(TmuxSession&)> run_macro(const std::string& file) {
  return [file](TmuxSession& s) {
    return press(s, {"F5"}) && wait_running(s, "ﾃﾞｰﾀ]") && press(s, {"Down", "Down", "Down", "Enter"}) &&
           wait_running(s, "Macro File-->") && type(s, file) && press(s, {"Enter"});
  };
}

// Menu 6, item `item`: the list of candidates, the other file of its kind chosen, the question
// whether to keep the file given up answered with `keep` (RET) or not (ESC: its backup is put
// back).
bool switch_file(TmuxSession& s, int item, const std::string& title, const std::string& other, bool keep) {
  std::vector<std::string> to_item(static_cast<std::size_t>(item - 1), "Down");
  to_item.push_back("Enter");
  return press(s, {"F6"}) && wait_running(s, "設定]") && press(s, to_item) && wait_running(s, title) &&
         wait_running(s, other) && press(s, {"Down", "Enter"}) && wait_running(s, "を保存しますか.") &&
         press(s, {keep ? "Enter" : "Escape"});
}

// The main loop takes → (the balance layout, and back) only once the operation before it has
// returned.
bool back_on_page(TmuxSession& s) {
  return press(s, {"Right"}) && wait_running(s, "残高      ") && press(s, {"Right"}) && wait_running(s, "元金   割");
}

// Renumbering first, so that putting the ledger's backup back undoes something.
bool renumber_then_switch_ledger(TmuxSession& s) {
  return renumber_with_balances(s) && back_on_page(s) && switch_file(s, 1, "出納ﾃﾞｰﾀﾌｧｲﾙ切替", "ZUMOKA.96", false);
}

bool switch_account_file(TmuxSession& s) { return switch_file(s, 2, "科目ﾃﾞｰﾀﾌｧｲﾙ切替", "ZUMOKA2.KAM", true); }

bool switch_description_file(TmuxSession& s) { return switch_file(s, 3, "摘要ﾃﾞｰﾀﾌｧｲﾙ切替", "ZUMOKA2.TEK", false); }

// Menu 3, item `item` (1 the rows in view, 2 every account), to the files of paper "FILE" or
// the PDF of printer "PDF".
std::function<bool(TmuxSession&)> print_from_menu(int item) {
  return [item](TmuxSession& s) {
    std::vector<std::string> to_item(static_cast<std::size_t>(item - 1), "Down");
    to_item.push_back("Enter");
    return press(s, {"F3"}) && wait_running(s, "表示中の行の印刷") && press(s, to_item) &&
           wait_running(s, "印刷を開始してもいいですか.") && press(s, {"Enter"});
  };
}

// Menu 5, item 9: the bank statement of the book read by its rules file (offered, the only one),
// the review list stored with f1 and the question answered yes.
bool import_statement(TmuxSession& s) {
  return press(s, {"F5"}) && wait_running(s, "ﾃﾞｰﾀ]") &&
         press(s, {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"}) &&
         wait_running(s, "明細ﾌｧｲﾙ") && type(s, "MEISAI.CSV") && press(s, {"Enter"}) && wait_running(s, "BANK.RUL") &&
         press(s, {"Enter"}) && wait_running(s, "明細取込み") && press(s, {"F1"}) &&
         wait_running(s, "件を書込みます. よろしいですか.") && press(s, {"Enter"});
}

// Menu 2, item 4: the year-end statement (年末集計), F5 to print it, ESC back to the page.
bool print_year_end_statement(TmuxSession& s) {
  return press(s, {"F2"}) && wait_running(s, "集計]") && press(s, {"Down", "Down", "Down", "Enter"}) &&
         wait_running(s, "[年末集計]") && wait_running(s, "F5:印刷") && press(s, {"F5"}) &&
         wait_running(s, "印刷を開始してもいいですか.") && press(s, {"Enter"}) && wait_running(s, "F5:印刷") &&
         press(s, {"Escape"});
}

// Menu 5, item `item` (6 CSV, 7 K3, 8 the page's form): the name offered beside the ledger,
// and the question for the file of the run before answered yes.
std::function<bool(TmuxSession&)> export_from_menu(int item, const std::string& title, const std::string& file) {
  return [item, title, file](TmuxSession& s) {
    std::vector<std::string> to_item(static_cast<std::size_t>(item - 1), "Down");
    to_item.push_back("Enter");
    return press(s, {"F5"}) && wait_running(s, "ﾃﾞｰﾀ]") && press(s, to_item) && wait_running(s, title) &&
           wait_running(s, file) && press(s, {"Enter"}) && wait_running(s, "同名ﾌｧｲﾙ有. 上書きしてもいいですか.") &&
           press(s, {"Enter"});
  };
}

// ESC and the first choice: the marks D and * cleared in every row, the configuration and the
// deduction items written back, the normal end recorded. The program ends on the last key, so
// its being taken is not waited for.
bool end_normally(TmuxSession& s) {
  if (!press(s, {"Escape"}) || !wait_running(s, "[終了]") || !s.wait_until_waiting_for_key(20s)) return false;
  s.send_keys({"Enter"});
  return true;
}

// Menu 6, item 6, the display page: its first field, KPAGE, to TOP; then the end, which saves it.
bool change_a_setting_then_end(TmuxSession& s) {
  return press(s, {"F6"}) && wait_running(s, "設定]") && press(s, {"Down", "Down", "Down", "Down", "Down", "Enter"}) &&
         wait_running(s, "[環境設定]") && press(s, {"Right", "Right", "Enter"}) && wait_running(s, "開いたときの頁") &&
         press(s, {"Right", "Escape"}) && wait_running(s, "[環境設定]") && press(s, {"Escape"}) &&
         back_on_page(s) && end_normally(s);
}

// Menu 6, item 4: the first (fixed) deduction item given a new amount; the items reach their
// file at the end.
bool change_a_deduction_then_end(TmuxSession& s) {
  return press(s, {"F6"}) && wait_running(s, "設定]") && press(s, {"Down", "Down", "Down", "Enter"}) &&
         wait_running(s, "控除選択") && press(s, {"Enter"}) && wait_running(s, "控除                  金額") &&
         type(s, "123456") && press(s, {"Enter"}) && wait_running(s, "123,456") && press(s, {"Escape"}) &&
         back_on_page(s) && end_normally(s);
}

// Menu 6, item 5: the second withdrawal template moved to the front (TAB); ESC rewrites the file.
bool reorder_withdrawals(TmuxSession& s) {
  return press(s, {"F6"}) && wait_running(s, "設定]") && press(s, {"Down", "Down", "Down", "Down", "Enter"}) &&
         wait_running(s, "[口座引落ﾃﾞｰﾀ選択]") && press(s, {"Down", "Tab"}) && wait_running(s, "[口座引落ﾃﾞｰﾀ選択]") &&
         press(s, {"Escape"});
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
      // d: the deletion mark set on every row of the view, in one transaction.
      {"DeletionMarkOnEveryRow", [](TmuxSession& s) { return press(s, {"d"}); }, {1, 0, 0}, 1},
      // The totals recomputed, the rename of rows and account (one transaction over both
      // files), the account learned.
      {"AccountRenameThroughTheLedger", rename_account_through_ledger, {1, 3, 0}, 3, true},
      // The totals recomputed, the rename of rows and description (one transaction over both
      // files), the description learned.
      {"DescriptionRenameThroughTheLedger", rename_description_through_ledger, {1, 0, 3}, 3, true},
      // A macro's rename: the record and the ledger rows in one transaction.
      {"AccountRenameByMacro", run_macro("KAMOKU.MAC"), {1, 1, 0}, 1, true},
      {"DescriptionRenameByMacro", run_macro("TEKIYOU.MAC"), {1, 0, 1}, 1, true},
      {"ImportOfCsvRows", import_rows_from_csv, {1, 0, 0}, 1},
      // The statement's rows, their digests, the description they register and the learning
      // orders: one transaction over the three files.
      {"BankStatementImport", import_statement, {1, 1, 1}, 1, true},
      // Every due row of the run in one transaction.
      {"WithdrawalInsert", insert_due_withdrawals, {1, 0, 0}, 1},
      // File switching with backups on: renumbering, then the ledger's backup put back and the
      // new ledger backed up; the other two keep the file given up or put its backup back.
      {"LedgerFileSwitch", renumber_then_switch_ledger, {2, 0, 0, 0, 0, 1}, 3, false, true,
       {{"ZUMOKA.96", "KD"}, {"ZUMBAK/ZUMOKA.95", "KD"}, {"ZUMBAK/ZUMOKA.96", "KD"}}},
      {"AccountFileSwitch", switch_account_file, {0, 0, 0, 0, 0, 1}, 1, false, true,
       {{"ZUMOKA2.KAM", "KAM"}, {"ZUMBAK/ZUMOKA.KAM", "KAM"}, {"ZUMBAK/ZUMOKA2.KAM", "KAM"}}},
      {"DescriptionFileSwitch", switch_description_file, {0, 0, 1, 0, 0, 1}, 2, false, true,
       {{"ZUMOKA2.TEK", "TEK"}, {"ZUMBAK/ZUMOKA.TEK", "TEK"}, {"ZUMBAK/ZUMOKA2.TEK", "TEK"}}},
      // Print files and the PDF: each made beside its name and renamed into place.
      {.name = "PrintOfTheViewToItsFile", .run = print_from_menu(1), .commits = {0, 0, 0, 1}, .transactions = 1,
       .more_files = {{"表示DATA.ZUM"}}, .configuration = {{"YOUSHI = A4T", "YOUSHI = FILE"}}},
      // Each account's totals are brought up to date in the account file before its rows print.
      {.name = "PrintOfEveryAccountToItsFiles", .run = print_from_menu(2), .commits = {0, 5, 0, 1, 1, 1, 1, 1},
       .transactions = 10,
       .more_files = {{"売上高.ZUM"}, {"消耗品費.ZUM"}, {"旅費交通.ZUM"}, {"通信費.ZUM"}, {"雑費.ZUM"}},
       .configuration = {{"YOUSHI = A4T", "YOUSHI = FILE"}}},
      {.name = "PrintOfTheYearEndStatementToItsFile", .run = print_year_end_statement, .commits = {0, 0, 0, 1},
       .transactions = 1, .more_files = {{"年末集計.ZUM"}}, .configuration = {{"YOUSHI = A4T", "YOUSHI = FILE"}}},
      {.name = "PdfOfTheView", .run = print_from_menu(1), .commits = {0, 0, 0, 1}, .transactions = 1,
       .more_files = {{"表示DATA.pdf"}}, .configuration = {{"PRINTER = PCPR", "PRINTER = PDF"}}},
      // The exports, each over the file of the run before.
      {.name = "CsvExport", .run = export_from_menu(6, "[CSV形式ﾃﾞｰﾀ出力]", "ZUMOKA.CSV"), .commits = {0, 0, 0, 1},
       .transactions = 1, .more_files = {{"ZUMOKA.CSV"}}},
      {.name = "K3Export", .run = export_from_menu(7, "[K3形式ﾃﾞｰﾀ出力]", "ZUMOKA.K3"), .commits = {0, 0, 0, 1},
       .transactions = 1, .more_files = {{"ZUMOKA.K3"}}},
      {.name = "ShownFormExport", .run = export_from_menu(8, "[表示形式ﾃﾞｰﾀ出力]", "ZUMOKA.PRT"), .commits = {0, 0, 0, 1},
       .transactions = 1, .more_files = {{"ZUMOKA.PRT"}}},
      // The withdrawal file rewritten from its screen.
      {.name = "WithdrawalFileRewrite", .run = reorder_withdrawals, .commits = {0, 0, 0, 1}, .transactions = 1,
       .more_files = {{"ZUMOKA.HIK"}}},
      // The end: the marks cleared in one transaction, then the configuration and the deduction
      // items written back (each only when it changed), then the run marker.
      {.name = "MarkClearingAtTheEnd", .run = end_normally, .commits = {1, 0, 0, 1, 1}, .transactions = 3,
       .more_files = {{"ZUMOKA.CFG"}, {"ZUMOKA.KOU"}}, .ends_program = true},
      {.name = "SettingsSavedAtTheEnd", .run = change_a_setting_then_end, .commits = {1, 0, 0, 1, 1},
       .transactions = 3, .more_files = {{"ZUMOKA.CFG"}, {"ZUMOKA.KOU"}}, .ends_program = true},
      {.name = "DeductionFileRewriteAtTheEnd", .run = change_a_deduction_then_end, .commits = {1, 0, 0, 1, 1},
       .transactions = 3, .more_files = {{"ZUMOKA.CFG"}, {"ZUMOKA.KOU"}}, .ends_program = true},
  };
  return table;
}

// --- the book ---------------------------------------------------------------------------

// A working year of `rows` rows: NUMBERs with gaps (below 9999 for 5000 rows), dates out of
// NUMBER order (so renumbering moves every row), every third row marked for deletion, others new, changed or selected; the
// 24 default accounts and a few registered descriptions; rows to import and withdrawals to
// insert; two macros that rename; a second file of each kind to switch to; the shipped
// resources and a clean run marker, so that a start goes straight to the page. With backups,
// BAK is on and ZUMBAK holds the copies a start takes.
void make_book(int rows, const Operation& operation) {
  const bool backups = operation.backups;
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

  // A bank statement of the year for the statement import, a fifth of the book again (UTF-8, as
  // banks write them), and its rules: most rows go to registered descriptions, some to one the
  // import registers.
  {
    std::ofstream statement("MEISAI.CSV", std::ios::binary);
    statement << "日付,金額,摘要\r\n";
    const char* const texts[] = {"ﾃﾞﾝﾜﾘﾖｳ NTT", "ﾌﾞﾝｸﾞ ｼﾖｳﾃﾝ", "ﾌﾘｺﾐ ﾔﾏﾀﾞ"};
    for (int i = 1; i <= std::max(rows / 5, 3); ++i) {
      const int kind = i % 3;
      statement << "1995/" << (i % 12 + 1) << "/" << (i % 28 + 1) << "," << (kind == 2 ? "" : "-") << 100 + i << ","
                << texts[kind] << "\r\n";
    }
    std::ofstream("BANK.RUL", std::ios::binary) << "skip 1\r\ndate 1\r\namount 2\r\ntext 3\r\n"
                                                   "match ﾃﾞﾝﾜ -> 支出 通信費 電話代\r\n"
                                                   "match ﾌﾞﾝｸﾞ -> 支出 消耗品費 新しい文具店\r\n"
                                                   "match ﾌﾘｺﾐ -> 収入 売上高 工事代金\r\n";
  }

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

  // The macros rename an account of the expenses and a description of another.
  std::ofstream("KAMOKU.MAC", std::ios::binary) << testing::sj("MODIFY_KAMOKU 支出 消耗品費 事務用品費\r\n");
  std::ofstream("TEKIYOU.MAC", std::ios::binary) << testing::sj("MODIFY_TEKIYOU 支出 通信費 電話代 携帯電話代\r\n");

  // The files to switch to: a ledger of the next year with a few rows, and copies of the
  // account and description files.
  ASSERT_TRUE(create_ledger_file("ZUMOKA.96", 25));
  Table* next_year = open_table("ZUMOKA.96", ledger_table_layout());
  ASSERT_NE(next_year, nullptr);
  for (int i = 1; i <= 10; ++i)
    ASSERT_TRUE(insert(next_year, to_record(testing::make_row(i, "0110", "O", "雑費", "振込手数料", 100 * i, 10, 100 * i))));
  close_table(next_year);
  fs::copy_file("ZUMOKA.KAM", "ZUMOKA2.KAM");
  fs::copy_file("ZUMOKA.TEK", "ZUMOKA2.TEK");

  // The files an export or a print of the run before left, which the operation replaces; the
  // deduction items a first start writes.
  std::ofstream("ZUMOKA.K3", std::ios::binary) << "the K3 export of the run before\r\n";
  std::ofstream("ZUMOKA.PRT", std::ios::binary) << "the page export of the run before\r\n";
  std::ofstream("表示DATA.ZUM", std::ios::binary) << "the print of the run before\r\n";
  ASSERT_TRUE(create_default_deductions());

  for (const auto& entry : fs::directory_iterator(fs::path(ZUMOKA_BUILD_DIR) / "share" / "zumoka"))
    fs::copy_file(entry.path(), entry.path().filename(), fs::copy_options::overwrite_existing);
  std::vector<std::pair<std::string, std::string>> configured = operation.configuration;
  if (backups) configured.emplace_back("BAK = OFF", "BAK = ON ");
  if (!configured.empty()) {
    std::ifstream in("ZUMOKA.CFG", std::ios::binary);
    std::string configuration((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& [line, replacement] : configured) {
      const std::size_t at = configuration.find("\n" + line);
      ASSERT_NE(at, std::string::npos) << line;
      configuration.replace(at + 1, line.size(), replacement);
    }
    std::ofstream("ZUMOKA.CFG", std::ios::binary | std::ios::trunc) << configuration;
  }
  if (backups) {
    fs::create_directory(backup_folder);
    for (const BookFile& file : data_files_of_book) fs::copy_file(file.path, fs::path(backup_folder) / file.path);
  }
  std::ofstream("ZUMOKA.PWR") << "OFF\r\n";
}

// A fresh copy of the book for one run, removed with the object.
class BookCopy {
 public:
  explicit BookCopy(const std::string& from) {
    std::string pattern = (fs::temp_directory_path() / "zumoka-crash-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no folder for a book copy");
    path_ = pattern;
    fs::copy(from, path_, fs::copy_options::recursive);
  }
  ~BookCopy() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The rows `sql` gives as text, a '|' after each value and a line per row.
std::string query_text(sqlite3* db, const std::string& sql) {
  std::string out;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
    return "error: " + std::string(sqlite3_errmsg(db));
  while (sqlite3_step(statement) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      const unsigned char* value = sqlite3_column_text(statement, c);
      out += value ? reinterpret_cast<const char*>(value) : "NULL";
      out += '|';
    }
    out += '\n';
  }
  sqlite3_finalize(statement);
  return out;
}

// A file's rows as text, in stored order; "integrity: ..." in place of the rows when SQLite's
// integrity check does not say "ok"; "missing" for a file that is not there.
std::string file_state(const std::string& folder, const BookFile& file) {
  const std::string path = folder + "/" + file.path;
  if (!fs::exists(path)) return "missing";
  if (file.table == nullptr) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PDF carries the time it was made; two makings of the same pages are the same state.
    static const std::regex made_at(R"(/(CreationDate|ModDate) \(D:[^)]*\))");
    if (fs::path(path).extension() == ".pdf") bytes = std::regex_replace(bytes, made_at, "/$1 ()");
    return "text: " + bytes;
  }
  sqlite3* db = nullptr;
  std::string text;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    text = "cannot open";
  } else {
    const std::string verdict = query_text(db, "PRAGMA integrity_check");
    text = verdict != "ok|\n" ? "integrity: " + verdict
                              : query_text(db, "SELECT rowid, * FROM \"" + std::string(file.table) + "\" ORDER BY rowid");
    // The statement digests the ledger file keeps beside its rows, written with them.
    if (query_text(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'MEISAI'") == "1|\n")
      text += "MEISAI:\n" + query_text(db, "SELECT rowid, * FROM MEISAI ORDER BY rowid");
  }
  sqlite3_close(db);
  return text;
}

// The states of the files, the backups (`backups` true) or the others.
void read_states(const std::string& folder, const std::vector<BookFile>& files, bool backups,
                 std::vector<std::string>& states) {
  states.resize(files.size());
  for (std::size_t f = 0; f < files.size(); ++f)
    if (is_backup(files[f]) == backups) states[f] = file_state(folder, files[f]);
}

// The ledger rows whose account is not in the account file, or whose description is not
// registered for that account in the description file; "" when every row's names agree.
std::string rows_with_unknown_names(const std::string& folder) {
  sqlite3* db = nullptr;
  const std::string ledger = folder + "/" + ledger_name;
  if (sqlite3_open_v2(ledger.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "cannot open the ledger";
  std::string found = query_text(db, "ATTACH '" + folder + "/ZUMOKA.KAM' AS a") +
                      query_text(db, "ATTACH '" + folder + "/ZUMOKA.TEK' AS t");
  if (found.empty())
    found = query_text(db,
                       "SELECT NUMBER, IO, KAMOKU, TEKIYOU FROM main.KD k WHERE NOT EXISTS "
                       "(SELECT 1 FROM a.KAM m JOIN t.TEK d ON d.IO = m.IO AND d.KCD = m.CD "
                       "WHERE m.IO = k.IO AND m.KNAME = k.KAMOKU AND d.TNAME = k.TEKIYOU) LIMIT 5");
  sqlite3_close(db);
  return found;
}

// --- strace ---------------------------------------------------------------------------------

const char* const traced_calls = "pwrite64,fsync,fdatasync,unlink,rename,renameat,renameat2";

// One write of the operation: the call and its count among calls of its name since the
// program started (what strace's when= counts); for a journal removal or a copy's rename, the
// file it commits.
struct WriteCall {
  std::string name;
  int ordinal = 0;
  int committed_file = -1;  // index into the operation's files, -1 when it commits none of them
  // A journal's removal, the super-journal's (which commits a transaction over several files),
  // or a rename that puts a copied file in place.
  bool commit_point = false;
};

// The file of `files` that a path argument of strace's (quoted, maybe followed by flags) names
// with `suffix`; the longest match, so that ZUMBAK/ZUMOKA.95 is not taken for ZUMOKA.95.
// A name as strace prints it: each byte past ASCII as an octal escape (\350).
std::string as_traced(const std::string& name) {
  std::string traced;
  for (unsigned char c : name) {
    if (c < 0x80) {
      traced += static_cast<char>(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      traced += escape;
    }
  }
  return traced;
}

int file_named(std::string argument, const std::vector<BookFile>& files, const std::string& suffix) {
  argument = argument.substr(0, argument.rfind('"') + 1);
  int named = -1;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::string tail = as_traced(files[f].path) + suffix + "\"";
    if (argument.size() <= tail.size() || argument.compare(argument.size() - tail.size(), tail.size(), tail) != 0) continue;
    const char before = argument[argument.size() - tail.size() - 1];
    if ((before == '/' || before == '"') && (named < 0 || files[f].path.size() > files[static_cast<std::size_t>(named)].path.size()))
      named = static_cast<int>(f);
  }
  return named;
}

bool strace_works() {
  static const bool works = std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
  return works;
}

// The writes after the first key the program read, from a trace of read and the written calls.
std::vector<WriteCall> writes_after_first_key(const std::string& trace_file, const std::vector<BookFile>& files) {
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
    const std::string arguments = m[2];
    if (name == "unlink") {
      write.committed_file = file_named(arguments, files, "-journal");
      write.commit_point = write.committed_file >= 0 || std::regex_search(arguments, super_journal);
    } else if (name.rfind("rename", 0) == 0) {
      write.committed_file = file_named(arguments, files, "");
      write.commit_point = true;
    }
    writes.push_back(write);
  }
  return writes;
}

// The program runs under strace's ptrace, where LeakSanitizer cannot look for leaks at its end: a
// sanitizer build would end every run that ends normally with status 1, so the leak check is
// left to the tests that run the program untraced.
std::string options_without_leak_check() {
  const char* given = std::getenv("ASAN_OPTIONS");
  const std::string options = given == nullptr ? "" : given;
  return "ASAN_OPTIONS=" + options + (options.empty() ? "" : ":") + "detect_leaks=0";
}

std::vector<std::string> strace_command(const std::vector<std::string>& options) {
  std::vector<std::string> command = {"strace", "-qq", "-E", options_without_leak_check()};
  command.insert(command.end(), options.begin(), options.end());
  command.insert(command.end(), {ZUMOKA_BINARY, ledger_name});
  return command;
}

TmuxSession::Options in_folder(const std::string& folder) {
  TmuxSession::Options options;
  options.working_directory = folder;
  return options;
}

// The two starts after a kill: the recovery messages and the end, then the page. The page's
// program is killed in turn, idle, once its start has played back any journal.
::testing::AssertionResult recovers(const std::string& folder) {
  // A kill after the end recorded "OFF" in the run marker (its folder not yet waited for) ends a
  // run that had finished: the next start is a normal one.
  std::ifstream marker(folder + "/ZUMOKA.PWR");
  std::string marked;
  std::getline(marker, marked);
  if (marked.rfind("OFF", 0) != 0) {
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
    make_book(environment_number("ZUMOKA_CRASH_ROWS", 300), GetParam());
  }
  void TearDown() override { close_all_tables(); }

  testing::TempBook book;
};

// The book after a run that ended by SIGKILL: the backups as the kill left them, then the
// two starts, then the other files as the next run sees them.
// With backups on, the start that shows the page has just taken them: each must hold what its
// data file holds, never the file as the kill left it beside its journal.
::testing::AssertionResult recovered_states(const std::string& folder, const std::vector<BookFile>& files,
                                            bool backups, std::vector<std::string>& states) {
  read_states(folder, files, true, states);
  ::testing::AssertionResult recovered = recovers(folder);
  if (!recovered) return recovered;
  // The start that showed the page removed what a crashed commit over several files and a
  // crashed copy left.
  for (const auto& entry : fs::directory_iterator(folder))
    if (std::regex_search(entry.path().filename().string(), std::regex("-mj[0-9A-F]{9}$")))
      return ::testing::AssertionFailure() << "a super-journal is left after the starts: " << entry.path();
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".tmp")
      return ::testing::AssertionFailure() << "a half-made copy is left after the starts: " << entry.path();
  read_states(folder, files, false, states);
  if (backups) {
    for (const BookFile& file : data_files_of_book) {
      const std::string backup = file_state(folder, {std::string(backup_folder) + "/" + file.path, file.table});
      if (backup != file_state(folder, file))
        return ::testing::AssertionFailure() << "the backup taken after the kill differs from " << file.path << ":\n"
                                             << backup.substr(0, 300);
    }
  }
  return recovered;
}

TEST_P(CrashCampaign, AKillInsideAnyWriteLeavesACommittedStateAndTheStartsAsPromised) {
  const Operation& operation = GetParam();
  const std::vector<BookFile> files = operation.files();
  ASSERT_EQ(operation.commits.size(), files.size());
  std::vector<std::string> before;
  read_states(book.path(), files, true, before);
  read_states(book.path(), files, false, before);
  if (operation.names_agree) {
    ASSERT_EQ(rows_with_unknown_names(book.path()), "") << "the book's own names disagree";
  }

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
      if (operation.ends_program) {
        ASSERT_EQ(session.wait_for_exit(), 0) << session.capture();
      } else {
        // The main loop takes → (balance column) only once the operation has returned.
        for (int attempt = 0; attempt < 3 && !session.wait_for_text("残高      ", 4s); ++attempt)
          session.send_keys({"Right"});
        ASSERT_TRUE(session.wait_for_text("残高      ")) << session.capture();
        const int program = session.program_pid();
        ASSERT_GT(program, 0);
        ::kill(program, SIGKILL);
        ASSERT_TRUE(session.wait_for_exit().has_value());
      }
    }
    writes = writes_after_first_key(trace, files);
    fs::remove(trace);
    ASSERT_TRUE(recovered_states(copy.path(), files, operation.backups, after));
  }
  ASSERT_FALSE(writes.empty()) << "the operation wrote nothing";
  ASSERT_NE(after, before) << "the operation changed nothing";

  std::vector<int> commits(files.size(), 0);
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
  for (std::size_t f = 0; f < files.size(); ++f)
    ASSERT_LE(commits[f], operation.commits[f]) << files[f].path << " took more commits than its transactions";

  // Kills at every commit point, then at writes spread evenly over the rest; a shard K/N of a
  // long run takes every N-th of the rest from the K-th (the commit points, which every judgement
  // needs, it kills too).
  std::vector<std::size_t> aimed = commit_points;
  const int wanted = kills_wanted();
  std::vector<std::size_t> rest;
  if (wanted == 0 || static_cast<std::size_t>(wanted) >= others.size()) {
    rest = others;
  } else {
    for (int k = 0; k < wanted; ++k) rest.push_back(others[(others.size() - 1) * static_cast<std::size_t>(k) / std::max(1, wanted - 1)]);
  }
  const auto [shard, shards] = crash_shard();
  for (std::size_t k = 0; k < rest.size(); ++k)
    if (static_cast<int>(k % static_cast<std::size_t>(shards)) == shard) aimed.push_back(rest[k]);

  // The states each file may be found in: before, after, and those at its commit points.
  std::vector<std::set<std::string>> committed(files.size());
  for (std::size_t f = 0; f < files.size(); ++f) committed[f] = {before[f], after[f]};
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
    std::vector<std::string> found;
    ASSERT_TRUE(recovered_states(copy.path(), files, operation.backups, found));
    book_states.insert(found);
    const bool at_commit_point = n < commit_points.size();
    bool lost = false;
    for (std::size_t f = 0; f < files.size(); ++f) {
      EXPECT_EQ(found[f].rfind("integrity: ", 0), std::string::npos) << files[f].path << ": " << found[f];
      if (at_commit_point) {
        committed[f].insert(found[f]);
      } else if (committed[f].count(found[f]) == 0) {
        lost = true;
        ADD_FAILURE() << files[f].path << " is in a state no commit of the operation left";
      }
    }
    if (operation.names_agree) {
      const std::string unknown = rows_with_unknown_names(copy.path());
      if (!unknown.empty()) {
        lost = true;
        ADD_FAILURE() << "ledger rows name what their files do not hold (renamed in one file only):\n" << unknown;
      }
    }
    if (lost) ++losses;
  }
  for (std::size_t f = 0; f < files.size(); ++f)
    EXPECT_LE(committed[f].size(), static_cast<std::size_t>(operation.commits[f]) + 1) << files[f].path;
  EXPECT_LE(book_states.size(), static_cast<std::size_t>(operation.transactions) + 1)
      << "a transaction over several files was found committed in one file and not in another";
  std::string commits_per_file;
  for (std::size_t f = 0; f < files.size(); ++f)
    if (commits[f] > 0) commits_per_file += (commits_per_file.empty() ? "" : ", ") + files[f].path + " " + std::to_string(commits[f]);
  std::printf("%s: %zu writes, commits (%s), %d kills, %d losses\n", operation.name, writes.size(),
              commits_per_file.c_str(), kills, losses);
  RecordProperty("kills", kills);
  RecordProperty("losses", losses);
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, CrashCampaign, ::testing::ValuesIn(operations()),
                         [](const ::testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zumoka
