// Start-up and shutdown on a headless screen in a fresh book folder: a new book, the run
// marker's states, the ledger name rules, refused data files, backups and the forced exit.
#include "app/start_up.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/menu_file.h"
#include "deduct/deduction_file.h"
#include "deduct/withdrawal_file.h"
#include "settings/settings.h"
#include "support/file_size_limit.h"
#include "support/headless.h"
#include "support/held_lock.h"
#include "support/temp_book.h"
#include "ui/platform/clock.h"
#include "ui/platform/console.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::utf8;

class StartUpTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    menu_tables = MenuTables();
    deductions = DeductionItems();
    set_test_clock(DateTime{2026, 3, 15, 9, 0, 0});
  }
  void TearDown() override {
    close_all_tables();
    set_test_clock(std::nullopt);
    HeadlessTest::TearDown();
  }

  // Runs start-up with the keys given; the exit status of a refusal, or nullopt when the
  // program reached its first page.
  std::optional<int> start(std::string_view command_line, std::string_view keys = "") {
    testing::type_keys(keys);
    try {
      start_up(command_line);
    } catch (const FatalEnd& fatal) {
      close_all_tables();
      return fatal.exit_status;
    }
    return std::nullopt;
  }

  // Chooses the first exit choice; true when the program ended normally.
  bool end_normally(std::string_view keys = "{RET}") {
    testing::type_keys(keys);
    try {
      exit_dialog();
    } catch (const NormalEnd&) {
      return true;
    }
    return false;
  }

  std::string run_marker() { return book.read("ZUMOKA.PWR"); }

  // Every message shown on line 25 while a refusal waited for RET is gone afterwards; the
  // test reads the text through the box as it stood, by stopping the script before RET.
  std::string line_25_when_refused(std::string_view command_line) {
    try {
      testing::type_keys("");
      start_up(command_line);
    } catch (const ScriptExhausted&) {
      return utf8(screen_row_text(25));
    } catch (const FatalEnd&) {
    }
    return "";
  }

  testing::TempBook book;
};

TEST_F(StartUpTest, AFirstStartInAnEmptyFolderMakesAWorkingBook) {
  ASSERT_EQ(start(""), std::nullopt);
  EXPECT_EQ(data_files.ledger_file.substr(data_files.ledger_file.rfind('/') + 1), "ZUMOKA.26");
  EXPECT_EQ(data_files.ledger_year, "2026");
  for (const char* name : {"ZUMOKA.26", "ZUMOKA.KAM", "ZUMOKA.TEK", "ZUMOKA.MEN", "ZUMOKA.CFG", "ZUMOKA.HP1",
                           "ZUMOKA.HP2", "ZUMOKA.KOU"})
    EXPECT_TRUE(book.exists(name)) << name;
  struct stat info {};
  EXPECT_EQ(stat("ZUMBAK", &info), 0);
  EXPECT_EQ(run_marker(), "ON\r\n");

  // The 24 default accounts: expense codes 1-19, income 20-24, learning number equal to code.
  ASSERT_EQ(record_count(data_files.account_table), 24);
  set_index(data_files.account_table, "LEARN");
  int expected = 0;
  AccountRecord account;
  for (move_first(data_files.account_table); !end_of_table(data_files.account_table); move_next(data_files.account_table)) {
    retrieve_row(data_files.account_table, account);
    ++expected;
    EXPECT_EQ(account.ln, expected);
    EXPECT_EQ(account.cd, expected);
    EXPECT_EQ(account.io, expected <= 19 ? "O" : "I");
  }
  set_index(data_files.account_table, "Normal");
  seek_equal(data_files.account_table, {FieldValue{std::string("O")}, FieldValue{sj("給与賃金  ")}});
  EXPECT_FALSE(end_of_table(data_files.account_table));
  seek_equal(data_files.account_table, {FieldValue{std::string("I")}, FieldValue{sj("その他収入")}});
  ASSERT_TRUE(retrieve_row(data_files.account_table, account));
  EXPECT_EQ(account.cd, 24);

  EXPECT_EQ(deductions.count, 15);
  EXPECT_EQ(record_count(data_files.ledger_table), 0);
  EXPECT_EQ(ledger_view.count(), 0);
  EXPECT_NE(utf8(screen_row_text(1)).find("[menu]"), std::string::npos);

  ASSERT_TRUE(end_normally());
  EXPECT_EQ(run_marker(), "OFF\r\n");
}

// A book made before the year-end statement and the statement import, whose menu file its user
// never changed, shows both once this program starts in it; its own help page stays its own.
TEST_F(StartUpTest, ABookMadeBeforeTakesTodaysMenusWhereItsCopyIsUnchanged) {
  const std::string earlier = std::string(ZUMOKA_SOURCE_DIR) + "/tests/app/earlier_resources/";
  book.write("ZUMOKA.MEN", read_file_bytes(earlier + "ZUMOKA.MEN").value_or(""));
  const std::string own_help = read_file_bytes(earlier + "ZUMOKA.HP1").value_or("") + sj("; 自分の行\r\n");
  book.write("ZUMOKA.HP1", own_help);
  ASSERT_EQ(start(""), std::nullopt);
  const auto has_label = [](const Menu& menu, const char* label) {
    for (int item = 1; item <= menu.item_count; ++item)
      if (utf8(menu.labels[item]).find(label) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has_label(menu_tables.menus[2], "年末集計"));
  EXPECT_TRUE(has_label(menu_tables.menus[5], "入出金明細取込み"));
  EXPECT_EQ(book.read("ZUMOKA.HP1"), own_help);
  ASSERT_TRUE(end_normally());
}

TEST_F(StartUpTest, AMarkerLeftOnStopsOnceWithTheTwoMessagesAndIsDeleted) {
  book.write("ZUMOKA.PWR", "ON\r\n");
  testing::type_keys("");
  try {
    start_up("");
    FAIL() << "start-up went on";
  } catch (const ScriptExhausted&) {
    EXPECT_NE(utf8(screen_row_text(25)).find("前回正常に終了してない可能性があります."), std::string::npos);
  }
  EXPECT_EQ(start("", "{RET}{RET}"), 1);
  EXPECT_FALSE(book.exists("ZUMOKA.PWR"));
  EXPECT_FALSE(book.exists("ZUMOKA.KAM")) << "a refused start makes no data files";
  EXPECT_EQ(start(""), std::nullopt);
}

// A normal end keeps the state of each data file beside the run marker; the next start spares
// a file in that state SQLite's check of every page. After a run that did not end normally
// every file is checked whole, so damage that only that check finds (here in an index page,
// which reading the rows does not touch) refuses the start.
TEST_F(StartUpTest, OnlyAfterANormalEndIsAFileInItsKnownStateSparedTheWholeCheck) {
  ASSERT_EQ(start(""), std::nullopt);
  const std::string ledger = data_files.ledger_file;
  ASSERT_TRUE(end_normally());
  const std::string states = book.read("ZUMOKA.CHK");
  for (const char* name : {"/ZUMOKA.26\r\n", "/ZUMOKA.KAM\r\n", "/ZUMOKA.TEK\r\n"})
    EXPECT_NE(states.find(name), std::string::npos) << states;

  // The first index's root page damaged, and the states claiming the file as it is now.
  std::string bytes = book.read("ZUMOKA.26");
  ASSERT_GE(bytes.size(), 3u * 4096);
  for (std::size_t i = 2 * 4096; i < 2 * 4096 + 12; ++i) bytes[i] = '\xFF';
  book.write("ZUMOKA.26", bytes);
  const std::optional<TableFileState> now = table_file_state(ledger);
  ASSERT_TRUE(now.has_value());
  std::string forged;
  for (std::size_t at = 0, end; (end = states.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = states.substr(at, end - at);
    if (line.size() < 10 || line.compare(line.size() - 10, 10, "/ZUMOKA.26") != 0) {
      forged += line + "\r\n";
      continue;
    }
    forged += "FILE " + std::to_string(now->device) + " " + std::to_string(now->inode) + " " +
              std::to_string(now->size) + " " + std::to_string(now->modified_s) + " " +
              std::to_string(now->modified_ns) + " " + std::to_string(now->changed_s) + " " +
              std::to_string(now->changed_ns) + " " + ledger + "\r\n";
  }
  book.write("ZUMOKA.CHK", forged);

  ASSERT_EQ(start(""), std::nullopt) << "spared the whole check";
  close_all_tables();
  book.write("ZUMOKA.PWR", "ON\r\n");  // as a killed run leaves it
  EXPECT_EQ(start("", "{RET}{RET}"), 1);
  EXPECT_FALSE(book.exists("ZUMOKA.PWR"));
  testing::reset_headless();
  menu_tables = MenuTables();
  EXPECT_EQ(start("", "{RET}"), 1) << "checked whole and refused";
  EXPECT_EQ(book.read("ZUMOKA.26"), bytes);
}

// Beside the files in use, a normal end records the earlier ledgers this program left whole,
// while no one has changed them: a report of an old year, or a switch to it, spares them the
// whole check too. One changed since is dropped, and so checked whole again.
TEST_F(StartUpTest, ANormalEndKeepsTheStatesOfEarlierLedgersNoOneHasChangedSince) {
  const auto recorded = [this](const char* name) {
    return book.read("ZUMOKA.CHK").find(std::string("/") + name + "\r\n") != std::string::npos;
  };
  for (const char* year : {"ZUMOKA.24", "ZUMOKA.25", "ZUMOKA.26"}) {
    ASSERT_EQ(start(year), std::nullopt) << year;
    ASSERT_TRUE(end_normally()) << year;
  }
  for (const char* name : {"ZUMOKA.24", "ZUMOKA.25", "ZUMOKA.26", "ZUMOKA.KAM", "ZUMOKA.TEK"})
    EXPECT_TRUE(recorded(name)) << name << "\n" << book.read("ZUMOKA.CHK");

  // ZUMOKA.24 changed from outside: its time of change moves on.
  const std::filesystem::path changed = std::filesystem::current_path() / "ZUMOKA.24";
  std::filesystem::last_write_time(changed, std::filesystem::last_write_time(changed) + std::chrono::hours(1));
  ASSERT_EQ(start("ZUMOKA.26"), std::nullopt);
  ASSERT_TRUE(end_normally());
  EXPECT_FALSE(recorded("ZUMOKA.24")) << book.read("ZUMOKA.CHK");
  EXPECT_TRUE(recorded("ZUMOKA.25")) << book.read("ZUMOKA.CHK");

  // After a run that did not end normally nothing earlier is known: only the files in use.
  book.write("ZUMOKA.PWR", "ON\r\n");
  EXPECT_EQ(start("", "{RET}{RET}"), 1);
  testing::reset_headless();
  menu_tables = MenuTables();
  ASSERT_EQ(start("ZUMOKA.26"), std::nullopt);
  ASSERT_TRUE(end_normally());
  EXPECT_FALSE(recorded("ZUMOKA.25")) << book.read("ZUMOKA.CHK");
  EXPECT_TRUE(recorded("ZUMOKA.26")) << book.read("ZUMOKA.CHK");
}

TEST_F(StartUpTest, TheCommandLineNamesTheLedgerWhateverTheConfigurationSays) {
  ASSERT_EQ(start("  ZUMOKA.94  "), std::nullopt);
  EXPECT_TRUE(book.exists("ZUMOKA.94"));
  EXPECT_FALSE(book.exists("ZUMOKA.26"));
  EXPECT_EQ(data_files.ledger_year, "1994");
}

TEST_F(StartUpTest, WithHikiinOnTheDueWithdrawalsAreInsertedBeforeTheViewIsBuilt) {
  WithdrawalTemplate rent;
  rent.start = "9401";
  rent.end = "0000";
  rent.day = "10";
  rent.account = sj("地代家賃");
  rent.description = sj("事務所家賃");
  rent.principal = "  50000";
  rent.rate = "10";
  book.write("ZUMOKA.HIK", withdrawal_line(rent) + "\r\n");
  book.write("ZUMOKA.CFG", "HIKIIN = ON\r\n");
  ASSERT_EQ(start("ZUMOKA.94"), std::nullopt);  // a ledger of an earlier year: every month
  EXPECT_EQ(record_count(data_files.ledger_table), 12);
  EXPECT_EQ(ledger_record_count(), 12);
  EXPECT_EQ(ledger_view.count(), 12);
  EXPECT_EQ(ledger_view.totals().expense_amount, 12 * 50000);
  EXPECT_EQ(utf8(screen_row_text(25)).find("口座引落"), std::string::npos);  // no result message here
}

TEST_F(StartUpTest, ALedgerNameWithoutATwoDigitYearOrWithAControlCharacterIsRefused) {
  struct Case {
    const char* name;
    bool accepted;
    const char* year;
    const char* refusal = "出納ﾃﾞｰﾀﾌｧｲﾙ名の拡張子は西暦の下2桁にしてください.";
  };
  // A control character would reach the configuration with the name (a line end as lines).
  const char* control = "出納ﾃﾞｰﾀﾌｧｲﾙ名に制御文字は使えません.";
  for (const Case& c : {Case{"ZUMOKA.1995", false, ""}, Case{"ZUMOKA.0A", false, ""}, Case{"ZUMOKA", false, ""},
                        Case{".95", false, ""}, Case{"ZUMOKA.9", false, ""}, Case{"ZUMOKA.00", true, "2000"},
                        Case{"ZUMOKA.49", true, "2049"}, Case{"ZUMOKA.50", true, "1950"},
                        Case{"A\r\nPRINTQUEUE = pwned\r\nB.25", false, "", control},
                        Case{"ZUMO\tKA.26", false, "", control}, Case{"ZUMOKA\x1b.26", false, "", control}}) {
    SCOPED_TRACE(c.name);
    testing::reset_headless();
    menu_tables = MenuTables();
    if (c.accepted) {
      ASSERT_EQ(start(c.name), std::nullopt);
      EXPECT_EQ(data_files.ledger_year, c.year);
      close_all_tables();
      std::remove("ZUMOKA.PWR");
    } else {
      EXPECT_NE(line_25_when_refused(c.name).find(c.refusal), std::string::npos) << line_25_when_refused(c.name);
      EXPECT_EQ(start(c.name, "{RET}"), 1);
      EXPECT_FALSE(book.exists(c.name));
    }
  }
}

TEST_F(StartUpTest, AFileThatIsNotThisSystemsTableIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* file;
    const char* message;
  };
  const std::string foreign = "This is not a cash book.\r\n";
  for (const Case& c : {Case{"ZUMOKA.26", "出納ﾃﾞｰﾀﾌｧｲﾙ不正["}, Case{"ZUMOKA.KAM", "科目ﾃﾞｰﾀﾌｧｲﾙ不正["},
                        Case{"ZUMOKA.TEK", "摘要ﾃﾞｰﾀﾌｧｲﾙ不正["}}) {
    SCOPED_TRACE(c.file);
    testing::reset_headless();
    menu_tables = MenuTables();
    for (const char* name : {"ZUMOKA.26", "ZUMOKA.KAM", "ZUMOKA.TEK", "ZUMOKA.PWR"}) std::remove(name);
    book.write(c.file, foreign);
    std::string shown = line_25_when_refused("");
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::string(c.file) + "]"), std::string::npos) << shown;
    EXPECT_EQ(start("", "{RET}"), 1);
    EXPECT_EQ(book.read(c.file), foreign);
    EXPECT_FALSE(book.exists("ZUMOKA.PWR")) << "a refused start leaves no run marker";
  }
}

// A ledger held locked by another program is waited for a moment, then said to be in use:
// never called invalid, which would invite restoring a backup over a good file.
TEST_F(StartUpTest, ALedgerLockedByAnotherProgramIsSaidToBeInUseAndLeftAsItWas) {
  ASSERT_EQ(start(""), std::nullopt);
  ASSERT_TRUE(end_normally());
  close_all_tables();
  const std::string ledger = book.read("ZUMOKA.26");
  {
    testing::HeldLock lock(book.path() + "/ZUMOKA.26");
    ASSERT_TRUE(lock.held());
    testing::reset_headless();
    menu_tables = MenuTables();
    const std::string shown = line_25_when_refused("");
    EXPECT_NE(shown.find("出納ﾃﾞｰﾀﾌｧｲﾙ「"), std::string::npos) << shown;
    EXPECT_NE(shown.find("/ZUMOKA.26」は他のﾌﾟﾛｸﾞﾗﾑが使用中です."), std::string::npos) << shown;
    EXPECT_EQ(shown.find("不正"), std::string::npos) << shown;
  }
  EXPECT_EQ(book.read("ZUMOKA.26"), ledger);
  testing::reset_headless();
  menu_tables = MenuTables();
  EXPECT_EQ(start(""), std::nullopt) << "the lock let go, the book starts";
}

// A MARK the program never writes (put there from outside) carries no mark: such a row is not
// shown or counted as deleted or selected, the title says nothing changed, and a run without
// edits leaves it in the file as it was, where clearing D and * at the end would have made
// 32767 of -1.
TEST_F(StartUpTest, AMarkOutOfRangeIsReadAsNoMarkAndNeverWrittenBackByARunWithoutEdits) {
  ASSERT_EQ(start(""), std::nullopt);
  const std::vector<std::int32_t> stored = {-1, -32768, 256, 32767, mark_delete | mark_selected};
  for (std::size_t i = 0; i < stored.size(); ++i) {
    LedgerRow row;
    row.number = static_cast<std::int32_t>(i + 1);
    row.hizuke = "0301";
    row.io = "O";
    row.kingaku = 100;
    row.mark = stored[i];
    ASSERT_TRUE(insert(data_files.ledger_table, to_record(row)));
  }
  ASSERT_TRUE(end_normally());
  // The last row, a D and * the program itself set, is cleared by that end; the others stay.
  std::vector<std::int32_t> expected = stored;
  expected.back() = 0;
  auto marks_in_file = [] {
    std::vector<std::int32_t> marks;
    Table* ledger = open_table("ZUMOKA.26", ledger_table_layout());
    EXPECT_NE(ledger, nullptr);
    if (ledger == nullptr) return marks;
    set_index(ledger, "Hyouji");
    for (move_first(ledger); !end_of_table(ledger); move_next(ledger))
      marks.push_back(current_record(ledger).number(ledger_mark));
    close_table(ledger);
    return marks;
  };
  EXPECT_EQ(marks_in_file(), expected);

  testing::reset_headless();
  menu_tables = MenuTables();
  ASSERT_EQ(start(""), std::nullopt);
  EXPECT_EQ(ledger_view.delete_mark_count(), 0);
  EXPECT_EQ(ledger_view.selection_count(), 0);
  EXPECT_EQ(ledger_view.totals().expense_amount, 500) << "every row counts";
  EXPECT_EQ(utf8(screen_row_text(25)).find("《変》"), std::string::npos) << utf8(screen_row_text(25));
  for (int line = 3; line <= 7; ++line)
    EXPECT_EQ(utf8(screen_row_text(line)).substr(0, 7), "    " + std::to_string(line - 2) + ". ") << "no D, no *";
  ASSERT_TRUE(end_normally());
  EXPECT_EQ(marks_in_file(), expected);
}

TEST_F(StartUpTest, ANormalEndClearsDeletionAndSelectionMarksInEveryRow) {
  ASSERT_EQ(start(""), std::nullopt);
  for (int number = 1; number <= 3; ++number) {
    LedgerRow row;
    row.number = number;
    row.hizuke = "0301";
    row.io = "O";
    row.mark = mark_delete | mark_selected | mark_new | mark_credit_purchase | 8;
    ASSERT_TRUE(insert(data_files.ledger_table, to_record(row)));
  }
  ASSERT_TRUE(end_normally());
  Table* ledger = open_table(data_files.ledger_file, ledger_table_layout());
  ASSERT_NE(ledger, nullptr);
  LedgerRow row;
  for (move_first(ledger); !end_of_table(ledger); move_next(ledger)) {
    retrieve_row(ledger, row);
    EXPECT_EQ(row.mark, mark_new | mark_credit_purchase | 8);
  }
  close_table(ledger);
}

TEST_F(StartUpTest, WithBackupsTheForcedExitPutsTheStartUpCopiesBack) {
  ASSERT_EQ(start(""), std::nullopt);
  ASSERT_TRUE(end_normally());
  std::string configuration = book.read("ZUMOKA.CFG");
  std::size_t at = configuration.find("BAK = OFF");
  ASSERT_NE(at, std::string::npos);
  configuration.replace(at, 9, "BAK = ON");
  book.write("ZUMOKA.CFG", configuration);

  testing::reset_headless();
  menu_tables = MenuTables();
  ASSERT_EQ(start(""), std::nullopt);
  EXPECT_TRUE(book.exists("ZUMBAK/ZUMOKA.26"));
  EXPECT_TRUE(book.exists("ZUMBAK/ZUMOKA.KAM"));
  LedgerRow row;
  row.number = 1;
  row.hizuke = "0401";
  row.io = "I";
  ASSERT_TRUE(insert(data_files.ledger_table, to_record(row)));
  // Three choices now; the second is the forced exit.
  ASSERT_TRUE(end_normally("{DOWN}{RET}"));
  Table* ledger = open_table(data_files.ledger_file, ledger_table_layout());
  ASSERT_NE(ledger, nullptr);
  EXPECT_EQ(record_count(ledger), 0);
  close_table(ledger);
  EXPECT_EQ(run_marker(), "OFF\r\n");
}

// What a killed run left beside a ledger kept in a folder of its own, beside the book's
// other files and in ZUMBAK/: the super-journal of a commit no journal names and half-made
// copies of a writer that no longer runs. The next start removes them and nothing else.
TEST_F(StartUpTest, AStartRemovesWhatAKilledRunLeftAndNothingElse) {
  ASSERT_TRUE(std::filesystem::create_directory(book.path() + "/years"));
  ASSERT_EQ(start("years/ZUMOKA.95"), std::nullopt);
  ASSERT_TRUE(end_normally());
  const pid_t writer = ::fork();  // a writer that no longer runs
  ASSERT_GE(writer, 0);
  if (writer == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);
  const std::string dead = std::to_string(writer);
  const std::vector<std::string> leftovers = {"years/ZUMOKA.95-mj0A1B2C9D3", "years/.ZUMOKA.95." + dead + ".0.tmp",
                                              "ZUMBAK/.ZUMOKA.KAM." + dead + ".1.tmp", ".ZUMOKA.CFG." + dead + ".2.tmp"};
  // The super-journal lists a journal that is gone.
  book.write(leftovers[0], book.path() + "/years/ZUMOKA.95-journal" + '\0');
  for (std::size_t i = 1; i < leftovers.size(); ++i) book.write(leftovers[i], "half a copy");
  book.write("years/NOTES-mj.txt", "kept");

  testing::reset_headless();
  menu_tables = MenuTables();
  ASSERT_EQ(start("years/ZUMOKA.95"), std::nullopt);
  for (const std::string& leftover : leftovers) EXPECT_FALSE(book.exists(leftover)) << leftover;
  EXPECT_TRUE(book.exists("years/NOTES-mj.txt"));
  EXPECT_EQ(record_count(data_files.ledger_table), 0);
}

TEST_F(StartUpTest, TheLastChoiceOrEscapeReturnsWithNothingChanged) {
  ASSERT_EQ(start(""), std::nullopt);
  EXPECT_FALSE(end_normally("{ESC}"));
  EXPECT_FALSE(end_normally("{DOWN}{RET}"));
  EXPECT_FALSE(end_normally(" ")) << "SPACE comes back from the window as a blank, and ends nothing";
  EXPECT_EQ(run_marker(), "ON\r\n");
  EXPECT_NE(data_files.ledger_table, nullptr);
}

TEST_F(StartUpTest, ALedgerThatCannotBeMadeEndsWithItsMessage) {
  // A directory part that is a plain file: the ledger cannot be made, whoever runs the test.
  book.write("PLAIN", "x");
  std::string shown = line_25_when_refused("PLAIN/ZUMOKA.26");
  EXPECT_NE(shown.find("出納ﾃﾞｰﾀﾌｧｲﾙ不正["), std::string::npos) << shown;
  EXPECT_EQ(start("PLAIN/ZUMOKA.26", "{RET}"), 1);
  EXPECT_FALSE(book.exists("ZUMOKA.PWR"));
}

TEST_F(StartUpTest, AReadOnlyFolderEndsWithAMessageAndNoHalfWrittenFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  ASSERT_EQ(chmod(book.path().c_str(), 0555), 0);
  std::optional<int> status = start("", "{RET}{RET}{RET}{RET}");
  chmod(book.path().c_str(), 0755);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(book.exists("ZUMOKA.26"));
}

TEST_F(StartUpTest, ARunMarkerThatCannotBeReadIsNamedAndLeftNotTakenForACrash) {
  ASSERT_EQ(mkdir("ZUMOKA.PWR", 0755), 0);
  for (int start_number = 1; start_number <= 2; ++start_number) {
    SCOPED_TRACE(start_number);
    testing::reset_headless();
    menu_tables = MenuTables();
    std::string shown = line_25_when_refused("");
    EXPECT_NE(shown.find("「ZUMOKA.PWR」を読込めません.削除してから起動してください."), std::string::npos) << shown;
    EXPECT_EQ(start("", "{RET}"), 1);
    struct stat info {};
    EXPECT_TRUE(stat("ZUMOKA.PWR", &info) == 0 && S_ISDIR(info.st_mode));
    EXPECT_FALSE(book.exists("ZUMOKA.KAM"));
  }
  ASSERT_EQ(rmdir("ZUMOKA.PWR"), 0);
  EXPECT_EQ(start(""), std::nullopt);
}

TEST_F(StartUpTest, AnEndThatCannotWriteOffRecordsTheEndByRemovingTheMarkerOrSaysItCannot) {
  struct Case {
    const char* label;
    bool full_disk;          // else the marker became a directory during the run
    const char* keys;        // the exit choice and every box before the marker's
    const char* message;
    bool marker_left;
  };
  for (const Case& c : {Case{"full disk", true, "{RET}{RET}", "「ZUMOKA.PWR」にOFFを書込めないため,削除しました.", false},
                        Case{"marker now a directory", false, "{RET}",
                             "「ZUMOKA.PWR」にOFFを書込めません.次の起動は異常終了の扱いです.", true}}) {
    SCOPED_TRACE(c.label);
    testing::reset_headless();
    menu_tables = MenuTables();
    rmdir("ZUMOKA.PWR");
    std::remove("ZUMOKA.PWR");
    ASSERT_EQ(start(""), std::nullopt);
    std::string shown;
    {
      std::optional<testing::FileSizeLimit> full;
      if (c.full_disk) {
        full.emplace(2);
      } else {
        ASSERT_EQ(std::remove("ZUMOKA.PWR"), 0);
        ASSERT_EQ(mkdir("ZUMOKA.PWR", 0755), 0);
      }
      testing::type_keys(c.keys);
      try {
        exit_dialog();
      } catch (const ScriptExhausted&) {
        shown = utf8(screen_row_text(24));
      } catch (const NormalEnd&) {
      }
    }
    close_all_tables();
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    EXPECT_EQ(book.exists("ZUMOKA.PWR"), c.marker_left);
  }
}

// A ledger holds at most 9999 rows; one filled past that from outside is refused with its row
// count rather than shown and totalled in part, and is left as it was.
TEST_F(StartUpTest, ALedgerPastTheRowLimitIsRefusedWithItsRowCount) {
  for (int rows : {9'999, 10'000}) {
    SCOPED_TRACE(rows);
    testing::reset_headless();
    menu_tables = MenuTables();
    std::remove("ZUMOKA.PWR");
    std::remove("ZUMOKA.26");
    ASSERT_TRUE(create_ledger_file("ZUMOKA.26", 25));
    Table* ledger = open_table("ZUMOKA.26", ledger_table_layout());
    ASSERT_NE(ledger, nullptr);
    {
      StoreScope scope;
      LedgerRow row;
      row.hizuke = "0401";
      row.io = "O";
      for (row.number = 1; row.number <= rows; ++row.number) ASSERT_TRUE(insert(ledger, to_record(row)));
      ASSERT_TRUE(scope.commit());
    }
    close_table(ledger);
    if (rows == 9'999) {
      ASSERT_EQ(start("ZUMOKA.26"), std::nullopt);
      EXPECT_EQ(ledger_view.count(), 9'999);
      ASSERT_TRUE(end_normally());
      continue;
    }
    const std::string shown = line_25_when_refused("ZUMOKA.26");
    EXPECT_NE(shown.find("出納ﾃﾞｰﾀﾌｧｲﾙ「"), std::string::npos) << shown;
    EXPECT_NE(shown.find("ZUMOKA.26」は10000件あり,9999件を超えています."), std::string::npos) << shown;
    const std::string before = book.read("ZUMOKA.26");
    EXPECT_EQ(start("ZUMOKA.26", "{RET}"), 1);
    EXPECT_EQ(book.read("ZUMOKA.26"), before);
    EXPECT_FALSE(book.exists("ZUMOKA.PWR")) << "a refused start leaves no run marker";
  }
}

TEST_F(StartUpTest, ARefusedFileInALongFolderIsShownByItsOwnName) {
  const std::string folder(90, 'f');
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  book.write(folder + "/ZUMOKA.95", "This is not a cash book.\r\n");
  const std::string shown = line_25_when_refused(book.path() + "/" + folder + "/ZUMOKA.95");
  EXPECT_NE(shown.find("出納ﾃﾞｰﾀﾌｧｲﾙ不正[..."), std::string::npos) << shown;
  EXPECT_NE(shown.find("fff/ZUMOKA.95]"), std::string::npos) << shown;
}

TEST_F(StartUpTest, TextFilesThatCannotBeReadAreSaidOnceAndNeverWrittenBack) {
  // Directories stand in for files nobody may read: they cannot be read by anyone, root too.
  ASSERT_EQ(mkdir("ZUMOKA.CFG", 0755), 0);
  ASSERT_EQ(mkdir("ZUMOKA.KOU", 0755), 0);
  std::string shown = line_25_when_refused("");
  EXPECT_NE(shown.find("「ZUMOKA.CFG」を読込めません.標準の値で続け,書戻しません."), std::string::npos) << shown;
  testing::reset_headless();
  menu_tables = MenuTables();
  std::string deduction_message;
  try {
    testing::type_keys("{RET}");
    start_up("");
  } catch (const ScriptExhausted&) {
    deduction_message = utf8(screen_row_text(25));
  }
  EXPECT_NE(deduction_message.find("ZUMOKA.KOU」を読込めません."), std::string::npos) << deduction_message;

  testing::reset_headless();
  menu_tables = MenuTables();
  ASSERT_EQ(start("", "{RET}{RET}"), std::nullopt);
  EXPECT_EQ(settings.kpage, "BOTTOM");
  EXPECT_EQ(deductions.count, 0);
  deductions.count = 1;  // as if an item had been added on the screen
  ASSERT_TRUE(end_normally());
  struct stat info {};
  EXPECT_TRUE(stat("ZUMOKA.CFG", &info) == 0 && S_ISDIR(info.st_mode));
  EXPECT_TRUE(stat("ZUMOKA.KOU", &info) == 0 && S_ISDIR(info.st_mode));
  EXPECT_FALSE(book.exists("ZUMOKA.CFB"));
  EXPECT_EQ(run_marker(), "OFF\r\n");
}

}  // namespace
}  // namespace zumoka
