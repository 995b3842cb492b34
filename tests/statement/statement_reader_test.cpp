// Reading statements: three layouts a user meets (two banks and a card) against the rows they
// give, every date and money form of the downloads, and the files that are refused with the
// line at fault.
#include "statement/statement_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement/statement_cells.h"
#include "statement/statement_rules.h"
#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

// Gives the bytes a CP932 download would have. value() fails the test if a literal cannot be
// converted.
std::string sj(std::string_view utf8) { return utf8_to_cp932(utf8).value(); }

// Bad rules are reported here with their own message, before they can show up as a puzzling result
// of the reader. EXPECT is used because the function returns a value.
StatementRules rules_of(std::string_view utf8_rules) {
  const RulesRead read = read_rules(utf8_rules);
  EXPECT_TRUE(read.ok) << cp932_to_utf8(read.message);
  return read.rules;
}

struct ExpectedRow {
  int line;
  const char* hizuke;
  const char* side;
  std::int32_t amount;
  const char* text;  // UTF-8
  int occurrence;
};

TEST(StatementReader, EachLayoutGivesItsRows) {
  struct Case {
    const char* name;
    const char* rules;  // UTF-8
    std::string file;   // as the bank writes it
    std::vector<ExpectedRow> rows;
    // Rows dated outside the ledger year, which are counted but not returned.
    int other_year;
  };
  const Case cases[] = {
      {"bank with two columns, CP932, two heading lines",
       "skip 2\ndate 1\nout 3\nin 4\ntext 2\n",
       sj("入出金明細 普通預金 1234567\r\n"
          "日付,摘要,お支払金額,お預り金額,残高\r\n"
          "2026/04/01,振込 ﾔﾏﾀﾞｼﾖｳﾃﾝ,,\"120,000\",520000\r\n"
          "2026/04/03,ＮＴＴドコモ,\"8,800\",,511200\r\n"
          "2026/04/03,ﾃﾞﾝｷ ﾄｳｷﾖｳﾃﾞﾝﾘﾖｸ,\"12,345\",,498855\r\n"
          "2025/12/30,ｶ)ﾀﾅｶｻﾞｲﾓｸ,5000,,493855\r\n"),
       {{3, "0401", "I", 120000, "振込 ﾔﾏﾀﾞｼﾖｳﾃﾝ", 1},
        {4, "0403", "O", 8800, "ＮＴＴドコモ", 1},
        {5, "0403", "O", 12345, "ﾃﾞﾝｷ ﾄｳｷﾖｳﾃﾞﾝﾘﾖｸ", 1}},
       1},
      {"bank with one signed column, UTF-8 with BOM, Japanese era dates, two text columns",
       "encoding utf-8\nskip 1\ndate 2\namount 5\ntext 3 4\n",
       "\xEF\xBB\xBF" "No,取引日,区分,内容,金額\n"
       "1,R8.4.1,振込入金,ヤマダ商店,+120000\n"
       "2,R08/04/05,カード,ＪＲ東日本,-170\n"
       "3,令和8年4月5日,カード,ＪＲ東日本,-170\n"
       "4,令和8年4月30日,利息,,3\n",
       {{2, "0401", "I", 120000, "振込入金 ヤマダ商店", 1},
        {3, "0405", "O", 170, "カード ＪＲ東日本", 1},
        {4, "0405", "O", 170, "カード ＪＲ東日本", 2},
        {5, "0430", "I", 3, "利息", 1}},
       0},
      {"card: CP932, one money-out column with yen signs and full-width digits, a totals line",
       "skip 1\nfooter 1\ndate 1\nout 3\ntext 2\n",
       sj("利用日,利用店名,利用金額\r\n"
          "20260402,ｱﾏｿﾞﾝ ﾏｰｹｯﾄﾌﾟﾚｲｽ,￥３，２８０\r\n"
          "20260410,ENEOS ｾﾙﾌ,\"¥6,050\"\r\n"
          "20260415,ｱﾏｿﾞﾝ 返品,-1200円\r\n"
          "\r\n"
          ",合計,\"8,130\"\r\n"),
       {{2, "0402", "O", 3280, "ｱﾏｿﾞﾝ ﾏｰｹｯﾄﾌﾟﾚｲｽ", 1},
        {3, "0410", "O", 6050, "ENEOS ｾﾙﾌ", 1},
        {4, "0415", "I", 1200, "ｱﾏｿﾞﾝ 返品", 1}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 2026 is the ledger year and 9999 the largest number of rows accepted.
    const StatementRead read = read_statement(c.file, rules_of(c.rules), 2026, 9999);
    ASSERT_TRUE(read.ok) << cp932_to_utf8(read.message);
    // Guards the lookups by index below.
    ASSERT_EQ(read.rows.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      SCOPED_TRACE(i);
      const StatementRow& row = read.rows[i];
      EXPECT_EQ(row.line, c.rows[i].line);
      EXPECT_EQ(row.hizuke, c.rows[i].hizuke);
      EXPECT_EQ(row.side, c.rows[i].side);
      EXPECT_EQ(row.amount, c.rows[i].amount);
      EXPECT_EQ(cp932_to_utf8(row.text), c.rows[i].text);
      EXPECT_EQ(row.occurrence, c.rows[i].occurrence);
    }
    EXPECT_EQ(read.other_year, c.other_year);
  }
}

// Each cell is read by itself, so the calendar checks and the era arithmetic are tested apart from
// columns and rules.
TEST(StatementReader, DatesInEveryFormTheDownloadsWrite) {
  struct Case {
    const char* cell;
    int year, month, day;  // 0: refused
  };
  // An era year is added to the year before the era began: R8 is 2018 + 8 = 2026, H30 is 1988 + 30
  // = 2018, S64 is 1925 + 64 = 1989, and 元年 counts as year 1. Refused are 29 February outside a
  // leap year, month 13, mixed separators, era year 0, a two-digit year without an era letter, a
  // time after the date, and seven digits in a row.
  const Case cases[] = {
      {"2026/04/01", 2026, 4, 1}, {"2026-04-01", 2026, 4, 1}, {"2026.4.1", 2026, 4, 1},
      {"20260401", 2026, 4, 1},   {"R8.4.1", 2026, 4, 1},     {"R08/04/01", 2026, 4, 1},
      {"令和8年4月1日", 2026, 4, 1}, {"H30.4.1", 2018, 4, 1},   {"令和元年5月1日", 2019, 5, 1},
      {"h31.4.30", 2019, 4, 30},  {"２０２６／０４／０１", 2026, 4, 1}, {"2026年4月1日", 2026, 4, 1},
      {"S64.1.7", 1989, 1, 7},    {" 2024/2/29 ", 2024, 2, 29},
      {"2026/02/29", 0, 0, 0},    {"2026/13/01", 0, 0, 0},    {"2026/4-1", 0, 0, 0},
      {"R0.4.1", 0, 0, 0},        {"26/04/01", 0, 0, 0},      {"2026/04/01 10:00", 0, 0, 0},
      {"X8.4.1", 0, 0, 0},        {"", 0, 0, 0},              {"2026040", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    const std::optional<StatementDate> date = read_statement_date(sj(c.cell));
    // A refused cell has no date to compare, so the case ends here.
    if (c.year == 0) {
      EXPECT_FALSE(date.has_value());
      continue;
    }
    // Must be fatal, as the lines below read through the optional.
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->year, c.year);
    EXPECT_EQ(date->month, c.month);
    EXPECT_EQ(date->day, c.day);
  }
}

// A cell with nothing in it, one that is not a number and one that is too large are three
// different results, so a blank column is not taken for an error.
TEST(StatementReader, SumsWithCommasSignsAndYen) {
  struct Case {
    const char* cell;
    AmountRead read;
    std::int64_t value;
  };
  // Commas must part groups of exactly three digits, so 1,23 and 1,2345 are refused. △ and ▲ mean
  // minus, and a sign may stand before or after a single yen mark. The backslash is there because
  // its CP932 byte is shown as a yen sign. 99,999,999 is the largest sum; the figure of 23 nines
  // is beyond 64 bits and must still be reported as too large, not wrap round.
  const Case cases[] = {
      {"1234", AmountRead::ok, 1234},          {"1,234,567", AmountRead::ok, 1234567},
      {"-8,800", AmountRead::ok, -8800},       {"△500", AmountRead::ok, -500},
      {"▲1,000", AmountRead::ok, -1000},       {"￥３，２８０", AmountRead::ok, 3280},
      {"¥6,050", AmountRead::ok, 6050},        {"\\100", AmountRead::ok, 100},
      {"1200円", AmountRead::ok, 1200},        {"+3", AmountRead::ok, 3},
      {"", AmountRead::empty, 0},              {"　", AmountRead::empty, 0},
      {"12a", AmountRead::not_a_figure, 0},    {"1,23", AmountRead::not_a_figure, 0},
      {",123", AmountRead::not_a_figure, 0},   {"1,2345", AmountRead::not_a_figure, 0},
      {"-", AmountRead::not_a_figure, 0},      {"12.5", AmountRead::not_a_figure, 0},
      {"99,999,999", AmountRead::ok, 99999999}, {"100000000", AmountRead::too_large, 0},
      {"99999999999999999999999", AmountRead::too_large, 0},
      {"－２，５００", AmountRead::ok, -2500},  {"￥－２", AmountRead::ok, -2},
      {"¥-1,000", AmountRead::ok, -1000},      {"-¥1,000", AmountRead::ok, -1000},
      {"¥¥5", AmountRead::not_a_figure, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    // No case expects -1, so a reader that reports ok without setting the value is caught.
    std::int64_t value = -1;
    EXPECT_EQ(read_statement_amount(sj(c.cell), value), c.read);
    // For the other results the test makes no demand on what value holds.
    if (c.read == AmountRead::ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(StatementReader, ABadFileIsRefusedNamingItsLine) {
  // One heading and four columns. The cases that need another encoding put their directive in
  // front of this.
  const std::string two_columns = "skip 1\ndate 1\nout 2\nin 3\ntext 4\n";
  struct Case {
    const char* name;
    std::string rules;
    std::string file;
    int line;
    const char* message;  // UTF-8
  };
  // 1 << 20 is 1,048,576 characters in one cell, far past the longest line the reader takes.
  const std::string long_line = "2026/04/01,100,," + std::string(1 << 20, 'x') + "\n";
  std::string many_rows = "head\n";
  for (int i = 0; i < 10000; ++i) many_rows += "2026/04/01,100,,x\n";
  const Case cases[] = {
      {"an empty file", two_columns, "", 0, "明細に行がありません."},
      {"only the heading", two_columns, "日付,出金,入金,摘要\r\n", 0, "明細に行がありません."},
      {"garbage", two_columns, "head\n\x01\x02\xFF\xFE garbage\n", 2, "2行目はｼﾌﾄJISとして読めません. encoding の指定を確かめてください."},
      {"a date that cannot be read", two_columns, "head\n2026/04/01,100,,a\n04/02/2026,100,,b\n", 3, "3行目の日付が読めません."},
      {"an amount with text in it", two_columns, "head\n2026/04/01,1OO,,a\n", 2, "2行目の金額が読めません."},
      {"a missing column", two_columns, "head\n2026/04/01,100,\n", 2, "2行目に4列目がありません."},
      {"money both ways", two_columns, "head\n2026/04/01,100,200,a\n", 2, "2行目は出金と入金の両方に金額があります."},
      {"a 1 MB line", two_columns, "head\n" + long_line, 2, "2行目が長すぎます."},
      {"more rows than a ledger holds", two_columns, many_rows, 10001, "10001行目で出納帳の行数の上限(9999行)を超えます."},
      {"a UTF-8 file read as CP932", "encoding cp932\n" + two_columns, "\xEF\xBB\xBFhead\n2026/04/01,100,,x\n", 1,
       "1行目はUTF-8です. encoding の指定を確かめてください."},
      {"a CP932 file read as UTF-8", "encoding utf-8\n" + two_columns, "head\n2026/04/01,100,," + sj("ｱｲｳ") + "\n", 2,
       "2行目はUTF-8として読めません."},
      {"a UTF-8 character CP932 lacks", two_columns, "head\n2026/04/01,100,,🍣\n", 2, "2行目にｼﾌﾄJISにない文字があります."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StatementRead read = read_statement(c.file, rules_of(c.rules), 2026, 9999);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.line, c.line);
    EXPECT_EQ(cp932_to_utf8(read.message), c.message);
    EXPECT_TRUE(read.rows.empty());
  }
}

}  // namespace
}  // namespace zumoka
