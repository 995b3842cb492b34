// The description totals screen over real tables on the headless console: the two list forms
// and their orders, the account level, registration up to 200, change of amount and rate or of
// the name through the ledger, deletion, and the monthly window (also from CTRL+T).
#include "totals/description_totals_screen.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/cached_totals.h"
#include "book/data_files.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/maintenance_book.h"
#include "core/pickers.h"
#include "settings/settings.h"
#include "support/screen.h"
#include "totals/month_windows.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::find_on_screen;
using testing::list_names;
using testing::run_and_stay;
using testing::screen_dump;
using testing::screen_text;
using testing::sj;
using testing::type_keys;

class DescriptionTotalsScreenTest : public testing::MaintenanceBook {
 protected:
  void SetUp() override {
    MaintenanceBook::SetUp();
    testing::set_menu_titles("集計");
  }

  // Three descriptions of 売上高 (income): 工事代金 5,000 in two rows, 材料費 12,000, 手間
  // without rows; the same description under another account and on the other side.
  void fill_book() {
    add_description("I", "売上高", "工事代金", 5000, 10);
    add_description("I", "売上高", "材料費", 0, 8);
    add_description("I", "売上高", "手間", 1234567, 5);
    add_row("0110", "I", "売上高", "工事代金", 2000, 10, 2000);
    add_row("0310", "I", "売上高", "工事代金", 3000, 10, 3000);
    add_row("0410", "I", "売上高", "材料費", 15000, 8, 12000);
    add_row("0510", "I", "アルバイト", "工事代金", 700, 10, 700);
    add_row("0610", "O", "売上高", "工事代金", 900, 10, 900);
  }


  DescriptionRecord description(const char* io, const char* account, const char* name) {
    set_index(data_files.description_table, "Normal");
    seek_equal(data_files.description_table,
               {FieldValue{std::string(io)}, FieldValue{account_code(io, account)}, FieldValue{sj(name)}});
    DescriptionRecord record;
    EXPECT_TRUE(retrieve_row(data_files.description_table, record)) << name;
    return record;
  }
};

TEST_F(DescriptionTotalsScreenTest, BothListFormsAndTheirOrders) {
  fill_book();
  const std::int32_t code = account_code("I", "売上高");
  ASSERT_TRUE(recompute_description_totals("I", code, sj("売上高")));
  struct Case {
    const char* order;
    bool totals_form;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"BIG", true, {"材料費", "工事代金", "手間"}},
      {"SMA", true, {"手間", "工事代金", "材料費"}},
      {"NON", true, {"工事代金", "材料費", "手間"}},
      {"50J", true, {"工事代金", "材料費", "手間"}},  // kanji in code order: 工 8D48, 材 8DDE, 手 8EE8
      {"BIG", false, {"工事代金", "材料費", "手間"}},  // the registration list keeps the learning order
  };
  for (const Case& c : cases) {
    settings.tekiyou_big = c.order;
    EXPECT_EQ(list_names(load_description_totals_list("I", code, c.totals_form), 30), c.names) << c.order;
  }
  settings.tekiyou_big = "NON";
  const std::vector<std::string> totals = load_description_totals_list("I", code, true);
  EXPECT_EQ(totals[1].size(), 62u);
  EXPECT_EQ(testing::utf8(totals[1].substr(30)), "      5,000       5,000      2件");
  const std::vector<std::string> registered = load_description_totals_list("I", code, false);
  EXPECT_EQ(registered[3].size(), 46u);
  EXPECT_EQ(testing::utf8(registered[3].substr(30)), "  1,234,567  5割");

  const std::vector<std::string> none = load_description_totals_list("I", account_code("I", "印税"), true);
  ASSERT_EQ(none.size(), 2u);
  EXPECT_EQ(none[1], sj("登録摘要なし") + std::string(48, ' '));
  EXPECT_EQ(pick_lists.description_count, 0);
}

TEST_F(DescriptionTotalsScreenTest, TheTwoLevelsAndTheirKeys) {
  fill_book();
  run_and_stay(description_totals_screen, "");
  EXPECT_TRUE(find_on_screen("[摘要別集計/ﾒﾝﾃﾅﾝｽ]"));
  EXPECT_TRUE(find_on_screen("科目選択【収入】")) << screen_dump();
  EXPECT_TRUE(find_on_screen("並順:指定なし"));
  EXPECT_TRUE(find_on_screen("TAB:収支切替 SPC:並順切替 ESC:戻る"));

  // The account level: SPACE switches KAMOKU_SEL, TAB the side.
  run_and_stay(description_totals_screen, " ");
  EXPECT_EQ(settings.kamoku_sel, "50J");
  EXPECT_TRUE(find_on_screen("並順:５０音順")) << screen_dump();
  EXPECT_EQ(screen_text(4, 3, 6), "A|アル");  // アルバイト first in the collation
  run_and_stay(description_totals_screen, " {TAB}");
  EXPECT_EQ(settings.kamoku_sel, "NON");
  EXPECT_TRUE(find_on_screen("科目選択【支出】"));

  // RET opens the account: its descriptions with their totals, recomputed.
  settings.tekiyou_big = "BIG";
  run_and_stay(description_totals_screen, "{RET}");
  EXPECT_EQ(description("I", "売上高", "工事代金").jgoukei, 5000);
  EXPECT_TRUE(find_on_screen("摘要選択【売上高         】 並順:金額降順    3件 [集計一覧]")) << screen_dump();
  EXPECT_EQ(screen_text(6, 12, 6), "A|材料");
  EXPECT_TRUE(find_on_screen("↑↓:移動 →:月別集計 INS:登録 RET:修正 DEL:削除 SPC:並順切替 F1:登録一覧"));

  // F1: the registration list in learning order; SPACE does nothing there.
  run_and_stay(description_totals_screen, "{RET}{F1} ");
  EXPECT_EQ(settings.tekiyou_big, "BIG");
  EXPECT_TRUE(find_on_screen("摘要選択【売上高         】     3件 [登録一覧]")) << screen_dump();
  EXPECT_EQ(screen_text(6, 12, 8), "A|工事代");
  EXPECT_TRUE(find_on_screen("↑↓:移動 INS:登録 RET:修正 DEL:削除 F1:集計一覧"));
  run_and_stay(description_totals_screen, "{RET}{F1}{F1} ");
  EXPECT_EQ(settings.tekiyou_big, "SMA");
  EXPECT_TRUE(find_on_screen("並順:金額昇順"));

  // → opens the window of the description's months; ESC goes back up, ESC again ends.
  settings.tekiyou_big = "NON";
  run_and_stay(description_totals_screen, "{RET}{RIGHT}");
  EXPECT_TRUE(find_on_screen("摘要別集計【工事代金")) << screen_dump();
  type_keys("{RET}{ESC}{ESC}");
  description_totals_screen();
  EXPECT_FALSE(find_on_screen("[摘要別集計/ﾒﾝﾃﾅﾝｽ]"));
  EXPECT_EQ(list_window_level(), 0);
}

TEST_F(DescriptionTotalsScreenTest, RegistrationUpToTwoHundred) {
  // 印税 has no descriptions: the notice line, and INS registers the first.
  run_and_stay(description_totals_screen, "{DOWN}{DOWN}{DOWN}{RET}{RET}{DOWN}{RIGHT}{INS}印税収入{RET}{HOME}30000{RET}{HOME}7{RET}");
  EXPECT_TRUE(find_on_screen("印税収入")) << screen_dump();
  const DescriptionRecord added = description("I", "印税", "印税収入");
  EXPECT_EQ(added.kingaku, 30000);
  EXPECT_EQ(added.wariai, 7);
  EXPECT_EQ(added.cd, 0);
  EXPECT_EQ(added.ln, 1);  // learned

  const std::int32_t code = account_code("I", "売上高");
  for (int i = 0; i < 200; ++i) add_description("I", code, ("摘要" + std::to_string(i)).c_str(), 0, 10);
  run_and_stay(description_totals_screen, "{RET}{INS}");
  EXPECT_TRUE(find_on_screen("[RET:確認]これ以上登録できません.")) << screen_dump();
  EXPECT_EQ(record_count(data_files.description_table), 201);
}

TEST_F(DescriptionTotalsScreenTest, ChangeOfRateAmountAndName) {
  fill_book();
  settings.tekiyou_big = "NON";
  const std::vector<LedgerRow> before = rows();

  // Only the rate: WARIAI changes, the ledger does not.
  type_keys("{RET}{RET}{RET}{RET}{HOME}6{RET}{ESC}{ESC}");
  description_totals_screen();
  EXPECT_EQ(description("I", "売上高", "工事代金").wariai, 6);
  EXPECT_EQ(description("I", "売上高", "工事代金").kingaku, 5000);
  EXPECT_EQ(rows().size(), before.size());
  for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(rows()[k].tekiyou, before[k].tekiyou);

  // ESC in the rate after a new amount keeps the amount.
  type_keys("{RET}{RET}{RET}{HOME}7000{RET}{ESC}{ESC}{ESC}");
  description_totals_screen();
  EXPECT_EQ(description("I", "売上高", "工事代金").kingaku, 7000);
  EXPECT_EQ(description("I", "売上高", "工事代金").wariai, 6);

  // A new name: the rows of this account and side follow, the others keep theirs.
  type_keys("{RET}{RET}{HOME}外壁工事{RET}{RET}{RET}{ESC}{ESC}");
  description_totals_screen();
  EXPECT_EQ(description("I", "売上高", "外壁工事").kingaku, 7000);
  EXPECT_EQ(description("I", "売上高", "外壁工事").ln, 1);
  const std::vector<std::string> expected = {"外壁工事", "外壁工事", "材料費", "工事代金", "工事代金"};
  std::vector<std::string> descriptions;
  for (const LedgerRow& row : rows()) descriptions.push_back(testing::trimmed_utf8(row.tekiyou));
  EXPECT_EQ(descriptions, expected);
}

// A text the account already has, registered again or given to another description, would
// be a second record that every total over the account's descriptions counts twice.
TEST_F(DescriptionTotalsScreenTest, ATextTheAccountAlreadyHasIsRefused) {
  fill_book();
  settings.tekiyou_big = "NON";
  const std::vector<LedgerRow> before = rows();

  run_and_stay(description_totals_screen, "{RET}{INS}手間{RET}{RET}{RET}");
  EXPECT_TRUE(find_on_screen("[RET:確認]既に登録されている摘要です.")) << screen_dump();
  EXPECT_EQ(record_count(data_files.description_table), 3);

  run_and_stay(description_totals_screen, "{RET}{RET}{HOME}手間{RET}{RET}{RET}");
  EXPECT_TRUE(find_on_screen("[RET:確認]既に登録されている摘要です.")) << screen_dump();
  EXPECT_EQ(description("I", "売上高", "工事代金").kingaku, 5000);
  for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(rows()[k].tekiyou, before[k].tekiyou);

  // The same text under another account is another description.
  type_keys("{DOWN}{RET}{INS}工事代金{RET}{RET}{RET}{ESC}{ESC}");
  description_totals_screen();
  EXPECT_EQ(record_count(data_files.description_table), 4);
  EXPECT_EQ(description("I", "アルバイト", "工事代金").kcd, account_code("I", "アルバイト"));
}

TEST_F(DescriptionTotalsScreenTest, DeletionLeavesTheLedgerRows) {
  fill_book();
  settings.tekiyou_big = "NON";
  type_keys("{RET}{DEL}{ESC}{ESC}{ESC}");  // asked, ESC is NO
  description_totals_screen();
  EXPECT_EQ(record_count(data_files.description_table), 3);

  type_keys("{RET}{DEL}{RET}{ESC}{ESC}");
  description_totals_screen();
  EXPECT_EQ(record_count(data_files.description_table), 2);
  EXPECT_EQ(testing::trimmed_utf8(row_numbered(1).tekiyou), "工事代金");
}

TEST_F(DescriptionTotalsScreenTest, AnEmptyAccountListOffersNothing) {
  set_index(data_files.account_table, "Normal");
  for (seek_equal(data_files.account_table, {FieldValue{std::string("I")}}); !end_of_table(data_files.account_table);)
    ASSERT_TRUE(delete_current(data_files.account_table));
  type_keys("{RET}A{ESC}");
  description_totals_screen();
  EXPECT_FALSE(find_on_screen("摘要選択"));
}

TEST_F(DescriptionTotalsScreenTest, CtrlTOpensTheWindowOfTheCursorRowsDescription) {
  fill_book();
  view_all();
  type_keys("{ESC}");
  show_cursor_row_description_months();
  EXPECT_EQ(description("I", "売上高", "工事代金").kensuu, 2);  // recomputed for the window

  reset_console();
  type_keys("");
  EXPECT_THROW(show_cursor_row_description_months(), ScriptExhausted);
  EXPECT_EQ(screen_text(3, 21, 35), " 摘要別集計【工事代金            】");
  EXPECT_EQ(screen_text(5, 23, 35), " 1月:     2,000       2,000 (    1)");

  // A description not registered for its account, or an account not registered: the notice.
  struct Case {
    int cursor_row;
    const char* notice;
  };
  for (const Case c : {Case{4, "[RET:確認]未登録の摘要です."}, Case{5, "[RET:確認]未登録の科目です."}}) {
    ledger_page.cursor_row = c.cursor_row;
    type_keys("");
    EXPECT_THROW(show_cursor_row_description_months(), ScriptExhausted);
    EXPECT_TRUE(find_on_screen(c.notice)) << screen_dump();
    type_keys("{RET}");
    show_cursor_row_description_months();
  }
  EXPECT_THROW(show_description_months("I", sj("売上高"), 99, sj("工事代金"), 7, 25), FatalEnd);
}

}  // namespace
}  // namespace zumoka
