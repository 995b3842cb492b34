// The screen-definition interpreter: definition snippets run with scripted keys, checked by
// the cells they draw and the values file they leave; the two fatal messages; and definition
// and values files of garbage, which are read without harm.
#include "setup/screen_page.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "setup/screen_definition.h"
#include "support/headless.h"
#include "support/screen.h"
#include "support/temp_book.h"
#include "ui/platform/console.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;

// The last line also gets its CR LF, so {"1,1"} becomes the five bytes of "1,1\r\n". The tests
// build both the input files and the expected values file with this, so a values file is compared
// byte for byte, line ends included.
std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += sj(line) + "\r\n";
  return bytes;
}

// The tests pass bare names such as "T.KAN" to run_screen_page, and these must lead to what book
// has written. Each test gets a fixture of its own, and with it a book of its own.
class ScreenPageTest : public testing::HeadlessTest {
 protected:
  testing::TempBook book;
};

// Three text fields on rows 3, 5 and 7; the values file holds their start values.
const std::vector<std::string> three_fields = {
    "/001",
    "$nf(T.DSI)",
    "$ek(e)",
    "$rp001/y03/x02/f07/b00$一つ目$",
    "$is001/t01/y03/x10/f00/b06/l05/i00/p01$$",
    "$rp002/y05/x02/f07/b00$二つ目$",
    "$is002/t01/y05/x10/f00/b06/l05/i00/p01$$",
    "$hm002/y23/f07/b00/p10$ 二つ目の説明$",
    "$rp003/y07/x02/f07/b00$三つ目$",
    "$sp003/y07/x02/f00/b06$三つ目$",
    "$is003/t01/y07/x10/f00/b06/l05/i00/p01$$",
    "/block",
};

TEST_F(ScreenPageTest, SnippetsDrawTheirFieldsAndWriteTheEditedValues) {
  struct Cell {
    // Counted like the y and x of a definition: a label at /y03/x02 is looked for at {3, 2}.
    int row, column;
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<std::string> definition;
    std::vector<std::string> values;
    const char* keys;
    std::vector<Cell> drawn;  // after the page ended
    std::vector<std::string> written;
    // What run_screen_page returns when the page ends: the word in the definition's $ek line, so
    // $ek(h) gives "h".
    const char* exit;
  };
  // Typed characters overwrite from the start of a field. In the first case UP goes from field 1
  // to 3, X turns "ccccc" into "Xcccc", RET wraps to field 1 and Y makes "Yaaaa", while field 2
  // keeps "bbbbb". An edited value is written at the field's length: in the long-text case X
  // leaves "Xb/lo" and the rest of "/b/long/name" is gone, while the untouched field keeps its
  // whole name.
  const std::vector<Case> cases = {
      {"UP on the first field wraps to the third, RET on the third to the first",
       three_fields,
       {"1,\"aaaaa\"", "2,\"bbbbb\"", "3,\"ccccc\""},
       "{UP}X{RET}Y{ESC}",
       {{3, 2, "一つ目  Yaaaa"}, {7, 2, "三つ目  Xcccc"}},
       {"1,\"Yaaaa\"", "2,\"bbbbb\"", "3,\"Xcccc\""},
       "e"},
      {"RET and DOWN move on, the help line shows the current field's help",
       three_fields,
       {"1,\"a\"", "2,\"b\"", "3,\"c\""},
       "{DOWN}Q{ESC}",
       {{5, 2, "二つ目  Q"}, {23, 1, " 二つ目の説明"}},
       {"1,\"a    \"", "2,\"Q    \"", "3,\"c    \""},
       "e"},
      {"a choice of value 1 shows its second word and writes 1 when left unchanged",
       {"/003", "$nf(T.DSI)", "$ek(e)", "$rp001/y04/x02/f07/b00$表示$",
        "$is001/t08/y04/x10/f00/b06/l00/i00/p00$[MONO/COLOR]$", "/block"},
       {"1,1"},
       "{ESC}",
       {{4, 2, "表示    [MONO/COLOR]"}},
       {"1,1"},
       "e"},
      {"a choice moved with the arrows writes the chosen index",
       {"/003", "$nf(T.DSI)", "$ek(e)", "$is001/t08/y04/x10/f00/b06/l00/i00/p00$[A/B/C]$",
        "$rp001/y04/x02/f07/b00$X$", "/block"},
       {"1,0"},
       "{LEFT}{ESC}",
       {{4, 10, "[A/B/C]"}},
       {"1,2"},
       "e"},
      {"digits right-aligned in their length; a page without extra keys ends on no other key",
       {"/002", "$nf(T.DSI)", "$ek(h)", "$rp001/y04/x02/f07/b00$N$",
        "$is001/t03/y04/x10/f00/b06/l05/i00/p05$$", "/block"},
       {"1,\"42\""},
       "{ESC}{RET}{END}",
       {{4, 10, "   42"}},
       {"1,\"42   \""},
       "h"},
      {"a text longer than its field is kept whole when left unchanged",
       {"/001", "$nf(T.DSI)", "$ek(e)", "$rp001/y03/x02/f07/b00$A$", "$is001/t01/y03/x10/f00/b06/l05/i00/p01$$",
        "$rp002/y04/x02/f07/b00$B$", "$is002/t01/y04/x10/f00/b06/l05/i00/p01$$"},
       {"1,\"/a/long/name\"", "2,\"/b/long/name\""},
       "{DOWN}X{ESC}",
       {{3, 10, "/a/lo"}, {4, 10, "Xb/lo"}},
       {"1,\"/a/long/name\"", "2,\"Xb/lo\""},
       "e"},
      {"a record number above 50, a type 9, an option cut short and a record 0 are passed over",
       {"/001", "$nf(T.DSI)", "$ek(e)", "$rp051/y05/x02/f07/b00$NO51$", "$rp000/y06/x02/f07/b00$NO0$",
        "$rp001/y03/x02/f07/b00$ONE$", "$is001/t09/y03/x10/f00/b06/l05$$", "$rp002/y04/x02/f07/b00/y$TWO$",
        "$is001/t01/y03/x10/f00/b06/l03$$"},  // and no /block: the page ends with the file
       {"1,\"v\"", "2,\"w\"", "51,\"x\""},
       "{ESC}",
       {{3, 2, "ONE     v  "}},
       {"1,\"v  \""},
       "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases run in one fixture, and a page rewrites T.DSI as it ends, so the screen and both
    // files are set up anew each time. Otherwise a case would start from the values of the one
    // before.
    testing::reset_headless();
    book.write("T.KAN", crlf(c.definition));
    book.write("T.DSI", crlf(c.values));
    testing::type_keys(c.keys);
    // The first line of each definition must be its page line: "/003" loses its slash and is read
    // as 3.
    const int page = std::stoi(c.definition[0].substr(1));
    EXPECT_EQ(run_screen_page("T.KAN", page), c.exit);
    // The number of cells to read is the size after sj, not the size of the literal. A label at
    // x02 and its field at x10 are 8 cells apart, so 一つ目 takes six cells, two spaces follow, and
    // "一つ目  Yaaaa" is 13 cells in all.
    for (const Cell& cell : c.drawn)
      EXPECT_EQ(testing::screen_text(cell.row, cell.column, static_cast<int>(sj(cell.text).size())), cell.text)
          << testing::screen_dump();
    // The whole file is compared, so a record too many fails as well. In the last case only record
    // 1 may remain, though the file began with 1, 2 and 51.
    EXPECT_EQ(book.read("T.DSI"), crlf(c.written));
  }
}

TEST_F(ScreenPageTest, AZeroInADigitsFieldStartsEmptyWhileEdited) {
  book.write("T.KAN", crlf({"/001", "$nf(T.DSI)", "$rp001/y04/x02/f07/b00$N$",
                            "$is001/t03/y04/x10/f00/b06/l05/i00/p01$$", "/block"}));
  book.write("T.DSI", crlf({"1,\"0\""}));
  // With no keys to read, the page draws itself, opens the first field and throws ScriptExhausted
  // when it waits for a key. The screen is thus caught while the field is still being edited,
  // which a finished page would not show.
  testing::type_keys("");
  EXPECT_THROW(run_screen_page("T.KAN", 1), ScriptExhausted);
  EXPECT_EQ(testing::screen_text(4, 10, 5), "     ");
  // Columns 10 to 14 are the five cells of the field (x10, l05), and 0 and 6 are its f00 and b06.
  // The blank cells must carry the field's colours, or empty text alone would also pass where no
  // field was drawn.
  EXPECT_TRUE(testing::row_has_attribute(4, 10, 14, 0, 6, false));
}

TEST_F(ScreenPageTest, AMissingFileOrPageEndsTheProgramWithItsMessage) {
  book.write("T.KAN", crlf({"/001", "$rp001/y03/x02/f07/b00$A$", "/block", "/006", "/block"}));
  // Both cases ask for page 7. The second file exists but holds only pages 1 and 6, so it gets
  // past the file check and fails on the page, with the number shown as three digits.
  const std::pair<const char*, const char*> cases[] = {
      {"NONE.KAN", "Zorva Screen Type-01 Error [ SCR file Not Found. ]"},
      {"T.KAN", "Zorva Screen Type-01 Error [ Page ID=007 Not Found. ]"},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    testing::reset_headless();
    // The list outlives a single run, so it is emptied before each one for the count of exactly
    // one line below to hold.
    farewell_lines().clear();
    EXPECT_THROW(run_screen_page(file, 7), FatalEnd);
    EXPECT_TRUE(testing::find_on_screen(message)) << testing::screen_dump();
    // An ASSERT, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(farewell_lines().size(), 1u);
    EXPECT_EQ(farewell_lines()[0], message);
  }
  // Leaves no message behind for the tests that run later in the same process.
  farewell_lines().clear();
}

TEST(ScreenDefinitionTest, ValuesAreReadInPairsWhateverTheFileHolds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::pair<int, std::string>> expected;  // every other value stays empty
  };
  // Commas and line ends both separate, so "y" on the second line still belongs to the 2 before
  // it. Quotes followed by a letter stay in the text, as in a,"b"c. Of the records 0, 51, 999 and
  // 50 only 50 is kept, and 300 characters are cut to 128. The garbage bytes are given with their
  // length, 6, because a plain literal would end at the zero byte.
  const std::vector<Case> cases = {
      {"one pair a line, quoted and bare", "1,\"ab c \"\r\n2,3\r\n", {{1, "ab c "}, {2, "3"}}},
      {"pairs across commas and line ends", "1,\"x\",2\n\"y\"", {{1, "x"}, {2, "y"}}},
      {"a comma and quotes inside a quoted text", "1,\"a,\"b\"c\" \r\n", {{1, "a,\"b\"c"}}},
      {"a quote that never closes runs to the line end", "1,\"abc\r\n2,5", {{1, "abc"}, {2, "5"}}},
      {"record numbers 0, 51 and 999 and a blank line", "0,\"a\"\r\n\r\n51,1\r\n999,2\r\n50,\"z\"", {{50, "z"}}},
      {"a later pair for the same record wins", "1,\"a\"\r\n1,\"b\"", {{1, "b"}}},
      {"a value longer than its room is cut", "1,\"" + std::string(300, 'x') + "\"", {{1, std::string(128, 'x')}}},
      {"garbage", std::string("\xff\x00,,\"\x81", 6), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with every value empty and is compared as a whole, so a value read into a wrong
    // record fails too.
    ScreenValues expected{};
    for (const auto& [number, value] : c.expected) expected[static_cast<std::size_t>(number)] = value;
    EXPECT_EQ(read_screen_values(c.bytes), expected);
  }
}

TEST(ScreenDefinitionTest, DefinitionGarbageGivesAPageWithinItsBounds) {
  const std::vector<std::vector<std::string>> files = {
      {"/001", "$rp001/y03/x02/f07/b00$" + std::string(100000, 'A') + "$"},
      {"/001", "$is001/t01/y99/x-9/f99/b-1/l99/p99$" + std::string(500, '\x81') + "$", "$rp001$"},
      {"/001", "$rp", "$is", "$hm", "$nf", "$tt", "$cl", "$ek", "$rp999/y01$x$", "$rp001/y0"},
      {"/001", "$rp001/y01/x01/f01/b01$\"never closed", "$hm001/p1", "$rp001/y02/x02/f07/b00$B$"},
  };
  for (const std::vector<std::string>& lines : files) {
    const std::optional<ScreenPage> page = parse_screen_page(lines, 1, nullptr);
    // Each file opens with /001, so a page must come back however broken the lines after it are.
    // The checks below dereference it, hence the ASSERT.
    ASSERT_TRUE(page);
    EXPECT_LE(page->count, screen_field_limit);
    // Goes through the whole array, not just up to count, so slots that no valid record filled are
    // held to the limits as well.
    for (const ScreenField& field : page->fields) {
      EXPECT_LE(field.label.text.size(), 80u);
      EXPECT_LE(field.input.text.size(), 128u);
      // The second file asks for /l99, which must not come through as it stands.
      EXPECT_LE(field.input.length, 80);
    }
  }
  // Fields are indexed by record number, so $rp001 is at 1. Its 100000 letters are cut to exactly
  // the 80 allowed, not dropped.
  EXPECT_EQ(parse_screen_page(files[0], 1, nullptr)->fields[1].label.text, std::string(80, 'A'));
  const ScreenPage last = *parse_screen_page(files[3], 1, nullptr);
  // $rp001 appears twice here, yet it counts as one field.
  EXPECT_EQ(last.count, 1);
  EXPECT_EQ(last.fields[1].label.text, "B");  // the later record of the same number stands
  EXPECT_FALSE(parse_screen_page(files[0], 2, nullptr));
}

}  // namespace
}  // namespace zumoka
