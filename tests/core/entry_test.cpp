// Row entry and editing on the headless console over real tables: whole rows typed by keys and
// the rows, descriptions and totals they leave behind; ESC and ← at every step; the page moved
// from inside a field; the duplicate question; the registration offer; the limits; edits that
// change the side or touch a selected row; the amount rule.
#include "core/entry.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/entry_write.h"
#include "core/ledger_page.h"
#include "core/menu_file.h"
#include "core/program_state.h"
#include "core/view_totals.h"
#include "settings/settings.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/screen.h"
#include "ui/message_box.h"
#include "ui/platform/clock.h"
#include "ui/platform/console.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;
using testing::utf8;

// Account codes of the default accounts used below.
constexpr std::int32_t code_travel = 10;    // 旅費交通費, expense, 10th in learning order ("J")
constexpr std::int32_t code_sales = 20;     // 売上高, income, first ("A")

std::string trimmed(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// "NUMBER DATE SIDE ACCOUNT DESCRIPTION[:REMARK] PRINCIPALxRATE=AMOUNT mMARK", in UTF-8.
std::string describe(const LedgerRow& row) {
  std::string text = std::to_string(row.number) + " " + row.hizuke + " " + row.io + " " + utf8(trimmed(row.kamoku)) +
                     " " + utf8(trimmed(row.tekiyou));
  if (!trimmed(row.bikou).empty()) text += ":" + utf8(trimmed(row.bikou));
  return text + " " + std::to_string(row.motokin) + "x" + std::to_string(row.wariai) + "=" +
         std::to_string(row.kingaku) + " m" + std::to_string(row.mark);
}

// "SIDE KCD NAME AMOUNTxRATE", in UTF-8.
std::string describe(const DescriptionRecord& d) {
  return d.io + " " + std::to_string(d.kcd) + " " + utf8(trimmed(d.tname)) + " " + std::to_string(d.kingaku) + "x" +
         std::to_string(d.wariai);
}

using testing::make_row;

struct EntryCase;

// A headless screen over a fresh book: the three tables open, the 24 default accounts, no
// descriptions, the clock on 15 March 1995.
class EntryTest : public testing::LedgerBook {
 public:
  void SetUp() override {
    LedgerBook::SetUp();
    set_test_clock(DateTime{1995, 3, 15, 9, 0, 0});
    testing::set_menu_titles("ﾒﾆｭｰ");
    open_account_tables();
  }

  // Rows put in the table and the view, the totals computed as start-up leaves them.
  void add_rows(const std::vector<LedgerRow>& rows) {
    show_rows(rows);
    recalc_list_totals(24);
    last_page();
  }

  static std::vector<std::string> stored_rows() {
    std::vector<std::string> described;
    for (const LedgerRow& row : rows()) described.push_back(describe(row));
    return described;
  }
  static std::vector<std::string> stored_descriptions() {
    std::vector<std::string> descriptions;
    set_index(data_files.description_table, "Normal");
    DescriptionRecord d;
    for (move_first(data_files.description_table); !end_of_table(data_files.description_table);
         move_next(data_files.description_table))
      if (retrieve_row(data_files.description_table, d)) descriptions.push_back(describe(d));
    return descriptions;
  }

  // The sums of the view's rows that `counts` takes: all that count in the totals, as a full
  // recomputation gives them, or the selected rows.
  static Totals sums_of_view(bool (*counts)(const LedgerRow&)) {
    Totals sums;
    LedgerRow row;
    for (int k = 1; k <= ledger_view.count(); ++k) {
      fetch_view_row(k, row);
      if (!counts(row)) continue;
      (row.io != "O" ? sums.income_principal : sums.expense_principal) += row.motokin;
      (row.io != "O" ? sums.income_amount : sums.expense_amount) += row.kingaku;
    }
    return sums;
  }
  static Totals view_sums() { return sums_of_view(row_counts_in_totals); }
  static Totals selection_sums() {
    return sums_of_view([](const LedgerRow& row) { return (row.mark & mark_selected) != 0; });
  }

  // A fresh book prepared by the case, the case's keys through enter_new_rows, and the book
  // after them.
  void check_entry_case(const EntryCase& c);

  // Runs a command on the keys; false when the keys ran out while it still waited.
  static bool run(void (*command)(), const std::string& keys) {
    testing::type_keys(keys);
    try {
      command();
    } catch (const ScriptExhausted&) {
      return false;
    }
    return true;
  }
};

// --- whole rows typed by keys ---

struct EntryCase {
  const char* what;
  std::function<void(EntryTest&)> prepare;  // settings and what the book holds before
  const char* keys;
  std::vector<std::string> rows;            // the ledger afterwards, in NUMBER order
  std::vector<std::string> descriptions;    // the description table afterwards ("Normal" order)
};

void expense_first() { settings.inout = "OUT"; }

void EntryTest::check_entry_case(const EntryCase& c) {
  SCOPED_TRACE(c.what);
  start_again();
  c.prepare(*this);
  ASSERT_TRUE(run(enter_new_rows, c.keys)) << "the keys ran out\n" << testing::screen_dump();
  EXPECT_EQ(stored_rows(), c.rows);
  EXPECT_EQ(stored_descriptions(), c.descriptions);
  // Every written row is in the view, and the totals line is what a recomputation gives.
  EXPECT_EQ(ledger_view.count(), static_cast<int>(c.rows.size()));
  EXPECT_EQ(ledger_record_count(), static_cast<int>(c.rows.size()));
  EXPECT_EQ(ledger_view.totals(), view_sums());
  EXPECT_EQ(screen_row_text(23), std::string(80, ' '));
  EXPECT_EQ(screen_row_text(24), std::string(80, ' '));
}

TEST_F(EntryTest, WholeRowsTypedByKeysLeaveTheirRows) {
  const std::vector<EntryCase> cases = {
      {"an expense with remark, principal and rate; the description is not registered",
       [](EntryTest&) { expense_first(); },
       "{RET}Jガソリン代{RET}社用車{RET}5000{RET}{HOME}8{RET}{ESC}{ESC}",
       {"1 0315 O 旅費交通費 ガソリン代:社用車 5000x8=4000 m2"}, {}},
      {"income with MOTOIN OFF asks the amount alone",
       [](EntryTest&) {},
       "{RET}A工事代金{RET}{RET}250000{RET}{ESC}{ESC}",
       {"1 0315 I 売上高 工事代金 250000x10=250000 m2"}, {}},
      {"income with MOTOIN ON asks principal and rate",
       [](EntryTest&) { settings.motoin = "ON"; },
       "{RET}A手間賃{RET}{RET}80000{RET}{HOME}5{RET}{ESC}{ESC}",
       {"1 0315 I 売上高 手間賃 80000x5=40000 m2"}, {}},
      {"JWSKIP ON takes the rate as 10 without asking",
       [](EntryTest&) { expense_first(); settings.jwskip = "ON"; },
       "{RET}J電車賃{RET}{RET}5000{RET}{ESC}{ESC}",
       {"1 0315 O 旅費交通費 電車賃 5000x10=5000 m2"}, {}},
      {"a negative principal truncates toward zero; a rate above 10 is 10",
       [](EntryTest&) { expense_first(); },
       // The account chosen first is first in the picker from then on.
       "{RET}J返金{RET}{RET}-15{RET}{HOME}7{RET}{ESC}"
       "{RET}A返金{RET}{RET}995{RET}{HOME}7{RET}{ESC}"
       "{RET}A返金{RET}{RET}100{RET}{HOME}99{RET}{ESC}{ESC}",
       {"1 0315 O 旅費交通費 返金 -15x7=-10 m2", "2 0315 O 旅費交通費 返金 995x7=696 m2",
        "3 0315 O 旅費交通費 返金 100x10=100 m2"}, {}},
      {"a blank principal is asked again",
       [](EntryTest&) { expense_first(); },
       "{RET}JX{RET}{RET}{RET}100{RET}{RET}{ESC}{ESC}",
       {"1 0315 O 旅費交通費 X 100x10=100 m2"}, {}},
      {"a blank description picks a registered one with its amount and rate",
       [](EntryTest& t) { expense_first(); t.add_description("O", code_travel, "ガソリン代", 3000, 7); },
       "{RET}J{RET}A{RET}{RET}{RET}{ESC}",
       {"1 0315 O 旅費交通費 ガソリン代 3000x7=2100 m2"}, {"O 10 ガソリン代 3000x7"}},
      {"HELP over a typed text opens the picker too; income takes the amount",
       [](EntryTest& t) { t.add_description("I", code_sales, "工事代金", 120000, 10); },
       "{RET}Aｺ{HELP}A{RET}{RET}{ESC}",
       {"1 0315 I 売上高 工事代金 120000x10=120000 m2"}, {"I 20 工事代金 120000x10"}},
      {"a typed description that is registered brings nothing and offers nothing",
       [](EntryTest& t) { expense_first(); t.add_description("O", code_travel, "ガソリン代", 3000, 7); },
       "{RET}Jガソリン代{RET}{RET}1000{RET}{RET}{ESC}",
       {"1 0315 O 旅費交通費 ガソリン代 1000x10=1000 m2"}, {"O 10 ガソリン代 3000x7"}},
      {"a blank description with nothing registered is asked again",
       [](EntryTest&) { expense_first(); },
       "{RET}J{RET}{RET}切符{RET}{RET}300{RET}{RET}{ESC}{ESC}",
       {"1 0315 O 旅費交通費 切符 300x10=300 m2"}, {}},
      {"a duplicate refused is not written",
       [](EntryTest& t) {
         expense_first();
         LedgerRow earlier = make_row(1, "0315", "I", "旅費交通費", "ガソリン代", 5000, 10, 5000);
         earlier.bikou = sj("別の備考");
         t.add_rows({earlier});
       },
       "{RET}Jガソリン代{RET}{RET}5000{RET}{RET}{ESC}{ESC}",
       {"1 0315 I 旅費交通費 ガソリン代:別の備考 5000x10=5000 m0"}, {}},
      {"a duplicate accepted is written",
       [](EntryTest& t) {
         expense_first();
         t.add_rows({make_row(1, "0315", "O", "旅費交通費", "ガソリン代", 5000, 10, 5000)});
       },
       "{RET}Jガソリン代{RET}{RET}5000{RET}{RET}{RET}{ESC}{ESC}",
       {"1 0315 O 旅費交通費 ガソリン代 5000x10=5000 m0", "2 0315 O 旅費交通費 ガソリン代 5000x10=5000 m2"}, {}},
      {"registration: name only",
       [](EntryTest&) { expense_first(); },
       "{RET}Jガソリン代{RET}{RET}5000{RET}{HOME}8{RET}{RET}{ESC}",
       {"1 0315 O 旅費交通費 ガソリン代 5000x8=4000 m2"}, {"O 10 ガソリン代 0x10"}},
      {"registration: name and amount",
       [](EntryTest&) { expense_first(); },
       "{RET}Jガソリン代{RET}{RET}5000{RET}{HOME}8{RET}{DOWN}{RET}{ESC}",
       {"1 0315 O 旅費交通費 ガソリン代 5000x8=4000 m2"}, {"O 10 ガソリン代 5000x10"}},
      {"registration: name and rate",
       [](EntryTest&) { expense_first(); },
       "{RET}Jガソリン代{RET}{RET}5000{RET}{HOME}8{RET}{DOWN}{DOWN}{RET}{ESC}",
       {"1 0315 O 旅費交通費 ガソリン代 5000x8=4000 m2"}, {"O 10 ガソリン代 0x8"}},
      {"registration: all items",
       [](EntryTest&) { expense_first(); },
       "{RET}Jガソリン代{RET}{RET}5000{RET}{HOME}8{RET}{DOWN}{DOWN}{DOWN}{RET}{ESC}",
       {"1 0315 O 旅費交通費 ガソリン代 5000x8=4000 m2"}, {"O 10 ガソリン代 5000x8"}},
      {"registration of an income amount keeps it",
       [](EntryTest&) {},
       "{RET}A工事代金{RET}{RET}250000{RET}{DOWN}{DOWN}{DOWN}{RET}{ESC}",
       {"1 0315 I 売上高 工事代金 250000x10=250000 m2"}, {"I 20 工事代金 250000x10"}},
      {"the date is carried to the next row; TAB in the picker changes the side",
       [](EntryTest&) {},
       "{HOME}0401{RET}{TAB}J電車賃{RET}{RET}200{RET}{RET}{ESC}"
       "{RET}A工事代金{RET}{RET}1000{RET}{ESC}{ESC}",
       {"1 0401 O 旅費交通費 電車賃 200x10=200 m2", "2 0401 I 売上高 工事代金 1000x10=1000 m2"}, {}},
      {"a month or day out of range is asked again; short dates are zero-filled",
       [](EntryTest&) { expense_first(); },
       "{HOME}1301{RET}{HOME}0432{RET}{HOME}0400{RET}{HOME}401{RET}J電車賃{RET}{RET}200{RET}{RET}{ESC}{ESC}",
       {"1 0401 O 旅費交通費 電車賃 200x10=200 m2"}, {}},
      {"a remark is not asked after a description of 29 bytes or more",
       [](EntryTest&) { expense_first(); },
       "{RET}JABCDEFGHIJKLMNOPQRSTUVWXYZABC{RET}200{RET}{RET}{ESC}{ESC}",
       {"1 0315 O 旅費交通費 ABCDEFGHIJKLMNOPQRSTUVWXYZABC 200x10=200 m2"}, {}},
      {"BIKOUIN NO asks no remark",
       [](EntryTest&) { expense_first(); settings.bikouin = "NO"; },
       "{RET}J電車賃{RET}200{RET}{RET}{ESC}{ESC}",
       {"1 0315 O 旅費交通費 電車賃 200x10=200 m2"}, {}},
      {"← goes back through every step and what was typed stays",
       [](EntryTest&) { expense_first(); },
       "{RET}JABC{LEFT}{LEFT}{LEFT}{LEFT}"  // description → account picker
       "{LEFT}{HOME}0401{RET}"              // picker → date, changed
       "{RET}D{RET}X{LEFT}{LEFT}"           // account kept; description ABCD; remark X → description
       "{RET}{RET}300{RET}{LEFT}"           // remark kept; principal; rate → principal
       "{RET}{HOME}5{RET}{ESC}{ESC}",
       {"1 0401 O 旅費交通費 ABCD:X 300x5=150 m2"}, {}},
      {"← from the amount of an income row goes back to the remark",
       [](EntryTest&) {},
       "{RET}A工事代金{RET}前金{RET}500{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{HOME}内金{RET}{RET}{ESC}{ESC}",
       {"1 0315 I 売上高 工事代金:内金 500x10=500 m2"}, {}},
      {"ESC in the date", [](EntryTest&) {}, "{ESC}", {}, {}},
      {"ESC in the account picker", [](EntryTest&) {}, "{RET}{ESC}", {}, {}},
      {"ESC in the description", [](EntryTest&) {}, "{RET}A{ESC}", {}, {}},
      {"ESC in the description picker returns to the field",
       [](EntryTest& t) { t.add_description("I", code_sales, "工事代金", 1, 10); },
       "{RET}A{RET}{ESC}{ESC}", {}, {"I 20 工事代金 1x10"}},
      {"ESC in the remark", [](EntryTest&) {}, "{RET}A工事代金{RET}{ESC}", {}, {}},
      {"ESC in the amount", [](EntryTest&) {}, "{RET}A工事代金{RET}{RET}100{ESC}", {}, {}},
      {"ESC in the principal", [](EntryTest&) { expense_first(); }, "{RET}JX{RET}{RET}100{ESC}", {}, {}},
      {"ESC in the rate", [](EntryTest&) { expense_first(); }, "{RET}JX{RET}{RET}100{RET}{ESC}", {}, {}},
      {"ESC after earlier rows keeps them",
       [](EntryTest&) { expense_first(); },
       "{RET}JX{RET}{RET}100{RET}{RET}{ESC}{RET}JY{RET}{RET}100{RET}{ESC}",
       {"1 0315 O 旅費交通費 X 100x10=100 m2"}, {}},
  };
  for (const EntryCase& c : cases) check_entry_case(c);
}

// A figure the line offers (the rate 10, the carried date, what a picked description brings,
// the stored values of an edited row) gives way to the first digit typed; RET alone keeps it.
TEST_F(EntryTest, OfferedFiguresGiveWayToTheFirstDigitTyped) {
  const auto gasoline = [](EntryTest& t) {
    expense_first();
    t.add_description("O", code_travel, "ガソリン代", 3000, 7);
  };
  const std::vector<EntryCase> cases = {
      {"5 typed into the fresh rate", [](EntryTest&) { expense_first(); },
       "{RET}JX{RET}{RET}1000{RET}5{RET}{ESC}{ESC}", {"1 0315 O 旅費交通費 X 1000x5=500 m2"}, {}},
      {"the rate opened again after a page key still gives way", [](EntryTest&) { expense_first(); },
       "{RET}JX{RET}{RET}1000{RET}{UP}5{RET}{ESC}{ESC}", {"1 0315 O 旅費交通費 X 1000x5=500 m2"}, {}},
      {"a date typed over the carried one", [](EntryTest&) { expense_first(); },
       "401{RET}JX{RET}{RET}1000{RET}{RET}{ESC}{ESC}", {"1 0401 O 旅費交通費 X 1000x10=1000 m2"}, {}},
      {"a picked amount replaced", gasoline, "{RET}J{RET}A{RET}4500{RET}{RET}{ESC}",
       {"1 0315 O 旅費交通費 ガソリン代 4500x7=3150 m2"}, {"O 10 ガソリン代 3000x7"}},
      {"a picked rate replaced", gasoline, "{RET}J{RET}A{RET}{RET}9{RET}{ESC}",
       {"1 0315 O 旅費交通費 ガソリン代 3000x9=2700 m2"}, {"O 10 ガソリン代 3000x7"}},
      {"a picked income amount replaced",
       [](EntryTest& t) { t.add_description("I", code_sales, "工事代金", 120000, 10); },
       "{RET}A{RET}A{RET}90000{RET}{ESC}", {"1 0315 I 売上高 工事代金 90000x10=90000 m2"},
       {"I 20 工事代金 120000x10"}},
      {"a move first edits the offered rate in place", gasoline, "{RET}J{RET}A{RET}{RET}{RIGHT}{BS}{RET}{ESC}",
       {"1 0315 O 旅費交通費 ガソリン代 3000x0=0 m2"}, {"O 10 ガソリン代 3000x7"}},
  };
  for (const EntryCase& c : cases) check_entry_case(c);

  // Editing a row: its stored principal and rate give way the same way.
  start_again();
  add_rows({make_row(1, "0310", "O", "消耗品費", "文具", 1000, 10, 1000)});
  ASSERT_TRUE(run(edit_current_row, "{RET}{RET}{RET}{RET}2000{RET}8{RET}{ESC}")) << testing::screen_dump();
  EXPECT_EQ(stored_rows(), std::vector<std::string>{"1 0310 O 消耗品費 文具 2000x8=1600 m4"});
}

TEST_F(EntryTest, ANewRowShowsOnTheLastPageWithItsNumberAndMark) {
  settings.inout = "OUT";
  std::vector<LedgerRow> rows;
  for (int i = 1; i <= 20; ++i) rows.push_back(make_row(i, "0301", "O", "雑費", "ROW", 100, 10, 100));
  add_rows(rows);
  ASSERT_TRUE(run(enter_new_rows, "{RET}Jガソリン代{RET}社用車{RET}5000{RET}{HOME}8{RET}{ESC}{ESC}"));
  EXPECT_EQ(ledger_page.page_top, 5);
  EXPECT_EQ(ledger_page.cursor_row, 17);
  EXPECT_EQ(ledger_view.number_at(21), 21);
  EXPECT_EQ(testing::screen_text(19, 1, 80),
            "N  21. 0315 旅費交通費 ガソリン代:社用車                   5,000 8      4,000   ");
  EXPECT_EQ(state.new_rows_flag, 1);
}

TEST_F(EntryTest, TheEntryLineShowsTheHeadingTheNumberAndEachFieldInItsColumn) {
  settings.inout = "OUT";
  add_rows({make_row(7, "0301", "O", "雑費", "ROW", 100, 10, 100)});
  // The keys run out in the rate field: the line shows what was typed so far.
  EXPECT_FALSE(run(enter_new_rows, "{RET}Jガソリン代{RET}社用車{RET}5000{RET}"));
  EXPECT_EQ(testing::screen_text(23, 1, 80),
            " 番号  日付    科目     摘要[HELP:登録摘要一覧]:備考     元金   割     金額     ");
  EXPECT_TRUE(testing::row_has_attribute(23, 1, 80, black, palette[2], false));
  EXPECT_EQ(testing::screen_text(24, 1, 66),
            "    8. 0315 旅費交通費 ガソリン代:社用車                   5000 10");
  EXPECT_TRUE(testing::row_has_attribute(24, 65, 66, black, yellow, false));  // the open field
}

TEST_F(EntryTest, TheDuplicateQuestionCountsTheEarlierRows) {
  settings.inout = "OUT";
  // The side is not compared; a row equal in the keys but not in principal and rate is passed
  // over without ending the count.
  add_rows({make_row(1, "0315", "O", "旅費交通費", "X", 100, 10, 100),
            make_row(2, "0315", "O", "旅費交通費", "X", 200, 5, 100),
            make_row(3, "0315", "I", "旅費交通費", "X", 100, 10, 100)});
  EXPECT_FALSE(run(enter_new_rows, "{RET}JX{RET}{RET}100{RET}{RET}"));
  const auto question = testing::find_on_screen("[ すでに同じデータが 2件入力済みですが書き込みますか. RET:はい ESC:いいえ ]");
  ASSERT_TRUE(question) << testing::screen_dump();
  EXPECT_EQ(question->first, 25);
}

TEST_F(EntryTest, TheRegistrationOfferShowsItsFourChoices) {
  settings.inout = "OUT";
  EXPECT_FALSE(run(enter_new_rows, "{RET}JX{RET}{RET}100{RET}{RET}"));
  EXPECT_TRUE(testing::find_on_screen("未登録摘要です"));
  EXPECT_TRUE(testing::find_on_screen("ESC:登録しない"));
  for (const char* choice : {"名称だけを登録", "名称と金額を登録", "名称と割合を登録", "全項目登録する"})
    EXPECT_TRUE(testing::find_on_screen(choice)) << choice << "\n" << testing::screen_dump();
  EXPECT_EQ(stored_rows().size(), 1u);  // the row is written before the offer
}

TEST_F(EntryTest, ThePageMovesFromInsideAFieldAndTheRowStaysAsTyped) {
  settings.inout = "OUT";
  std::vector<LedgerRow> rows;
  for (int i = 1; i <= 40; ++i) {
    LedgerRow row = make_row(i, i <= 20 ? "0301" : "0401", "O", "雑費", "ROW", 100, 10, 100);
    row.nendo = i == 40 ? "1995" : "XXXX";
    row.zankin = i;
    rows.push_back(row);
  }
  add_rows(rows);
  ASSERT_EQ(ledger_page.page_top, 24);

  // In the date field: ROLL DOWN, ↑ twice; the field is open again afterwards.
  EXPECT_FALSE(run(enter_new_rows, "{ROLLDOWN}{UP}{UP}"));
  EXPECT_EQ(ledger_page.page_top, 7);
  EXPECT_EQ(ledger_page.cursor_row, 15);
  EXPECT_EQ(testing::screen_text(24, 8, 4), "0315");
  EXPECT_TRUE(testing::row_has_attribute(24, 8, 11, black, yellow, false));

  // SHIFT+↑ in the description (previous month), SHIFT+ROLL UP in the principal (first page),
  // ↓ in the rate; then the row is written with what was typed and the last row's other fields.
  testing::reset_headless();
  set_test_clock(DateTime{1995, 3, 15, 9, 0, 0});
  settings.inout = "OUT";
  data_files.ledger_table = open_table("TEST.95", ledger_table_layout());
  data_files.account_table = open_table("ZUMOKA.KAM", account_table_layout());
  data_files.description_table = open_table("ZUMOKA.TEK", description_table_layout());
  std::vector<std::int32_t> numbers;
  for (int i = 1; i <= 40; ++i) numbers.push_back(i);
  ledger_view.replace(numbers);
  last_page();
  ASSERT_TRUE(run(enter_new_rows, "{RET}J電車賃{S-UP}{RET}{RET}200{S-ROLLUP}{RET}{DOWN}{RET}{ESC}{ESC}"));
  const std::vector<std::string> stored = stored_rows();
  ASSERT_EQ(stored.size(), 41u);
  EXPECT_EQ(stored.back(), "41 0315 O 旅費交通費 電車賃 200x10=200 m2");
  select_ledger_index("Hyouji");
  seek_equal(data_files.ledger_table, {FieldValue{std::int32_t{41}}});
  LedgerRow written;
  ASSERT_TRUE(retrieve_row(data_files.ledger_table, written));
  EXPECT_EQ(written.nendo, "1995");
  EXPECT_EQ(written.zankin, 40);
  EXPECT_EQ(ledger_page.page_top, 25);  // the last page again
  EXPECT_EQ(ledger_view.totals(), view_sums());
}

TEST_F(EntryTest, CharactersTheBookCannotHoldAreRefusedWithTheBeep) {
  settings.inout = "OUT";
  const int beeps = screen.beeps;
  ASSERT_TRUE(run(enter_new_rows, "{RET}J給油😀{RET}{RET}100{RET}{RET}{ESC}{ESC}"));
  EXPECT_EQ(stored_rows(), std::vector<std::string>{"1 0315 O 旅費交通費 給油 100x10=100 m2"});
  EXPECT_GT(screen.beeps, beeps);
}

TEST_F(EntryTest, TheLimitsRefuseANewRow) {
  add_rows({make_row(1, "0301", "O", "雑費", "A", 1, 10, 1), make_row(2, "0301", "O", "雑費", "B", 1, 10, 1)});
  data_files.row_limit = 2;
  EXPECT_FALSE(run(enter_new_rows, ""));
  EXPECT_TRUE(testing::find_on_screen("これ以上入力できません.")) << testing::screen_dump();
  ASSERT_TRUE(run(enter_new_rows, "{RET}"));
  EXPECT_EQ(stored_rows().size(), 2u);

  // Rows deleted from a full ledger leave room but no numbers: a row numbered 10000 would show
  // as 0000, so the user is sent to renumber first.
  data_files.row_limit = row_limit_default;
  add_rows({make_row(highest_row_number, "0301", "O", "雑費", "C", 1, 10, 1)});
  EXPECT_FALSE(run(enter_new_rows, ""));
  EXPECT_TRUE(testing::find_on_screen("番号が9999を超えます. HOME/CLRで番号を整理してください.")) << testing::screen_dump();
  ASSERT_TRUE(run(enter_new_rows, "{RET}"));
  EXPECT_EQ(stored_rows().size(), 3u);
}

TEST_F(EntryTest, NoAccountsMeansNothingToEnter) {
  set_index(data_files.account_table, "LEARN");
  for (move_first(data_files.account_table); !end_of_table(data_files.account_table);) delete_current(data_files.account_table);
  EXPECT_FALSE(run(enter_new_rows, ""));
  EXPECT_TRUE(testing::find_on_screen("科目が登録されていません.")) << testing::screen_dump();
  ASSERT_TRUE(run(enter_new_rows, "{RET}"));
  EXPECT_TRUE(stored_rows().empty());
}

TEST_F(EntryTest, AFailedWriteShowsNoChangeAndSaysSo) {
  settings.inout = "OUT";
  // A directory where the ledger's journal would go: no change can be committed, even by root.
  ASSERT_EQ(::mkdir("TEST.95-journal", 0755), 0);
  EXPECT_FALSE(run(enter_new_rows, "{RET}JX{RET}{RET}100{RET}{RET}"));
  EXPECT_TRUE(testing::find_on_screen("ﾃﾞｰﾀﾌｧｲﾙ「TEST.95」への書き込みに失敗しました.")) << testing::screen_dump();
  EXPECT_EQ(ledger_view.count(), 0);
  EXPECT_EQ(ledger_record_count(), 0);
  EXPECT_EQ(ledger_view.totals(), Totals{});
  ASSERT_EQ(::rmdir("TEST.95-journal"), 0);
  EXPECT_TRUE(stored_rows().empty());

  // An edit the store refuses leaves the row, its marks and the totals as they were.
  add_rows({make_row(1, "0301", "O", "雑費", "A", 100, 10, 100)});
  const Totals before = ledger_view.totals();
  ASSERT_EQ(::mkdir("TEST.95-journal", 0755), 0);
  EXPECT_FALSE(run(edit_current_row, "{RET}{RET}{RET}{RET}{HOME}900{RET}{RET}"));
  EXPECT_TRUE(testing::find_on_screen("ﾃﾞｰﾀﾌｧｲﾙ「TEST.95」への書き込みに失敗しました.")) << testing::screen_dump();
  ASSERT_EQ(::rmdir("TEST.95-journal"), 0);
  EXPECT_EQ(stored_rows(), std::vector<std::string>{"1 0301 O 雑費 A 100x10=100 m0"});
  EXPECT_EQ(ledger_view.totals(), before);
  EXPECT_EQ(state.changed_flag, 0);
}

// --- editing ---

struct EditCase {
  const char* what;
  std::function<void()> prepare;
  int cursor_number;      // the row under the cursor (view position = NUMBER here)
  const char* keys;
  const char* edited;     // the row afterwards
};

TEST_F(EntryTest, EditsKeepTheNumberMarkTheRowAndKeepTheTotalsExact) {
  const std::vector<EditCase> cases = {
      {"a new principal", [] {}, 2, "{RET}{RET}{RET}{RET}{HOME}2000{RET}{RET}{ESC}",
       "2 0310 O 消耗品費 文具 2000x10=2000 m6"},
      {"an expense becomes income: both sides move",
       [] {}, 2, "{RET}{TAB}A{RET}{RET}{HOME}3000{RET}{ESC}", "2 0310 I 売上高 文具 3000x10=3000 m6"},
      {"a row bearing D counts nowhere before or after", [] {}, 3, "{RET}{RET}{RET}{RET}{HOME}9000{RET}{RET}{ESC}",
       "3 0311 O 消耗品費 紙 9000x10=9000 m5"},
      {"a credit-sale row turned expense starts to count", [] { settings.urikake = "OFF"; }, 4,
       "{RET}{TAB}K{RET}{RET}{HOME}700{RET}{RET}{ESC}", "4 0312 O 通信費 前受 700x10=700 m132"},
      {"the remark and date are kept or changed", [] {}, 1, "{HOME}0401{RET}{RET}{RET}追加{RET}{RET}{ESC}",
       "1 0401 I 売上高 工事代金:追加 50000x10=50000 m4"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    start_again();
    c.prepare();
    add_rows({make_row(1, "0301", "I", "売上高", "工事代金", 50000, 10, 50000),
              make_row(2, "0310", "O", "消耗品費", "文具", 1000, 10, 1000, mark_new),
              make_row(3, "0311", "O", "消耗品費", "紙", 500, 10, 500, mark_delete),
              make_row(4, "0312", "I", "売上高", "前受", 400, 10, 400, mark_credit_sale)});
    ledger_page.cursor_row = c.cursor_number;
    ASSERT_TRUE(run(edit_current_row, c.keys)) << testing::screen_dump();
    const std::vector<std::string> rows = stored_rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[static_cast<std::size_t>(c.cursor_number - 1)], c.edited);
    EXPECT_EQ(ledger_view.totals(), view_sums());
    EXPECT_EQ(state.changed_flag, 1);
  }
}

TEST_F(EntryTest, AnEditWhileRowsAreSelectedKeepsBothSumsExact) {
  add_rows({make_row(1, "0301", "I", "売上高", "工事代金", 50000, 10, 50000),
            make_row(2, "0310", "O", "消耗品費", "文具", 1000, 10, 1000),
            make_row(3, "0311", "O", "消耗品費", "紙", 500, 10, 500)});
  // Row 2 selected, as the "C" key leaves it.
  select_ledger_index("Hyouji");
  seek_equal(data_files.ledger_table, {FieldValue{std::int32_t{2}}});
  LedgerRow row;
  ASSERT_TRUE(retrieve_row(data_files.ledger_table, row));
  row.mark |= mark_selected;
  ASSERT_TRUE(update(data_files.ledger_table, to_record(row)));
  ledger_view.recount();
  ASSERT_EQ(ledger_view.selection_count(), 1);
  ASSERT_EQ(ledger_view.totals(), selection_sums());

  for (int number : {2, 3}) {  // the selected row, then one that is not
    ledger_page.cursor_row = number;
    ASSERT_TRUE(run(edit_current_row, "{RET}{TAB}A{RET}{RET}{HOME}7777{RET}{ESC}")) << testing::screen_dump();
    EXPECT_EQ(ledger_view.totals(), selection_sums()) << number;
    EXPECT_EQ(ledger_view.saved_totals(), view_sums()) << number;
  }
  // A new row while the selection stands joins the view's sums, not the selection's.
  ASSERT_TRUE(run(enter_new_rows, "{RET}A工事代金{RET}{RET}100{RET}{ESC}{ESC}"));
  EXPECT_EQ(ledger_view.totals(), selection_sums());
  EXPECT_EQ(ledger_view.saved_totals(), view_sums());
}

TEST_F(EntryTest, AnEditOpensWithTheRowOnTheLineAndEscChangesNothing) {
  add_rows({make_row(12, "0310", "O", "消耗品費", "文具", 10000, 7, 7000)});
  EXPECT_FALSE(run(edit_current_row, ""));
  EXPECT_EQ(testing::screen_text(24, 1, 77),
            "   12. 0310 消耗品費   文具                               10000  7       7000");
  ASSERT_TRUE(run(edit_current_row, "{RET}{RET}{RET}{ESC}"));
  EXPECT_EQ(stored_rows(), std::vector<std::string>{"12 0310 O 消耗品費 文具 10000x7=7000 m0"});
  EXPECT_EQ(state.changed_flag, 0);
}

TEST_F(EntryTest, EditingAnEmptyViewDoesNothing) {
  ASSERT_TRUE(run(edit_current_row, ""));
  EXPECT_EQ(screen_row_text(24), std::string(80, ' '));
}

// --- the amount rule ---

TEST(AmountRule, ProductOverTenTruncatedTowardZeroAndRefusedWhenItDoesNotFit) {
  struct Case {
    std::int64_t principal, rate;
    std::optional<std::int32_t> amount;
  };
  const Case cases[] = {
      {995, 7, 696},
      {-15, 7, -10},
      {5000, 10, 5000},
      {9999999, 10, 9999999},
      {-9999999, 10, -9999999},
      {0, 7, 0},
      {2147483647, 10, 2147483647},
      {2147483647, 9, 1932735282},
      {300000000, 80, std::nullopt},         // 2.4e9 does not fit the record
      {-2147483648LL * 10, 10, std::nullopt},
      {std::numeric_limits<std::int64_t>::max(), 10, std::nullopt},  // the product itself overflows
      {std::numeric_limits<std::int64_t>::min(), -1, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(amount_from_principal(c.principal, c.rate), c.amount) << c.principal << " x " << c.rate;
}

}  // namespace
}  // namespace zumoka
