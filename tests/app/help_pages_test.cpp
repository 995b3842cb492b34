// The help viewer on the headless screen: both pages with their keys, a page longer than the
// screen in further screens, and a missing help file.
#include "app/help_pages.h"

#include <string>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "deduct/book_fixture.h"
#include "support/screen.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;

class HelpPagesTest : public testing::BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    write_rows({{1, "I", 100, 0}}, {1});
  }
  void write_pages() {
    book.write("ZUMOKA.HP1", sj("【出納帳の画面のキー】\r\n ↑ ↓  カーソル行の移動\r\n"));
    book.write("ZUMOKA.HP2", sj("【行の入力】\r\n"));
  }
  static void show_until_keys_run_out(const std::string& keys) {
    testing::type_keys(keys);
    EXPECT_THROW(show_help_pages(), ScriptExhausted);
  }
  static std::string row(int r) { return testing::screen_text(r, 1, 80); }
};

TEST_F(HelpPagesTest, DownTurnsToPageTwoUpBackAndOtherKeysAreIgnored) {
  write_pages();
  struct Case {
    const char* keys;
    const char* title;
    const char* first_line;
    const char* key_line;
  };
  const Case cases[] = {
      {"", "[ﾍﾙﾌﾟ表示 1/2]", "【出納帳の画面のキー】", "[↓]次頁 [ESC]終了"},
      {"{UP}x{RET}", "[ﾍﾙﾌﾟ表示 1/2]", "【出納帳の画面のキー】", "[↓]次頁 [ESC]終了"},
      {"{DOWN}", "[ﾍﾙﾌﾟ表示 2/2]", "【行の入力】", "[↑]前頁 [ESC]終了"},
      {"{DOWN}{DOWN}{RET}", "[ﾍﾙﾌﾟ表示 2/2]", "【行の入力】", "[↑]前頁 [ESC]終了"},
      {"{DOWN}{UP}", "[ﾍﾙﾌﾟ表示 1/2]", "【出納帳の画面のキー】", "[↓]次頁 [ESC]終了"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::reset_headless();
    show_until_keys_run_out(c.keys);
    EXPECT_NE(row(1).find(c.title), std::string::npos) << row(1);
    EXPECT_EQ(row(3).find(c.first_line), 0u) << testing::screen_dump();
    EXPECT_NE(row(24).find(c.key_line), std::string::npos) << row(24);
    if (std::string(c.title).find("2/2") != std::string::npos) {
      EXPECT_EQ(row(4), std::string(80, ' ')) << "page 1 is gone under page 2's one line";
    }
  }
}

TEST_F(HelpPagesTest, EscapeOnEitherPageReturnsToTheLedgerPage) {
  write_pages();
  for (const char* keys : {"{ESC}", "{DOWN}{ESC}"}) {
    SCOPED_TRACE(keys);
    testing::type_keys(keys);
    show_help_pages();
    EXPECT_TRUE(testing::find_on_screen("ROW 1")) << testing::screen_dump();
    EXPECT_FALSE(testing::find_on_screen("[ﾍﾙﾌﾟ表示 1/2]"));
    EXPECT_FALSE(testing::find_on_screen("[ﾍﾙﾌﾟ表示 2/2]"));
  }
}

TEST_F(HelpPagesTest, AMissingHelpFileShowsANoticeInPlaceOfThePage) {
  book.write("ZUMOKA.HP1", sj("ページ1\r\n"));
  show_until_keys_run_out("{DOWN}");
  EXPECT_EQ(row(3).find("ﾍﾙﾌﾟﾌｧｲﾙ「ZUMOKA.HP2」がありません."), 0u) << testing::screen_dump();
  EXPECT_NE(row(24).find("[↑]前頁 [ESC]終了"), std::string::npos);
  testing::type_keys("{DOWN}{UP}{ESC}");  // both keys still work around the notice
  show_help_pages();
  EXPECT_TRUE(testing::find_on_screen("ROW 1"));
}

// A page longer than rows 3-23 goes on in a further screen: the title stays on row 1, every
// line is shown once, none under the key line, and a line wider than the screen is cut.
TEST_F(HelpPagesTest, APageLongerThanTheScreenGoesOnInAFurtherScreen) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "LINE " + std::to_string(i) + "\r\n";
  text += std::string(90, 'W') + "\r\n";
  book.write("ZUMOKA.HP1", text);
  book.write("ZUMOKA.HP2", sj("【行の入力】\r\n"));
  struct Case {
    const char* keys;
    const char* title;
    const char* row_3;
    const char* row_23;  // "": blank
    const char* key_line;
  };
  const Case cases[] = {
      {"", "[ﾍﾙﾌﾟ表示 1/2]", "LINE 1 ", "LINE 21", "[↓]次頁 [ESC]終了"},
      {"{DOWN}", "[ﾍﾙﾌﾟ表示 1/2]", "LINE 22", "", "[↑]前頁 [↓]次頁 [ESC]終了"},
      {"{DOWN}{DOWN}", "[ﾍﾙﾌﾟ表示 2/2]", "【行の入力】", "", "[↑]前頁 [ESC]終了"},
      {"{DOWN}{DOWN}{UP}", "[ﾍﾙﾌﾟ表示 1/2]", "LINE 22", "", "[↑]前頁 [↓]次頁 [ESC]終了"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::reset_headless();
    show_until_keys_run_out(c.keys);
    EXPECT_NE(row(1).find(c.title), std::string::npos) << testing::screen_dump();
    EXPECT_EQ(row(3).find(c.row_3), 0u) << testing::screen_dump();
    if (*c.row_23 != 0)
      EXPECT_EQ(row(23).find(c.row_23), 0u) << testing::screen_dump();
    else
      EXPECT_EQ(row(23), std::string(80, ' ')) << testing::screen_dump();
    EXPECT_NE(row(24).find(c.key_line), std::string::npos) << row(24);
  }
  // The second screen of page 1: lines 22-30 and the wide line cut to the screen's width.
  testing::reset_headless();
  show_until_keys_run_out("{DOWN}");
  EXPECT_EQ(row(11), "LINE 30" + std::string(73, ' '));
  EXPECT_EQ(row(12), std::string(80, 'W'));
  EXPECT_EQ(row(13), std::string(80, ' '));
}

// The shipped first page tells of every CTRL key the ledger page binds (TAB, BS and RET, which
// are CTRL+I, H and M on the wire, are keys of their own).
TEST(ShippedHelpPages, TheFirstPageNamesEveryControlKeyOfTheLedgerPage) {
  const std::string page = read_file_bytes(std::string(ZUMOKA_SOURCE_DIR) + "/resources/ZUMOKA.HP1").value_or("");
  ASSERT_FALSE(page.empty());
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter == 'H' || letter == 'I' || letter == 'M') continue;
    const KeyAction* action = find_key_action(std::string(1, static_cast<char>(letter - 'A' + 1)), false);
    if (action == nullptr || action->name.empty()) continue;
    EXPECT_NE(page.find(std::string("CTRL+") + letter), std::string::npos) << action->name;
  }
}

}  // namespace
}  // namespace zumoka
