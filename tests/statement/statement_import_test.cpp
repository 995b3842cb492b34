// Statement imports into a real book: three layouts against the rows stored, the accounts and
// descriptions registered and learnt, the digests that keep an overlapping statement from
// coming in twice, all or nothing when the rows do not fit, and the batch form (a dry run
// writes nothing; a second program on the folder is refused).
#include "statement/statement_import.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "book/side_tables.h"
#include "core/pickers.h"
#include "settings/settings.h"
#include "statement/statement_batch.h"
#include "statement/statement_digests.h"
#include "support/ledger_book.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/folder_lock.h"

namespace zumoka {
namespace {

using testing::make_row;
using testing::trimmed_utf8;

// Expected texts are kept in UTF-8 and converted here. value() fails the test at once when a
// literal holds a character CP932 has no code for.
std::string sj(std::string_view utf8) { return utf8_to_cp932(utf8).value(); }

// Text is UTF-8 with the record's padding trimmed. motokin is the full sum, wariai the share in
// tenths and kingaku what is left of it: 8800 at 5 gives 4400, 170 at 10 stays 170.
struct StoredRow {
  std::int32_t number;
  const char* hizuke;
  const char* io;
  const char* kamoku;
  const char* tekiyou;
  std::int32_t motokin, wariai, kingaku;
  const char* bikou;
};

class StatementImportTest : public testing::LedgerBook {
 protected:
  // The base fixture must be up before the account tables are opened in its book. The ledger year
  // has to agree with the 2026 dates of the statements, since the reader only counts rows of
  // another year and does not return them.
  void SetUp() override {
    LedgerBook::SetUp();
    open_account_tables();
    data_files.ledger_year = "2026";
  }

  // Prepares and stores with every matched row taken; the prepared lines.
  std::vector<ImportLine> import(const std::string& statement, const std::string& rules, int expected_stored) {
    // The checks are EXPECT because an ASSERT cannot return from a function that gives a value, so
    // a failed preparation still goes on to the store.
    PreparedImport prepared = prepare_statement_lines(statement, rules);
    EXPECT_TRUE(prepared.ok) << cp932_to_utf8(prepared.message);
    const StoredImport stored = store_statement_lines(prepared.lines);
    EXPECT_TRUE(stored.ok) << cp932_to_utf8(stored.message);
    // This counts rows written, not lines prepared: the returned lines also hold those recognised
    // from an earlier statement.
    EXPECT_EQ(stored.stored, expected_stored);
    return prepared.lines;
  }

  // Rows numbered below first_number are the ones the test put there itself, and are passed over.
  // The remaining rows are compared in order, so a wrong sequence fails as well as a wrong value.
  static void expect_rows_from(std::int32_t first_number, const std::vector<StoredRow>& expected) {
    std::vector<LedgerRow> all = rows();
    std::vector<LedgerRow> stored;
    for (const LedgerRow& row : all)
      if (row.number >= first_number) stored.push_back(row);
    // Guards the indexing below. As a fatal check in a helper it leaves only this function, and
    // the calling test runs on.
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      const LedgerRow& row = stored[i];
      EXPECT_EQ(row.number, expected[i].number);
      EXPECT_EQ(row.hizuke, expected[i].hizuke);
      EXPECT_EQ(row.io, expected[i].io);
      EXPECT_EQ(trimmed_utf8(row.kamoku), expected[i].kamoku);
      EXPECT_EQ(trimmed_utf8(row.tekiyou), expected[i].tekiyou);
      EXPECT_EQ(row.motokin, expected[i].motokin);
      EXPECT_EQ(row.wariai, expected[i].wariai);
      EXPECT_EQ(row.kingaku, expected[i].kingaku);
      EXPECT_EQ(trimmed_utf8(row.bikou), expected[i].bikou);
      // Imported rows must carry the mark of a new row, whatever the layout they came from.
      EXPECT_EQ(row.mark, mark_new);
    }
  }

  // The account's side and name of each learning number, 1 first.
  static std::vector<std::string> accounts_in_learning_order(std::string_view side) {
    // The list is built into the shared pick_lists, so the names are copied out before another
    // build replaces them. Entries count from 1, and a line's first 10 bytes are the account name.
    build_account_list(side, PickListKind::entry);
    std::vector<std::string> names;
    for (int i = 1; i <= pick_lists.account_count; ++i)
      names.push_back(trimmed_utf8(pick_lists.account_lines[static_cast<std::size_t>(i)].substr(0, 10)));
    return names;
  }
};

// One book per case: two known rows are stored, the statement is imported, and then the ledger's
// rows, the view and the record count are compared. Rows stored under a wrong number, out of date
// order or missing from the view all show up here.
TEST_F(StatementImportTest, EachLayoutStoresTheRowsItsRulesMatch) {
  struct Case {
    const char* name;
    const char* rules;
    std::string statement;
    int stored;
    std::vector<StoredRow> rows;  // numbered after the two rows the ledger holds
  };
  // In the first case the file lists 3, 1 and 2 April. No rule takes the 2nd, so 1 April becomes
  // row 8 and 3 April row 9, with 5 tenths of 8800 stored as 4400. In the second case two
  // identical fares in one file are both stored. In the third, -1200 in the money-out column
  // becomes income, which the expense rule does not take.
  const Case cases[] = {
      {"bank: two columns, CP932, heading lines; rows in date order, the unmatched one left out",
       "skip 2\ndate 1\nout 3\nin 4\ntext 2\n"
       "match 振込 ﾔﾏﾀﾞ -> 収入 売上高 \"山田商店 工事代\"\n"
       "match ドコモ -> 支出 通信費 携帯電話 5 事務所分\n",
       sj("入出金明細\r\n日付,摘要,お支払金額,お預り金額,残高\r\n"
          "2026/04/03,ＮＴＴドコモ,\"8,800\",,511200\r\n"
          "2026/04/01,振込 ﾔﾏﾀﾞｼﾖｳﾃﾝ,,\"120,000\",520000\r\n"
          "2026/04/02,ｾﾌﾞﾝｲﾚﾌﾞﾝ,500,,519500\r\n"),
       2,
       {{8, "0401", "I", "売上高", "山田商店 工事代", 120000, 10, 120000, ""},
        {9, "0403", "O", "通信費", "携帯電話", 8800, 5, 4400, "事務所分"}}},
      {"bank: one signed column, UTF-8 with BOM, era dates; an account the book lacks is registered",
       "date 1\namount 3\ntext 2\n"
       "match 利息 -> 収入 雑収入 預金利息\n"
       "match ｊｒ -> 支出 旅費交通費 電車賃\n",
       "\xEF\xBB\xBF" "R8.4.5,ＪＲ東日本,-170\n令和8年4月5日,ＪＲ東日本,-170\nR08/04/30,利息,3\n",
       3,
       {{8, "0405", "O", "旅費交通費", "電車賃", 170, 10, 170, ""},
        {9, "0405", "O", "旅費交通費", "電車賃", 170, 10, 170, ""},
        {10, "0430", "I", "雑収入", "預金利息", 3, 10, 3, ""}}},
      {"card: one money-out column, a totals line; a refund goes the other way and no rule takes it",
       "skip 1\nfooter 1\ndate 1\nout 3\ntext 2\n"
       "match ｱﾏｿﾞﾝ -> 支出 消耗品費 通販\n",
       sj("利用日,利用店名,利用金額\r\n20260402,ｱﾏｿﾞﾝ ﾏｰｹｯﾄﾌﾟﾚｲｽ,￥３，２８０\r\n"
          "20260415,アマゾン 返品,-1200円\r\n,合計,\"2,080\"\r\n"),
       1,
       {{8, "0402", "O", "消耗品費", "通販", 3280, 10, 3280, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, not for each case, so its steps are repeated here.
    // Otherwise rows and digests of one case would reach the next.
    start_again();
    open_account_tables();
    data_files.ledger_year = "2026";
    // The numbers 3 and 7 leave a gap on purpose of the check: new rows must go on from the
    // highest number, 7 + 1 = 8, not from the count of rows, which would give 3.
    show_rows({make_row(3, "0301", "O", "雑費", "切手", 84, 10, 84), make_row(7, "0310", "I", "売上高", "工事代", 1000, 10, 1000)});
    import(c.statement, c.rules, c.stored);
    expect_rows_from(8, c.rows);
    // The new rows join the view at its end and the count follows the ledger.
    EXPECT_EQ(ledger_view.count(), 2 + c.stored);
    EXPECT_EQ(ledger_record_count(), 2 + c.stored);
  }
}

// The rules use 外注工賃, then 携帯代, then 外注工賃 again, in date order. The last use puts 外注工賃 back in
// front of 携帯代, and the accounts the book already had follow.
TEST_F(StatementImportTest, NamesTheBookLacksAreRegisteredAndLearntAsEntryDoes) {
  import(sj("2026/04/01,外注 ﾀﾅｶ,30000\r\n2026/04/02,ﾄﾞｺﾓ,8800\r\n2026/04/03,外注 ｽｽﾞｷ,20000\r\n"),
         "date 1\nout 3\ntext 2\n"
         "match ﾀﾅｶ -> 支出 外注工賃 田中工務店 10\n"
         "match ﾄﾞｺﾓ -> 支出 携帯代 ドコモ 5\n"
         "match ｽｽﾞｷ -> 支出 外注工賃 鈴木工業 8\n",
         3);
  // The account used last is first, the one before it second, the others after them.
  const std::vector<std::string> order = accounts_in_learning_order("O");
  // Only a lower bound, because the list also holds the book's other accounts; it guards the three
  // lookups below.
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], "外注工賃");
  EXPECT_EQ(order[1], "携帯代");
  EXPECT_EQ(order[2], "給与賃金");
  // Each description is registered under its account with the rule's rate and no amount,
  // the last used first.
  std::int32_t code = 0;
  build_account_list("O", PickListKind::entry);
  // Entry 1 is 外注工賃, as order[0] has just shown. Its code selects the descriptions that belong to
  // it.
  code = pick_lists.account_codes[1];
  // Two and not three: ドコモ was registered under 携帯代.
  ASSERT_EQ(build_description_list("O", code, PickListKind::entry), 2);
  EXPECT_EQ(trimmed_utf8(pick_lists.description_lines[1].substr(0, 30)), "鈴木工業");
  EXPECT_EQ(trimmed_utf8(pick_lists.description_lines[2].substr(0, 30)), "田中工務店");
  // Bytes 42 and 43 of a description line hold the rate, right-aligned. It is the 8 of the 鈴木工業
  // rule, not the 10 given for 田中工務店.
  EXPECT_EQ(pick_lists.description_lines[1].substr(42, 2), " 8");
}

// Two equal fares on one day are separate payments, so date, sum and text alone cannot tell a
// repeated row from a new one. The place among equal rows has to count too: the first and second
// fare are known, the third is not.
TEST_F(StatementImportTest, AnOverlappingStatementBringsInOnlyTheRowsNotTakenBefore) {
  const std::string rules = "date 1\nout 2\ntext 3\nmatch ｊｒ -> 支出 旅費交通費 電車賃\nmatch ﾄﾞｺﾓ -> 支出 通信費 携帯\n";
  const std::string april = sj("2026/04/05,170,JR ﾋｶﾞｼﾆﾎﾝ\r\n2026/04/05,170,JR ﾋｶﾞｼﾆﾎﾝ\r\n2026/04/20,8800,ﾄﾞｺﾓ\r\n");
  import(april, rules, 3);
  // The next download repeats April and adds a third fare of the 5th and May's rows.
  const std::string april_and_may = sj(
      "2026/04/05,170,JR ﾋｶﾞｼﾆﾎﾝ\r\n2026/04/05,170,JR ﾋｶﾞｼﾆﾎﾝ\r\n2026/04/05,170,JR ﾋｶﾞｼﾆﾎﾝ\r\n"
      "2026/04/20,8800,ﾄﾞｺﾓ\r\n2026/05/20,8800,ﾄﾞｺﾓ\r\n");
  // All five lines come back, but only two of them are stored.
  const std::vector<ImportLine> second = import(april_and_may, rules, 2);
  std::vector<bool> already;
  for (const ImportLine& line : second) already.push_back(line.already_there);
  // In statement order: fares one and two are known, fare three is new, the April phone bill is
  // known and the May one is new.
  EXPECT_EQ(already, (std::vector<bool>{true, true, false, true, false}));
  ASSERT_EQ(rows().size(), 5u);
  // The late fare of 0405 stands behind the 0420 row, because new rows are added after the stored
  // ones and not sorted in among them.
  EXPECT_EQ(rows()[3].hizuke, "0405");
  EXPECT_EQ(rows()[4].hizuke, "0520");
  // The same file once more brings nothing.
  import(april_and_may, rules, 0);
  EXPECT_EQ(rows().size(), 5u);

  // The digests live beside the ledger's table in its file, which start-up still accepts.
  close_all_tables();
  // With the tables closed these pointers no longer lead to anything usable, so they are cleared
  // before other code can reach for them.
  data_files.ledger_table = data_files.account_table = data_files.description_table = nullptr;
  EXPECT_EQ(check_table_file("TEST.95", ledger_table_layout()), StoreStatus::ok);
  // Opened afresh, so the counts below come from the file and not from the state of the import.
  Table* ledger = open_table_for_reading("TEST.95", ledger_table_layout());
  ASSERT_NE(ledger, nullptr);
  int digests = 0;
  // count(*) gives one row with one 64-bit integer, which is why the callback reads the first
  // column with that type.
  EXPECT_TRUE(query_side_table(ledger, "SELECT count(*) FROM {}.MEISAI", {}, [&](const SideRow& row) {
    digests = static_cast<int>(std::get<std::int64_t>(row[0]));
  }));
  // One digest for each stored row, 3 + 2; the third import added none. The record count must stay
  // 5 too, so digests are not counted as ledger rows.
  EXPECT_EQ(digests, 5);
  EXPECT_EQ(record_count(ledger), 5);
}

// The ledger holds one row and may hold two. The first new row would fit and the second would not,
// and then neither may be stored.
TEST_F(StatementImportTest, RowsThatDoNotFitTheLedgerStoreNothing) {
  show_rows({make_row(1, "0301", "O", "雑費", "切手", 84, 10, 84)});
  data_files.row_limit = 2;
  // The rule for the first row names an account the book lacks, 新しい科目. Comparing the income
  // accounts before and after shows whether a refused import registered it all the same.
  const std::vector<std::string> accounts_before = accounts_in_learning_order("I");
  PreparedImport prepared = prepare_statement_lines(
      "head\n2026/04/01,1000,a\n2026/04/02,2000,b\n",
      "skip 1\ndate 1\nin 2\ntext 3\nmatch a -> 収入 新しい科目 入金\nmatch b -> 収入 売上高 入金\n");
  // Preparing succeeds; it is the store that refuses the lines for the row limit.
  ASSERT_TRUE(prepared.ok) << cp932_to_utf8(prepared.message);
  const StoredImport stored = store_statement_lines(prepared.lines);
  EXPECT_FALSE(stored.ok);
  EXPECT_EQ(cp932_to_utf8(stored.message), "明細の3行目で出納帳の行数の上限(2行)を超えます.");
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_EQ(accounts_in_learning_order("I"), accounts_before);
  // A digest left behind by the refused import would make a later attempt skip its row as already
  // taken.
  EXPECT_FALSE(has_side_table(data_files.ledger_table, statement_digest_table));
}

// Runs the import as a command does, from file names alone. The fixture therefore leaves a
// complete book folder on disk with its tables closed, and the tests judge by exit code, printed
// text and the folder's contents.
class StatementBatchTest : public testing::LedgerBook {
 protected:
  void SetUp() override {
    LedgerBook::SetUp();
    // The tables of the base fixture are closed first, since the batch form has to open the book's
    // files itself.
    close_all_tables();
    data_files.ledger_table = nullptr;
    ASSERT_TRUE(create_ledger_file("ZUMOKA.26", 25));
    ASSERT_TRUE(create_account_file("ZUMOKA.KAM", 25));
    // seed_default_accounts takes no argument and works on the shared account table, so that table
    // must be open before the call. It is closed again afterwards.
    data_files.account_table = open_table("ZUMOKA.KAM", account_table_layout());
    seed_default_accounts();
    close_all_tables();
    data_files.account_table = nullptr;
    ASSERT_TRUE(create_description_file("ZUMOKA.TEK", 25));
    // A fatal failure in SetUp keeps the test body from running, so no test works with half a
    // folder.
    ASSERT_TRUE(write_file_bytes("BANK.RUL", sj("skip 1\ndate 1\nout 2\nin 3\ntext 4\n"
                                                "match ﾄﾞｺﾓ -> 支出 通信費 携帯\nmatch 振込 -> 収入 売上高 振込入金\n")));
    ASSERT_TRUE(write_file_bytes("2604.CSV", sj("日付,出金,入金,摘要\r\n2026/04/01,,50000,振込 ﾔﾏﾀﾞ\r\n"
                                                "2026/04/03,8800,,ﾄﾞｺﾓ\r\n2026/04/04,300,,ｺﾝﾋﾞﾆ\r\n")));
    request.statement_file = "2604.CSV";
    request.rules_file = "BANK.RUL";
    request.ledger_file = "ZUMOKA.26";
  }
  // Every file of the book folder with its length and a hash of its bytes.
  static std::map<std::string, std::pair<std::size_t, std::size_t>> folder() {
    std::map<std::string, std::pair<std::size_t, std::size_t>> files;
    // The walk goes into subfolders as well, so a file left anywhere below the book folder changes
    // the result. The paths are the map's keys, which makes two snapshots directly comparable.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
      if (!entry.is_regular_file()) continue;
      const std::string bytes = read_file_bytes(entry.path().string()).value_or("");
      // The hash need only agree within one run of the program, as both snapshots are taken in the
      // same process.
      files[entry.path().string()] = {bytes.size(), std::hash<std::string>{}(bytes)};
    }
    return files;
  }
  // Each test gets its own fixture object, so what a test changes here does not reach another.
  StatementImportRequest request;
};

TEST_F(StatementBatchTest, ADryRunPrintsTheRowsAndWritesNothingARealRunStoresThem) {
  const auto before = folder();
  request.dry_run = true;
  std::string out, error;
  EXPECT_EQ(run_statement_import(request, out, error), 0) << error;
  EXPECT_EQ(out,
            "would store 2 rows\n"
            "0401,I,売上高,振込入金,10,50000,振込 ﾔﾏﾀﾞ\n"
            "0403,O,通信費,携帯,10,8800,ﾄﾞｺﾓ\n"
            "not matched by any rule, not stored: 1 rows\n"
            "line 4: 0404,O,300,ｺﾝﾋﾞﾆ\n");
  EXPECT_EQ(error, "");
  EXPECT_EQ(folder(), before) << "the dry run wrote into the book folder";

  request.dry_run = false;
  EXPECT_EQ(run_statement_import(request, out, error), 0) << error;
  // The same string is passed again and must be replaced, not added to: text of the dry run left
  // in front would fail this check.
  EXPECT_TRUE(out.starts_with("stored 2 rows\n")) << out;
  EXPECT_NE(folder(), before);
  // Run again, the statement's rows are already there.
  EXPECT_EQ(run_statement_import(request, out, error), 0) << error;
  // The digests written by the real run now recognise both matched rows. Success with nothing
  // stored still returns 0.
  EXPECT_TRUE(out.starts_with("stored 0 rows\n")) << out;
  EXPECT_NE(out.find("taken from a statement before, not stored again: 2 rows\n"), std::string::npos) << out;
  Table* ledger = open_table_for_reading("ZUMOKA.26", ledger_table_layout());
  ASSERT_NE(ledger, nullptr);
  EXPECT_EQ(record_count(ledger), 2);
}

TEST_F(StatementBatchTest, BadInputAndASecondProgramOnTheFolderAreRefusedStoringNothing) {
  std::string out, error;
  ASSERT_TRUE(write_file_bytes("BAD.CSV", "head\n2026/04/01,100,,a\n2026/13/01,100,,b\n"));
  request.statement_file = "BAD.CSV";
  // Taken after BAD.CSV is written; otherwise the test's own file would look like a change made by
  // the import.
  const auto before = folder();
  EXPECT_EQ(run_statement_import(request, out, error), 1);
  EXPECT_EQ(error, "明細の3行目の日付が読めません.\n");
  request.statement_file = "NONE.CSV";
  EXPECT_EQ(run_statement_import(request, out, error), 1);
  EXPECT_EQ(error, "明細ﾌｧｲﾙ「NONE.CSV」がありません.\n");
  EXPECT_EQ(folder(), before);

  // Another program holding the book folder: the import does not start.
  request.statement_file = "2604.CSV";
  // The pipe tells the parent when the child has tried for the lock. Without it the import could
  // start before the folder is held.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The child stays in pause() and keeps the lock until it is killed. It must not return into the
  // test, where it would run the remaining checks and the fixture's clean-up a second time.
  const pid_t other = ::fork();
  if (other == 0) {
    // The outcome is sent as a letter, so a child that failed to get the lock is told apart from
    // one that holds it.
    const char held = lock_folder(current_directory()) == FolderLock::taken ? 'y' : 'n';
    (void)!::write(ready[1], &held, 1);
    ::pause();
    ::_exit(0);
  }
  char held = 'n';
  // Blocks until the child has written its byte.
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  EXPECT_EQ(run_statement_import(request, out, error), 1);
  // Only the end of the message is compared, because the folder's name stands before it and is not
  // fixed by the test.
  EXPECT_NE(error.find("」は他のズモカナが使用中です."), std::string::npos) << error;
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // Still the first snapshot: neither the refused import nor the other holder of the lock has left
  // a file or a change in the folder.
  EXPECT_EQ(folder(), before);
}

}  // namespace
}  // namespace zumoka
