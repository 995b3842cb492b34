// The year-end statement screen on the headless console over a real book: a typed figure kept
// in the ledger's file and shown again when the screen opens anew, TAB changing the form and
// KESSAN, and the year-end report of the same book read against what the screen shows, line
// by line, the second page included.
#include "yearend/statement_screen.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/batch_report.h"
#include "book/data_files.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "deduct/deduction_file.h"
#include "settings/settings.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/screen.h"
#include "ui/file_helpers.h"
#include "ui/list_selector.h"
#include "ui/platform/keyboard.h"
#include "yearend/typed_figures.h"
#include "yearend/year_end_statement.h"

namespace zumoka {
namespace {

using testing::make_row;
using testing::screen_text;
using testing::sj;

constexpr int list_column = 18;  // the window of 47 columns, centred
constexpr int list_first_row = 5, list_last_row = 20;

class StatementScreenTest : public testing::LedgerBook {
 protected:
  void SetUp() override {
    LedgerBook::SetUp();
    open_account_tables();
    testing::set_menu_titles();
    deductions = default_deductions();
    insert_rows({make_row(1, "0110", "I", "売上高", "工事", 0, 10, 1'200'000),
                 make_row(2, "0305", "I", "原稿料", "寄稿", 0, 10, 80'000),
                 make_row(3, "0320", "O", "消耗品費", "工具", 10'000, 8, 8'000),
                 make_row(4, "0402", "O", "外注工賃", "左官", 150'000, 10, 150'000),
                 make_row(5, "0410", "I", "売上高", "工事", 0, 10, 700'000)});
    view_all();
  }
  void TearDown() override {
    deductions = DeductionItems();
    LedgerBook::TearDown();
  }

  // Runs the screen with keys that never reach ESC: it stays on screen when the script ends.
  static void show_and_stay(const std::string& keys) {
    testing::type_keys(keys);
    EXPECT_THROW(year_end_statement_screen(), ScriptExhausted);
    reset_list_windows();  // the window the script left open
  }

  static std::string trimmed(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // The columns of a screen row from `first` on, cut at these widths (CP932 bytes), trimmed,
  // in UTF-8.
  static std::vector<std::string> columns(int row, int first, const std::vector<int>& widths) {
    int total = 0;
    for (int width : widths) total += width;
    const std::string text = sj(screen_text(row, first, total));
    std::vector<std::string> cut;
    std::size_t at = 0;
    for (int width : widths) {
      cut.push_back(testing::utf8(trimmed(text.substr(at, static_cast<std::size_t>(width)))));
      at += static_cast<std::size_t>(width);
    }
    return cut;
  }

  // What the list window shows, page by page: (mark, name) -> the figure as shown.
  static std::map<std::pair<std::string, std::string>, std::string> shown_lines(int pages) {
    std::map<std::pair<std::string, std::string>, std::string> lines;
    for (int page = 0; page < pages; ++page) {
      std::string keys;
      for (int k = 0; k < page; ++k) keys += "{ROLLUP}";
      show_and_stay(keys);
      for (int row = list_first_row; row <= list_last_row; ++row) {
        const std::vector<std::string> cut = columns(row, list_column, {3, 1, 28, 15});
        lines[{cut[0], cut[2]}] = cut[3];
      }
    }
    return lines;
  }

  // A report figure as the screen shows it: 1,234,567 and a trailing "*" when negative.
  static std::string as_shown(const std::string& amount) {
    if (amount.empty()) return "";
    const bool negative = amount[0] == '-';
    std::string digits = negative ? amount.substr(1) : amount;
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits + (negative ? "*" : "");
  }
};

TEST_F(StatementScreenTest, ATypedFigureIsKeptBesideTheLedgerAndShownWhenTheScreenOpensAgain) {
  settings.kessan = "WHITE";
  testing::type_keys("{DOWN}{RET}20000{RET}{ESC}");
  year_end_statement_screen();
  EXPECT_EQ(load_typed_figures(data_files.ledger_file).at("KAJISYOUHI"), 20'000);
  EXPECT_NE(screen_text(3, 1, 80).find("0110"), std::string::npos) << "the ledger page again";

  show_and_stay("");
  EXPECT_EQ(screen_text(6, list_column, 47), "  2 家事消費" + std::string(20 + 8, ' ') + "20,000 ") << testing::screen_dump();
  EXPECT_EQ(screen_text(8, list_column, 47), "  4 計" + std::string(26 + 5, ' ') + "2,000,000 ");
  // ESC in the digit editor keeps the figure as it was.
  testing::type_keys("{DOWN}{RET}999{ESC}{ESC}");
  year_end_statement_screen();
  EXPECT_EQ(load_typed_figures(data_files.ledger_file).at("KAJISYOUHI"), 20'000);
}

// A typed figure the disk cannot take is said as the other rewrites say it, naming the file as
// the book folder names it, however long the folder is.
TEST_F(StatementScreenTest, ATypedFigureThatCannotBeWrittenIsSaidNamingItsFile) {
  const std::string kept = typed_figures_file(data_files.ledger_file);
  std::filesystem::create_directory(kept);  // in the file's place: it cannot be written
  show_and_stay("{DOWN}{RET}20000{RET}");
  std::filesystem::remove(kept);
  EXPECT_NE(testing::screen_dump().find("「" + testing::utf8(book_relative_path(kept)) + "」に書き込めません."), std::string::npos)
      << testing::screen_dump();
}

TEST_F(StatementScreenTest, TabTakesTheOtherFormAndKeepsItInTheSetting) {
  settings.kessan = "WHITE";
  show_and_stay("{TAB}");
  EXPECT_EQ(settings.kessan, "BLUE");
  EXPECT_TRUE(testing::find_on_screen("青色申告決算書(一般用)")) << testing::screen_dump();
  EXPECT_EQ(screen_text(5, list_column, 47), "  1 売上(収入)金額(雑収入を含む)     1,980,000 ");
  show_and_stay("{TAB}");
  EXPECT_EQ(settings.kessan, "WHITE");
}

// The page header of the program's reports names the ledger's year; the statement's title
// beside it names the form alone.
TEST_F(StatementScreenTest, ThePrintNamesTheYearOnceInItsPageHeader) {
  settings.kessan = "WHITE";
  settings.youshi = "FILE";
  testing::type_keys("{F5}{RET}{ESC}");
  year_end_statement_screen();
  const std::string printed = testing::utf8(book.read("年末集計.ZUM"));
  const std::string header = printed.substr(0, printed.find("\r\n"));
  EXPECT_TRUE(header.starts_with("【 収支内訳書(一般用) 】 1995年   処理日付:")) << header;
  EXPECT_EQ(header.find("1995"), header.rfind("1995")) << header;
}

// The keys are said once: on the key row under the list, as the totals screens say theirs, and
// ESC in the frame's bottom line.
TEST_F(StatementScreenTest, EachKeyIsShownOnce) {
  show_and_stay("");
  const std::string shown = testing::screen_dump();
  for (const char* key : {"↑↓:移動", "RET:入力", "TAB:白色/青色", "F1:月別", "F5:印刷", "ESC:戻る"}) {
    const std::size_t first = shown.find(key);
    EXPECT_NE(first, std::string::npos) << key << "\n" << shown;
    EXPECT_EQ(shown.find(key, first + 1), std::string::npos) << key << "\n" << shown;
  }
  EXPECT_NE(screen_text(23, 1, 80).find("F5:印刷"), std::string::npos) << shown;
}

TEST_F(StatementScreenTest, TheYearEndReportGivesWhatTheScreenShows) {
  for (const char* form : {"WHITE", "BLUE"}) {
    SCOPED_TRACE(form);
    settings.kessan = form;
    settings.zeihou = "R07";
    ASSERT_TRUE(save_typed_figures(data_files.ledger_file, {{"KAJISYOUHI", 5'000}, {"GENSEN", 8'168}}));
    const auto shown = shown_lines(4);
    show_and_stay("{F1}");  // the second page in its window
    std::map<std::string, std::pair<std::string, std::string>> monthly;  // label -> sales, purchases
    for (int row = 6; row <= 20; ++row) {
      const std::vector<std::string> cut = columns(row, 16, {10, 15, 15});
      monthly[cut[0]] = {cut[1], cut[2]};
    }

    // The report reads the book from its files, as a script would; its configuration says what
    // the screen's settings say.
    const std::string configuration = "ZEIHOU = R07\r\nKESSAN = " + std::string(form) + "\r\n";
    book.write("ZUMOKA.CFG", configuration);
    ReportRequest request;
    request.kind = ReportKind::year_end;
    request.ledger_file = "TEST.95";
    std::string out, error;
    ASSERT_EQ(run_report(request, out, error), 0) << error;
    EXPECT_EQ(error, "");
    open_account_tables();  // the report closed the tables of the book
    data_files.ledger_table = open_table(data_files.ledger_file, ledger_table_layout());

    std::size_t lines = 0, estimate = 0;
    for (std::size_t start = 0; start < out.size();) {
      const std::size_t end = out.find('\n', start);
      const std::string line = out.substr(start, end - start);
      start = end + 1;
      const std::size_t first = line.find(','), second = line.find(',', first + 1);
      const std::string label = line.substr(0, first), name = line.substr(first + 1, second - first - 1);
      const std::string amount = line.substr(second + 1);
      ++lines;
      if (monthly.count(label) && (name == "売上(収入)金額" || name == "仕入金額")) {
        const auto& [sales, purchases] = monthly[label];
        EXPECT_EQ(as_shown(amount), name == "仕入金額" ? purchases : sales) << line;
        continue;
      }
      if (label.empty()) ++estimate;
      const auto found = shown.find({label, name});
      ASSERT_NE(found, shown.end()) << line;
      EXPECT_EQ(as_shown(amount), found->second) << line;
    }
    EXPECT_EQ(estimate, 8u);
    EXPECT_GT(lines, 40u);
    std::remove("ZUMOKA.CFG");
  }
  settings.zeihou.clear();
}

TEST_F(StatementScreenTest, TheHeadingStaysBetweenTheTitleFramesSidesAndTheLawsTitleIsShownWhole) {
  settings.zeihou = "R07";
  for (const char* form : {"WHITE", "BLUE"}) {
    SCOPED_TRACE(form);
    settings.kessan = form;
    // Down to the line under the form's last line: the estimate's first line.
    const std::size_t lines = make_statement(configured_form(), read_statement_book()).lines.size();
    std::string keys;
    for (std::size_t i = 0; i < lines; ++i) keys += "{DOWN}";
    show_and_stay(keys);
    EXPECT_EQ(screen_text(3, 1, 3), "   ") << testing::screen_dump();
    EXPECT_EQ(screen_text(3, 78, 3), "   ") << testing::screen_dump();
    EXPECT_NE(screen_text(3, 1, 80).find(std::string("1995年分 ") + (form == std::string("WHITE") ? "収支内訳書" : "青色申告決算書") +
                                         "(一般用)  税法:R07"),
              std::string::npos)
        << testing::screen_dump();
    EXPECT_NE(screen_text(24, 1, 80).find("所得税の見込み 税法:R07 平成27年以降の税率表(復興特別所得税あり)"), std::string::npos)
        << testing::screen_dump();
  }
  settings.zeihou.clear();
}

}  // namespace
}  // namespace zumoka
