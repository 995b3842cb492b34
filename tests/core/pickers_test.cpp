// The pick lists and the two pickers over real tables: list lines of every kind, picking by
// RET, arrows and row letters, the order switch with its footer, TAB between the sides, the
// empty side falling back to the other, and a picked description's exact amount and rate.
#include "core/pickers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/record_store.h"
#include "maintenance_book.h"
#include "settings/settings.h"
#include "support/screen.h"
#include "ui/list_selector.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::trimmed_utf8;
using testing::utf8;

// The pick lists hold CP932 text and are counted from 1. The helpers turn lines into UTF-8 for
// comparison and change the account table directly, so a list must be built or a picker opened
// after them to show the change.
class PickersTest : public testing::MaintenanceBook {
 protected:
  std::string account_line_utf8(int k) { return utf8(pick_lists.account_lines[static_cast<std::size_t>(k)]); }

  // The chosen account's name (first 10 bytes of its line), trimmed, in UTF-8.
  std::string chosen_name(int chosen) {
    return trimmed_utf8(pick_lists.account_lines[static_cast<std::size_t>(chosen)].substr(0, 10));
  }

  // Writes the year's figures and, in the slot of the given month, half of each amount with a
  // count of 1, so that year and month lists cannot be mistaken for each other: 1234567 gives
  // 617283 and -50 gives -25. The helper returns void because the ASSERT macros need that.
  void set_account_totals(const char* io, const char* name, int principal, int amount, int count, int month) {
    // The index must be chosen before the seek, as the two key values, side and name, are matched
    // against it.
    set_index(data_files.account_table, "Normal");
    seek_equal(data_files.account_table, {FieldValue{std::string(io)}, FieldValue{sj(name)}});
    AccountRecord account;
    ASSERT_TRUE(retrieve_row(data_files.account_table, account));
    account.mgoukei = principal;
    account.jgoukei = amount;
    account.kensuu = count;
    account.tmgoukei[month - 1] = principal / 2;
    account.tjgoukei[month - 1] = amount / 2;
    account.tkensuu[month - 1] = 1;
    ASSERT_TRUE(update(data_files.account_table, to_record(account)));
  }

  void remove_side(const char* io) {
    set_index(data_files.account_table, "LEARN");
    move_first(data_files.account_table);
    AccountRecord account;
    // The loop moves on only past rows it keeps. After a delete it counts on the table standing at
    // the following row, so a further move would skip one.
    while (!end_of_table(data_files.account_table)) {
      retrieve_row(data_files.account_table, account);
      if (account.io == io)
        ASSERT_TRUE(delete_current(data_files.account_table));
      else
        move_next(data_files.account_table);
    }
  }
};

TEST_F(PickersTest, AccountLinesOfEachKind) {
  set_account_totals("I", "売上高", 1234567, -50, 3, 4);
  struct Case {
    PickListKind kind;
    const char* first_line;
  };
  // A negative amount is printed without a minus sign and with a star behind it, so -50 appears as
  // "50*" and its month half as "25*".
  const Case cases[] = {
      {PickListKind::entry, "売上高         "},
      {PickListKind::year_totals, "売上高      1,234,567          50*     3件"},
      {PickListKind::month_totals, "売上高        617,283          25*     1件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    ASSERT_EQ(build_account_list("I", c.kind, 4), 5);
    EXPECT_EQ(account_line_utf8(1), c.first_line);
    // An entry line has no figures: the name's 6 bytes are padded to 15. Both kinds of totals
    // share one layout of 42 bytes.
    EXPECT_EQ(pick_lists.account_lines[1].size(), c.kind == PickListKind::entry ? 15u : 42u);
  }
  // Only the side's accounts, in learning order, with their codes.
  EXPECT_EQ(build_account_list("O", PickListKind::entry), 19);
  EXPECT_EQ(chosen_name(1), "給与賃金");
  EXPECT_EQ(chosen_name(19), "その他支出");
  // Codes stand at the same position as their lines, so a chosen line number also finds the
  // account's code.
  EXPECT_EQ(pick_lists.account_codes[19], account_code("O", "その他支出"));
}

TEST_F(PickersTest, DescriptionLinesOfEachKind) {
  add_description("O", "雑費", "釘とネジ", 1234567, 8);
  add_description("O", "消耗品費", "other account", 1, 1);
  const std::int32_t code = account_code("O", "雑費");
  // Three descriptions now exist, but the list must hold one: the second has another code and this
  // one another side, so both parts of the key have to be matched.
  DescriptionRecord other_side;  // the same code on the income side
  other_side.io = "I";
  other_side.kcd = code;
  other_side.tname = "other side";
  ASSERT_TRUE(insert(data_files.description_table, to_record(other_side)));
  ASSERT_EQ(build_description_list("O", code, PickListKind::entry), 1);
  EXPECT_EQ(utf8(pick_lists.description_lines[1]), "釘とネジ                        1,234,567  8割");
  EXPECT_EQ(pick_lists.description_lines[1].size(), 46u);
  ASSERT_EQ(build_description_list("O", code, PickListKind::year_totals), 1);
  EXPECT_EQ(pick_lists.description_lines[1].size(), 62u);
  // The name fills the first 30 bytes and the figures start after it. They are zero because the
  // 1234567 given to add_description is the registered amount, not a total.
  EXPECT_EQ(utf8(pick_lists.description_lines[1].substr(30)), "          0           0      0件");
}

TEST_F(PickersTest, AccountPickerExits) {
  struct Case {
    const char* keys;
    const char* side_in;
    const char* exit;
    const char* side_out;
    const char* chosen;  // "" when no line is taken
  };
  // "z" means a line was taken by RET or its letter, and "r" also hands back the line under the
  // cursor. "e" and "l" leave without one. Two DOWNs with RET and the letter C reach the same
  // third account, and two TABs return to the starting side.
  const Case cases[] = {
      {"{RET}", "O", "z", "O", "給与賃金"},
      {"{DOWN}{DOWN}{RET}", "O", "z", "O", "減価償却費"},
      {"C", "O", "z", "O", "減価償却費"},  // the row letter chooses at once
      {"{DOWN}{RIGHT}", "O", "r", "O", "外注工賃"},
      {"{TAB}{RET}", "O", "z", "I", "売上高"},
      {"{TAB}{TAB}B", "I", "z", "I", "アルバイト"},
      {"{ESC}", "O", "e", "O", ""},
      {"{LEFT}", "O", "l", "O", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::type_keys(c.keys);
    // The side goes in and comes out through the same variable, as TAB can change it before a line
    // is taken.
    std::string side = c.side_in;
    int chosen = 0;
    EXPECT_EQ(pick_account(side, "", chosen), c.exit);
    EXPECT_EQ(side, c.side_out);
    if (*c.chosen) {
      EXPECT_EQ(chosen_name(chosen), c.chosen);
    }
    // Every way out must close the list windows, or the next picker would open on top of one left
    // behind.
    EXPECT_EQ(list_window_level(), 0);
  }
}

TEST_F(PickersTest, AccountPickerScreenAndOrderSwitch) {
  testing::type_keys("");
  std::string side = "O";
  int chosen = 0;
  // With no keys queued the picker throws while waiting, which leaves its window on the screen for
  // the checks below.
  EXPECT_THROW(pick_account(side, "", chosen), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("科目選択【支出】")) << testing::screen_dump();
  EXPECT_TRUE(testing::find_on_screen("並順:指定なし"));
  EXPECT_TRUE(testing::find_on_screen("TAB:収支切替 SPC:並順切替 ESC:戻る"));
  EXPECT_TRUE(testing::find_on_screen("A|給与賃金"));
  // The exception skipped the picker's own closing, so the open window has to be dropped by hand
  // before the next call.
  reset_list_windows();

  // SPACE: the syllabary order, kept in KAMOKU_SEL, with its footer; kana before kanji.
  testing::type_keys("{SPACE}");
  EXPECT_THROW(pick_account(side, "", chosen), ScriptExhausted);
  // The setting changes as soon as SPACE is pressed, although this picker never returned.
  EXPECT_EQ(settings.kamoku_sel, "50J");
  EXPECT_TRUE(testing::find_on_screen("並順:５０音順")) << testing::screen_dump();
  EXPECT_TRUE(testing::find_on_screen("A|その他支出"));
  // Each line is compared with the one before it, from the second on; equal neighbours are
  // allowed.
  for (int k = 2; k <= pick_lists.account_count; ++k)
    EXPECT_LE(text_compare(pick_lists.account_lines[k - 1], pick_lists.account_lines[k]), 0) << k;
  reset_list_windows();

  // The picker opens in the kept "50J" order, so one SPACE switches back to "NON" and the first
  // line is the wage account again.
  testing::type_keys("{SPACE}{RET}");
  EXPECT_EQ(pick_account(side, "", chosen), "z");
  EXPECT_EQ(settings.kamoku_sel, "NON");
  EXPECT_EQ(chosen_name(chosen), "給与賃金");
}

TEST_F(PickersTest, CurrentAccountIsShownFirstWithTheCursor) {
  testing::type_keys("{RET}");
  std::string side = "O";
  int chosen = 0;
  EXPECT_EQ(pick_account(side, sj("雑費"), chosen), "z");
  EXPECT_EQ(chosen, 18);
  EXPECT_EQ(chosen_name(chosen), "雑費");
}

TEST_F(PickersTest, EmptySideFallsBackToTheOther) {
  remove_side("I");
  testing::type_keys("{RET}");
  std::string side = "I";
  int chosen = 0;
  EXPECT_EQ(pick_account(side, "", chosen), "z");
  // The caller learns of the switch through side, which must agree with the list that chosen
  // refers to.
  EXPECT_EQ(side, "O");
  EXPECT_EQ(chosen_name(chosen), "給与賃金");

  // TAB towards the empty side comes back to the side that has accounts.
  testing::type_keys("{TAB}{RET}");
  EXPECT_EQ(pick_account(side, "", chosen), "z");
  EXPECT_EQ(side, "O");

  // With both sides empty there is no other side to fall back to, and the result is the same "e"
  // that ESC gives.
  remove_side("O");
  testing::type_keys("{RET}");
  EXPECT_EQ(pick_account(side, "", chosen), "e");
  EXPECT_EQ(list_window_level(), 0);
}

TEST_F(PickersTest, DescriptionPickerGivesTheRegisteredValues) {
  add_description("O", "雑費", "釘とネジ", 1234567, 8);
  add_description("O", "雑費", "返品", -5000, 10);
  add_description("O", "雑費", "あかり", 0, 3);
  const std::int32_t code = account_code("O", "雑費");
  struct Case {
    const char* keys;
    const char* exit;
    const char* name;
    int amount;
    int rate;
  };
  // Without sorting the lines stand in the order they were added, so B is the second one. The
  // values cover a negative amount, a zero amount and three different rates.
  const Case cases[] = {
      {"{RET}", "z", "釘とネジ", 1234567, 8},
      {"B", "z", "返品", -5000, 10},
      {"{DOWN}{DOWN}{RIGHT}", "r", "あかり", 0, 3},
      {"{ESC}", "e", "", 0, 0},
      {"{LEFT}", "l", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::type_keys(c.keys);
    PickedDescription picked;
    EXPECT_EQ(pick_description("O", code, sj("雑費"), picked), c.exit);
    if (*c.name) {
      EXPECT_EQ(trimmed_utf8(picked.tname), c.name);
      // The name comes back with its padding to 30 bytes, so it is trimmed for the comparison.
      EXPECT_EQ(picked.tname.size(), 30u);
      EXPECT_EQ(picked.amount, c.amount);
      EXPECT_EQ(picked.rate, c.rate);
    }
    EXPECT_EQ(list_window_level(), 0);
  }
}

TEST_F(PickersTest, DescriptionPickerTitleAndOrderSwitch) {
  add_description("O", "雑費", "釘とネジ", 100, 8);
  add_description("O", "雑費", "あかり", 200, 3);
  const std::int32_t code = account_code("O", "雑費");
  testing::type_keys("");
  PickedDescription picked;
  EXPECT_THROW(pick_description("O", code, sj("雑費"), picked), ScriptExhausted);
  // The account name is padded to 10 bytes inside the brackets, and the count at the end is the
  // number of descriptions in the list.
  EXPECT_TRUE(testing::find_on_screen("摘要選択【雑費      】 並順:指定なし   2件")) << testing::screen_dump();
  EXPECT_TRUE(testing::find_on_screen("SPC:並順切替 ESC:戻る"));
  EXPECT_TRUE(testing::find_on_screen("A|釘とネジ"));
  reset_list_windows();

  // SPACE sorts the list; the amount and rate still belong to the line picked.
  testing::type_keys("{SPACE}{RET}");
  EXPECT_EQ(pick_description("O", code, sj("雑費"), picked), "z");
  EXPECT_EQ(settings.tekiyou_sel, "50J");
  EXPECT_EQ(trimmed_utf8(picked.tname), "あかり");
  // The line now on top was added second. Values still in the old order would give 100 and 8 in
  // place of 200 and 3.
  EXPECT_EQ(picked.amount, 200);
  EXPECT_EQ(picked.rate, 3);

  // Already "50J": the picker opens sorted.
  testing::type_keys("{RET}");
  EXPECT_EQ(pick_description("O", code, sj("雑費"), picked), "z");
  EXPECT_EQ(trimmed_utf8(picked.tname), "あかり");
}

TEST_F(PickersTest, EmptyDescriptionListIsNotOffered) {
  testing::type_keys("{RET}");
  PickedDescription picked;
  // An account without descriptions gives "e", so a caller cannot tell it from ESC by the result.
  EXPECT_EQ(pick_description("O", account_code("O", "雑費"), sj("雑費"), picked), "e");
  EXPECT_EQ(list_window_level(), 0);
}

}  // namespace
}  // namespace zumoka
