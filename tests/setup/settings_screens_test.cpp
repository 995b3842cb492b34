// The settings screen: how each kind of setting goes into ZUMOKA.DSI and comes back (the index
// rules as a table), and the shipped pages of ZUMOKA.KAN run with scripted keys.
#include "setup/settings_screens.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/menu.h"
#include "book/ledger_view.h"
#include "settings/settings.h"
#include "setup/screen_definition.h"
#include "support/file_size_limit.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/screen.h"
#include "support/temp_book.h"
#include "ui/date_number.h"
#include "ui/message_box.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(SettingsValuesTest, IndexRulesWriteAndTakeBackEachKindOfSetting) {
  struct Case {
    const char* name;
    int page;
    void (*set)();                 // the setting before the page
    const char* line;              // the line written for its field, "" for none
    std::vector<std::string> back; // the values file the page leaves
    std::string (*after)();        // the setting after the page
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"B5Y shows index 3 and stays B5Y",
       5,
       [] { settings.youshi = "B5Y"; },
       "2,3",
       {"2,3"},
       [] { return settings.youshi.text(); },
       "B5Y"},
      {"B4T shows index 0 and becomes A4T",
       5,
       [] { settings.youshi = "B4T"; },
       "2,0",
       {"2,0"},
       [] { return settings.youshi.text(); },
       "A4T"},
      {"an index outside the printer kinds leaves PRINTER unchanged",
       5,
       [] { settings.printer = "ESCP"; },
       "1,1",
       {"1,7"},
       [] { return settings.printer.text(); },
       "ESCP"},
      {"PDF is the third printer kind",
       5,
       [] { settings.printer = "PDF"; },
       "1,2",
       {"1,2"},
       [] { return settings.printer.text(); },
       "PDF"},
      {"the print queue is a text, trimmed",
       5,
       [] { settings.printqueue = "office"; },
       "7,\"office\"",
       {"7,\" lp2 \""},
       [] { return settings.printqueue; },
       "lp2"},
      {"an unknown printer kind writes no line and becomes the first kind",
       5,
       [] { settings.printer = "LIPS"; },
       "",
       {},
       [] { return settings.printer.text(); },
       "PCPR"},
      {"an unknown totals order writes no line and becomes NON",
       4,
       [] { settings.kamoku_big = "XYZ"; },
       "",
       {},
       [] { return settings.kamoku_big.text(); },
       "NON"},
      {"a totals order by its index",
       4,
       [] { settings.tekiyou_big = "SMA"; },
       "4,2",
       {"4,3"},
       [] { return settings.tekiyou_big.text(); },
       "50J"},
      {"a two-word setting other than its first word writes 1",
       2,
       [] { settings.inout = "SIDE"; },
       "2,1",
       {"2,1"},
       [] { return settings.inout.text(); },
       "IN"},
      {"a two-word setting takes its second word for any index but 0",
       6,
       [] { settings.bak = "OFF"; },
       "1,0",
       {"1,5"},
       [] { return settings.bak.text(); },
       "ON"},
      {"a colour is its number, kept within 0-7",
       3,
       [] { settings.iro_title = 5; },
       "4,5",
       {"4,9"},
       [] { return std::to_string(settings.iro_title); },
       "7"},
      {"a text is taken back trimmed",
       5,
       [] { settings.insatu = "NDK"; },
       "3,\"NDK\"",
       {"3,\"  NDKTG   \""},
       [] { return settings.insatu.text(); },
       "NDKTG"},
      {"a directory is kept as typed, not completed",
       1,
       [] { settings.kamdir[1] = "old"; },
       "9,\"old\"",
       {"9,\"  shared \""},
       [] { return settings.kamdir[1]; },
       "shared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_settings();
    c.set();
    const std::vector<std::string> lines = settings_values_lines(c.page);
    if (*c.line != '\0') {
      EXPECT_TRUE(has_line(lines, c.line));
    } else {
      // The field's line is missing; the page's other fields are there.
      EXPECT_FALSE(lines.empty());
    }
    std::string back;
    for (const std::string& line : c.back) back += line + "\r\n";
    take_back_settings_values(c.page, read_screen_values(back));
    EXPECT_EQ(c.after(), c.expected);
  }
}

TEST(SettingsValuesTest, TheFilesPageCompletesTheFiveFileNames) {
  reset_settings();
  const std::string here = current_directory();
  std::string back;
  const char* names[] = {"2,\" ZUMOKA.96 \"", "7,\"A.KAM\"", "12,\"/x/B.TEK\"", "17,\"K.KOU\"", "18,\"H.HIK\"",
                         "3,\"old\""};
  for (const char* line : names) back += std::string(line) + "\r\n";
  take_back_settings_values(1, read_screen_values(back));
  EXPECT_EQ(settings.datafile, here + "/ZUMOKA.96");
  EXPECT_EQ(settings.kamokufile, here + "/A.KAM");
  EXPECT_EQ(settings.tekiyoufile, "/x/B.TEK");
  EXPECT_EQ(settings.koujyofile, here + "/K.KOU");
  EXPECT_EQ(settings.hikifile, here + "/H.HIK");
  EXPECT_EQ(settings.suidir[0], "old");
  EXPECT_EQ(settings.yagou, "");  // a field the page left empty
}

// The pages the program ships, put into the test's book.
void copy_shipped_pages(testing::TempBook& book) {
  std::ifstream in(std::string(ZUMOKA_SOURCE_DIR) + "/resources/ZUMOKA.KAN", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  ASSERT_FALSE(bytes.str().empty());
  book.write("ZUMOKA.KAN", bytes.str());
}

// The shipped pages, run as the menu runs them.
class ShippedSettingsPagesTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    copy_shipped_pages(book);
  }
  testing::TempBook book;
};

TEST_F(ShippedSettingsPagesTest, EveryPageDefinesTheFieldsOfItsSettings) {
  const std::optional<std::vector<std::string>> lines = read_text_lines("ZUMOKA.KAN");
  ASSERT_TRUE(lines);
  const int field_counts[] = {18, 10, 6, 6, 7, 4};
  for (int page_id = 1; page_id <= 6; ++page_id) {
    SCOPED_TRACE(page_id);
    const std::optional<ScreenPage> page = parse_screen_page(*lines, page_id, nullptr);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->values_file, "ZUMOKA.DSI");
    EXPECT_EQ(page->count, field_counts[page_id - 1]);
    for (int k = 1; k <= page->count; ++k) {
      const ScreenField& field = page->fields[static_cast<std::size_t>(k)];
      EXPECT_TRUE(field.label.defined && field.current_label.defined && field.help.defined) << k;
      EXPECT_NE(field.input.type, ScreenFieldType::none) << k;
      // Inside 80x25, the help on a row of its own.
      EXPECT_GE(field.label.row, 2);
      EXPECT_LE(field.input.row, 22);
      EXPECT_LE(field.input.column + std::max<int>(field.input.length, field.input.text.size()) - 1, 80) << k;
      EXPECT_FALSE(trim_both(field.help.text).empty()) << k;
    }
  }
  // The choices list their words in the order of their indexes.
  const ScreenPage display = *parse_screen_page(*lines, 3, nullptr);
  EXPECT_EQ(display.fields[3].input.text, "[MONO/COLOR]");
  const ScreenPage print = *parse_screen_page(*lines, 5, nullptr);
  EXPECT_EQ(print.fields[1].input.text, "[PCPR/ESCP/PDF]");
}

TEST_F(ShippedSettingsPagesTest, TheDisplayPageRecoloursAtOnceAndEscapeKeepsTheEdit) {
  settings.display = "MONO";
  apply_display_mode();
  // Field 3 is DISPLAY: two fields on, → to COLOR, ESC.
  testing::type_keys("{RET}{RET}{RIGHT}{ESC}");
  EXPECT_EQ(settings_display(), "e");
  EXPECT_EQ(settings.display, "COLOR");
  EXPECT_EQ(palette[2], 2);
  EXPECT_EQ(settings.kpage, "BOTTOM");
}

// URIKAKE and KAIKAKE decide which credit rows the totals line counts: a change on the totals
// page is counted at once, not left standing until the view is next built.
class TotalsPageTest : public testing::LedgerBook {
 protected:
  void SetUp() override {
    LedgerBook::SetUp();
    copy_shipped_pages(book);
  }
};

TEST_F(TotalsPageTest, ACreditSettingChangedOnThePageIsCountedOnTheTotalsLineAtOnce) {
  settings.urikake = "ON";
  settings.kaikake = "ON";
  show_rows({testing::make_row(1, "0110", "I", "売上高", "工事", 5000, 10, 5000, mark_credit_sale),
             testing::make_row(2, "0111", "I", "売上高", "工事", 700, 10, 700),
             testing::make_row(3, "0112", "O", "外注工賃", "足場", 300, 10, 300, mark_credit_purchase)});
  ASSERT_EQ(ledger_view.totals().income_amount, 5700);

  testing::type_keys("{RIGHT}{ESC}");  // 売掛の行: 含めない
  EXPECT_EQ(settings_totals(), "e");
  EXPECT_FALSE(settings.urikake.on());
  EXPECT_EQ(ledger_view.totals().income_amount, 700);
  EXPECT_EQ(ledger_view.totals().expense_amount, 300);

  testing::type_keys("{RET}{RIGHT}{ESC}");  // 買掛の行: 含めない
  EXPECT_EQ(settings_totals(), "e");
  EXPECT_EQ(ledger_view.totals().expense_amount, 0);
}

TEST_F(ShippedSettingsPagesTest, TheFilesPageStoresTheTypedLedgerAsAFullPath) {
  settings.datafile = current_directory() + "/ZUMOKA.95";
  // Field 2: the name is emptied with HOME/CLR and typed again.
  testing::type_keys("{RET}{HOME}ZUMOKA.96{ESC}");
  EXPECT_EQ(settings_files(), "e");
  EXPECT_EQ(settings.datafile, current_directory() + "/ZUMOKA.96");
}

TEST_F(ShippedSettingsPagesTest, ANameTheNextStartCouldNotOpenIsRefusedAndTheOldOneStays) {
  book.write("NOTATABLE.KAM", "plain text");
  struct Case {
    const char* keys;
    std::string (*name)();
    const char* message;
  };
  const Case cases[] = {
      {"{RET}{HOME}ZUMOKA.9X{ESC}", [] { return settings.datafile; }, "出納ﾃﾞｰﾀﾌｧｲﾙ名の拡張子は西暦の下2桁にしてください."},
      {"{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{HOME}NOFOLDER/A.KAM{ESC}", [] { return settings.kamokufile; },
       "存在しないディレクトリです."},
      {"{UP}{UP}{UP}{UP}{UP}{UP}{UP}{HOME}NOTATABLE.KAM{ESC}", [] { return settings.tekiyoufile; }, "摘要ﾃﾞｰﾀﾌｧｲﾙ不正["},
  };
  const auto start_again = [] {
    testing::reset_headless();
    settings.datafile = current_directory() + "/ZUMOKA.95";
    settings.kamokufile = current_directory() + "/ZUMOKA.KAM";
    settings.tekiyoufile = current_directory() + "/ZUMOKA.TEK";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    start_again();
    const std::string before = c.name();
    testing::type_keys(c.keys);
    EXPECT_THROW(settings_files(), ScriptExhausted);  // the confirmation box waits for RET
    EXPECT_TRUE(testing::find_on_screen(c.message)) << testing::screen_dump();
    start_again();
    testing::type_keys(std::string(c.keys) + "{RET}");
    EXPECT_EQ(settings_files(), "e");
    EXPECT_EQ(c.name(), before);
  }
}

// A values file that cannot be written (a directory in its place, a full disk) is said, and
// the page is left without being shown: no setting takes a value from it.
TEST_F(ShippedSettingsPagesTest, AValuesFileThatCannotBeWrittenIsSaidAndThePageLeft) {
  struct Case {
    const char* what;
    bool directory;  // else a full disk
  };
  for (const Case& c : {Case{"a directory in its place", true}, Case{"a full disk", false}}) {
    SCOPED_TRACE(c.what);
    testing::reset_headless();
    std::filesystem::remove_all("ZUMOKA.DSI");
    if (c.directory) {
      ASSERT_TRUE(make_directory("ZUMOKA.DSI"));
    }
    settings.datafile = current_directory() + "/ZUMOKA.95";
    settings.yagou = sj("山田工務店");
    testing::type_keys("");
    {
      std::optional<testing::FileSizeLimit> full;
      if (!c.directory) full.emplace(16);
      EXPECT_THROW(settings_files(), ScriptExhausted);  // the confirmation box waits for RET
    }
    EXPECT_TRUE(testing::find_on_screen("「ZUMOKA.DSI」に書き込めません.")) << testing::screen_dump();
    testing::reset_headless();
    settings.datafile = current_directory() + "/ZUMOKA.95";
    settings.yagou = sj("山田工務店");
    testing::type_keys("{RET}");
    {
      std::optional<testing::FileSizeLimit> full;
      if (!c.directory) full.emplace(16);
      EXPECT_EQ(settings_files(), "e");
    }
    EXPECT_EQ(settings.datafile, current_directory() + "/ZUMOKA.95");
    EXPECT_EQ(settings.yagou, sj("山田工務店"));
    EXPECT_FALSE(testing::find_on_screen("不正")) << testing::screen_dump();
  }
}

TEST_F(ShippedSettingsPagesTest, TheMenuChoosesPagesUntilEscape) {
  settings.alarm = "ON";
  // The sixth page (← wraps from the first), its third field ALARM to OFF, ESC back to the
  // word list, which then waits with the sixth page still chosen.
  testing::type_keys("{LEFT}{RET}{RET}{RET}{RIGHT}{ESC}");
  const MenuCommand* command = find_menu_command(6, 6);
  ASSERT_NE(command, nullptr);
  ASSERT_EQ(command->run, &settings_menu);
  EXPECT_THROW(command->run(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("[環境設定]"));
  EXPECT_TRUE(testing::row_has_attribute(3, 54, 57, 0, palette[6], false)) << testing::screen_dump();
  EXPECT_EQ(settings.alarm, "OFF");
}

}  // namespace
}  // namespace zumoka
