// The printed reports as the bytes of their print files: the page header, the column letters,
// the sums by the credit rules, page breaks and form feeds, the stop by ESC, the all-accounts
// report with its file per account, and the dialog.
#include "print/printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/print_columns.h"
#include "settings/settings.h"
#include "print/print_book.h"
#include "support/file_size_limit.h"
#include "support/screen.h"
#include "ui/date_number.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::make_row;
using testing::screen_text;
using testing::sj;

const std::string crlf = "\r\n";
const std::string view_file = "表示DATA.ZUM";  // the file system's (UTF-8) name

// The header of page `page` for the view report of 1995, printed on 2026-12-20.
std::string view_page_header(int page, const std::string& heading) {
  // Two blanks and the number's digits make up the page field, so the helper suits page numbers of
  // one digit. The dashes are counted in CP932 bytes of the heading, where a double-width
  // character takes two bytes and two columns.
  return sj("【 表示データ印刷 】") + sj(" 1995年   処理日付:2026-12-20") + std::string(12, ' ') + "  " +
         std::to_string(page) + sj("頁") + crlf + crlf + heading + crlf + std::string(heading.size(), '-') + crlf;
}

// The bytes between form feeds: the pages of a print file.
std::vector<std::string> pages_of(const std::string& bytes) {
  // The list begins with one open page and each form feed opens another, so n form feeds give n +
  // 1 pieces. A file that closes with a form feed and CR LF therefore ends in a piece holding the
  // CR LF alone. Going byte by byte splits no character, since a form feed cannot be the second
  // byte of a CP932 character.
  std::vector<std::string> pages(1);
  for (char c : bytes) {
    if (c == '\f')
      pages.emplace_back();
    else
      pages.back().push_back(c);
  }
  return pages;
}

// Counts rows by their description, so it suits rows made by show_numbered_rows, which carry ﾃｽﾄ
// once each; headers and totals do not hold it.
int row_lines_in(const std::string& page) {
  int rows = 0;
  for (std::size_t at = page.find(sj("ﾃｽﾄ")); at != std::string::npos; at = page.find(sj("ﾃｽﾄ"), at + 1)) ++rows;
  return rows;
}

class PrintingTest : public testing::PrintBook {
 protected:
  // Paper "FILE" sends a report to a print file in the book folder, where book.read finds it. The
  // base SetUp comes first because it makes the book and fixes the clock.
  void SetUp() override {
    PrintBook::SetUp();
    settings.youshi = "FILE";
  }

  // `count` rows of one account, amounts 1 .. count, in view.
  void show_numbered_rows(int count) {
    // Rate 10 takes the whole principal, so amount and principal are both n, and the expense total
    // is count * (count + 1) / 2.
    std::vector<LedgerRow> rows;
    for (int n = 1; n <= count; ++n) rows.push_back(make_row(n, "0101", "O", "消耗品費", "ﾃｽﾄ", n, 10, n));
    show_rows(rows);
  }
};

TEST_F(PrintingTest, ViewReportFileHoldsHeaderRowsTotalsAndClosingFormFeed) {
  // The letters choose number, date, account, description and amount, in that order. The gas row
  // has a principal of 8,000 and an amount of 4,000; the total must use the amount, so the
  // difference is 120,000 - 4,000 = 116,000.
  settings.insatu = "NDKTG";
  LedgerRow sale = make_row(1, "0105", "I", "売上", "工事代金", 120000, 10, 120000);
  LedgerRow gas = make_row(2, "0310", "O", "水道光熱費", "ガス代", 8000, 5, 4000);
  gas.bikou = sj("3月分");
  show_rows({sale, gas});
  print_view_agreeing();

  const std::string heading = " " + std::string(" Num. ") + "Date " + sj("   科目    ") +
                              sj("          摘要:備考            ") + sj("    金額    ");
  // The margin blank and the pieces add up to 1 + 6 + 5 + 11 + 31 + 12 = 66 bytes, the length of
  // the dashed lines expected below. A changed heading piece stops the test here, before the long
  // comparison.
  ASSERT_EQ(heading.size(), 66u);
  // Income stands in brackets and expense between blanks of the same width. Description and remark
  // are joined by a colon and filled to 30 bytes: ガス代:3月分 takes 12 and gets 18 blanks.
  const std::string expected =
      view_page_header(1, heading) +
      " " + "   1. " + "0105 " + sj("売上      ") + " " + sj("工事代金") + std::string(22, ' ') + " " +
      "[  120,000 ]" + crlf +
      " " + "   2. " + "0310 " + sj("水道光熱費") + " " + sj("ガス代:3月分") + std::string(18, ' ') + " " +
      "     4,000  " + crlf +
      std::string(66, '-') + crlf +
      sj("  収入合計:") + "   120,000 " + sj("  支出合計:") + "     4,000 " + sj("  差額:") + "   116,000 " + crlf +
      "\f" + crlf;
  EXPECT_EQ(book.read(view_file), expected);
}

TEST_F(PrintingTest, SumsFollowTheCreditSettingsAndCountDeleteMarkedRows) {
  struct Case {
    const char* urikake;
    const char* kaikake;
    const char* totals;
  };
  // With both settings ON the credit rows count: 1,000 + 100 income and 10 + 20 expense. With both
  // OFF they drop out, leaving 1,000 and 10. The 1,000 comes from the row marked for deletion, so
  // a sum that skipped such rows would fail both cases.
  const Case cases[] = {
      {"ON", "ON", "  収入合計:     1,100   支出合計:        30   差額:     1,070 "},
      {"OFF", "OFF", "  収入合計:     1,000   支出合計:        10   差額:       990 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.urikake);
    settings.urikake = c.urikake;
    settings.kaikake = c.kaikake;
    show_rows({make_row(1, "0101", "I", "売上", "a", 0, 0, 1000, mark_delete),
               make_row(2, "0101", "I", "売上", "b", 0, 0, 100, mark_credit_sale),
               make_row(3, "0101", "O", "雑費", "c", 0, 0, 10),
               make_row(4, "0101", "O", "雑費", "d", 0, 0, 20, mark_credit_purchase)});
    print_view_agreeing();
    // The search text runs from the totals through the closing form feed, so nothing may stand
    // between them.
    EXPECT_NE(book.read(view_file).find(sj(c.totals) + crlf + "\f" + crlf), std::string::npos) << book.read(view_file);
    // SetUp runs once a test, not once a case, so the paper is set to FILE again after starting
    // over.
    start_again_printing();
    settings.youshi = "FILE";
  }
}

TEST(PrintColumns, LettersChooseThePiecesAndIncomeRowsHideThePrincipalWhileMotoinIsOff) {
  LedgerRow income = make_row(7, "0401", "I", "売上", "x", 3000, 8, 2400);
  LedgerRow expense = make_row(8, "0402", "O", "雑費", "y", 3000, 10, 3000);
  // A negative balance is printed without a minus sign, with a star behind the digits: -1234
  // becomes "1,234*".
  expense.zankin = -1234;
  LedgerRow too_wide = expense;
  // Each of these values has one digit more than its column holds: five for the number, three for
  // the rate, ten for the amount. The column is then filled with # signs and keeps its width, so
  // the columns after it stay in place.
  too_wide.number = 10000;
  too_wide.wariai = 100;
  too_wide.kingaku = 1234567890;
  struct Case {
    const LedgerRow* row;
    const char* letters;
    const char* motoin;
    std::string expected;
  };
  // A hidden principal leaves 11 blanks and its rate 3, so the amount keeps its column. Rate 10
  // prints as x. A repeated letter prints its piece twice, while "?" and the lower-case n print
  // nothing; with no letters at all the leading blank remains.
  const Case cases[] = {
      {&income, "MWG", "OFF", " " + std::string(11, ' ') + std::string(3, ' ') + "[    2,400 ]"},
      {&income, "MWG", "ON", " " + std::string("    3,000  ") + " 8 " + "[    2,400 ]"},
      {&expense, "MWG", "OFF", " " + std::string("    3,000  ") + " x " + "     3,000  "},
      {&expense, "Z", "OFF", " " + std::string("     1,234* ")},
      {&expense, "NN?n", "OFF", " " + std::string("   8.    8. ")},
      {&too_wide, "NWG", "OFF", " " + std::string("####. ") + "## " + " ######### " + " "},
      {&expense, "", "OFF", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters + std::string(" ") + c.motoin);
    EXPECT_EQ(print_row(*c.row, c.letters, c.motoin, ":"), c.expected);
  }
  // Column G takes every row not marked "O" as income; MOTOIN only IO "I".
  LedgerRow odd = income;
  odd.io = " ";
  EXPECT_EQ(print_row(odd, "MG", "OFF", ":"), " " + std::string("    3,000  ") + "[    2,400 ]");
  EXPECT_EQ(print_heading("MWZ?"), sj(" ") + sj("   元金   ") + sj("割 ") + sj("    残高    "));
}

TEST_F(PrintingTest, PagesHoldOneRowMoreThanTheRowsPerPageAndFormFeedsFollowKaipage) {
  settings.fline = "4";  // L = 3: four rows on a page
  settings.insatu = "T";
  // Five rows are one more than a page holds, so the second page carries a single row and the
  // totals.
  show_numbered_rows(5);

  settings.kaipage = "ON";
  print_view_agreeing();
  const std::string with_feeds = book.read(view_file);
  const std::vector<std::string> pages = pages_of(with_feeds);
  // Two form feeds give three pieces: one feed between the pages and one at the end.
  ASSERT_EQ(pages.size(), 3u) << "two pages and the closing form feed";
  EXPECT_EQ(row_lines_in(pages[0]), 4);
  EXPECT_EQ(row_lines_in(pages[1]), 1);
  EXPECT_TRUE(pages[1].starts_with(crlf + sj("【 表示データ印刷 】"))) << "each later page begins with a form feed";
  EXPECT_NE(pages[1].find("  2" + sj("頁")), std::string::npos);
  EXPECT_NE(pages[1].find(sj("収入合計")), std::string::npos);
  EXPECT_EQ(pages[2], crlf);

  settings.kaipage = "OFF";
  print_view_agreeing();
  const std::string without_feeds = book.read(view_file);
  EXPECT_EQ(without_feeds.find('\f'), std::string::npos);
  // The CR LF that opens the second piece belongs to the form feed. With KAIPAGE OFF both go, and
  // the second header follows straight after the first page's last line.
  EXPECT_EQ(without_feeds, pages[0] + pages[1].substr(crlf.size()));
}

TEST_F(PrintingTest, MarginAndOddFileLengths) {
  settings.insatu = "N";
  show_numbered_rows(2);
  struct Case {
    const char* plight;
    const char* fline;
    std::size_t pages;  // counted by their form feeds, the closing one included
  };
  // Two rows are printed, and pages_of gives one piece more than there are form feeds: 3 means one
  // row a page, 2 means both on one page. Lengths "0", "1" and "abc" give one row a page, and
  // "2.6" rounds to 3, which holds both rows.
  const Case cases[] = {{"2", "0", 3}, {"2", "1", 3}, {"2", "2.6", 2}, {"-5", "abc", 3}, {"99999999999", "50", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fline);
    settings.plight = c.plight;
    settings.fline = c.fline;
    print_view_agreeing();
    const std::string bytes = book.read(view_file);
    EXPECT_EQ(pages_of(bytes).size(), c.pages);
    // The first character tells the cases apart: "2" is a margin of two blanks, "-5" is raised to
    // none and "99999999999" is cut to 200.
    const std::string margin(c.plight[0] == '2' ? 2 : c.plight[0] == '9' ? 200 : 0, ' ');
    // The CR LF in front of the margin makes its length exact, as one blank too many would already
    // break the match.
    EXPECT_NE(bytes.find(crlf + margin + "  Num. " + crlf), std::string::npos);
    EXPECT_NE(bytes.find(crlf + margin + "    1. " + crlf), std::string::npos);
  }
}

TEST_F(PrintingTest, AReportOfManyPagesReachesItsFileWholeAndInOrder) {
  // Some 125 KB: the file takes the report in several writes.
  settings.insatu = "NT";
  settings.plight = "20";
  constexpr int count = 2000;
  show_numbered_rows(count);
  print_view_agreeing();
  const std::string bytes = book.read(view_file);
  ASSERT_GT(bytes.size(), 100u * 1024);
  EXPECT_EQ(row_lines_in(bytes), count);
  std::size_t at = 0;
  for (int n = 1; n <= count && at != std::string::npos; ++n) {
    // Each search starts where the previous row was found, so a row standing before its
    // predecessor counts as missing. The CR LF and the margin tie the number to the start of a
    // line.
    at = bytes.find(crlf + std::string(20, ' ') + " " + fit_number(n, 4) + ". ", at);
    EXPECT_NE(at, std::string::npos) << "row " << n << " missing or out of order";
  }
  // For 2,000 rows this is 2,001,000. They are all expenses, so the difference is that sum with a
  // minus sign.
  const std::int64_t expense_sum = std::int64_t{count} * (count + 1) / 2;
  EXPECT_TRUE(bytes.ends_with(sj("  差額:") + fit_amount(-expense_sum, 10, 1) + crlf + "\f" + crlf))
      << bytes.substr(bytes.size() - 200);
}

// On a full disk the print file's new bytes never reach the disk whole: the print of the run
// before stays as it was, and the message names the file.
TEST_F(PrintingTest, AFullDiskKeepsThePreviousPrintAndNamesTheFile) {
  show_numbered_rows(200);  // some 12 KB, past what the disk takes
  book.write(view_file, "the print of the run before\r\n");
  // The one RET answers the dialog. None is left for the message box, so print_view throws while
  // the message is still on the screen to be read.
  testing::type_keys("{RET}");
  {
    // The limit lives in its own block, after the rows and the old print are written, so that it
    // meets the new print alone.
    testing::FileSizeLimit full(4096);
    EXPECT_THROW(print_view(), ScriptExhausted);  // the message waits for RET
  }
  EXPECT_TRUE(testing::find_on_screen("印刷ﾌｧｲﾙ「表示DATA.ZUM」に書き込めませんでした.")) << testing::screen_dump();
  EXPECT_EQ(book.read(view_file), "the print of the run before\r\n");
}

TEST_F(PrintingTest, EscStopsBetweenRowsAndTheDialogIsAskedAgain) {
  show_numbered_rows(3);
  // YES, ESC while the first row is due, then NO to the dialog asked again.
  testing::type_ahead("{RET}{ESC}{ESC}");
  print_view();
  // The stop comes before the first row, so the file holds the message and the closing form feed,
  // without a page header.
  EXPECT_EQ(book.read(view_file), sj("印刷を中止しました.") + crlf + "\f" + crlf);

  // YES again prints the whole view from its first row.
  testing::type_ahead("{RET}{ESC}{RET}");
  print_view();
  const std::string bytes = book.read(view_file);
  // The keys are YES, the stop, and YES to the second question. Three rows and no stop message
  // show that the second print replaced the stopped one and did not go on from it.
  EXPECT_EQ(row_lines_in(bytes), 3);
  EXPECT_EQ(bytes.find(sj("中止")), std::string::npos);
}

TEST_F(PrintingTest, AnEmptyViewReturnsWithoutAsking) {
  // The row is put into the book but not shown, so the book has data while the view is empty.
  insert_rows({make_row(1, "0101", "I", "売上", "a", 0, 0, 1)});
  print_view();  // no keys: a question would end the test with ScriptExhausted
  EXPECT_FALSE(book.exists(view_file));
  EXPECT_EQ(screen_text(24, 1, 80), std::string(80, ' '));
}

TEST_F(PrintingTest, DialogNamesPrinterPaperAndColumns) {
  struct Case {
    const char* printer;
    const char* paper;
    const char* printer_line;
    const char* paper_line;
  };
  const Case cases[] = {
      {"ESCP", "B5Y", "ﾌﾟﾘﾝﾀｰ(ESC/Pﾌﾟﾘﾝﾀ)の準備はOKですか？", "印刷用紙は単票Ｂ５サイズ横です. 印刷項目は[NDKTG]です."},
      {"PCPR", "FILE", "ﾌﾟﾘﾝﾀｰ(PC-PRﾌﾟﾘﾝﾀ)の準備はOKですか？", "印刷用紙はファイル出力です. 印刷項目は[NDKTG]です."},
      {"?", "Q9", "ﾌﾟﾘﾝﾀｰ(PC-PRﾌﾟﾘﾝﾀ)の準備はOKですか？", "印刷用紙は単票Ａ４サイズ縦です. 印刷項目は[NDKTG]です."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    settings.printer = c.printer;
    settings.youshi = c.paper;
    // With no key to read, confirm_printing throws at the question and leaves the dialog on the
    // screen. An unknown printer is named as PC-PR and an unknown paper as A4 upright.
    testing::type_keys("");
    try {
      confirm_printing();
    } catch (const ScriptExhausted&) {
      // The question waits for its answer: the screen is read while it does.
    }
    EXPECT_NE(screen_text(20, 1, 80).find(c.printer_line), std::string::npos) << testing::screen_dump();
    EXPECT_NE(screen_text(21, 1, 80).find("PRINT.SYSは組込んでありますか？"), std::string::npos);
    EXPECT_NE(screen_text(22, 1, 80).find(c.paper_line), std::string::npos);
    EXPECT_NE(screen_text(24, 1, 80).find("印刷を開始してもいいですか."), std::string::npos);
  }
  settings.youshi = "FILE";
  testing::type_keys("{ESC}");
  // The answers come back as "e" for ESC and "z" for RET, and either way the dialog's lines must
  // be blank afterwards.
  EXPECT_EQ(confirm_printing(), "e");
  testing::type_keys("{RET}");
  EXPECT_EQ(confirm_printing(), "z");
  EXPECT_EQ(screen_text(20, 1, 80) + screen_text(24, 1, 80), std::string(160, ' '));
}

TEST_F(PrintingTest, AllAccountsWritesOneFilePerAccountWithRows) {
  open_account_tables();
  settings.insatu = "NG";
  settings.fline = "3";  // L = 2: three rows on a page
  // 売上高 has four rows among the others; 原稿料 has none; 雑費 one, on the expense side.
  show_rows({make_row(1, "0101", "I", "売上高", "a", 100, 10, 100), make_row(2, "0101", "O", "雑費", "b", 50, 10, 50),
             make_row(3, "0102", "I", "売上高", "c", 200, 5, 100), make_row(4, "0102", "I", "売上高", "d", 1, 10, 1),
             make_row(5, "0103", "I", "売上高", "e", 2, 10, 2)});
  testing::type_keys("{RET}");
  print_all_accounts();

  const std::string sales_title = sj("【売上高    】") + sj(" 1995年   処理日付:2026-12-20") + std::string(12, ' ');
  const std::string heading = " " + std::string(" Num. ") + sj("    金額    ");
  const std::string dashes(heading.size(), '-');
  // Rows keep their numbers from the view: 1, 3 and 4 fill the first page and 5 goes to the
  // second. The totals run over both pages: principal 100 + 200 + 1 + 2 = 303, amount 100 + 100 +
  // 1 + 2 = 203.
  const std::string sales =
      sales_title + "  1" + sj("頁") + crlf + crlf + heading + crlf + dashes + crlf +
      "    1. [      100 ]" + crlf + "    3. [      100 ]" + crlf + "    4. [        1 ]" + crlf +
      "\f" + crlf + sales_title + "  2" + sj("頁") + crlf + crlf + heading + crlf + dashes + crlf +
      "    5. [        2 ]" + crlf + dashes + crlf +
      sj("  元金合計:") + "       303 " + sj("  事業合計:") + "       203 " + crlf + "\f" + crlf;
  EXPECT_EQ(book.read("売上高.ZUM"), sales);
  EXPECT_NE(book.read("雑費.ZUM").find("    2.         50  " + crlf), std::string::npos);
  EXPECT_FALSE(book.exists("原稿料.ZUM"));
  EXPECT_FALSE(book.exists(view_file));
}

TEST_F(PrintingTest, AllAccountsStopGoesBackToTheDialog) {
  open_account_tables();
  show_rows({make_row(1, "0101", "I", "売上高", "a", 1, 10, 1), make_row(2, "0101", "O", "雑費", "b", 1, 10, 1)});
  testing::type_ahead("{RET}{ESC}{ESC}");
  print_all_accounts();
  // The stop message is worded differently from that of the view report, and it takes the place of
  // the account's rows.
  EXPECT_EQ(book.read("売上高.ZUM"), sj("印刷中止を実行しました.") + crlf + "\f" + crlf);
  EXPECT_FALSE(book.exists("雑費.ZUM")) << "the stop ends the run before the next account";
}

TEST(AccountFileBase, AlwaysANameInTheBookFolderWithoutHalfACharacter) {
  struct Case {
    const char* name;  // UTF-8, padded to 10 bytes in CP932 below
    std::string expected;
  };
  // The result has at most 8 bytes. In "ABC水道光熱" the first 7 bytes end with a whole character and
  // the next would need bytes 8 and 9, so 7 remain. Blanks at the end are dropped but inner ones
  // stay, and a name of blanks alone, full-width included, becomes "_".
  const Case cases[] = {
      {"雑費", sj("雑費")},
      {"ABCDEFGHIJ", "ABCDEFGH"},
      {"ABC水道光熱", sj("ABC水道")},  // the character across bytes 8 and 9 is left out
      {"A/B..", "A_B.."},
      {"..", ".."},
      {"", "_"},
      {"　", "_"},
      {"ｶﾞｽ 代", sj("ｶﾞｽ 代")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = sj(c.name);
    // Fills short names with blanks and cuts longer ones, which can leave half a character at the
    // end, as it does with the 11 bytes of "ABC水道光熱".
    name.resize(10, ' ');
    EXPECT_EQ(account_file_base(name), c.expected);
  }
  // The control byte and the real slash become "_". The 5C byte stays because it is read together
  // with the 81 before it; a replacement working byte by byte would break the character.
  EXPECT_EQ(account_file_base(std::string("\x01\x81\x5c/", 4)), std::string("_\x81\x5c_", 4))
      << "a trail byte that is a slash or backslash in ASCII stays part of its character";
}

}  // namespace
}  // namespace zumoka
