// ZUMOKA.MEN read into the six menus: a good file, damaged files (missing blocks, too many
// items, counts that are not numbers, ragged labels), the missing file, and the shipped menu
// file and help pages.
#include "core/menu_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/platform/fatal_end.h"
#include "support/headless.h"
#include "support/temp_book.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using namespace std::string_literals;
using testing::sj;
using testing::utf8;

// The parser works on CP932 bytes, so the UTF-8 literals of the tests are converted first. Widths
// are therefore byte counts, with two bytes for a kanji or a full-width kana.
MenuTables parsed(const std::vector<std::string>& utf8_lines) {
  std::vector<std::string> lines;
  for (const std::string& line : utf8_lines) lines.push_back(sj(line));
  MenuTables tables;
  parse_menu_lines(lines, tables);
  return tables;
}

// A block of n items labelled "<prefix>1".."<prefix>n" with help "10 help <prefix>i".
std::vector<std::string> block(int n, const std::string& title, const std::string& prefix) {
  std::vector<std::string> lines = {std::to_string(n), title};
  for (int i = 1; i <= n; ++i) {
    // The label takes just the last digit so that long blocks still have labels of equal width,
    // which padding and cutting leave as they are. Item 13 is labelled "a3" while its help says
    // "a13".
    lines.push_back(prefix + std::to_string(i % 10));
    lines.push_back("10 help " + prefix + std::to_string(i));
  }
  return lines;
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> blocks) {
  std::vector<std::string> lines;
  for (const auto& b : blocks) lines.insert(lines.end(), b.begin(), b.end());
  return lines;
}

TEST(MenuFile, SixBlocksGiveSixMenus) {
  std::vector<std::string> lines;
  for (int m = 1; m <= 6; ++m) {
    // Menu m gets m + 1 items, so the six counts differ (2 to 7) and a block stored in the wrong
    // menu would show.
    auto b = block(m + 1, "F" + std::to_string(m) + ":メニュー", "項目");
    lines.insert(lines.end(), b.begin(), b.end());
  }
  MenuTables tables = parsed(lines);
  for (int m = 1; m <= 6; ++m) {
    SCOPED_TRACE(m);
    const Menu& menu = tables.menus[m];
    EXPECT_EQ(utf8(menu.title), "F" + std::to_string(m) + ":メニュー");
    EXPECT_EQ(menu.item_count, m + 1);
    EXPECT_EQ(utf8(menu.labels[1]), "項目1");
    // Labels and helps are counted from 1, which makes m + 1 the last item. Its help shows that
    // the block was read to its end.
    EXPECT_EQ(utf8(menu.helps[m + 1]), "10 help 項目" + std::to_string(m + 1));
    EXPECT_EQ(menu.last_item, 1);
  }
  EXPECT_EQ(tables.current_menu, 1);
}

TEST(MenuFile, DamagedFilesNeverLeaveAMenuThatCannotBeDrawn) {
  struct Case {
    const char* name;
    // In the 13-item case the two items beyond 11 are read past, not left over, or "a2" would be
    // taken for the next block's count. With the huge count the lines after the title are a1, h1
    // and a2, which give two items, the second without a help line.
    std::vector<std::string> lines;
    std::vector<int> counts;                   // item_count of menus 1..6
    // The first label "ab " sets a width of 3 bytes. "あいう" is 6 bytes and a cut at 3 would halve
    // the second character, so one character and a blank remain. The half-width kana take one byte
    // each, so three of them fit.
    std::vector<std::string> menu_2_labels;    // labels of menu 2 as parsed, UTF-8
  } cases[] = {
      {"fewer than six blocks", joined({block(2, "A", "a"), block(3, "B", "b")}), {2, 3, 0, 0, 0, 0},
       {"b1", "b2", "b3"}},
      {"more than 11 items keeps the following block in step",
       joined({block(13, "A", "a"), block(1, "B", "b")}), {11, 1, 0, 0, 0, 0}, {"b1"}},
      {"a count that is not a number gives an empty menu", joined({{"abc", "A"}, block(1, "B", "b")}),
       {0, 1, 0, 0, 0, 0}, {"b1"}},
      {"a negative count", joined({{"-4", "A"}, block(2, "B", "b")}), {0, 2, 0, 0, 0, 0}, {"b1", "b2"}},
      {"a huge count reads to the end", {"99999999999999999999", "A", "a1", "h1", "a2"}, {2, 0, 0, 0, 0, 0}, {}},
      {"the file ends after the count", {"3"}, {0, 0, 0, 0, 0, 0}, {}},
      {"ragged labels are padded or cut to the first label's width, never splitting a character",
       joined({block(1, "A", "a"), {"4", "B", "ab ", "h", "あいう", "h", "x", "h", "ｱｲｳｴ", "h"}}),
       {1, 4, 0, 0, 0, 0}, {"ab ", "あ ", "x  ", "ｱｲｳ"}},
      {"an empty first label takes the widest label's width",
       joined({block(1, "A", "a"), {"3", "B", "", "h", "wide", "h", "w", "h"}}), {1, 3, 0, 0, 0, 0},
       {"    ", "wide", "w   "}},
      {"a label wider than the screen is cut",
       joined({block(1, "A", "a"), {"1", "B", std::string(200, 'L'), "h"}}), {1, 1, 0, 0, 0, 0},
       {std::string(76, 'L')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuTables tables = parsed(c.lines);
    std::vector<int> counts;
    // All six menus are checked even when the file holds fewer blocks, since the ones not reached
    // must have a count of 0.
    for (int m = 1; m <= 6; ++m) counts.push_back(tables.menus[m].item_count);
    EXPECT_EQ(counts, c.counts);
    std::vector<std::string> labels;
    // Labels are compared for menu 2, which is why the label cases put a plain one-item block in
    // front.
    for (int i = 1; i <= tables.menus[2].item_count; ++i) labels.push_back(utf8(tables.menus[2].labels[i]));
    EXPECT_EQ(labels, c.menu_2_labels);
  }
}

TEST(MenuFile, BytesThatAreNotTextStillGiveSixMenus) {
  // The s suffix keeps the zero byte inside the text, where a plain literal would end at it. Label
  // 1 is the two bytes 00 82 and label 2 the single byte 9F. Both end in a CP932 lead byte with no
  // second byte after it.
  std::string bytes = "2\r\n\x81\r\n\0\x82\r\n"s + std::string(1000, '\xff') + "\r\n\x9f\r\nh\r\n";
  MenuTables tables;
  parse_menu_lines(split_text_lines(bytes), tables);
  const Menu& menu = tables.menus[1];
  ASSERT_EQ(menu.item_count, 2);
  EXPECT_EQ(menu.labels[2].size(), menu.labels[1].size());
}

// The missing-file test depends on the temporary book having no ZUMOKA.MEN until a test writes
// one.
class MenuFileOnDisk : public testing::HeadlessTest {
 protected:
  testing::TempBook book;
};

TEST_F(MenuFileOnDisk, MissingFileShowsTheErrorBoxAndEndsTheProgram) {
  // No keys are queued, so the wait for RET throws while the box is still up and row 25 can be
  // read.
  EXPECT_THROW(read_menu_file(), ScriptExhausted);  // the box waits for RET
  EXPECT_NE(utf8(screen_row_text(25)).find("「ZUMOKA.MEN」がありません."), std::string::npos);

  testing::type_keys("{RET}");
  EXPECT_THROW(read_menu_file(), FatalEnd);
}

TEST_F(MenuFileOnDisk, ReadsTheFileOfTheCurrentDirectory) {
  // A stale cursor position from an earlier menu. The new menu has one item, so reading must set
  // it back to 1, or it would point past the end.
  menu_tables.menus[1].last_item = 4;
  book.write("ZUMOKA.MEN", "1\r\nF1:" + sj("入力") + "\r\n NEW \r\n10 new\r\n");
  read_menu_file();
  EXPECT_EQ(menu_tables.menus[1].item_count, 1);
  EXPECT_EQ(menu_tables.menus[1].labels[1], " NEW ");
  EXPECT_EQ(menu_tables.menus[1].last_item, 1);
  EXPECT_EQ(menu_tables.menus[2].item_count, 0);
}

// A file that cannot be read gives an empty list, which the callers catch with ASSERT_FALSE. The
// line ends are checked here because the list no longer shows them.
std::vector<std::string> shipped_lines(const char* name) {
  std::optional<std::string> bytes = read_file_bytes(std::string(ZUMOKA_SOURCE_DIR "/resources/") + name);
  if (!bytes) return {};
  EXPECT_NE(bytes->find("\r\n"), std::string::npos) << name;
  return split_text_lines(*bytes);
}

TEST(ShippedResources, MenuFileNamesEveryCommandInEqualWidthLabels) {
  const std::vector<std::string> lines = shipped_lines("ZUMOKA.MEN");
  ASSERT_FALSE(lines.empty());
  MenuTables tables;
  parse_menu_lines(lines, tables);

  const int item_counts[] = {5, 4, 2, 11, 9, 6};  // the commands of each menu
  int bar_column = 9;                               // "[menu]" and a blank come first
  // Position in the raw file, moved along beside the parsed menus: two lines for each block's head
  // and two for each item. With 37 items that comes to 12 + 74 = 86 lines.
  std::size_t line = 0;
  for (int m = 1; m <= 6; ++m) {
    SCOPED_TRACE(m);
    const Menu& menu = tables.menus[m];
    EXPECT_EQ(menu.item_count, item_counts[m - 1]);
    ASSERT_GE(menu.title.size(), 3u);
    EXPECT_NE(byte_class(menu.title, 4), "01") << "the highlighted first three columns end inside a character";
    const int title_column = bar_column + 1;
    // A title takes its own bytes and two more columns. A 10-byte first title would start at
    // column 10 and move bar_column from 9 to 21.
    bar_column += static_cast<int>(menu.title.size()) + 2;
    // The menu window opens under its title: frame, row letters and label within 80 columns.
    const std::size_t width = menu.labels[1].size();
    EXPECT_LE(title_column + static_cast<int>(width) + 3, 80);
    EXPECT_GE(width + 2, menu.title.size() + 5) << "the window's top line holds the title";

    line += 2;  // count and title
    for (int i = 1; i <= menu.item_count; ++i, line += 2) {
      // The raw line is measured, not the parsed label, because the parser pads or cuts ragged
      // labels and would hide a wrong width in the file.
      EXPECT_EQ(lines[line].size(), width) << "label " << i << " as written in the file";
      EXPECT_TRUE(is_valid_cp932(lines[line]));
      const std::string& help = menu.helps[i];
      EXPECT_TRUE(help.starts_with("10") || help.starts_with("01") || help.starts_with("11")) << i;
      // The limit includes the two leading digits, which leaves 80 bytes for the text.
      EXPECT_LE(help.size(), 82u) << i;
      EXPECT_TRUE(is_valid_cp932(help));
    }
  }
  EXPECT_LE(bar_column - 1, 65) << "the titles end before the help hint of the menu bar";
  // Any line left over after the sixth menu, or a block that ends early, makes the two differ.
  EXPECT_EQ(line, lines.size());
}

TEST(ShippedResources, HelpPagesFitRowsThreeToTwentyThree) {
  for (const char* name : {"ZUMOKA.HP1", "ZUMOKA.HP2"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> lines = shipped_lines(name);
    ASSERT_FALSE(lines.empty());
    // Rows 3 to 23 are 23 - 3 + 1 = 21 rows, one for each line.
    EXPECT_LE(lines.size(), 21u);
    for (const std::string& line : lines) {
      // Bytes can stand for columns here, since a half-width character is one byte in CP932 and a
      // full-width one is two.
      EXPECT_LE(line.size(), 78u) << utf8(line);
      EXPECT_TRUE(is_valid_cp932(line)) << utf8(line);
    }
  }
}

}  // namespace
}  // namespace zumoka
