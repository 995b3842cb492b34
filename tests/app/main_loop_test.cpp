// The main loop and the menus driven by scripted keys on the headless console over a real
// ledger table: the binding table, the movements and toggles behind the keys, the paging keys
// that cut a page short, the function keys without a macro, and the pull-down menus.
#include "app/main_loop.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/menu.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/menu_file.h"
#include "settings/settings.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/screen.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::utf8;

// --- the binding table ---

TEST(KeyBindings, LettersKanaShiftAndSpecialKeysFindTheirCommands) {
  testing::reset_headless();
  struct Case {
    std::string key;
    bool shift;
    const char* name;  // nullptr: unbound
    // Cases that leave this out expect redraw_status. For an unbound key it is not compared, as
    // there is no action to take it from.
    NextStep next = NextStep::redraw_status;
  };
  const std::vector<Case> cases = {
      {"k", false, "ask_account_filter"},
      {sj("ﾉ"), false, "ask_account_filter"},  // the kana on the K key
      {"K", true, "clear_account_filter"},
      {sj("ｯ"), false, "filter_like_current_row"},  // counts as "ﾂ", the Z key
      {"0", false, "show_month"},
      {"^", true, "show_month"},
      {"m", false, ""},
      {"M", true, "clear_all_marks"},
      {" ", false, "toggle_delete_mark"},
      {key_up, false, "cursor_up", NextStep::next_key},
      {key_up, true, "previous_month", NextStep::flush_keys},
      {key_down, false, "cursor_down", NextStep::next_key},
      {key_roll_up, false, "next_page", NextStep::flush_keys},
      {key_roll_down, true, "last_page", NextStep::flush_keys},
      {key_ctrl_k, false, "show_cursor_row_account_months", NextStep::flush_keys},
      {"w", false, "save_tables", NextStep::flush_keys},
      {key_right, false, "toggle_balance_layout"},
      {key_shift_function(10), true, "run_key_macro"},
      {key_function(3), false, "open_menu"},
      {"/", false, "open_current_menu"},
      {key_esc, false, "exit_dialog"},
      {"Q", true, nullptr},
      {"q", false, nullptr},
      {sj("ア"), false, nullptr},
      {key_function(7), false, nullptr},
      {"", false, nullptr},
  };
  for (const Case& c : cases) {
    // The two calls are tested as a pair: whatever the key looks like on arrival, ﾉ must end at
    // the same action as k.
    const KeyAction* action = find_key_action(main_loop_key(c.key), c.shift);
    if (c.name == nullptr) {
      EXPECT_EQ(action, nullptr) << utf8(c.key);
      continue;
    }
    // A bound key may have an empty name: "m" must give an action whose name is "", while "q" must
    // give no action at all. The null check therefore comes before the name is compared.
    ASSERT_NE(action, nullptr) << utf8(c.key);
    EXPECT_EQ(action->name, c.name) << utf8(c.key);
    EXPECT_EQ(action->next, c.next) << utf8(c.key);
  }
}

TEST(MenuCommands, TheExitItemEndsTheProgramAndEveryItemHasACommandName) {
  const MenuCommand* exit_item = find_menu_command(1, 5);
  ASSERT_NE(exit_item, nullptr);
  EXPECT_EQ(exit_item->name, "exit_dialog");
  EXPECT_NE(exit_item->run, nullptr);
  // Menus count from 1, so index 0 is only a filler. The numbers are the exact size of each menu:
  // menu 4 must have commands for items 1 to 11 and none for item 12, so a new command needs its
  // count raised here.
  const int items[] = {0, 5, 4, 2, 11, 9, 6};
  for (int menu = 1; menu <= menu_count; ++menu) {
    for (int item = 1; item <= items[menu]; ++item) EXPECT_NE(find_menu_command(menu, item), nullptr) << menu << "." << item;
    EXPECT_EQ(find_menu_command(menu, items[menu] + 1), nullptr) << menu;
  }
}

// --- the loop over a real book ---

class MainLoopTest : public testing::LedgerBook {
 protected:
  void SetUp() override {
    LedgerBook::SetUp();
    testing::set_menu_titles();
    // Here the counts start at index 0, hence items[m - 1] below. They size the menus these tests
    // draw and are separate from the command counts in the test above.
    const int items[] = {5, 3, 2, 11, 8, 6};
    for (int m = 1; m <= menu_count; ++m) {
      Menu& menu = menu_tables.menus[m];
      menu.item_count = items[m - 1];
      for (int i = 1; i <= menu.item_count; ++i) {
        // One-digit items get a trailing space so that the labels of a menu are equally long:
        // "ITEM 4.1 " and "ITEM 4.10" both take nine columns.
        menu.labels[i] = "ITEM " + std::to_string(m) + "." + std::to_string(i) + (i < 10 ? " " : "");
        // The leading "10" is not part of the text shown: for item 2.3 the help line is expected
        // to begin with "HELP 2.3".
        menu.helps[i] = "10HELP " + std::to_string(m) + "." + std::to_string(i);
      }
    }
    // 60 rows: 1-30 in January, 31-60 in February.
    std::vector<LedgerRow> rows;
    for (int i = 1; i <= 60; ++i) {
      const char* date = i <= 30 ? "0115" : "0215";
      rows.push_back(testing::make_row(i, date, "O", "雑費", "ROW " + std::to_string(i), 0, 10, 100));
      // Each row spends 100, so the running balance after row i is -100 * i, for example -200 at
      // row 2. The balance layout test reads that figure from the screen.
      rows.back().zankin = -100 * i;
    }
    show_rows(rows);
    first_page();
  }
  void TearDown() override {
    set_console_backend(nullptr);
    LedgerBook::TearDown();
  }

  // Runs the loop on the keys until they run out.
  void run(std::string_view script) {
    testing::type_keys(script);
    // Running out of keys is how the loop is left here, since these scripts do not end the
    // program. The page, menus, settings and screen stay as they were at the last wait, so a test
    // can inspect them, and a second run carries on from there.
    EXPECT_THROW(main_loop(), ScriptExhausted);
  }
};

TEST_F(MainLoopTest, MovementKeys) {
  struct Case {
    const char* script;
    int page_top, cursor_row;
  };
  // With 60 rows and 17 to a page, the second page starts at 18 and the last at 60 - 17 + 1 = 44,
  // with the cursor on its row 17. The next month starts at row 31, the first one in February. The
  // keys of the last case must leave the position alone.
  const Case cases[] = {
      {"{DOWN}{DOWN}{UP}", 1, 2},
      {"{ROLLUP}", 18, 1},
      {"{ROLLUP}{ROLLDOWN}", 1, 1},
      {"{S-ROLLDOWN}", 44, 17},
      {"{S-ROLLDOWN}{S-ROLLUP}", 1, 1},
      {"{S-DOWN}", 31, 1},
      {"{S-DOWN}{DOWN}{S-UP}", 1, 1},
      {"Q{TAB}{F9}", 1, 1},
  };
  for (const Case& c : cases) {
    // A run leaves the page where its keys took it, so each case has to go back to row 1 first.
    first_page();
    run(c.script);
    EXPECT_EQ(ledger_page.page_top, c.page_top) << c.script;
    EXPECT_EQ(ledger_page.cursor_row, c.cursor_row) << c.script;
    // Ledger rows begin on screen row 3, so cursor row 1 is looked for on screen row 3 and cursor
    // row 17 on row 19.
    EXPECT_TRUE(testing::row_has_attribute(c.cursor_row + 2, 1, 80, palette[6], black, true)) << c.script;
  }
}

// Types `script` when the screen is shown for the `at`-th time (wait_key shows it once before
// each key; draw_page once before it looks for paging keys).
struct TypeWhenShown : ConsoleBackend {
  std::string script;
  // The first showing comes before the loop takes its own key, the second while the page that key
  // asked for is being drawn. Typing at the second puts the new key in the middle of the drawing.
  int at = 2;
  int presents = 0;
  void present(const Screen&) override {
    // The count equals `at` only once, so the script is typed a single time however often the
    // screen is shown afterwards.
    if (++presents == at) {
      append_scripted_input(script);
      set_script_type_ahead(true);
    }
  }
  void bell() override {}
};

TEST_F(MainLoopTest, APagingKeyThatCutsThePageShortMovesAtOnce) {
  struct Case {
    const char* typed_while_drawing;
    int page_top;
  };
  // The first ROLLUP moves from 1 to 18, and the key typed during that drawing counts from there:
  // 18 + 17 = 35, 18 - 17 = 1, or the last page at 44. A result of 18 would mean the second key
  // was lost.
  const Case cases[] = {{"{ROLLUP}", 35}, {"{ROLLDOWN}", 1}, {"{S-ROLLDOWN}", 44}};
  for (const Case& c : cases) {
    first_page();
    TypeWhenShown typing;
    typing.script = c.typed_while_drawing;
    set_console_backend(&typing);
    run("{ROLLUP}");
    // The backend is a local of this loop pass, so the console must let go of it before the pass
    // ends.
    set_console_backend(nullptr);
    // Fewer than two showings would mean the key was never typed, which tells that failure apart
    // from a key that was typed but ignored.
    EXPECT_GE(typing.presents, 2) << c.typed_while_drawing;
    EXPECT_EQ(ledger_page.page_top, c.page_top) << c.typed_while_drawing;
  }
}

TEST_F(MainLoopTest, BalanceAndTotalsToggles) {
  run("{RIGHT}");
  EXPECT_EQ(settings.zankin, "ON");
  EXPECT_NE(testing::screen_text(2, 1, 80).find("残高"), std::string::npos);
  // Row 2 has an amount of 100 and a balance of -200, and the negative balance is shown as 200
  // with a star behind it.
  EXPECT_EQ(testing::screen_text(4, 55, 25), "       100          200* ");  // row 2 in the balance layout
  // The second RIGHT undoes the first, because the setting is still ON from the run before. The l
  // then hides the totals behind stars.
  run("{RIGHT}l");
  EXPECT_EQ(settings.zankin, "OFF");
  EXPECT_EQ(settings.io_hide, "ON");
  EXPECT_NE(testing::screen_text(21, 1, 80).find("収元[***********]"), std::string::npos);
  run("L");
  EXPECT_EQ(settings.io_hide, "OFF");
  EXPECT_NE(testing::screen_text(21, 1, 80).find("収元[         0 ]"), std::string::npos);
}

TEST_F(MainLoopTest, SaveKeyBeepsAndWritesTheTables) {
  // The beep count keeps adding up over the life of the screen, so the test compares it with the
  // value from before the run.
  const int beeps = screen.beeps;
  run("w");
  EXPECT_EQ(screen.beeps, beeps + 1);
  EXPECT_EQ(testing::screen_text(24, 1, 80), std::string(80, ' '));
}

TEST_F(MainLoopTest, FunctionKeyWithoutMacroSaysSoAndChangesNothing) {
  // With no RET in the script the keys run out inside the message box, which leaves its text on
  // row 24 to be read. The second run supplies the RET and finds the row blank again.
  run("{S-F3}");  // the box waits for RET
  EXPECT_NE(testing::screen_text(24, 1, 80).find("そのキーにはマクロが定義されていません."), std::string::npos);
  run("{S-F3}{RET}");
  EXPECT_EQ(testing::screen_text(24, 1, 80), std::string(80, ' '));
  EXPECT_EQ(ledger_page.page_top, 1);
  EXPECT_EQ(settings.macro[2], "");
}

// --- menus ---

TEST_F(MainLoopTest, MenusMoveByFunctionKeysDigitsAndArrows) {
  struct Case {
    const char* script;
    int current_menu;
  };
  // LEFT from menu 1 wraps round to 6 and RIGHT from 6 to 1. In the last case "/" has to reopen
  // menu 5, the one just closed.
  const Case cases[] = {
      {"{F1}{F3}{ESC}", 3}, {"{F1}3{ESC}", 3},    {"{F1}{LEFT}{ESC}", 6},
      {"{F6}{RIGHT}{ESC}", 1}, {"{F2}{RIGHT}{RIGHT}{ESC}", 4}, {"{F5}{ESC}/{ESC}", 5},
  };
  for (const Case& c : cases) {
    menu_tables.current_menu = 1;
    run(c.script);
    EXPECT_EQ(menu_tables.current_menu, c.current_menu) << c.script;
    EXPECT_EQ(list_window_level(), 0) << c.script;
    EXPECT_EQ(testing::screen_text(23, 1, 80), std::string(80, ' ')) << c.script;
    // This is the menu bar in its resting colours; the title of an open menu is black on
    // palette[2].
    EXPECT_TRUE(testing::row_has_attribute(1, 10, 12, palette[6], black, false)) << c.script;
  }
}

TEST_F(MainLoopTest, AnOpenMenuShowsItsTitleWindowAndHelp) {
  // Two DOWNs go from item 1 to item 3 and ESC stores it, so the second F2 must open with the
  // cursor on item 3.
  run("{F2}{DOWN}{DOWN}{ESC}{F2}");  // the keys run out with menu 2 open again
  EXPECT_EQ(menu_tables.menus[2].last_item, 3);  // ESC kept the item under the cursor
  const ListWindow& window = current_list_window();
  EXPECT_EQ(window.top_row, 4);
  EXPECT_EQ(window.left_column, 16);  // the column of "集計" in the menu bar
  EXPECT_EQ(window.first_shown + window.cursor_row - 1, 3);
  EXPECT_EQ(testing::screen_text(1, 16, 4), "集計");
  EXPECT_TRUE(testing::row_has_attribute(1, 16, 19, black, palette[2], false));
  // The heading is 23 columns wide, and (80 - 23) / 2 rounds down to 28, which puts it in the
  // middle of the row.
  EXPECT_EQ(testing::screen_text(23, 1, 80).find("[ ﾛﾛﾛﾛ Menu Help ﾛﾛﾛﾛ ]"), 28u);
  EXPECT_EQ(testing::screen_text(24, 1, 10), "HELP 2.3  ");
  EXPECT_EQ(testing::screen_text(4, 16, 7), " [集計]");
}

TEST_F(MainLoopTest, GrphOpensTheMenuLastUsed) {
  for (const char* key : {"{GRPH}", "{A-q}", "/"}) {
    // The run before ended with its menu still open, so its window must be cleared or the level
    // would not start from 0.
    reset_list_windows();
    run(std::string("{F4}{ESC}") + key);
    EXPECT_EQ(list_window_level(), 1) << key;
    EXPECT_TRUE(testing::row_has_attribute(1, 28, 35, black, palette[2], false)) << key;  // ﾋﾟｯｸｱｯﾌﾟ
    EXPECT_EQ(current_list_window().count, 11) << key;
  }
  // The movement keys and the toggles keep their meaning with GRPH held.
  reset_list_windows();
  run("{A-DOWN}{A-DOWN}{A-RIGHT}");
  EXPECT_EQ(list_window_level(), 0);
  EXPECT_EQ(ledger_page.cursor_row, 3);
  EXPECT_EQ(settings.zankin, "ON");
}

TEST_F(MainLoopTest, ARowLetterChoosesItsItem) {
  // C is the third row letter, so it picks item 3 without any cursor movement.
  run("{F4}C");
  EXPECT_EQ(menu_tables.current_menu, 4);
  EXPECT_EQ(menu_tables.menus[4].last_item, 3);
  EXPECT_EQ(list_window_level(), 0);
  EXPECT_EQ(testing::screen_text(24, 1, 80), std::string(80, ' '));
}

TEST_F(MainLoopTest, AMenuWithoutItemsDoesNotOpen) {
  menu_tables.menus[5].item_count = 0;
  run("{F5}");
  EXPECT_EQ(list_window_level(), 0);
  EXPECT_EQ(menu_tables.current_menu, 1);
  // Menu 5 is empty, so one RIGHT from menu 4 lands on 6.
  run("{F4}{RIGHT}{ESC}");  // → passes over it
  EXPECT_EQ(menu_tables.current_menu, 6);
  run("{F6}5{ESC}");        // "5" stays on the open menu
  EXPECT_EQ(menu_tables.current_menu, 6);
}

TEST_F(MainLoopTest, AMenuNearTheRightEdgeStaysOnTheScreen) {
  Menu& menu = menu_tables.menus[6];
  // Labels of 40 columns make the window too wide to open under its own title without passing the
  // right edge.
  for (int i = 1; i <= menu.item_count; ++i) menu.labels[i] = std::string(40, 'A' + i);
  run("{F6}");
  const ListWindow& window = current_list_window();
  EXPECT_LE(window.right_column, 80);
  // Exactly 80, not just within it: the window is moved left only as far as it must be.
  EXPECT_EQ(window.right_column, 80);
}

}  // namespace
}  // namespace zumoka
