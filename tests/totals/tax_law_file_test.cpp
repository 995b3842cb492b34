// The tax law file: the shipped file holds exactly the built-in laws; a spoilt file gives the
// built-in laws and names its line; ZEIHOU chooses among the laws read.
#include "totals/tax_law_file.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/settings.h"
#include "support/headless.h"
#include "support/temp_book.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"

namespace zumoka {
namespace {

using testing::sj;

// Binary mode keeps the CR LF pairs and the CP932 bytes as they lie on disk, which the line-end
// and encoding checks below depend on. A file that cannot be opened gives an empty string.
std::string shipped_law_file() {
  std::ifstream in(std::string(ZUMOKA_SOURCE_DIR) + "/resources/ZUMOKA.ZEI", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A law block of the shipped file's form, in UTF-8, one line each.
std::vector<std::string> law_block(const std::string& name, std::vector<std::string> inside) {
  std::vector<std::string> lines = {"LAW = " + name};
  lines.insert(lines.end(), inside.begin(), inside.end());
  lines.push_back("END");
  return lines;
}

std::vector<std::string> cp932_lines(const std::vector<std::string>& utf8_lines) {
  std::vector<std::string> lines;
  for (const std::string& line : utf8_lines) lines.push_back(sj(line));
  return lines;
}

// The laws are compared after reading, so a change to the built-in table has to be made in the
// shipped file too, and the other way round.
TEST(TaxLawFile, TheShippedFileHoldsTheBuiltInLawsByteForByte) {
  const std::string bytes = shipped_law_file();
  ASSERT_FALSE(bytes.empty());
  EXPECT_NE(bytes.find("\r\n"), std::string::npos) << "CR LF line ends";
  EXPECT_TRUE(is_valid_cp932(bytes));
  const TaxLawReading reading = read_tax_law_lines(split_text_lines(bytes));
  // A refused file also yields the built-in laws, so the comparison of laws proves nothing unless
  // refused_line is 0 as well.
  EXPECT_EQ(reading.refused_line, 0) << testing::utf8(reading.reason);
  EXPECT_EQ(reading.laws, built_in_tax_laws());
}

TEST(TaxLawFile, AnyLineThatIsNotALawsLineRefusesTheFileAtThatLine) {
  // A faultless pair: at the bound of 1000 both rows give the same tax, 10 % being 100 and 20 %
  // less 100 being 100. Only the line added by a case can then be at fault.
  const std::vector<std::string> brackets = {"BRACKET = 1000, 10, 0", "BRACKET = *, 20, 100"};
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int line;
    const char* reason;
  };
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> inside = extra;
    inside.insert(inside.end(), brackets.begin(), brackets.end());
    return law_block("X1", inside);
  };
  // A fault in one line names that line. A law that lacks something is refused at its END, and a
  // text that stops too early at the line after its last: "no END" has three lines and expects 4.
  const std::vector<Case> cases = {
      {"garbage", {"; a comment", "", "\x01\x02 garbage"}, 3, "「=」のない行です"},
      {"unknown key", with({"RATE = 5"}), 2, "知らない項目です"},
      {"a key before LAW", {"TITLE = x"}, 1, "LAWの行の前です"},
      {"no END", {"LAW = X1", brackets[0], brackets[1]}, 4, "ENDがありません"},
      {"END alone", {"END"}, 1, "LAWのないENDです"},
      {"no brackets", law_block("X1", {"TITLE = t"}), 3, "BRACKETの行がありません"},
      {"no unbounded row", law_block("X1", {brackets[0]}), 3, "最後のBRACKETの上限は*です"},
      {"bounds out of order", law_block("X1", {"BRACKET = 1000, 10, 0", "BRACKET = 1000, 20, 0"}), 3,
       "上限が昇順ではありません"},
      {"a row after the unbounded one", law_block("X1", {"BRACKET = *, 10, 0", "BRACKET = 5, 20, 0"}), 3,
       "上限*の後に行があります"},
      {"rate above 100", law_block("X1", {"BRACKET = *, 101, 0"}), 2, "税率が100を超えます"},
      {"surtax above 100", with({"SURTAX = 100.1, 2013, 2037"}), 2, "率が100を超えます"},
      {"reduction above 100", with({"REDUCTION = 150, 5"}), 2, "率が100を超えます"},
      {"surtax years reversed", with({"SURTAX = 2.1, 2037, 2013"}), 2, "年が逆か4桁を超えます"},
      {"a surtax without its years", with({"SURTAX = 2.1, 2013"}), 2, "率,最初と最後の年の3つです"},
      {"a word for a number", law_block("X1", {"BRACKET = lots, 10, 0"}), 2, "数字が読めません"},
      {"a negative amount", law_block("X1", {"BRACKET = *, 10, -5"}), 2, "数字が読めません"},
      {"a zero unit", with({"TAXABLE_UNIT = 0"}), 2, "単位は1以上です"},
      {"two fields for three", law_block("X1", {"BRACKET = *, 10"}), 2, "上限,税率,控除額の3つです"},
      {"a key twice", with({"PAYABLE_UNIT = 100", "PAYABLE_UNIT = 10"}), 3, "同じ項目が2つあります"},
      {"a name twice", [&] {
         auto lines = with({});
         auto again = with({});
         lines.insert(lines.end(), again.begin(), again.end());
         return lines;
       }(), 5, "同じ名前の税法があります"},
      {"a bad name", law_block("税法", brackets), 1, "名前は英数字8字までです"},
      {"a long label", with({"LABEL = \"1234567890\""}), 2, "見出しは9桁までです"},
      {"a 100 KB line", {std::string(100'000, 'A')}, 1, "行が長すぎます"},
      {"no law at all", {"; nothing"}, 2, "税法がありません"},
  };
  // Below 994 comment lines (the last line number 999), every reason still leaves room for the
  // file's name whole.
  testing::TempBook book;
  std::string comments;
  for (int i = 0; i < 994; ++i) comments += "; c\r\n";
  for (const Case& c : cases) {
    const TaxLawReading reading = read_tax_law_lines(cp932_lines(c.lines));
    EXPECT_EQ(reading.refused_line, c.line) << c.what;
    EXPECT_EQ(testing::utf8(reading.reason), c.reason) << c.what;
    // The fallback is whole. In "a name twice" the first X1 is complete, yet it is dropped with
    // the rest.
    EXPECT_EQ(reading.laws, built_in_tax_laws()) << c.what;
    std::string file = comments;
    for (const std::string& line : cp932_lines(c.lines)) file += line + "\r\n";
    book.write("ZUMOKA.ZEI", file);
    EXPECT_EQ(testing::utf8(load_tax_laws()),
              "「ZUMOKA.ZEI」" + std::to_string(994 + c.line) + "行目:" + c.reason + " 内蔵の表で計算します.")
        << c.what;
  }
  // tax_laws is shared state that load_tax_laws fills, so it is set back for the tests that run
  // later in the same process.
  tax_laws = built_in_tax_laws();
}

TEST(TaxLawFile, ALawOfTheUsersOwnIsReadWithEveryField) {
  const TaxLawReading reading = read_tax_law_lines(cp932_lines({
      "' a later law", "LAW = R09", "TITLE = 新しい税率", "LABEL = \"  税込み\"", "TAXABLE_UNIT = 500",
      "BRACKET = 2000000, 5, 0", "BRACKET = *, 12, 140000", "REDUCTION = 10, 3000", "SURTAX = 1.5, 2020, 2030",
      "PAYABLE_UNIT = 10", "END"}));
  ASSERT_EQ(reading.refused_line, 0) << testing::utf8(reading.reason);
  // The laws of an accepted file replace the built-in ones; they are not added to them.
  ASSERT_EQ(reading.laws.size(), 1u);
  const TaxLaw& law = reading.laws[0];
  EXPECT_EQ(law.name, "R09");
  // The quotes keep the two leading blanks. With three double-byte characters that makes eight
  // bytes, so one blank is added.
  EXPECT_EQ(testing::utf8(law.label), "  税込み ");  // padded to its nine bytes
  // For the row with * the flag is true and the bound is 0; that 0 is no limit.
  EXPECT_EQ(law.brackets, (std::vector<TaxBracket>{{2'000'000, false, 5, 0}, {0, true, 12, 140'000}}));
  EXPECT_EQ(law.taxable_unit, 500);
  EXPECT_EQ(law.reduction_percent, 10);
  EXPECT_EQ(law.reduction_cap, 3'000);
  // The rate is held in tenths of a percent, so 1.5 becomes the whole number 15.
  EXPECT_EQ(law.surtax_permille, 15);
  EXPECT_EQ(law.surtax_from, 2020);
  EXPECT_EQ(law.surtax_to, 2030);
  EXPECT_EQ(law.payable_unit, 10);
  // 2,500,000 x 12 % - 140,000 = 160,000; less 3,000; 1.5 % on it is 2,355; cut to tens.
  const TaxEstimate e = estimate_income_tax(law, 2'500'400, 2025);
  // The income is first cut down to the unit of 500, which takes 400 off 2,500,400.
  EXPECT_EQ(e.taxable, 2'500'000);
  // Ten percent of 160,000 would be 16,000, so the cap of 3,000 applies. The surtax is taken on
  // the remaining 157,000, as 2025 lies within 2020 to 2030.
  EXPECT_EQ(e.total, 160'000 - 3'000 + 2'355);
  EXPECT_EQ(remaining_tax(law, e.total, 0), 159'350);
}

TEST(TaxLawFile, TheBookFolderChoosesTheLawAndASpoiltFileIsNamedWithItsLine) {
  testing::TempBook book;
  reset_settings();
  EXPECT_EQ(load_tax_laws(), "") << "no file: the built-in laws, silently";
  EXPECT_EQ(tax_laws, built_in_tax_laws());
  EXPECT_EQ(chosen_tax_law(), law_h07()) << "no ZEIHOU";
  settings.zeihou = "R07";
  EXPECT_EQ(chosen_tax_law(), law_r07());

  book.write("ZUMOKA.ZEI", sj("LAW = R07\r\nBRACKET = *, 7, 0\r\nEND\r\n"));
  EXPECT_EQ(load_tax_laws(), "");
  // The choice follows settings.zeihou at each call, so "R07" set before this load now finds the
  // file's law with its single row.
  EXPECT_EQ(chosen_tax_law().brackets.size(), 1u) << "the file's R07, not the built-in one";
  settings.zeihou = "H07";
  EXPECT_EQ(chosen_tax_law(), law_h07()) << "a name the file does not hold";

  book.write("ZUMOKA.ZEI", sj("LAW = R07\r\nBRACKET = *, 170, 0\r\nEND\r\n"));
  const std::string message = testing::utf8(load_tax_laws());
  EXPECT_EQ(message, "「ZUMOKA.ZEI」2行目:税率が100を超えます 内蔵の表で計算します.");
  // The laws of the accepted file loaded before do not survive a refused one.
  EXPECT_EQ(tax_laws, built_in_tax_laws());
  reset_settings();
}

}  // namespace
}  // namespace zumoka
