// PDF pages read back with poppler's tools: the same words, columns and page breaks as the
// print file, the sheet of the paper code, and the Japanese font embedded.
#include "print/pdf_pages.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "print/pdf_drawing.h"
#include "print/print_book.h"
#include "support/screen.h"
#include "ui/platform/keyboard.h"
#include "support/run_program.h"

namespace zumoka {
namespace {

using testing::make_row;
using testing::run_program;
using testing::sj;
using testing::utf8;

bool poppler_available() { return run_program({"pdftotext", "-v"}).first == 0; }

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  return parts;
}

// A word of a page: its text (UTF-8) and where it starts: line and byte column of the print
// file, or the top and left edge in points of the PDF.
struct PlacedWord {
  std::string text;
  double y;
  double x;
};

// The words of each page of a CP932 print file, split at blanks, at their byte columns.
std::vector<std::vector<PlacedWord>> file_words(const std::string& bytes) {
  std::vector<std::vector<PlacedWord>> pages;
  for (const std::string& page : split(bytes, '\f')) {
    std::vector<PlacedWord> words;
    int line_number = 0;
    for (const std::string& line : split(page, '\n')) {
      for (std::size_t at = 0; at < line.size();) {
        if (line[at] == ' ' || line[at] == '\r') {
          ++at;
          continue;
        }
        const std::size_t end = std::min(std::min(line.find(' ', at), line.find('\r', at)), line.size());
        words.push_back({utf8(line.substr(at, end - at)), static_cast<double>(line_number), static_cast<double>(at)});
        at = end;
      }
      ++line_number;
    }
    if (!words.empty()) pages.push_back(words);
  }
  return pages;
}

// The value of attribute `name` in the tag starting at `at` of pdftotext's -bbox output.
double attribute(const std::string& html, std::size_t at, const std::string& name) {
  const std::size_t value = html.find(name + "=\"", at) + name.size() + 2;
  return std::stod(html.substr(value, html.find('"', value) - value));
}

// The words pdftotext -bbox finds on each page.
std::vector<std::vector<PlacedWord>> pdf_words(const std::string& html) {
  std::vector<std::vector<PlacedWord>> pages;
  for (std::size_t page = html.find("<page "); page != std::string::npos; page = html.find("<page ", page + 1)) {
    const std::size_t page_end = html.find("</page>", page);
    std::vector<PlacedWord> words;
    for (std::size_t at = html.find("<word ", page); at < page_end; at = html.find("<word ", at + 1)) {
      const std::size_t text = html.find('>', at) + 1;
      words.push_back({html.substr(text, html.find("</word>", text) - text), attribute(html, at, "yMin"),
                       attribute(html, at, "xMin")});
    }
    pages.push_back(words);
  }
  return pages;
}

// The value pdfinfo gives a field, without the blanks around it.
std::string info_field(const std::string& info, const std::string& field) {
  const std::size_t at = info.find(field + ":");
  if (at == std::string::npos) return "";
  const std::size_t start = info.find_first_not_of(' ', at + field.size() + 1);
  return info.substr(start, info.find('\n', start) - start);
}

// Without a drawing module that loads (none in the folder, or a file of that name that is not
// one) the report says so, writes no PDF, and the next PDF with the module is whole again.
class PdfModuleTest : public testing::PrintBook {};

TEST_F(PdfModuleTest, AMissingDrawingModuleIsNamedAndNoPdfIsWritten) {
  settings.printer = "PDF";
  settings.youshi = "A4T";
  show_rows({make_row(1, "0102", "O", "消耗品費", "釘", 1000, 10, 1000)});
  ASSERT_EQ(::mkdir("modules", 0700), 0);
  for (bool file_there : {false, true}) {
    SCOPED_TRACE(file_there);
    if (file_there) book.write(std::string("modules/") + pdf_module_file, "not a shared object");
    use_pdf_module_from(book.path() + "/modules");
    testing::type_keys("{RET}");
    try {
      print_view();
    } catch (const ScriptExhausted&) {
    }
    EXPECT_NE(testing::screen_text(24, 1, 80).find("PDF出力ﾓｼﾞｭｰﾙ(zumoka-pdf.so)を読込めません."), std::string::npos)
        << testing::screen_dump();
    EXPECT_FALSE(book.exists("表示DATA.pdf"));
    testing::type_keys("{RET}");
  }
  use_pdf_module_from("");
  print_view_agreeing();
  EXPECT_TRUE(book.exists("表示DATA.pdf"));
}

class PdfPagesTest : public testing::PrintBook {
 protected:
  void SetUp() override {
    PrintBook::SetUp();
    if (!poppler_available()) GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
    settings.printer = "PDF";
    std::vector<LedgerRow> rows;
    for (int n = 1; n <= 57; ++n) {
      LedgerRow row = make_row(n, "0102", n % 3 ? "O" : "I", n % 2 ? "消耗品費" : "ｶﾞｿﾘﾝ代", "ﾀﾞｲﾔ ○×↑ 工具",
                               n * 1000, n % 11, n * 100);
      row.bikou = sj("備考");
      rows.push_back(row);
    }
    show_rows(rows);
  }
};

TEST_F(PdfPagesTest, PdfHoldsTheWordsAndPagesOfThePrintFileAtTheirColumns) {
  // Paper FILE with FLINE 56 breaks pages as A4T does, and writes the text file beside the PDF.
  settings.youshi = "FILE";
  settings.fline = "56";
  settings.insatu = "NDKTMWGZ";
  settings.plight = "3";
  print_view_agreeing();
  ASSERT_TRUE(book.exists("表示DATA.pdf"));
  const auto [status, html] = run_program({"pdftotext", "-bbox", "-enc", "UTF-8", book.path() + "/表示DATA.pdf", "-"});
  ASSERT_EQ(status, 0);
  const auto in_pdf = pdf_words(html);
  const auto in_file = file_words(book.read("表示DATA.ZUM"));
  ASSERT_EQ(in_file.size(), 2u);
  ASSERT_EQ(in_pdf.size(), 2u);
  for (std::size_t p = 0; p < in_pdf.size(); ++p) {
    SCOPED_TRACE(p);
    const auto& pdf = in_pdf[p];
    const auto& file = in_file[p];
    ASSERT_EQ(pdf.size(), file.size());
    // One column's width from the words furthest apart, one line's height from the first and
    // the last word; then every word must start at its column on its line.
    std::size_t left = 0, right = 0;
    for (std::size_t k = 0; k < file.size(); ++k) {
      if (file[k].x < file[left].x) left = k;
      if (file[k].x > file[right].x) right = k;
    }
    const double cell = (pdf[right].x - pdf[left].x) / (file[right].x - file[left].x);
    const double column_origin = pdf[left].x - file[left].x * cell;
    const std::size_t last = file.size() - 1;
    const double pitch = (pdf[last].y - pdf[0].y) / (file[last].y - file[0].y);
    for (std::size_t k = 0; k < pdf.size(); ++k) {
      SCOPED_TRACE(file[k].text);
      EXPECT_EQ(pdf[k].text, file[k].text);
      EXPECT_NEAR(pdf[k].x, column_origin + file[k].x * cell, 0.05);
      EXPECT_NEAR(pdf[k].y, pdf[0].y + (file[k].y - file[0].y) * pitch, 0.05);
    }
  }
}

TEST_F(PdfPagesTest, AShortReportOnFilePaperKeepsTheLinePitchOfAFullPage) {
  // A page of paper FILE is FLINE rows long however few rows a report has: three rows are not
  // spread over the whole sheet.
  settings.youshi = "FILE";
  settings.fline = "56";
  const auto first_page_pitch = [this] {
    print_view_agreeing();
    const auto [status, html] = run_program({"pdftotext", "-bbox", "-enc", "UTF-8", book.path() + "/表示DATA.pdf", "-"});
    EXPECT_EQ(status, 0);
    const auto pdf = pdf_words(html).at(0);
    const auto file = file_words(book.read("表示DATA.ZUM")).at(0);
    return (pdf.back().y - pdf.front().y) / (file.back().y - file.front().y);
  };
  const double full = first_page_pitch();
  show_numbers({1, 2, 3});
  const double short_report = first_page_pitch();
  EXPECT_NEAR(short_report, full, 0.01);
}

TEST_F(PdfPagesTest, SheetFollowsThePaperCodeAndTheFontIsEmbedded) {
  struct Case {
    const char* paper;
    const char* page_size;
    const char* pages;
  };
  const Case cases[] = {{"A4T", "595.28 x 841.89 pts (A4)", "2"},
                        {"B5Y", "728.5 x 515.91 pts", "3"},
                        {"R11", "595.28 x 841.89 pts (A4)", "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    settings.youshi = c.paper;
    print_view_agreeing();
    const std::string pdf = book.path() + "/表示DATA.pdf";
    const std::string info = run_program({"pdfinfo", pdf}).second;
    EXPECT_EQ(info_field(info, "Page size"), c.page_size) << info;
    EXPECT_EQ(info_field(info, "Pages"), c.pages) << info;
    const std::string fonts = run_program({"pdffonts", pdf}).second;
    EXPECT_NE(fonts.find(std::string(pdf_font_family)), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "every font embedded:\n" << fonts;
    EXPECT_FALSE(book.exists("表示DATA.ZUM"));
  }
}

TEST_F(PdfPagesTest, AllAccountsWriteOnePdfPerAccountWithRows) {
  open_account_tables();  // 消耗品費 is a default account; ｶﾞｿﾘﾝ代 is none, so it is not printed
  settings.youshi = "A4T";
  testing::type_keys("{RET}");
  print_all_accounts();
  const std::string pdf = book.path() + "/消耗品費.pdf";
  EXPECT_EQ(info_field(run_program({"pdfinfo", pdf}).second, "Pages"), "1");
  const std::string text = run_program({"pdftotext", "-layout", "-enc", "UTF-8", pdf, "-"}).second;
  EXPECT_NE(text.find("【消耗品費"), std::string::npos) << text;
  EXPECT_NE(text.find("元金合計:"), std::string::npos) << text;
  EXPECT_FALSE(book.exists("表示DATA.pdf"));
  EXPECT_FALSE(book.exists("消耗品費.ZUM"));
}

}  // namespace
}  // namespace zumoka
