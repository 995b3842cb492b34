// The year-end statement of a small book worked out by hand, on both forms: every line, the
// second page and the estimate; where accounts the table does not place go; the typed figures'
// file; and the account-to-line table's reader.
#include "yearend/year_end_statement.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/data_model.h"
#include "settings/settings.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/temp_book.h"
#include "totals/income_tax.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "yearend/account_lines.h"
#include "yearend/statement_text.h"
#include "yearend/typed_figures.h"

namespace zumoka {
namespace {

using testing::make_row;
using testing::sj;
using testing::utf8;

using Expected = std::tuple<const char*, const char*, std::optional<std::int64_t>>;  // mark, name, figure
// Stands for a line or cell that carries no figure, which these tables keep apart from a figure of
// 0: the heading 17 その他の経費 has none, while 12 外注工賃 has 0.
constexpr std::nullopt_t none = std::nullopt;

// Fixture for the tests that go through a real ledger. Rows and typed figures are stored first,
// read_statement_book gathers them, and make_statement works on that result, so anything stored
// after the read does not reach the statement.
class YearEndStatementTest : public testing::LedgerBook {
 protected:
  // The base class sets up the ledger before the account tables are opened, so a test body can
  // call register_account straight away.
  void SetUp() override {
    LedgerBook::SetUp();
    open_account_tables();
  }

  // A builder's year: sales (one on credit), manuscript fees, wages, supplies at a business
  // rate of 8, travel, rent, その他支出 (on 雑費 by the table), a deleted row, an account of the
  // user's own (研修費) and an account only the ledger rows still name (車両費).
  void make_small_book() {
    // 研修費 is registered but 車両費 is not, so the book holds both kinds of unplaced account. An
    // ASSERT in this helper ends the helper alone; the calling test runs on with a half-made book.
    ASSERT_EQ(register_account("O", sj("研修費")), AccountRegistration::registered);
    // The last figure of a row is the one the statement adds up. For expenses it is the amount
    // paid times the rate in tenths: 50,000 at 8 gives 40,000. Income rows leave the paid amount
    // at 0. The four digits are month and day, which the monthly table of the blue form depends
    // on.
    insert_rows({make_row(1, "0110", "I", "売上高", "工事", 0, 10, 3'500'000),
                 make_row(2, "0215", "I", "売上高", "工事", 0, 10, 300'000, mark_credit_sale),
                 make_row(3, "0301", "I", "原稿料", "寄稿", 0, 10, 100'000),
                 make_row(4, "0120", "O", "給与賃金", "手元", 200'000, 10, 200'000),
                 make_row(5, "0125", "O", "消耗品費", "工具", 50'000, 8, 40'000),
                 make_row(6, "0130", "O", "旅費交通費", "電車", 30'000, 10, 30'000),
                 make_row(7, "0205", "O", "雑費", "誤り", 5'000, 10, 5'000, mark_delete),
                 make_row(8, "0210", "O", "その他支出", "振込料", 7'000, 10, 7'000),
                 make_row(9, "0220", "O", "研修費", "講習", 9'000, 10, 9'000),
                 make_row(10, "0225", "O", "車両費", "車検", 12'000, 10, 12'000),
                 make_row(11, "0301", "O", "地代家賃", "倉庫", 60'000, 10, 60'000)});
    // Figures the ledger rows cannot supply, stored by key. The two stock figures make the cost of
    // goods 10,000 + 0 - 15,000 = -5,000. The 650,000 lowers the income on the blue form and
    // leaves the white form as it is.
    TypedFigures typed = {{"KAJISYOUHI", 20'000}, {"KISYU_TANAOROSHI", 10'000}, {"KIMATSU_TANAOROSHI", 15'000},
                          {"AOIRO_KOUJYO", 650'000}, {"SENJYUSYA_KOUJYO", 0}, {"GENSEN", 10'210}};
    // The figures are saved under the ledger file's name, and make_statement receives them through
    // the book, so this has to happen before read_statement_book.
    ASSERT_TRUE(save_typed_figures(data_files.ledger_file, typed));
  }

  // Compares by position, because marks do not identify a line: three lines of the blue form have
  // an empty one. The mark comes from the form's line but the name from the statement's own line,
  // since a blank line takes the name of the account put on it. The size check comes first so that
  // the loop cannot run past the end of s.lines.
  static void expect_lines(const YearEndStatement& s, const std::vector<Expected>& expected) {
    ASSERT_EQ(s.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto& [mark, name, amount] = expected[i];
      EXPECT_EQ(utf8(s.lines[i].form_line->mark), mark) << "line " << i;
      EXPECT_EQ(utf8(s.lines[i].name), name) << "line " << mark;
      EXPECT_EQ(s.lines[i].amount, amount) << "line " << mark << " " << name;
    }
  }

  // Turns the estimate into plain UTF-8 pairs, so that one comparison checks names, amounts and
  // order together.
  static std::vector<std::pair<std::string, std::int64_t>> estimate_of(const YearEndStatement& s) {
    std::vector<std::pair<std::string, std::int64_t>> lines;
    for (const EstimateLine& line : s.estimate) lines.emplace_back(utf8(line.name), line.amount);
    return lines;
  }
};

TEST_F(YearEndStatementTest, ASmallBookByHandOnTheWhiteForm) {
  make_small_book();
  const StatementBook book = read_statement_book();
  EXPECT_EQ(book.table_message, "");
  // The last argument is the total of deductions taken from the income in the estimate. After
  // withholding, 205,425 - 10,210 = 195,215 is cut down to whole hundreds, giving 195,200.
  const YearEndStatement s = make_statement(StatementForm::white, book, law_r07(), 2026, 580'000);
  // The negative cost raises the result: 3,920,000 + 5,000 = 3,925,000. Lines イ to ヨ add up to
  // 98,000 in タ, and with wages of 200,000 and rent of 60,000 the expenses come to 358,000.
  expect_lines(s, {
      {"1", "売上(収入)金額", 3'800'000},  // the credit sale counts: URIKAKE is ON
      {"2", "家事消費", 20'000},
      {"3", "その他の収入", 100'000},
      {"4", "計", 3'920'000},
      {"5", "期首商品(製品)棚卸高", 10'000},
      {"6", "仕入金額(製品製造原価)", 0},
      {"7", "小計", 10'000},
      {"8", "期末商品(製品)棚卸高", 15'000},
      {"9", "差引原価", -5'000},
      {"10", "差引金額", 3'925'000},
      {"11", "給料賃金", 200'000},
      {"12", "外注工賃", 0},
      {"13", "減価償却費", 0},
      {"14", "貸倒金", 0},
      {"15", "地代家賃", 60'000},
      {"16", "利子割引料", 0},
      {"17", "その他の経費", none},
      {"イ", "租税公課", 0},
      {"ロ", "荷造運賃", 0},
      {"ハ", "水道光熱費", 0},
      {"ニ", "旅費交通費", 30'000},
      {"ホ", "通信費", 0},
      {"ヘ", "広告宣伝費", 0},
      {"ト", "接待交際費", 0},
      {"チ", "損害保険料", 0},
      {"リ", "修繕費", 0},
      {"ヌ", "消耗品費", 40'000},  // the business part of 50,000
      {"ル", "福利厚生費", 0},
      {"ヲ", "研修費", 9'000},
      {"ワ", "車両費", 12'000},
      {"カ", "", none},
      {"ヨ", "雑費", 7'000},  // その他支出; the deleted row stays out
      {"タ", "小計", 98'000},
      {"18", "経費計", 358'000},
      {"19", "専従者控除前の所得金額", 3'567'000},
      {"20", "専従者控除", 0},
      {"21", "所得金額", 3'567'000},
  });
  EXPECT_EQ(s.on_blank_lines, (std::vector<std::string>{sj("研修費"), sj("車両費")}));
  // 雑費 does carry 7,000 here, but the table itself puts その他支出 there. This list names accounts that
  // ended on 雑費 for want of a line of their own.
  EXPECT_TRUE(s.on_miscellaneous.empty());
  // 3,567,000 - 580,000: 10 % less 97,500 is 201,200, with 2.1 % of it 205,425; 10,210 withheld.
  EXPECT_EQ(estimate_of(s), (std::vector<std::pair<std::string, std::int64_t>>{
                                {"所得金額", 3'567'000},
                                {"所得から差し引かれる金額", 580'000},
                                {"課税される所得金額", 2'987'000},
                                {"所得税額", 201'200},
                                {"復興特別所得税額", 4'225},
                                {"所得税及び復興特別所得税の額", 205'425},
                                {"源泉徴収税額", 10'210},
                                {"申告納税額", 195'200},
                            }));
}

TEST_F(YearEndStatementTest, TheSameBookOnTheBlueFormWithItsSecondPage) {
  make_small_book();
  const YearEndStatement s = make_statement(StatementForm::blue, read_statement_book(), law_r07(), 2026, 580'000);
  expect_lines(s, {
      {"1", "売上(収入)金額(雑収入を含む)", 3'920'000},
      {"", "(うち売上)", 3'800'000},
      {"", "(うち家事消費)", 20'000},
      {"", "(うち雑収入)", 100'000},
      {"2", "期首商品(製品)棚卸高", 10'000},
      {"3", "仕入金額(製品製造原価)", 0},
      {"4", "小計", 10'000},
      {"5", "期末商品(製品)棚卸高", 15'000},
      {"6", "差引原価", -5'000},
      {"7", "差引金額", 3'925'000},
      {"8", "租税公課", 0},
      {"9", "荷造運賃", 0},
      {"10", "水道光熱費", 0},
      {"11", "旅費交通費", 30'000},
      {"12", "通信費", 0},
      {"13", "広告宣伝費", 0},
      {"14", "接待交際費", 0},
      {"15", "損害保険料", 0},
      {"16", "修繕費", 0},
      {"17", "消耗品費", 40'000},
      {"18", "減価償却費", 0},
      {"19", "福利厚生費", 0},
      {"20", "給料賃金", 200'000},
      {"21", "外注工賃", 0},
      {"22", "利子割引料", 0},
      {"23", "地代家賃", 60'000},
      {"24", "貸倒金", 0},
      {"25", "研修費", 9'000},
      {"26", "車両費", 12'000},
      {"27", "", none},
      {"28", "", none},
      {"29", "", none},
      {"30", "", none},
      {"31", "雑費", 7'000},
      {"32", "計", 358'000},
      {"33", "差引金額", 3'567'000},
      {"34", "貸倒引当金", 0},
      {"35", "", none},
      {"36", "計", 0},
      {"37", "専従者給与", 0},
      {"38", "貸倒引当金", 0},
      {"39", "", none},
      {"40", "計", 0},
      {"41", "青色申告特別控除前の所得金額", 3'567'000},
      {"42", "青色申告特別控除額", 650'000},
      {"43", "所得金額", 2'917'000},
  });
  const std::vector<std::tuple<const char*, std::int64_t, std::optional<std::int64_t>>> monthly = {
      {"1月", 3'500'000, 0}, {"2月", 300'000, 0}, {"3月", 0, 0},     {"4月", 0, 0},      {"5月", 0, 0},
      {"6月", 0, 0},         {"7月", 0, 0},       {"8月", 0, 0},     {"9月", 0, 0},      {"10月", 0, 0},
      {"11月", 0, 0},        {"12月", 0, 0},      {"家事消費等", 20'000, none}, {"雑収入", 100'000, none},
      {"計", 3'920'000, 0}};
  ASSERT_EQ(s.monthly.size(), monthly.size());
  for (std::size_t i = 0; i < monthly.size(); ++i) {
    EXPECT_EQ(utf8(s.monthly[i].label), std::get<0>(monthly[i]));
    EXPECT_EQ(s.monthly[i].sales, std::get<1>(monthly[i])) << std::get<0>(monthly[i]);
    EXPECT_EQ(s.monthly[i].purchases, std::get<2>(monthly[i])) << std::get<0>(monthly[i]);
  }
  // 2,917,000 - 580,000: 136,200 and 2,860 of surtax; the table of 1995 instead: 233,700 less
  // its 15 % reduction of 35,055, and nothing cut.
  EXPECT_EQ(estimate_of(s).back(), (std::pair<std::string, std::int64_t>{"申告納税額", 128'800}));
  // The rows and typed figures are unchanged; the law and the year alone differ, so a different
  // result comes from the tax rules.
  const YearEndStatement h07 = make_statement(StatementForm::blue, read_statement_book(), law_h07(), 1995, 580'000);
  // Entry 3 is the income tax with the reduction already taken off: 233,700 - 35,055 = 198,645.
  EXPECT_EQ(estimate_of(h07)[3], (std::pair<std::string, std::int64_t>{"所得税額", 233'700 - 35'055}));
  EXPECT_EQ(estimate_of(h07).back(), (std::pair<std::string, std::int64_t>{"申告納税額", 233'700 - 35'055 - 10'210}));
}

TEST_F(YearEndStatementTest, AccountsTheTableDoesNotPlaceFillTheBlankLinesThenGoTo雑費) {
  // The order of this list matters: the white form has three blank lines, and the accounts
  // registered first are expected to get them. Reordering the names changes which ones end on 雑費.
  for (const char* name : {"車両費", "研修費", "会議費", "図書費", "保守料", "寄付"})
    ASSERT_EQ(register_account("O", sj(name)), AccountRegistration::registered);
  ASSERT_EQ(register_account("I", sj("雑収入")), AccountRegistration::registered);
  // 会議費 and 図書費 share a line of the user's own; 寄付 is on a line the white form lacks.
  book.write("ZUMOKA.KSN", sj("; own lines\r\n会議費 = 会議・図書\r\n図書費 = 会議・図書\r\n寄付 = 専従者給与\r\n"));
  std::vector<LedgerRow> rows;
  int number = 0;
  for (const char* name : {"車両費", "研修費", "会議費", "図書費", "保守料", "寄付"}) {
    // Amounts of 1,000 to 6,000 let a sum show which accounts were added: 7,000 on the shared line
    // is 3,000 + 4,000.
    ++number;
    rows.push_back(make_row(number, "0401", "O", name, "", 1'000 * number, 10, 1'000 * number));
  }
  rows.push_back(make_row(++number, "0401", "I", "雑収入", "", 0, 10, 777));
  rows.push_back(make_row(++number, "0402", "I", "売上高", "", 0, 10, 50'000));  // not in this file
  insert_rows(rows);
  const StatementBook book_read = read_statement_book();
  // 寄付 on 専従者給与 is accepted although the white form has no such line; the reader does not know
  // which form will be made, so that case is settled in make_statement.
  EXPECT_EQ(book_read.table_message, "");
  const YearEndStatement s = make_statement(StatementForm::white, book_read, law_r07(), 2026, 0);
  // Finds a line by its mark, which works here because the marks asked for occur once on the white
  // form. An unknown mark gives the name "?", so the comparison fails with a readable message.
  auto line = [&](const char* mark) {
    for (const StatementLine& l : s.lines)
      if (utf8(l.form_line->mark) == mark) return std::make_pair(utf8(l.name), l.amount);
    return std::make_pair(std::string("?"), std::optional<std::int64_t>());
  };
  // Blanks in the order of the account codes: 車両費, 研修費, then the shared own line.
  EXPECT_EQ(line("ヲ"), std::make_pair(std::string("車両費"), std::optional<std::int64_t>(1'000)));
  EXPECT_EQ(line("ワ"), std::make_pair(std::string("研修費"), std::optional<std::int64_t>(2'000)));
  EXPECT_EQ(line("カ"), std::make_pair(std::string("会議・図書"), std::optional<std::int64_t>(3'000 + 4'000)));
  // The three blanks are used up by now, so 保守料 with 5,000 falls to 雑費, joined by 寄付 with 6,000.
  EXPECT_EQ(line("ヨ"), std::make_pair(std::string("雑費"), std::optional<std::int64_t>(5'000 + 6'000)));
  // Income the table does not put on 売上(収入)金額 is その他の収入.
  EXPECT_EQ(line("3"), std::make_pair(std::string("その他の収入"), std::optional<std::int64_t>(777 + 50'000)));
  EXPECT_EQ(line("1"), std::make_pair(std::string("売上(収入)金額"), std::optional<std::int64_t>(0)));
  // 会議費 and 図書費 also sit on a blank line, but the user's table put them there, so they are not
  // listed.
  EXPECT_EQ(s.on_blank_lines, (std::vector<std::string>{sj("車両費"), sj("研修費")}));
  EXPECT_EQ(s.on_miscellaneous, (std::vector<std::string>{sj("保守料"), sj("寄付")}));
  // The whole expense total is there, whatever line each account found.
  EXPECT_EQ(line("18").second, 1'000 + 2'000 + 3'000 + 4'000 + 5'000 + 6'000);
}

TEST_F(YearEndStatementTest, TheTypedFiguresFileReadsBackAndSkipsWhatItCannotTake) {
  const TypedFigures typed = {{"KAJISYOUHI", 1}, {"GENSEN", largest_typed_figure}};
  ASSERT_TRUE(save_typed_figures(data_files.ledger_file, typed));
  EXPECT_TRUE(path_exists(data_files.ledger_file + ".NEN"));
  TypedFigures expected = typed;
  // emplace leaves a key that is already present alone, so the two saved values stay and the other
  // known keys become 0, as loading is expected to fill them in.
  for (const TypedFigureKey& key : typed_figure_keys()) expected.emplace(std::string(key.key), 0);
  EXPECT_EQ(load_typed_figures(data_files.ledger_file), expected);
  // Reading the lines directly adds no zeros for absent keys, unlike loading the file. One bad
  // line does not spoil the rest: trailing letters, an unknown key, a negative or too large figure
  // and a line without an equals sign are skipped, and 0042 is read as decimal 42.
  EXPECT_EQ(read_typed_figures({"KAJISYOUHI = 5", "GENSEN=12abc", "UNKNOWN = 3", "KISYU_TANAOROSHI = -4",
                                "AOIRO_KOUJYO = 99999999999", "garbage", "KIMATSU_TANAOROSHI = 0042"}),
            (TypedFigures{{"KAJISYOUHI", 5}, {"KIMATSU_TANAOROSHI", 42}}));
}

TEST(AccountLinesFile, TheShippedFileIsTheBuiltInTableForTheAccountsOfANewBook) {
  // Opened in binary so that the CR LF pairs checked below arrive unchanged on Windows too. A file
  // that fails to open leaves the text empty and stops the test at that check.
  std::ifstream in(std::string(ZUMOKA_SOURCE_DIR) + "/resources/ZUMOKA.KSN", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  ASSERT_NE(bytes.str().find("\r\n"), std::string::npos);
  const AccountLinesReading reading =
      read_account_lines(split_text_lines(bytes.str()), [](std::string_view side, std::string_view name) {
        // Accepts just the accounts the built-in table places, so no book is needed. An extra
        // account in the file would be refused and show up as a refused line.
        return !built_in_account_lines().line_of(side, name).empty();
      });
  EXPECT_EQ(reading.refused_line, 0) << utf8(reading.reason);
  EXPECT_EQ(reading.table, built_in_account_lines());
  // Equality alone would still hold if the file and the table lost the same entry; the count
  // catches that.
  EXPECT_EQ(reading.table.entries.size(), 24u);
}

TEST(AccountLinesFile, ALineTheTableCannotTakeRefusesTheFileAtThatLine) {
  // Stands in for a book with three accounts. 交際費 is left out on purpose, as the case of an
  // unregistered account.
  const auto exists = [](std::string_view side, std::string_view name) {
    return (side == "O" && (name == sj("雑費") || name == sj("車両費"))) || (side == "I" && name == sj("売上高"));
  };
  struct Case {
    const char* what;
    std::string text;  // UTF-8, lines joined by LF; CP932 bytes as they stand when `raw`
    int line;
    const char* reason;
    bool raw = false;
  };
  const std::vector<Case> cases = {
      {"garbage", "; c\n\x01\x02\xff\x81", 2, "読めない文字があります", true},
      {"no equals", "雑費 雑費", 1, "「科目 = 行」ではありません"},
      {"no line name", "雑費 =", 1, "科目か行の名前がありません"},
      {"an account not registered", "雑費 = 雑費\n交際費 = 雑費", 2, "科目が登録されていません"},
      {"an expense account on an income line", "雑費 = 売上(収入)金額", 1, "収入の行に支出科目があります"},
      {"an income account on an expense line", "売上高 = 通信費", 1, "支出の行に収入科目があります"},
      {"an account twice", "雑費 = 雑費\n車両費 = 車両\n雑費 = 通信費", 3, "同じ科目が2回あります"},
      {"a long account name", "あいうえおか = 雑費", 1, "科目名は10桁までです"},
      {"a long line name", "車両費 = あいうえおかきくけ", 1, "行の名前は16桁までです"},
      {"a 100 KB line", std::string(100'000, 'x'), 1, "行が長すぎます"},
  };
  testing::TempBook folder;
  // Below 998 comment lines, every reason still leaves room for the file's name whole.
  std::string comments;
  // Pushes the refused line to 999, 1000 or 1001, so the message is also tried with a four-digit
  // line number.
  for (int i = 0; i < 998; ++i) comments += "; c\r\n";
  for (const Case& c : cases) {
    const AccountLinesReading reading = read_account_lines(split_text_lines(c.raw ? c.text : sj(c.text)), exists);
    EXPECT_EQ(reading.refused_line, c.line) << c.what;
    EXPECT_EQ(utf8(reading.reason), c.reason) << c.what;
    // A refusal drops the whole file, including entries accepted before the bad line; the result
    // is the built-in table and not a mixture.
    EXPECT_EQ(reading.table, built_in_account_lines()) << c.what;
    folder.write("ZUMOKA.KSN", comments + (c.raw ? c.text : sj(c.text)));
    AccountLines table;
    EXPECT_EQ(utf8(load_account_lines(table, exists)),
              "「ZUMOKA.KSN」" + std::to_string(998 + c.line) + "行目:" + c.reason + " 内蔵の表を使います.")
        << c.what;
  }
  // The book's own file refused: its line is named and the built-in table is used.
  folder.write("ZUMOKA.KSN", sj("雑費 = 雑費\r\n雑費 = 雑費\r\n"));
  AccountLines table;
  EXPECT_EQ(utf8(load_account_lines(table, exists)), "「ZUMOKA.KSN」2行目:同じ科目が2回あります 内蔵の表を使います.");
  EXPECT_EQ(table, built_in_account_lines());
  // Every reason leaves room for the file's name whole on the message row.
  folder.write("ZUMOKA.KSN", sj("売上高 = 通信費\r\n"));
  EXPECT_EQ(utf8(load_account_lines(table, exists)), "「ZUMOKA.KSN」1行目:支出の行に収入科目があります 内蔵の表を使います.");
  folder.write("ZUMOKA.KSN", sj("交際費 = 雑費\r\n"));
  EXPECT_EQ(utf8(load_account_lines(table, exists)), "「ZUMOKA.KSN」1行目:科目が登録されていません 内蔵の表を使います.");
}

TEST(StatementText, FiguresTooWideShowAsMarksAndTheReportKeepsThemWhole) {
  // The row is 47 columns: the mark right-aligned in 3, a space, the name padded to 28, the figure
  // right-aligned in 14, and a last column that is blank or holds * for a negative figure.
  // Japanese characters count as two columns, so 所得金額 takes 8 and is followed by 20 blanks.
  EXPECT_EQ(utf8(statement_line_text("43", sj("所得金額"), 12'345)),
            " 43 所得金額" + std::string(20 + 8, ' ') + "12,345 ");
  EXPECT_EQ(utf8(statement_line_text("", sj("計"), -1)), "    計" + std::string(26 + 13, ' ') + "1*");
  // With its commas the figure needs 19 columns, so the 14 of the field are filled with # rather
  // than showing part of a number.
  EXPECT_EQ(utf8(statement_line_text("1", sj("x"), 999'999'999'999'999)),
            "  1 x" + std::string(27, ' ') + std::string(14, '#') + " ");
  EXPECT_EQ(utf8(statement_line_text(sj("カ"), "", none)), " カ " + std::string(28 + 15, ' '));
  YearEndStatement s;
  // The statement line keeps a pointer to this object, so it has to stay in scope for as long as s
  // is used.
  const FormLine wide{"x", "1", "x", LineFill::sum};
  s.lines.push_back({&wide, sj("売上,その他"), 999'999'999'999'999, {}});
  // In the report a name containing a comma is quoted and the figure is written without
  // separators, so it stays one field at full length.
  EXPECT_EQ(utf8(statement_report_lines(s)[0]), "1,\"売上,その他\",999999999999999");
  // Tax that comes back is said so where the figure is shown; the report keeps the return's name.
  s.estimate = {{sj("源泉徴収税額"), 20'000, "GENSEN"}, {sj("申告納税額"), -15'478, ""}};
  EXPECT_EQ(utf8(shown_estimate_name(s.estimate[1], s)), "申告納税額(還付)");
  EXPECT_EQ(utf8(shown_estimate_name(s.estimate[0], s)), "源泉徴収税額");
  // Estimate lines come after the form's lines and have no mark, hence the leading comma. A
  // negative figure has a minus sign here, not the * of the shown row.
  EXPECT_EQ(utf8(statement_report_lines(s).back()), ",申告納税額,-15478");
}

}  // namespace
}  // namespace zumoka
