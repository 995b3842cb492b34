// The batch reports in-process on a real book folder: reading the command line, the monthly
// report against the monthly totals screen of the same book, the CSV lines of the view, the
// two encodings, the refusals start-up would give, and a report leaving every file as it was.
#include "app/batch_report.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/start_up.h"
#include "book/book_configuration.h"
#include "book/cached_totals.h"
#include "book/data_files.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "core/view_builder.h"
#include "deduct/deduction_file.h"
#include "settings/configuration.h"
#include "settings/settings.h"
#include "support/headless.h"
#include "support/held_lock.h"
#include "support/ledger_book.h"
#include "support/temp_book.h"
#include "totals/monthly_totals.h"
#include "ui/platform/clock.h"
#include "ui/platform/console.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::make_row;
using testing::sj;

TEST(ParseReportArguments, KindsEncodingsLedgerAndMistakes) {
  struct Case {
    std::vector<std::string> arguments;
    bool asked;
    bool valid;
    ReportKind kind = ReportKind::monthly;
    ReportEncoding encoding = ReportEncoding::utf8;
    std::string ledger = "";
    ReportFormat format = ReportFormat::screen;
    std::optional<StatementForm> form = std::nullopt;
  };
  const std::vector<Case> cases = {
      {{}, false, false},
      {{"ZUMOKA.95"}, false, false},
      {{"--report", "monthly"}, true, true},
      {{"--report=csv", "--encoding", "cp932", "B.95"}, true, true, ReportKind::csv, ReportEncoding::cp932, "B.95"},
      {{"--report", "CSV", "--encoding=UTF-8", " A.26 "}, true, true, ReportKind::csv, ReportEncoding::utf8, "A.26"},
      {{"--report"}, true, false},
      {{"--report", "weekly"}, true, false},
      {{"--report", "monthly", "--encoding", "latin1"}, true, false},
      {{"--report", "monthly", "--encoding"}, true, false},
      {{"--report", "monthly", "A.95", "B.95"}, true, false},
      {{"--report", "monthly", "--verbose"}, true, false},
      {{"--report", "monthly", "--format", "CSV"}, true, true, ReportKind::monthly, ReportEncoding::utf8, "", ReportFormat::csv},
      {{"--report=accounts", "--format=screen"}, true, true, ReportKind::accounts, ReportEncoding::utf8, "", ReportFormat::screen},
      {{"--report", "monthly", "--format", "xml"}, true, false},
      {{"--report", "monthly", "--format"}, true, false},
      {{"--report", "year-end"}, true, true, ReportKind::year_end},
      {{"--report=Year-End", "--form", "BLUE", "B.26"}, true, true, ReportKind::year_end, ReportEncoding::utf8, "B.26",
       ReportFormat::screen, StatementForm::blue},
      {{"--report", "year-end", "--form=white"}, true, true, ReportKind::year_end, ReportEncoding::utf8, "",
       ReportFormat::screen, StatementForm::white},
      {{"--report", "year-end", "--form", "green"}, true, false},
      {{"--report", "year-end", "--form"}, true, false},
      {{"--report", "monthly", "--form", "white"}, true, false},
      {{"--report=csv", "--form=blue", "B.26"}, true, false},
      {{"--report", "year-end", "--form", "blue", "--report", "accounts"}, true, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    SCOPED_TRACE(shown);
    const ReportArguments parsed = parse_report_arguments(c.arguments);
    EXPECT_EQ(parsed.asked, c.asked);
    EXPECT_EQ(parsed.request.has_value(), c.valid);
    if (!c.asked) continue;
    EXPECT_EQ(parsed.error.empty(), c.valid);
    if (!parsed.request) continue;
    EXPECT_EQ(parsed.request->kind, c.kind);
    EXPECT_EQ(parsed.request->encoding, c.encoding);
    EXPECT_EQ(parsed.request->ledger_file, c.ledger);
    EXPECT_EQ(parsed.request->format, c.format);
    EXPECT_EQ(parsed.request->form, c.form);
  }
  // The form belongs to the year-end report: with another it is refused, saying so.
  EXPECT_EQ(parse_report_arguments({"--report", "monthly", "--form", "white"}).error, "--form is only for --report year-end");
}

// Every file of the folder (no subfolders) with its bytes.
std::map<std::string, std::string> folder_contents(const testing::TempBook& book) {
  std::map<std::string, std::string> files;
  DIR* dir = opendir(book.path().c_str());
  if (dir == nullptr) return files;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") files[name] = book.read(name);
  }
  closedir(dir);
  return files;
}

class BatchReportTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    deductions = DeductionItems();
    set_test_clock(DateTime{1995, 6, 15});
  }
  void TearDown() override {
    close_all_tables();
    data_files.ledger_table = nullptr;
    deductions = DeductionItems();
    set_test_clock(std::nullopt);
    HeadlessTest::TearDown();
  }

  // ZUMOKA.95 with the rows, in one transaction, closed again.
  void make_ledger(const std::vector<LedgerRow>& rows) {
    Table* ledger = open_table("ZUMOKA.95", ledger_table_layout());
    ASSERT_NE(ledger, nullptr) << last_store_error();
    {
      StoreScope scope;
      for (const LedgerRow& row : rows) ASSERT_TRUE(insert(ledger, to_record(row))) << last_store_error();
      ASSERT_TRUE(scope.commit());
    }
    close_table(ledger);
  }

  // A year of 1995 up to May, with what the totals leave out: a deleted row and a credit sale.
  void make_working_year() {
    make_ledger({
        make_row(1, "0110", "I", "売上高", "工事代金", 0, 10, 500'000),
        make_row(2, "0220", "O", "消耗品費", "釘", 12'000, 10, 12'000),
        make_row(3, "0305", "O", "旅費交通費", "ガソリン", 8'000, 5, 4'000),
        make_row(4, "0312", "I", "売上高", "外壁補修", 0, 10, 300'000, mark_delete),
        make_row(5, "0401", "I", "売上高", "屋根", 0, 10, 120'000, mark_credit_sale),
        make_row(6, "0518", "O", "消耗品費", "塗料", -3'000, 10, -3'000),
    });
  }

  // ZUMOKA.KAM with the 24 default accounts, closed again.
  void make_default_accounts() {
    data_files.account_table = open_table("ZUMOKA.KAM", account_table_layout());
    ASSERT_NE(data_files.account_table, nullptr);
    seed_default_accounts();
    close_table(data_files.account_table);
    data_files.account_table = nullptr;
  }

  // The working year, the default accounts, and these descriptions (UTF-8) registered for
  // 消耗品費; every file closed again.
  void make_book_with_supply_descriptions(const std::vector<std::string>& names) {
    make_working_year();
    data_files.account_table = open_table("ZUMOKA.KAM", account_table_layout());
    ASSERT_NE(data_files.account_table, nullptr);
    seed_default_accounts();
    data_files.description_table = open_table("ZUMOKA.TEK", description_table_layout());
    ASSERT_NE(data_files.description_table, nullptr);
    AccountRecord account;
    set_index(data_files.account_table, "Normal");
    seek_equal(data_files.account_table, {FieldValue{std::string("O")}, FieldValue{sj("消耗品費")}});
    ASSERT_TRUE(retrieve_row(data_files.account_table, account));
    for (const std::string& name : names) {
      DescriptionRecord description;
      description.io = "O";
      description.kcd = account.cd;
      description.tname = sj(name);
      ASSERT_TRUE(insert(data_files.description_table, to_record(description)));
    }
    close_all_tables();
    data_files.account_table = data_files.description_table = nullptr;
  }

  int report(ReportKind kind, ReportEncoding encoding = ReportEncoding::utf8, std::string ledger = "ZUMOKA.95",
             ReportFormat format = ReportFormat::screen) {
    ReportRequest request;
    request.kind = kind;
    request.encoding = encoding;
    request.format = format;
    request.ledger_file = std::move(ledger);
    return run_report(request, out, error);
  }

  // The interactive program on the same book, its ledger left open: the view of every row,
  // then the monthly totals screen, whose rows 3-21 are the report's lines.
  void expect_the_monthly_screen(const std::vector<std::string>& lines) {
    data_files.ledger_table = open_table(data_files.ledger_file, ledger_table_layout());
    ASSERT_NE(data_files.ledger_table, nullptr);
    build_full_view(25);
    testing::type_keys("");
    EXPECT_THROW(show_monthly_totals(), ScriptExhausted);
    ASSERT_EQ(lines.size(), 19u);
    for (int row = 3; row <= 21; ++row) {
      std::string shown = screen_row_utf8(row).substr(6);
      shown.erase(shown.find_last_not_of(' ') + 1);
      EXPECT_EQ(lines[row - 3], shown) << "row " << row;
    }
  }

  static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the last line ends in LF";
    return lines;
  }

  testing::TempBook book;
  std::string out, error;
};

TEST_F(BatchReportTest, TheMonthlyReportShowsTheFiguresOfTheMonthlyTotalsScreen) {
  make_working_year();
  ASSERT_EQ(report(ReportKind::monthly), 0) << error;
  EXPECT_EQ(error, "");
  const std::vector<std::string> lines = lines_of(out);

  ASSERT_NO_FATAL_FAILURE(expect_the_monthly_screen(lines));
  // A few figures by hand: the deleted row stays out, the credit sale counts (URIKAKE is "ON"
  // by default), income is projected from April, and a folder without deduction items takes
  // the fifteen of a new book.
  EXPECT_EQ(lines[3], "   3月:         0 (    0)      8,000       4,000 (    1)      4,000*");
  EXPECT_EQ(lines[13], "  合計:   620,000 (    2)     17,000      13,000 (    3)    607,000");
  EXPECT_NE(lines[16].find(" 予想収入額: 1,860,000 "), std::string::npos) << lines[16];
  EXPECT_NE(lines[16].find("     控除額:   580,000"), std::string::npos) << lines[16];
}

TEST_F(BatchReportTest, TheCsvReportListsEveryRowOfTheViewInBothEncodings) {
  make_working_year();
  ASSERT_EQ(report(ReportKind::csv), 0) << error;
  const std::vector<std::string> expected = {
      "1,0110,I,売上高,工事代金,,0,10,500000,0",
      "2,0220,O,消耗品費,釘,,12000,10,12000,0",
      "3,0305,O,旅費交通費,ガソリン,,8000,5,4000,0",
      "4,0312,I,売上高,外壁補修,,0,10,300000,0",
      "5,0401,I,売上高,屋根,,0,10,120000,0",
      "6,0518,O,消耗品費,塗料,,-3000,10,-3000,0",
  };
  EXPECT_EQ(lines_of(out), expected);

  ASSERT_EQ(report(ReportKind::csv, ReportEncoding::cp932), 0) << error;
  const std::vector<std::string> lines = lines_of(out);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], sj(expected[i]));
}

// The account and description reports give, for every registered account and description,
// the figures the totals screens store in its record after their recompute.
TEST_F(BatchReportTest, AccountAndDescriptionReportsGiveTheTotalsScreensFigures) {
  ASSERT_NO_FATAL_FAILURE(make_book_with_supply_descriptions({"釘", "塗料", "未使用"}));
  AccountRecord account;

  ASSERT_EQ(report(ReportKind::accounts), 0) << error;
  const std::vector<std::string> account_lines = lines_of(out);
  ASSERT_EQ(report(ReportKind::descriptions), 0) << error;
  const std::vector<std::string> description_lines = lines_of(out);
  ASSERT_EQ(account_lines.size(), 1u + 24u) << "a heading and the 24 default accounts";
  EXPECT_EQ(account_lines[0].substr(0, 34), "IO,KAMOKU,MGOUKEI,JGOUKEI,KENSUU,J");
  ASSERT_EQ(description_lines.size(), 1u + 3u);
  auto has_line = [](const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has_line(description_lines, "O,消耗品費,塗料,-3000,-3000,1,0,0,0,0,-3000,0,0,0,0,0,0,0"));
  EXPECT_TRUE(has_line(description_lines, "O,消耗品費,未使用,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"));
  EXPECT_TRUE(has_line(account_lines, "O,消耗品費,9000,9000,2,0,12000,0,0,-3000,0,0,0,0,0,0,0"));

  // The interactive recompute on the same book, each record's figures against its line.
  data_files.ledger_table = open_table(data_files.ledger_file, ledger_table_layout());
  data_files.account_table = open_table(data_files.account_file, account_table_layout());
  data_files.description_table = open_table(data_files.description_file, description_table_layout());
  ASSERT_TRUE(recompute_account_totals());
  auto figures = [](const auto& record) {
    std::string line = std::to_string(record.mgoukei) + "," + std::to_string(record.jgoukei) + "," +
                       std::to_string(record.kensuu);
    for (std::int32_t amount : record.tjgoukei) line += "," + std::to_string(amount);
    return line;
  };
  std::size_t checked = 0;
  set_index(data_files.account_table, "LEARN");
  for (move_first(data_files.account_table); !end_of_table(data_files.account_table);
       move_next(data_files.account_table)) {
    retrieve_row(data_files.account_table, account);
    const std::string expected = account.io + "," + testing::trimmed_utf8(account.kname) + "," + figures(account);
    EXPECT_TRUE(has_line(account_lines, expected)) << expected;
    ++checked;
    if (account.io != "O" || testing::trimmed_utf8(account.kname) != "消耗品費") continue;
    ASSERT_TRUE(recompute_description_totals("O", account.cd, account.kname));
    set_index(data_files.description_table, "Normal");
    DescriptionRecord description;
    for (move_first(data_files.description_table); !end_of_table(data_files.description_table);
         move_next(data_files.description_table)) {
      retrieve_row(data_files.description_table, description);
      const std::string line = "O,消耗品費," + testing::trimmed_utf8(description.tname) + "," + figures(description);
      EXPECT_TRUE(has_line(description_lines, line)) << line;
    }
  }
  EXPECT_EQ(checked, 24u);
}

TEST_F(BatchReportTest, ANameHoldingACommaOrADoubleQuoteIsOneQuotedField) {
  ASSERT_NO_FATAL_FAILURE(make_book_with_supply_descriptions({"角,\"丸\""}));

  ASSERT_EQ(report(ReportKind::descriptions), 0) << error;
  const std::vector<std::string> lines = lines_of(out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "O,消耗品費,\"角,\"\"丸\"\"\",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
}

TEST_F(BatchReportTest, ARefusedBookGivesTheStartUpMessageAndStatusOne) {
  struct Case {
    const char* what;
    const char* ledger_bytes;  // nullptr: no ledger file
    const char* ledger;
    const char* before;  // the message up to the ledger's full name
    const char* after;   // nullptr: the message names no file
  };
  const std::vector<Case> cases = {
      {"missing", nullptr, "ZUMOKA.95", "出納ﾃﾞｰﾀﾌｧｲﾙ「", "」がありません."},
      {"not a table", "This is not a cash book.\r\n", "ZUMOKA.95", "出納ﾃﾞｰﾀﾌｧｲﾙ不正[", "]"},
      {"no year", nullptr, "ZUMOKA.1995", "出納ﾃﾞｰﾀﾌｧｲﾙ名の拡張子は西暦の下2桁にしてください.", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::reset_headless();
    if (c.ledger_bytes) book.write(c.ledger, c.ledger_bytes);
    const std::string message =
        std::string(c.before) + (c.after ? book.path() + "/" + c.ledger + c.after : "") + "\n";
    for (ReportEncoding encoding : {ReportEncoding::utf8, ReportEncoding::cp932}) {
      EXPECT_EQ(report(ReportKind::monthly, encoding, c.ledger), 1);
      EXPECT_EQ(out, "");
      EXPECT_EQ(error, encoding == ReportEncoding::utf8 ? message : sj(message));
    }
    if (c.ledger_bytes)
      EXPECT_EQ(book.read(c.ledger), c.ledger_bytes);
    else
      EXPECT_FALSE(book.exists(c.ledger)) << "a report never makes a file";
  }
  // Another of this system's tables under the ledger's name is refused too.
  testing::reset_headless();
  Table* accounts = open_table("ZUMOKA.96", account_table_layout());
  ASSERT_NE(accounts, nullptr);
  close_table(accounts);
  EXPECT_EQ(report(ReportKind::csv, ReportEncoding::utf8, "ZUMOKA.96"), 1);
  EXPECT_EQ(error, "出納ﾃﾞｰﾀﾌｧｲﾙ不正[" + book.path() + "/ZUMOKA.96]\n");
}

// A ledger that another program holds locked past the wait for it is in use, not invalid:
// the report says so and reads nothing; once the lock is gone it runs.
TEST_F(BatchReportTest, ALedgerLockedByAnotherProgramIsSaidToBeInUse) {
  make_working_year();
  {
    testing::HeldLock lock(book.path() + "/ZUMOKA.95");
    ASSERT_TRUE(lock.held());
    EXPECT_EQ(report(ReportKind::csv), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(error, "出納ﾃﾞｰﾀﾌｧｲﾙ「" + book.path() + "/ZUMOKA.95」は他のﾌﾟﾛｸﾞﾗﾑが使用中です.\n");
  }
  EXPECT_EQ(report(ReportKind::csv), 0) << error;
  EXPECT_NE(out, "");
}

TEST_F(BatchReportTest, AReportWritesNothingInTheBookFolder) {
  make_working_year();
  // As while the program runs: its run marker "ON", its configuration naming the ledger, and
  // no deduction file yet.
  book.write("ZUMOKA.PWR", "ON\r\n");
  book.write("ZUMOKA.CFG", "DATAFILE = ZUMOKA.95\r\nBAK = ON\r\n");
  const std::map<std::string, std::string> before = folder_contents(book);
  for (ReportKind kind : {ReportKind::monthly, ReportKind::csv}) {
    EXPECT_EQ(report(kind, ReportEncoding::utf8, ""), 0) << error;
    EXPECT_NE(out, "");
  }
  EXPECT_EQ(folder_contents(book), before);
}

// A report trusts a file without reading every page only in the state the last normal end
// recorded for it, and only while the run marker says "OFF". The ledger's first index page is
// damaged: reading the rows does not touch it, only the whole check finds it.
TEST_F(BatchReportTest, OnlyAFileAsTheLastNormalEndLeftItIsSparedTheWholeCheck) {
  make_working_year();
  settings.datafile = "ZUMOKA.95";
  read_configuration_file();
  std::string bytes = book.read("ZUMOKA.95");
  ASSERT_GE(bytes.size(), 3u * 4096);
  for (std::size_t i = 2 * 4096; i < 2 * 4096 + 12; ++i) bytes[i] = '\xFF';
  struct Case {
    const char* what;
    bool state_after_damage;  // the recorded state is the damaged file's own
    const char* marker;
    int status;
  };
  const std::vector<Case> cases = {
      {"left so at a normal end", true, "OFF\r\n", 0},
      {"while the program runs", true, "ON\r\n", 1},
      {"changed since the normal end", false, "OFF\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::reset_headless();
    settings.datafile = "ZUMOKA.95";
    read_configuration_file();
    if (!c.state_after_damage) record_normal_end();
    book.write("ZUMOKA.95", bytes);
    if (c.state_after_damage) record_normal_end();
    book.write("ZUMOKA.PWR", c.marker);
    const std::map<std::string, std::string> before = folder_contents(book);
    EXPECT_EQ(report(ReportKind::monthly), c.status) << error;
    EXPECT_EQ(folder_contents(book), before);
  }
}

TEST_F(BatchReportTest, AConfigurationThatCannotBeReadIsNamedAndTheDefaultsServe) {
  make_working_year();
  ASSERT_EQ(::mkdir("ZUMOKA.CFG", 0700), 0);  // a folder where the file should be
  EXPECT_EQ(report(ReportKind::csv), 0);
  EXPECT_NE(error.find("ZUMOKA.CFG"), std::string::npos) << error;
  EXPECT_EQ(lines_of(out).size(), 6u);
}


// The rows the totals leave out (D, and credit rows while URIKAKE / KAIKAKE is "OFF") stay out
// of every report exactly as out of the screens it names: the monthly screen's rows, and the
// figures the account totals screen stores after its recompute.
TEST_F(BatchReportTest, ReportsLeaveOutTheRowsTheScreensLeaveOut) {
  make_ledger({
      make_row(1, "0401", "O", "通信費", "電話", 5'000, 10, 5'000),
      make_row(2, "0510", "I", "売上高", "工事", 12'000, 5, 6'000),
      make_row(3, "0515", "O", "通信費", "電話", -3'000, 10, -3'000, mark_delete),
      make_row(4, "0516", "O", "雑費", "切手", 100, 10, 100),
      make_row(5, "0520", "O", "通信費", "切手", 700, 10, 700, mark_credit_purchase),
      make_row(6, "0525", "I", "売上高", "掛売", 0, 10, 9'000, mark_credit_sale),
  });
  ASSERT_NO_FATAL_FAILURE(make_default_accounts());
  struct Case {
    const char* configuration;
    const char* may;             // the May line of the monthly report
    const char* communication;   // the 通信費 line of the account report
    const char* stored;          // JGOUKEI,KENSUU the screen stores for 通信費
  };
  const std::vector<Case> cases = {
      {"", "   5月:    15,000 (    2)        800         800 (    2)     14,200",
       "O,通信費,5700,5700,2,0,0,0,5000,700,0,0,0,0,0,0,0", "5700,2"},
      {"URIKAKE = OFF\r\nKAIKAKE = OFF\r\n", "   5月:     6,000 (    1)        100         100 (    1)      5,900",
       "O,通信費,5000,5000,1,0,0,0,5000,0,0,0,0,0,0,0,0", "5000,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configuration);
    testing::reset_headless();
    book.write("ZUMOKA.CFG", std::string("DATAFILE = ZUMOKA.95\r\n") + c.configuration);
    ASSERT_EQ(report(ReportKind::monthly), 0) << error;
    const std::vector<std::string> lines = lines_of(out);
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[5], c.may);
    ASSERT_EQ(report(ReportKind::accounts), 0) << error;
    const std::vector<std::string> accounts = lines_of(out);
    EXPECT_NE(std::find(accounts.begin(), accounts.end(), c.communication), accounts.end()) << out;

    // The screens on the same book and settings.
    ASSERT_NO_FATAL_FAILURE(expect_the_monthly_screen(lines));
    data_files.account_table = open_table(data_files.account_file, account_table_layout());
    ASSERT_NE(data_files.account_table, nullptr);
    ASSERT_TRUE(recompute_account_totals());
    AccountRecord account;
    set_index(data_files.account_table, "Normal");
    seek_equal(data_files.account_table, {FieldValue{std::string("O")}, FieldValue{sj("通信費")}});
    ASSERT_TRUE(retrieve_row(data_files.account_table, account));
    EXPECT_EQ(std::to_string(account.jgoukei) + "," + std::to_string(account.kensuu), c.stored);
    close_all_tables();
    data_files.ledger_table = data_files.account_table = nullptr;
  }
}

// The CSV form: every figure whole, however wide; the screen form cuts a sum too wide for its
// column to "##########". The other kinds are comma-separated in either form.
TEST_F(BatchReportTest, TheCsvFormatGivesEveryMonthlyFigureAsAPlainInteger) {
  make_ledger({
      make_row(1, "0110", "I", "売上高", "工事代金", 0, 10, 500'000),
      make_row(2, "0220", "O", "外注工賃", "大工", 2'000'000'000, 10, 2'000'000'000),
      make_row(3, "0221", "O", "外注工賃", "大工", 2'000'000'000, 5, 1'000'000'000),
      make_row(4, "0305", "O", "旅費交通費", "ガソリン", 8'000, 5, 4'000),
      make_row(5, "0312", "I", "売上高", "外壁補修", 0, 10, 300'000, mark_delete),
      make_row(6, "0518", "O", "消耗品費", "塗料", -3'000, 10, -3'000),
  });
  ASSERT_EQ(report(ReportKind::monthly), 0) << error;
  EXPECT_NE(lines_of(out)[2].find("##########"), std::string::npos) << "the screen's column is too narrow";

  ASSERT_EQ(report(ReportKind::monthly, ReportEncoding::utf8, "ZUMOKA.95", ReportFormat::csv), 0) << error;
  const std::vector<std::string> expected = {
      "MONTH,INCOME,INCOME_COUNT,PRINCIPAL,EXPENSE,EXPENSE_COUNT,DIFFERENCE,DEDUCTIONS,TAXABLE,TAX,TAX_PAYABLE",
      "1,500000,1,0,0,0,500000,,,,",
      "2,0,0,4000000000,3000000000,2,-3000000000,,,,",
      "3,0,0,8000,4000,1,-4000,,,,",
      "4,0,0,0,0,0,0,,,,",
      "5,0,0,-3000,-3000,1,3000,,,,",
      "6,0,0,0,0,0,0,,,,",
      "7,0,0,0,0,0,0,,,,",
      "8,0,0,0,0,0,0,,,,",
      "9,0,0,0,0,0,0,,,,",
      "10,0,0,0,0,0,0,,,,",
      "11,0,0,0,0,0,0,,,,",
      "12,0,0,0,0,0,0,,,,",
      "TOTAL,500000,1,4000005000,3000001000,4,-2999501000,,,,",
      "AVERAGE,500000,1,800001000,600000200,0,,,,,",
      // Income ends in January, expense in May, in the running year 1995: both projected.
      "PROJECTED,6000000,,,7200002400,,-7194002400,580000,-7194582400,0,0",
  };
  EXPECT_EQ(lines_of(out), expected);
  for (const std::string& line : lines_of(out)) EXPECT_EQ(std::count(line.begin(), line.end(), ','), 10) << line;

  ASSERT_NO_FATAL_FAILURE(make_default_accounts());
  for (ReportKind kind : {ReportKind::accounts, ReportKind::csv}) {
    ASSERT_EQ(report(kind), 0) << error;
    const std::string screen_form = out;
    ASSERT_EQ(report(kind, ReportEncoding::utf8, "ZUMOKA.95", ReportFormat::csv), 0) << error;
    EXPECT_EQ(out, screen_form);
  }
}

// A ledger filled from outside past the 9999 rows a book holds is refused by every report,
// which would otherwise count only the first 9999; a full ledger is counted whole.
TEST_F(BatchReportTest, ALedgerPastTheRowLimitIsRefusedNotCountedInPart) {
  std::vector<LedgerRow> rows;
  for (int number = 1; number <= 9999; ++number) rows.push_back(make_row(number, "0401", "O", "雑費", "切手", 1, 10, 1));
  make_ledger(rows);
  ASSERT_EQ(report(ReportKind::csv), 0) << error;
  EXPECT_EQ(lines_of(out).size(), 9999u);

  make_ledger({make_row(10'000, "0402", "O", "雑費", "切手", 1, 10, 1)});
  for (ReportKind kind : {ReportKind::monthly, ReportKind::accounts, ReportKind::descriptions, ReportKind::csv}) {
    EXPECT_EQ(report(kind), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(error, "出納ﾃﾞｰﾀﾌｧｲﾙ「" + book.path() + "/ZUMOKA.95」は10000件あり,9999件を超えています.\n");
  }
}

}  // namespace
}  // namespace zumoka
