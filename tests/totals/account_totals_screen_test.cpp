// The account totals screen over real tables on the headless console: the sort orders of the
// list, the month mode and its keys, registration, rename through the ledger and deletion,
// the four-column table, and the monthly window of one account (also from CTRL+K).
#include "totals/account_totals_screen.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/cached_totals.h"
#include "book/data_files.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/maintenance.h"
#include "core/maintenance_book.h"
#include "core/pickers.h"
#include "settings/settings.h"
#include "support/screen.h"
#include "totals/month_windows.h"
#include "ui/date_number.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/clock.h"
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

class AccountTotalsScreenTest : public testing::MaintenanceBook {
 protected:
  void SetUp() override {
    MaintenanceBook::SetUp();
    testing::set_menu_titles("集計");
    set_test_clock(DateTime{1995, 1, 20});
  }

  // Income figures of the five default income accounts: 12,000 and −5,000 and 5,000 and 800
  // for the year, 原稿料 without rows; in March 売上高 has 300, in December アルバイト 70.
  void fill_income() {
    add_row("0110", "I", "売上高", 4700);
    add_row("0310", "I", "売上高", 300);
    add_row("0115", "I", "アルバイト", -5070);
    add_row("1201", "I", "アルバイト", 70);
    add_row("0120", "I", "印税", 12000);
    add_row("0220", "I", "その他収入", 800);
    add_row("0130", "O", "雑費", 999);
  }

  AccountRecord account(const char* io, const char* name) {
    set_index(data_files.account_table, "Normal");
    seek_equal(data_files.account_table, {FieldValue{std::string(io)}, FieldValue{sj(name)}});
    AccountRecord record;
    retrieve_row(data_files.account_table, record);
    return record;
  }
  bool registered(const char* io, const char* name) {
    set_index(data_files.account_table, "Normal");
    seek_equal(data_files.account_table, {FieldValue{std::string(io)}, FieldValue{sj(name)}});
    return !end_of_table(data_files.account_table);
  }
};

TEST_F(AccountTotalsScreenTest, SortOrdersOfTheYearList) {
  fill_income();
  ASSERT_TRUE(recompute_account_totals());
  struct Case {
    const char* order;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      // −5,000 stands next to 5,000, before it as "*" sorts above a blank.
      {"BIG", {"印税", "アルバイト", "売上高", "その他収入", "原稿料"}},
      {"SMA", {"原稿料", "その他収入", "売上高", "アルバイト", "印税"}},
      {"NON", {"売上高", "アルバイト", "原稿料", "印税", "その他収入"}},
      {"50J", {"アルバイト", "その他収入", "印税", "原稿料", "売上高"}},
      {"XYZ", {"売上高", "アルバイト", "原稿料", "印税", "その他収入"}},
  };
  for (const Case& c : cases) {
    settings.kamoku_big = c.order;
    const std::vector<std::string> lines = load_account_totals_list("I", 0);
    EXPECT_EQ(list_names(lines, 10), c.names) << c.order;
    // Each code still stands beside its own account's line.
    for (int k = 1; k <= pick_lists.account_count; ++k)
      EXPECT_EQ(pick_lists.account_codes[static_cast<std::size_t>(k)],
                account_code("I", testing::trimmed_utf8(lines[static_cast<std::size_t>(k)].substr(0, 10)).c_str()))
          << c.order << " line " << k;
  }
  // The month form keeps the learning order whatever the setting, and shows that month.
  settings.kamoku_big = "BIG";
  const std::vector<std::string> march = load_account_totals_list("I", 3);
  EXPECT_EQ(list_names(march, 10), (std::vector<std::string>{"売上高", "アルバイト", "原稿料", "印税", "その他収入"}));
  EXPECT_EQ(testing::utf8(march[1]), "売上高            300         300      1件");
  EXPECT_EQ(march[1].size(), 42u);
  EXPECT_EQ(testing::utf8(load_account_totals_list("I", 0)[2]), "アルバイト      5,000*      5,000*     2件");
}

TEST_F(AccountTotalsScreenTest, TheHeadsAndTheMonthModeKeys) {
  fill_income();
  run_and_stay(account_totals_screen, "");
  EXPECT_TRUE(find_on_screen("[科目別集計/ﾒﾝﾃﾅﾝｽ]"));
  EXPECT_TRUE(find_on_screen(" [通常表示ﾓｰﾄﾞ] F2:月別表示ﾓｰﾄﾞ移行")) << screen_dump();
  EXPECT_TRUE(find_on_screen("科目選択【収入】 並順:指定なし")) << screen_dump();
  EXPECT_TRUE(find_on_screen("↑↓:移動 →:月別集計 TAB:収支切替 SPC:並順切替 F1:表示切替"));
  EXPECT_TRUE(find_on_screen("INS:登録 RET:修正 DEL:削除"));
  EXPECT_EQ(screen_text(6, 3, 4), "A|売");  // the first line of the window, with its letter

  // F2 opens the calendar month (January), F3 from January goes to December, F4 back.
  struct Case {
    const char* keys;
    const char* footer;     // "" in the year mode
    const char* first_line;  // 売上高 in that mode
  };
  const std::vector<Case> cases = {
      {"{F2}", "01月度 ESC:戻る", "売上高          4,700       4,700      1件"},
      {"{F2}{F3}", "12月度 ESC:戻る", "アルバイト         70          70      1件"},
      {"{F2}{F3}{F4}{F4}", "02月度 ESC:戻る", "その他収入        800         800      1件"},
      {"{F2}{F3}{F2}", "", "売上高          5,000       5,000      2件"},
      {"{F3}{F4}", "", "売上高          5,000       5,000      2件"},  // outside month mode: nothing
  };
  for (const Case& c : cases) {
    run_and_stay(account_totals_screen, c.keys);
    if (*c.footer != '\0') {
      EXPECT_TRUE(find_on_screen(c.footer)) << c.keys << "\n" << screen_dump();
      EXPECT_TRUE(find_on_screen("[月別表示ﾓｰﾄﾞ] F2:通常表示ﾓｰﾄﾞ移行 F3:前月 F4:次月")) << c.keys;
    } else {
      EXPECT_FALSE(find_on_screen("月度")) << c.keys;
      EXPECT_TRUE(find_on_screen("[通常表示ﾓｰﾄﾞ]")) << c.keys;
    }
    if (c.first_line != nullptr) {
      EXPECT_TRUE(find_on_screen(c.first_line)) << c.keys << "\n" << screen_dump();
    }
  }

  // TAB in month mode shows the other side's figures of the same month.
  run_and_stay(account_totals_screen, "{F2}{F3}{TAB}");
  EXPECT_TRUE(find_on_screen("12月度 ESC:戻る"));
  EXPECT_TRUE(find_on_screen("科目選択【支出】")) << screen_dump();
  EXPECT_TRUE(find_on_screen("給与賃金            0           0      0件")) << screen_dump();
  run_and_stay(account_totals_screen, "{F2}{TAB}");
  EXPECT_TRUE(find_on_screen("01月度 ESC:戻る"));
  run_and_stay(account_totals_screen, "{F2}{TAB}{ROLLUP}");
  EXPECT_TRUE(find_on_screen("雑費              999         999      1件")) << screen_dump();

  // SPACE leaves month mode and steps the order; ESC ends on the ledger page.
  run_and_stay(account_totals_screen, "{F2} ");
  EXPECT_EQ(settings.kamoku_big, "BIG");
  EXPECT_TRUE(find_on_screen("科目選択【収入】 並順:金額降順")) << screen_dump();
  EXPECT_TRUE(find_on_screen("[通常表示ﾓｰﾄﾞ]"));
  EXPECT_EQ(screen_text(6, 3, 6), "A|印税");
  type_keys("    {ESC}");
  account_totals_screen();
  EXPECT_EQ(settings.kamoku_big, "BIG");  // BIG → SMA → 50J → NON → BIG
  EXPECT_FALSE(find_on_screen("[科目別集計/ﾒﾝﾃﾅﾝｽ]"));
  EXPECT_EQ(list_window_level(), 0);
}

TEST_F(AccountTotalsScreenTest, RegistrationAndItsRefusals) {
  settings.inout = "OUT";
  type_keys("{INS}工具費{RET}{ESC}");
  account_totals_screen();
  ASSERT_TRUE(registered("O", "工具費"));
  EXPECT_EQ(account("O", "工具費").ln, 1);  // learned: first in the pick lists
  EXPECT_EQ(account("O", "工具費").cd, 25);

  // A blank name opens the field again; ESC there registers nothing.
  type_keys("{INS}{RET}{ESC}{ESC}");
  account_totals_screen();
  EXPECT_EQ(record_count(data_files.account_table), 25);

  run_and_stay(account_totals_screen, "{INS}雑費{RET}");
  EXPECT_TRUE(find_on_screen("[RET:確認]登録済みの科目です.")) << screen_dump();

  for (int i = 0; i < 74; ++i) register_account("I", sj("科目") + std::to_string(i));
  ASSERT_EQ(free_account_code(), 0);
  run_and_stay(account_totals_screen, "{INS}");
  EXPECT_TRUE(find_on_screen("[RET:確認]これ以上登録できません.")) << screen_dump();
}

TEST_F(AccountTotalsScreenTest, RenameCarriesTheNameThroughTheLedgerOfOneSide) {
  register_account("I", sj("雑費"));
  const int expense = add_row("0110", "O", "雑費", 100);
  const int income = add_row("0111", "I", "雑費", 200);
  const int other = add_row("0112", "O", "消耗品費", 300);
  settings.inout = "OUT";
  // 雑費 is the 18th expense account: on the last page of the window it is row N.
  type_keys("{ROLLUP}N{HOME}諸経費{RET}{ESC}");
  account_totals_screen();
  EXPECT_EQ(testing::trimmed_utf8(row_numbered(expense).kamoku), "諸経費");
  EXPECT_EQ(testing::trimmed_utf8(row_numbered(income).kamoku), "雑費");
  EXPECT_EQ(testing::trimmed_utf8(row_numbered(other).kamoku), "消耗品費");
  EXPECT_TRUE(registered("O", "諸経費"));
  EXPECT_FALSE(registered("O", "雑費"));
  EXPECT_TRUE(registered("I", "雑費"));
  EXPECT_EQ(account("O", "諸経費").ln, 1);

  // The old name again, or ESC, changes nothing.
  type_keys("{RET}{RET}{ESC}{ESC}");
  account_totals_screen();
  EXPECT_TRUE(registered("O", "諸経費"));
  EXPECT_EQ(account("O", "諸経費").ln, 1);
}

// A second account of one name on one side would have every total over the accounts (the
// list, the year-end lines) count the rows of both under each of them.
TEST_F(AccountTotalsScreenTest, ARenameToANameTheSideAlreadyHasIsRefused) {
  const int row = add_row("0110", "O", "雑費", 100);
  settings.inout = "OUT";
  const auto accounts_named = [](const char* io, const char* name) {
    int n = 0;
    AccountRecord account;
    for (move_first(data_files.account_table); !end_of_table(data_files.account_table);
         move_next(data_files.account_table))
      if (retrieve_row(data_files.account_table, account) && account.io == io && account.kname == align_left(sj(name), 10))
        ++n;
    return n;
  };

  run_and_stay(account_totals_screen, "{ROLLUP}N{HOME}消耗品費{RET}");
  EXPECT_TRUE(find_on_screen("[RET:確認]登録済みの科目です.")) << screen_dump();
  EXPECT_EQ(accounts_named("O", "消耗品費"), 1);
  EXPECT_EQ(accounts_named("O", "雑費"), 1);
  EXPECT_EQ(testing::trimmed_utf8(row_numbered(row).kamoku), "雑費");

  // The same name on the other side does not stand in the way.
  type_keys("{ROLLUP}N{HOME}売上高{RET}{ESC}");
  account_totals_screen();
  EXPECT_EQ(accounts_named("O", "売上高"), 1);
  EXPECT_EQ(testing::trimmed_utf8(row_numbered(row).kamoku), "売上高");
}

TEST_F(AccountTotalsScreenTest, DeletionOnlyWithAPrincipalTotalOfZero) {
  add_row("0110", "I", "売上高", 500);
  add_row("0110", "I", "アルバイト", 500);
  add_row("0210", "I", "アルバイト", -500);  // rows that cancel out
  add_description("I", "アルバイト", "家庭教師", 0, 10);
  add_description("I", "売上高", "工事代金", 0, 10);

  run_and_stay(account_totals_screen, "{DEL}");
  EXPECT_TRUE(find_on_screen("[RET:確認]入力済みの科目は削除できません.")) << screen_dump();
  EXPECT_TRUE(registered("I", "売上高"));

  type_keys("{DOWN}{DEL}{ESC}{ESC}");  // asked, and ESC answers NO
  account_totals_screen();
  EXPECT_TRUE(registered("I", "アルバイト"));

  type_keys("{DOWN}{DEL}{RET}{ESC}");
  account_totals_screen();
  EXPECT_FALSE(registered("I", "アルバイト"));
  EXPECT_EQ(record_count(data_files.description_table), 1);  // its description went with it
  EXPECT_EQ(testing::trimmed_utf8(row_numbered(2).kamoku), "アルバイト");  // the rows keep the name
}

TEST_F(AccountTotalsScreenTest, ASideWithoutAccounts) {
  set_index(data_files.account_table, "Normal");
  for (seek_equal(data_files.account_table, {FieldValue{std::string("I")}}); !end_of_table(data_files.account_table);)
    ASSERT_TRUE(delete_current(data_files.account_table));
  run_and_stay(account_totals_screen, "{RET}{DEL}{RIGHT}{F1}{ESC}");
  EXPECT_TRUE(find_on_screen("A|登録科目なし" + std::string(27, ' ') + "#")) << screen_dump();
  EXPECT_EQ(screen_text(7, 1, 3), "   ");  // one line only

  type_keys("{INS}手間賃{RET}{ESC}");
  account_totals_screen();
  EXPECT_TRUE(registered("I", "手間賃"));
}

TEST_F(AccountTotalsScreenTest, TheFourColumnTableScrollsToTheLastAccount) {
  register_account("I", sj("手間賃"));  // six income accounts
  add_row("0310", "I", "手間賃", "", 2000, 5, 1000);
  run_and_stay(account_totals_screen, "{F1}{RIGHT}{RIGHT}{RIGHT}");
  EXPECT_TRUE(find_on_screen("<事業合計>"));
  // Columns at 11, 29, 47 and 65 show accounts 3 to 6.
  EXPECT_EQ(trim_both(screen_text(5, 11, 10)), "原稿料");
  EXPECT_EQ(trim_both(screen_text(5, 65, 10)), "手間賃");
  EXPECT_EQ(screen_text(9, 62, 17), "     1,000 (   1)");  // March
  EXPECT_EQ(screen_text(20, 62, 17), "     1,000 (   1)");
  EXPECT_EQ(screen_text(9, 3, 4), " 3月");
  EXPECT_TRUE(find_on_screen("←→:移動 SPC:元金・事業合計切替 ESC:戻る"));
  EXPECT_NE(cell_at(6, 10).edges, 0);  // the dotted line under the names
  EXPECT_NE(cell_at(10, 7).edges, 0);  // the line right of the month labels

  run_and_stay(account_totals_screen, "{F1}{RIGHT}{RIGHT}{RIGHT}{LEFT}{RIGHT} ");
  EXPECT_TRUE(find_on_screen("<元金合計>"));
  EXPECT_EQ(trim_both(screen_text(5, 47, 10)), "その他収入");
  EXPECT_EQ(screen_text(9, 62, 17), "     2,000 (   1)");

  // With five lines or fewer than four it never scrolls; blank columns stay blank.
  register_account("O", sj("dummy"));
  settings.inout = "OUT";
  run_and_stay(account_totals_screen, "{TAB}{F1}{LEFT}");
  EXPECT_EQ(trim_both(screen_text(5, 11, 10)), "売上高");
  run_and_stay(account_totals_screen, "{F1}{ESC}");  // any other key leaves the table for the list, lines and all
  EXPECT_FALSE(find_on_screen("<事業合計>"));
  EXPECT_EQ(cell_at(10, 7).edges, 0);
  EXPECT_TRUE(find_on_screen("科目選択【支出】"));
}

TEST_F(AccountTotalsScreenTest, TheMonthWindowOfOneAccount) {
  fill_income();
  ASSERT_TRUE(recompute_account_totals());
  const std::string before = screen_dump();
  type_keys("");
  show_account_months("I", fit_to_width(sj("原稿料"), 10), 7, 21);  // no rows: nothing, no key read
  EXPECT_EQ(screen_dump(), before);

  type_keys("{RET}");
  EXPECT_THROW(show_account_months("I", fit_to_width(sj("アルバイト"), 10), 7, 21), ScriptExhausted);
  EXPECT_TRUE(find_on_screen("月別集計【アルバイト】")) << screen_dump();
  EXPECT_EQ(screen_text(8, 22, 37), "  月      元金        金額     件数  ");
  EXPECT_EQ(screen_text(9, 23, 35), " 1月:     5,070*      5,070*(    1)");
  EXPECT_EQ(screen_text(20, 23, 35), "12月:        70          70 (    1)");
  EXPECT_EQ(screen_text(21, 23, 35), std::string(35, '-'));
  EXPECT_EQ(screen_text(22, 23, 35), "合計:     5,000*      5,000*(    2)");
  EXPECT_TRUE(find_on_screen("ESC:戻る"));

  // ESC puts back what the window covered.
  reset_console();
  show_message_line("11ledger page", 10, 7, 0);
  const std::string page = screen_dump();
  type_keys("{ESC}");
  show_account_months("I", fit_to_width(sj("アルバイト"), 10), 7, 21);
  EXPECT_EQ(screen_dump(), page);

  EXPECT_THROW(show_account_months("I", sj("なし"), 7, 21), FatalEnd);
}

TEST_F(AccountTotalsScreenTest, CtrlKOpensTheWindowOfTheCursorRowsAccount) {
  show_rows({testing::make_row(1, "0210", "I", "売上高", "", 0, 10, 3000),
             testing::make_row(2, "0211", "O", "未登録", "", 0, 10, 10)});
  type_keys("{ESC}");
  show_cursor_row_account_months();
  EXPECT_EQ(account("I", "売上高").tjgoukei[1], 3000);  // recomputed for the window

  type_keys("");
  EXPECT_THROW(show_cursor_row_account_months(), ScriptExhausted);
  EXPECT_EQ(screen_text(3, 21, 9), " 月別集計");  // the frame's top line from row 3, column 21
  EXPECT_TRUE(find_on_screen("月別集計【売上高    】")) << screen_dump();

  // An unregistered account: the notice, and after RET the page stays; the program goes on.
  ledger_page.cursor_row = 2;
  type_keys("");
  EXPECT_THROW(show_cursor_row_account_months(), ScriptExhausted);
  EXPECT_TRUE(find_on_screen("[RET:確認]未登録の科目です.")) << screen_dump();
  type_keys("{RET}");
  show_cursor_row_account_months();
  EXPECT_EQ(data_files.current_row.number, 2);
}

}  // namespace
}  // namespace zumoka
