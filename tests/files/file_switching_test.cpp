// Switching the data files: which files the list offers for a folder and its configured folders
// (a table of folders and the entries they give), the switch itself with the year, the count and
// the view of the ledger taken up, the backups when BAK is on, and the new-file dialog.
#include "files/file_switching.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "settings/settings.h"
#include "support/file_size_limit.h"
#include "support/ledger_book.h"
#include "support/screen.h"
#include "ui/list_selector.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

class FileSwitchingTest : public testing::LedgerBook {
 protected:
  void SetUp() override {
    LedgerBook::SetUp();
    here = current_directory();
    // Named from the root, so that the file in use stays the same while a case works in a
    // folder of its own.
    data_files.ledger_file = here + "/TEST.95";
    data_files.account_file = here + "/ZUMOKA.KAM";
    data_files.description_file = here + "/ZUMOKA.TEK";
  }
  static void make_ledger(const std::string& name) { ASSERT_TRUE(create_ledger_file(name, 24)) << name; }
  // ZUMOKA.03 with `rows` rows, made in one transaction and closed again.
  static void make_other_ledger(int rows) {
    ASSERT_TRUE(create_ledger_file("ZUMOKA.03", 24));
    Table* other = open_table("ZUMOKA.03", ledger_table_layout());
    ASSERT_NE(other, nullptr);
    {
      StoreScope scope;
      for (int n = 1; n <= rows; ++n)
        ASSERT_TRUE(insert(other, to_record(testing::make_row(n, "0201", "O", "雑費", "B", 10, 10, 10))));
      ASSERT_TRUE(scope.commit());
    }
    close_table(other);
  }
  static void make_account_file(const std::string& name) { ASSERT_TRUE(create_account_file(name, 24)) << name; }
  static void write_file(const std::string& name, const std::string& bytes) { ASSERT_TRUE(write_file_bytes(name, bytes)); }

  std::string here;
};

TEST_F(FileSwitchingTest, TheListOffersEachTableOfTheKindOnceWhereverItLies) {
  struct Case {
    const char* name;
    SwitchedFile kind;
    std::function<void()> make;              // files made in the case's folder
    std::array<std::string, 4> folders;      // the kind's four configured folders
    std::vector<std::string> listed;         // relative to the case's folder
  };
  const std::vector<Case> cases = {
      {"only the file in use: nothing to list", SwitchedFile::ledger, [] {}, {}, {}},
      {"a ledger needs two digits after the dot and the ledger table inside", SwitchedFile::ledger,
       [] {
         make_ledger("ZUMOKA.9");
         make_ledger("ZUMOKA.995");
         make_ledger("ZUMOKA.96");
         make_ledger("OLD.03");
         make_account_file("ZUMOKA.97");                   // another table
         write_file("ZUMOKA.98", std::string(50000, 'x'));  // foreign bytes
         ASSERT_TRUE(make_directory("ZUMOKA.99"));          // a folder named like a ledger
         ASSERT_EQ(::symlink("NOWHERE.95", "GONE.94"), 0);  // a link to nothing
       },
       {},
       {"OLD.03", "ZUMOKA.96"}},
      {"the same folder as the book and as SUIDIR01 lists each file once", SwitchedFile::ledger,
       [] { make_ledger("ZUMOKA.96"); },
       {".", "", "", ""},
       {"ZUMOKA.96"}},
      {"folders entered one from another, one that cannot be entered skipped", SwitchedFile::ledger,
       [] {
         ASSERT_TRUE(make_directory("A"));
         ASSERT_TRUE(make_directory("B"));
         make_ledger("A/ZUMOKA.01");
         make_ledger("B/ZUMOKA.02");
         make_ledger("ZUMOKA.03");
       },
       {"A", "MISSING", "../B", ""},
       {"A/ZUMOKA.01", "B/ZUMOKA.02", "ZUMOKA.03"}},
      {"account files end in .KAM and hold the account table; the one in use is left out", SwitchedFile::account,
       [] {
         make_account_file("IN_USE.KAM");
         data_files.account_file = current_directory() + "/IN_USE.KAM";
         make_account_file("SHARED.KAM");
         make_account_file("SHARED.KAMX");
         make_ledger("LEDGER.KAM");
       },
       {},
       {"SHARED.KAM"}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = here + "/case" + std::to_string(++number);
    ASSERT_TRUE(make_directory(folder));
    ASSERT_TRUE(change_directory(folder));
    c.make();
    settings.suidir = settings.kamdir = c.folders;
    std::vector<std::string> expected;
    for (const std::string& name : c.listed) expected.push_back(folder + "/" + name);
    EXPECT_EQ(list_switch_candidates(c.kind), expected);
    EXPECT_EQ(current_directory(), folder);
    ASSERT_TRUE(change_directory(here));
  }
}

// A name holding a control character is never offered: chosen, a line end in it would become
// lines of the configuration.
TEST_F(FileSwitchingTest, ANameWithAControlCharacterIsNeverListed) {
  for (const std::string& name : {std::string("A\r\nPRINTQUEUE = pwned\r\nB.25"), std::string("C\x1b.26"),
                                  std::string("D\t.27"), std::string("OK.28")})
    ASSERT_NO_FATAL_FAILURE(make_ledger(name));
  EXPECT_EQ(list_switch_candidates(SwitchedFile::ledger), std::vector<std::string>{here + "/OK.28"});
}

TEST_F(FileSwitchingTest, SwitchingTheLedgerTakesUpItsYearRowsAndView) {
  insert_rows({testing::make_row(1, "0105", "I", "売上高", "A", 1000, 10, 1000)});
  ASSERT_NO_FATAL_FAILURE(make_other_ledger(3));

  testing::type_keys("{DOWN}{RET}");
  switch_ledger_file();
  EXPECT_EQ(data_files.ledger_file, here + "/ZUMOKA.03");
  EXPECT_EQ(settings.datafile, here + "/ZUMOKA.03");
  EXPECT_EQ(data_files.ledger_year, "2003");
  EXPECT_EQ(ledger_record_count(), 3);
  EXPECT_EQ(ledger_view.count(), 3);
  ASSERT_NE(data_files.ledger_table, nullptr);
  EXPECT_EQ(record_count(data_files.ledger_table), 3);

  // And back: the first ledger with its row.
  testing::type_keys("{DOWN}{RET}");
  switch_ledger_file();
  EXPECT_EQ(data_files.ledger_file, here + "/TEST.95");
  EXPECT_EQ(data_files.ledger_year, "1995");
  EXPECT_EQ(ledger_view.count(), 1);
}

// A ledger filled from outside past the 9999 rows a book holds is not taken up, as start-up
// does not open it: the file in use stays, with its view.
TEST_F(FileSwitchingTest, ALedgerPastTheRowLimitIsRefusedAndTheFileInUseStays) {
  insert_rows({testing::make_row(1, "0105", "I", "売上高", "A", 1000, 10, 1000)});
  show_rows({testing::make_row(2, "0106", "I", "売上高", "A", 1000, 10, 1000)});
  ASSERT_NO_FATAL_FAILURE(make_other_ledger(10'000));

  testing::type_keys("{DOWN}{RET}{RET}");
  switch_ledger_file();
  EXPECT_EQ(data_files.ledger_file, here + "/TEST.95");
  EXPECT_EQ(settings.datafile, here + "/TEST.95");
  EXPECT_EQ(data_files.ledger_year, "1995");
  ASSERT_NE(data_files.ledger_table, nullptr);
  EXPECT_EQ(record_count(data_files.ledger_table), 2);
  EXPECT_EQ(ledger_view.count(), 2);

  testing::type_keys("{DOWN}{RET}");
  EXPECT_THROW(switch_ledger_file(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("ZUMOKA.03」は10000件あり,9999件を超えています."))
      << testing::screen_dump();
}

TEST_F(FileSwitchingTest, AListedPathTooLongForItsEntryStillOpensItsOwnFile) {
  const std::string folder = "a-folder-whose-name-is-longer-than-an-entry";
  ASSERT_TRUE(make_directory(folder));
  ASSERT_TRUE(create_ledger_file(folder + "/ZUMOKA.96", 24));
  ASSERT_TRUE(create_ledger_file(folder + "/ZUMOKA.97", 24));
  settings.suidir[0] = folder;

  // The entries show the end of each path, where the names differ.
  testing::type_keys("{DOWN}{DOWN}");
  EXPECT_THROW(switch_ledger_file(), ScriptExhausted);
  const std::string tail = "-longer-than-an-entry/ZUMOKA.97";
  const auto shown = testing::find_on_screen(tail);
  ASSERT_TRUE(shown) << testing::screen_dump();
  EXPECT_EQ(testing::screen_text(shown->first, shown->second - 2 - (38 - static_cast<int>(tail.size())), 2), "..");

  reset_list_windows();
  testing::type_keys("{DOWN}{DOWN}{RET}");
  switch_ledger_file();
  EXPECT_EQ(data_files.ledger_file, here + "/" + folder + "/ZUMOKA.97");
}

TEST_F(FileSwitchingTest, WithBackupsTheAnswerDecidesWhetherTheFileGivenUpIsPutBack) {
  ASSERT_TRUE(make_directory("ZUMBAK"));
  ASSERT_TRUE(create_ledger_file("ZUMOKA.03", 24));
  settings.bak_at_start = "ON";
  // A file given up as this run left it is noted in its state (the normal end records it, and
  // its next opening spares it the whole check); one its backup was put back over is not.
  struct Case {
    const char* answer;
    int rows_kept;
    bool noted;
  };
  for (const Case& c : {Case{"{ESC}", 0, false}, Case{"{RET}", 1, true}}) {
    SCOPED_TRACE(c.answer);
    // The start-up backup of an empty ledger, then a row saved since.
    flush_all_tables();
    ASSERT_TRUE(copy_file_bytes("TEST.95", "ZUMBAK/TEST.95"));
    insert_rows({testing::make_row(1, "0105", "I", "売上高", "A", 1000, 10, 1000)});
    testing::type_keys(std::string("{DOWN}{RET}") + c.answer);
    switch_ledger_file();
    EXPECT_EQ(data_files.ledger_file, here + "/ZUMOKA.03");
    EXPECT_TRUE(path_exists("ZUMBAK/ZUMOKA.03"));  // the file taken up is backed up
    Table* given_up = open_table("TEST.95", ledger_table_layout());
    ASSERT_NE(given_up, nullptr);
    EXPECT_EQ(record_count(given_up), c.rows_kept);
    close_table(given_up);
    const std::optional<TableFileState> noted = left_normally(data_files.left_whole, here + "/TEST.95");
    EXPECT_EQ(noted.has_value(), c.noted);
    if (noted) {
      EXPECT_EQ(noted, table_file_state("TEST.95"));
    }
    // Back to TEST.95, emptied for the next case.
    testing::type_keys("{DOWN}{RET}{RET}");
    switch_ledger_file();
    ASSERT_EQ(data_files.ledger_file, here + "/TEST.95");
    for (move_first(data_files.ledger_table); !end_of_table(data_files.ledger_table);) delete_current(data_files.ledger_table);
  }
}

// With backups on and a full disk, "do not save" cannot put the start-up copy back and the file
// taken up cannot be backed up: each is said, naming its file, and every file stays as it was,
// the rows typed since start-up and the earlier backup of the file taken up among them.
TEST_F(FileSwitchingTest, WithBackupsOnAFullDiskNeitherCopyIsMadeAndEachIsSaid) {
  struct Case {
    const char* keys;     // up to the message the script stops at
    const char* message;  // UTF-8
  };
  const Case cases[] = {
      {"{DOWN}{RET}{ESC}", "「TEST.95」を起動時のﾊﾞｯｸｱｯﾌﾟに戻せません.ﾌｧｲﾙはそのままです."},
      {"{DOWN}{RET}{ESC}{RET}", "「ZUMOKA.03」のﾊﾞｯｸｱｯﾌﾟに失敗しました."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    start_again();
    std::filesystem::remove_all("ZUMBAK");
    std::filesystem::remove("ZUMOKA.03");
    ASSERT_TRUE(make_directory("ZUMBAK"));
    ASSERT_TRUE(create_ledger_file("ZUMOKA.03", 24));
    write_file("ZUMBAK/ZUMOKA.03", "an earlier backup");
    settings.bak_at_start = "ON";
    flush_all_tables();
    ASSERT_TRUE(copy_file_bytes("TEST.95", "ZUMBAK/TEST.95"));
    insert_rows({testing::make_row(1, "0105", "I", "売上高", "A", 1000, 10, 1000)});
    flush_all_tables();
    const std::optional<std::string> typed = read_file_bytes("TEST.95");
    testing::type_keys(c.keys);
    {
      testing::FileSizeLimit full(1024);
      EXPECT_THROW(switch_ledger_file(), ScriptExhausted);
    }
    EXPECT_TRUE(testing::find_on_screen(c.message)) << testing::screen_dump();
    EXPECT_EQ(read_file_bytes("TEST.95"), typed) << "the rows typed since start-up stay";
    EXPECT_EQ(read_file_bytes("ZUMBAK/ZUMOKA.03"), "an earlier backup");
  }
  // The backup of ZUMOKA.03 was not taken: the older copy under its name is never put back.
  const std::optional<std::string> taken_up = read_file_bytes("ZUMOKA.03");
  testing::type_keys("");
  EXPECT_THROW(put_backup_back("ZUMOKA.03", 24), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("「ZUMOKA.03」を起動時のﾊﾞｯｸｱｯﾌﾟに戻せません.ﾌｧｲﾙはそのままです."))
      << testing::screen_dump();
  EXPECT_EQ(read_file_bytes("ZUMOKA.03"), taken_up);
}

// The question before a file is given up names it as the information line does, from the book
// folder, and cuts a long path to its tail, so that the keys always stand on the row.
TEST_F(FileSwitchingTest, TheQuestionWithItsKeysFitsTheRowWhateverThePath) {
  ASSERT_TRUE(make_directory("ZUMBAK"));
  ASSERT_TRUE(create_ledger_file("ZUMOKA.03", 24));
  settings.bak_at_start = "ON";
  const std::string folder = "a-folder-whose-name-pushes-the-keys-off-the-row";
  ASSERT_TRUE(make_directory(folder));
  struct Case {
    std::string in_use;    // from the book folder
    std::string question;  // as row 24 shows it, from its start
  };
  const std::vector<Case> cases = {
      {"TEST.95", "[ [TEST.95]を保存しますか. RET:はい ESC:いいえ ]"},
      {folder + "/ZUMOKA.96", "[ [...ushes-the-keys-off-the-row/ZUMOKA.96]を保存しますか. RET:はい ESC:いいえ ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in_use);
    reset_list_windows();
    ASSERT_TRUE(create_ledger_file(c.in_use, 24));
    close_table(data_files.ledger_table);
    data_files.ledger_table = open_table(c.in_use, ledger_table_layout());
    ASSERT_NE(data_files.ledger_table, nullptr);
    data_files.ledger_file = here + "/" + c.in_use;
    testing::type_keys("{DOWN}{RET}");
    EXPECT_THROW(switch_ledger_file(), ScriptExhausted);
    std::string shown = testing::utf8(screen_row_text(24));
    shown.erase(0, shown.find_first_not_of(' '));
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, c.question);
    if (data_files.ledger_table == nullptr) data_files.ledger_table = open_table(data_files.ledger_file, ledger_table_layout());
  }
}

TEST_F(FileSwitchingTest, TheNewFileDialogRefusesWhatItCannotMake) {
  ASSERT_TRUE(make_directory("SUB"));
  ASSERT_TRUE(create_ledger_file("SUB/ZUMOKA.97", 24));
  struct Case {
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"ZUMOKA.X", "出納ﾃﾞｰﾀﾌｧｲﾙ名の拡張子は西暦の下2桁にしてください."},
      {"NEW/ZUMOKA.97", "存在しないディレクトリです."},
      {"SUB/ZUMOKA.97", "すでに存在するファイルです."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    reset_list_windows();  // the window the last case left open while its box waited
    testing::type_keys(std::string("{RET}") + c.typed + "{RET}");
    EXPECT_THROW(switch_ledger_file(), ScriptExhausted);
    EXPECT_TRUE(testing::find_on_screen(c.message)) << testing::screen_dump();
    EXPECT_EQ(current_directory(), here);
  }
  EXPECT_FALSE(path_exists("NEW"));

  // A good name makes the file, and the list offers it; ESC leaves everything as it was.
  reset_list_windows();
  testing::type_keys("{RET}ZUMOKA.04{RET}");
  EXPECT_THROW(switch_ledger_file(), ScriptExhausted);
  EXPECT_TRUE(path_exists("ZUMOKA.04"));
  EXPECT_TRUE(testing::find_on_screen(" " + here + "/ZUMOKA.04")) << testing::screen_dump();
  EXPECT_EQ(data_files.ledger_file, here + "/TEST.95");
}

}  // namespace
}  // namespace zumoka
