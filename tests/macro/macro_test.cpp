// Macros as files and what running them does: loading (comments, blank lines, upper-casing,
// the line limit), the token rules, the block prompt's ↑, refusals with RET and ESC, the
// syntax-error box, and the account and description commands over real tables.
#include "macro/macro_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "core/ledger_page.h"
#include "core/maintenance.h"
#include "core/program_state.h"
#include "macro/macro_file.h"
#include "settings/settings.h"
#include "support/ledger_book.h"
#include "support/screen.h"
#include "ui/date_number.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::make_row;
using testing::screen_text;
using testing::sj;
using testing::type_keys;

// Runs each macro from a real file over three fixed ledger rows. A test reads the outcome from the
// screen that run() returns, from shared state such as state.filters and macro_run, or from the
// tables, so what one run leaves behind is still there for the next run in the same test.
class MacroTest : public testing::LedgerBook {
 protected:
  void SetUp() override {
    LedgerBook::SetUp();
    open_account_tables();
    testing::set_menu_titles();
    // The cases lean on these rows: the second is the one dated 0415, which STEP_DAY 415 must
    // bring to page_top 2, and the amounts give the totals that CALC_TOTAL is checked for.
    show_rows({make_row(1, "0401", "O", "材料費", "釘", 1000, 10, 1000),
               make_row(2, "0415", "I", "売上", "工事代", 5000, 10, 5000),
               make_row(3, "0502", "O", "雑費", "切手", 80, 10, 80)});
  }

  // Writes the file (UTF-8 text, CR LF) and runs it with the keys; the screen as it stood when
  // the keys ran out, or "" when the run ended before.
  std::string run(const std::string& text, const std::string& keys) {
    // The file is stored as TEST.MAC but asked for below as test.mac, so the run also depends on
    // the name being upper-cased.
    EXPECT_TRUE(write_file_bytes("TEST.MAC", sj(text)));
    // The keys are queued before the run starts. With an empty string, the first message or prompt
    // that waits for a key ends the run with ScriptExhausted.
    type_keys(keys);
    std::string name = "test.mac";
    try {
      run_macro_file(name);
    } catch (const ScriptExhausted&) {
      // The run was still waiting for a key, so the message or prompt it stopped at is on this
      // screen. The name is not checked on this path.
      return testing::screen_dump();
    }
    EXPECT_EQ(name, "TEST.MAC") << "the name handed back is upper-cased";
    // An empty result means the run ended by itself with the keys it was given, which is how tests
    // show that no message was left waiting.
    return "";
  }
  bool account_exists(const char* io, const char* name) {
    return register_account_probe(io, name);
  }
  // Only looks the account up and registers nothing, but it changes the account table's index and
  // position.
  static bool register_account_probe(const char* io, const char* name) {
    Table* table = data_files.account_table;
    set_index(table, "Normal");
    // The key needs the name filled with blanks to 10 bytes: a name of 4 bytes after sj gets 6
    // blanks. A name of more than 10 bytes would make the subtraction wrap round, so keep names
    // within that.
    seek_equal(table, {FieldValue{std::string(io)}, FieldValue{sj(name) + std::string(10 - sj(name).size(), ' ')}});
    return !end_of_table(table);
  }
};

TEST_F(MacroTest, FilesRunAsTheirLinesSay) {
  struct Case {
    const char* what;
    std::string file;
    // Must hold a key for each stop the case is to get past. Leave it empty to inspect the first
    // stop on the screen.
    std::string keys;
    std::function<void(const std::string& screen)> check;
  };
  // In the ↑ case over four blocks, the two RETs pass the prompts after A and B, ↑ at the prompt
  // after C goes back and runs B again, and ESC ends the run at the prompt after B, so the filter
  // is left at B and D never runs. With ↑ after block 1 there is no earlier block, so A itself
  // runs again.
  const Case cases[] = {
      {"comments and empty lines load nothing", "' a comment\r\n; another\r\n\r\n", "",
       [](const std::string&) {
         EXPECT_EQ(macro_run.line_count, 0);
         EXPECT_EQ(screen_text(20, 2, 5), "     ");
       }},
      {"lower-case command words", "disp_syuusi 支出\r\n", "",
       [](const std::string&) { EXPECT_EQ(state.filters.side, "O"); }},
      {"DISP_SYUUSI X is a syntax error", "DISP_KAMOKU 売\r\nDISP_SYUUSI X\r\nDISP_KAMOKU 雑\r\n", "",
       [](const std::string& screen) {
         EXPECT_NE(screen.find("文法ｴﾗｰ  2行"), std::string::npos) << screen;
         EXPECT_EQ(state.filters.account, sj("売")) << "line 1 keeps its effect, line 3 never runs";
       }},
      {"DISP_DAY with a blank", "DISP_DAY 0401 0430\r\n", "",
       [](const std::string&) { EXPECT_EQ(state.filters.date_to, "0430"); }},
      {"DISP_DAY with a comma", "DISP_DAY 0401,0430\r\n", "",
       [](const std::string&) { EXPECT_EQ(state.filters.date_to, "0430"); }},
      {"DISP_DAY with a colon", "DISP_DAY 0401:0430\r\n", "",
       [](const std::string&) { EXPECT_EQ(state.filters.date_from, "0401"); }},
      {"a comma right after the command word", "DISP_DAY,0401,0430\r\n", "",
       [](const std::string& screen) {
         // The command word does not end at a comma, so the whole line is taken as one unknown
         // word and no date is set.
         EXPECT_NE(screen.find("文法ｴﾗｰ  1行"), std::string::npos);
         EXPECT_EQ(state.filters.date_from, "");
       }},
      {"DISP_MONTH without its argument", "DISP_MONTH\r\n", "",
       [](const std::string& screen) { EXPECT_NE(screen.find("月の指定が間違っています."), std::string::npos); }},
      {"DISP_MONTH 13, RET goes on", "DISP_MONTH 13\r\nDISP_MONTH 4\r\n", "{RET}",
       [](const std::string&) {
         // The month arrays count from 0, so month 4 is at index 3. Reaching it shows that RET
         // skipped only the refused month 13.
         EXPECT_EQ(state.filters.date_from, settings.month_str[3]);
         EXPECT_EQ(state.filters.date_to, settings.month_end[3]);
       }},
      {"ESC stops at a refusal", "DISP_KAMOKU_RESET\r\nDISP_KAMOKU 売\r\n", "{ESC}",
       [](const std::string&) { EXPECT_EQ(state.filters.account, ""); }},
      {"↑ at the end of block 3 reruns block 2",
       "DISP_KAMOKU A\r\n/\r\nDISP_KAMOKU B\r\n/\r\nDISP_KAMOKU C\r\n/\r\nDISP_KAMOKU D\r\n", "{RET}{RET}{UP}{ESC}",
       [](const std::string&) { EXPECT_EQ(state.filters.account, "B"); }},
      {"↑ at the end of block 1 starts again", "DISP_KAMOKU A\r\n/ first\r\nDISP_KAMOKU B\r\n/\r\n",
       "{UP}{ESC}", [](const std::string&) { EXPECT_EQ(state.filters.account, "A"); }},
      {"a line of blanks is an empty command", "DISP_KAMOKU A\r\n \t \r\n", "",
       [](const std::string& screen) { EXPECT_NE(screen.find("文法ｴﾗｰ  2行"), std::string::npos); }},
      {"an empty required argument", "STEP_DAY ,0415\r\n", "",
       [](const std::string& screen) { EXPECT_NE(screen.find("文法ｴﾗｰ  1行"), std::string::npos); }},
      {"STEP_DAY finds the date's value", "STEP_DAY 415\r\n", "",
       [](const std::string&) { EXPECT_EQ(ledger_page.page_top, 2); }},
      {"an existing account refused, RET goes on", "INPUT_KAMOKU 支出 雑費\r\nDISP_KAMOKU X\r\n", "{RET}",
       [](const std::string&) { EXPECT_EQ(state.filters.account, "X"); }},
      {"AUTO_INPUT_TEKIYOU 0 is accepted", "AUTO_INPUT_TEKIYOU 0\r\nDISP_KAMOKU X\r\n", "{ESC}{ESC}{ESC}{ESC}",
       [](const std::string&) { EXPECT_EQ(state.filters.account, "X"); }},
      {"AUTO_INPUT_TEKIYOU beyond the view", "AUTO_INPUT_TEKIYOU 4\r\n", "",
       [](const std::string& screen) { EXPECT_NE(screen.find("指定値が大きすぎます."), std::string::npos); }},
      {"CALC_TOTAL's two lines", "CALC_TOTAL\r\nDISP_KAMOKU_RESET\r\n", "",
       [](const std::string& screen) {
         // The one income row gives 5,000 and the two expense rows 1,000 + 80 = 1,080, which
         // leaves 3,920. The reset on the second line is refused when no account filter is set, as
         // in the ESC case, so the run stops for a key there at the latest and the screen can be
         // read.
         EXPECT_NE(screen.find("収入:     5,000 (    1)  支出(元金):     1,080 (    2)"), std::string::npos) << screen;
         EXPECT_NE(screen.find("差額      :     3,920"), std::string::npos) << screen;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Needed because the cases share the filters: one case expects an empty date_from after
    // earlier ones have set it to 0401.
    start_again();
    c.check(run(c.file, c.keys));
  }
}

TEST_F(MacroTest, AccountsAndDescriptionsAreRegisteredRenamedAndDeleted) {
  // The order of the lines matters: 工具 must exist before it can take a description, and after the
  // rename the later lines have to name the account 諸経費.
  run("INPUT_KAMOKU 支出 工具\r\n"
      "INPUT_TEKIYOU 支出 工具 ドリル\r\n"
      "MODIFY_KAMOKU 支出 雑費 諸経費\r\n"
      "MODIFY_TEKIYOU 支出 諸経費 切手 印紙\r\n"
      "INPUT_TEKIYOU 支出 諸経費 封筒\r\n"
      "DELETE_TEKIYOU 支出 諸経費 封筒\r\n"
      "DELETE_KAMOKU 収入 雑収入\r\n",
      "");
  EXPECT_TRUE(account_exists("O", "工具"));
  EXPECT_TRUE(account_exists("O", "諸経費"));
  EXPECT_FALSE(account_exists("O", "雑費"));
  EXPECT_FALSE(account_exists("I", "雑収入"));
  // SetUp entered row 3 under 雑費.
  EXPECT_EQ(testing::trimmed_utf8(row_numbered(3).kamoku), "諸経費") << "the rename reaches the ledger";
  EXPECT_EQ(record_count(data_files.description_table), 1) << "ドリル stays, 封筒 came and went";

  // Refusals name what is missing; RET skips the command.
  EXPECT_NE(run("DELETE_KAMOKU 支出 無い\r\n", "").find("指定した科目がありません."), std::string::npos);
  // Relies on the first macro of this test, which left both 工具 and 諸経費 registered. The new name is
  // therefore already taken.
  EXPECT_NE(run("MODIFY_KAMOKU 支出 工具 諸経費\r\n", "").find("科目が存在しています."), std::string::npos);
  // 工具 exists, so it is the description and not the account that is found missing.
  EXPECT_NE(run("DELETE_TEKIYOU 支出 工具 無い\r\n", "").find("指定した摘要がありません."), std::string::npos);
}

// An account's 201st description would have no place in its pick list, so it could never be
// picked or changed: the macro refuses it as the description screen does.
TEST_F(MacroTest, AnAccountWithTwoHundredDescriptionsTakesNoMore) {
  const std::int32_t code = find_account("O", sj("雑費"))->cd;
  // Adds 199 directly, so that the macro itself supplies the 200th, the last one allowed, and then
  // the 201st.
  for (int i = 0; i < 199; ++i) add_description("O", code, ("摘要" + std::to_string(i)).c_str(), 0, 10);
  // The empty result shows that the 200th was accepted without a message.
  EXPECT_EQ(run("INPUT_TEKIYOU 支出 雑費 二百番目\r\n", ""), "");
  EXPECT_EQ(count_descriptions("O", code), 200);
  EXPECT_NE(run("INPUT_TEKIYOU 支出 雑費 二百一番目\r\n", "").find("これ以上登録できません."), std::string::npos);
  EXPECT_EQ(count_descriptions("O", code), 200);
  EXPECT_FALSE(find_description("O", code, sj("二百一番目")));
}

TEST_F(MacroTest, AFullAccountTableRefusesEvenALineWithABadSide) {
  // Fills the table until no code is free. The assertion also ends the loop if a registration
  // fails; otherwise a code could stay free and the loop would not end.
  for (int i = 0; free_account_code() != 0; ++i)
    ASSERT_EQ(register_account("O", "K" + std::to_string(i)), AccountRegistration::registered);
  // X is no valid side, yet the message is about the full table, so that check comes before the
  // side is looked at.
  EXPECT_NE(run("INPUT_KAMOKU X Y\r\n", "").find("これ以上科目を登録できません."), std::string::npos);
}

TEST_F(MacroTest, TooManyLinesOrAMissingFileRunNothing) {
  std::string many;
  for (int i = 0; i < 201; ++i) many += "DISP_KAMOKU A\r\n";
  EXPECT_NE(run(many, "").find("ﾏｸﾛ行数が多すぎます."), std::string::npos);
  EXPECT_EQ(run(many, "{RET}"), "");
  // Not even the first of the 201 lines has run: the count is refused before execution starts.
  EXPECT_EQ(state.filters.account, "");
  std::string fine;
  for (int i = 0; i < 200; ++i) fine += "DISP_KAMOKU A\r\n";
  EXPECT_EQ(run(fine, ""), "");
  EXPECT_EQ(macro_run.line_count, 200);

  // A name without a file: the message, then the prompt with the name in it; ESC hands back
  // what the prompt held.
  std::string name = "none.mac";
  // RET answers the message and ESC leaves the prompt that follows.
  type_keys("{RET}{ESC}");
  run_macro_file(name);
  EXPECT_EQ(trim_both(name), "NONE.MAC");
}

// A folder may hold a macro whose name has a blank in it: the list offers it, and choosing it
// (or typing its name) runs it.
TEST_F(MacroTest, AFileWhoseNameHoldsABlankRunsFromTheListAndByName) {
  ASSERT_TRUE(write_file_bytes("my month.mac", "DISP_MONTH 4\r\n"));
  std::string name;
  type_keys("{HELP}A");
  run_macro_file(name);
  EXPECT_EQ(state.filters.date_from, "0401");
  // The name chosen from the list comes back as the folder spells it, not upper-cased as in run().
  EXPECT_EQ(name, "my month.mac");

  // Cleared so that the next check cannot pass on the value left by the first run.
  state.filters.date_from.clear();
  name = "my month.mac";
  run_macro_file(name);
  EXPECT_EQ(state.filters.date_from, "0401");
}

// Tokens count from 1, the command word being the first. Two commas in a row enclose an empty
// token, so in "DISP_DAY 0401,,0430" token 3 is empty and 0430 is token 4.
TEST(MacroArgumentTest, TokensAndTheLastTokenRule) {
  EXPECT_EQ(macro_argument("DISP_DAY 0401,0430", 3), "0430");
  EXPECT_EQ(macro_argument("DISP_DAY 0401,,0430", 3), "");
  EXPECT_EQ(macro_argument("DISP_DAY 0401,,0430", 4), "0430");
  // Asking past the end gives the last token, here the command word itself. DISP_MONTH without an
  // argument is therefore refused as a wrong month.
  EXPECT_EQ(macro_argument("DISP_MONTH", 2), "DISP_MONTH");
  // The blank at the end opens a third, empty token, so the last-token rule does not apply and B
  // is not returned.
  EXPECT_EQ(macro_argument("A B ", 3), "");
  EXPECT_EQ(macro_command_word("DISP_DAY,0401 X"), "DISP_DAY,0401");
}

}  // namespace
}  // namespace zumoka
