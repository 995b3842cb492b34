// The withdrawal maintenance screen over real tables: a template entered field by field with
// its account and description picked, the checks that send a step back, the list's TAB, DEL
// and its limit of 30, and the file written (or deleted) when the screen is left.
#include "deduct/withdrawal_screen.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/maintenance_book.h"
#include "deduct/withdrawal_file.h"
#include "settings/settings.h"
#include "support/screen.h"
#include "ui/file_helpers.h"
#include "ui/list_selector.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;

// 地代家賃 is the fifth expense account in learning order.
constexpr const char* to_rent = "{DOWN}{DOWN}{DOWN}{DOWN}";

class WithdrawalScreenTest : public testing::MaintenanceBook {
 protected:
  void SetUp() override {
    MaintenanceBook::SetUp();
    testing::set_menu_titles();
    add_description("O", "地代家賃", "事務所家賃", 80000, 10);
    add_description("O", "地代家賃", "駐車場", 0, 5);
  }
  static std::string line_with(const char* start, const char* end, const char* day, const char* shift,
                               const char* description, const char* principal, const char* rate) {
    WithdrawalTemplate w;
    w.start = start;
    w.end = end;
    w.day = day;
    w.shift = shift;
    w.account = sj("地代家賃");
    w.description = sj(description);
    w.principal = principal;
    w.rate = rate;
    return withdrawal_line(w);
  }
  static void write_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    ASSERT_TRUE(write_file_bytes(settings.hikifile, text));
  }
};

TEST_F(WithdrawalScreenTest, ATemplateIsEnteredAndWrittenWhenTheScreenIsLeft) {
  // The registered amount fills the blank principal; a rate left blank is 10.
  testing::type_keys(std::string("{INS}9504{RET}0000{RET}25{RET}{DEL}b{RET}") + to_rent + "{RET}{RET}{RET}{RET}{ESC}");
  withdrawal_screen();
  EXPECT_EQ(load_withdrawal_lines(),
            (std::vector<std::string>{line_with("9504", "0000", "25", "B", "事務所家賃", "  80000", "10")}));

  // RET changes a template: each field opens with its value, the current account first.
  testing::type_keys(std::string("{RET}{RET}{RET}{RET}{RET}{RET}{DOWN}{RET}{RET}5{RET}{ESC}"));
  withdrawal_screen();
  const std::string changed = line_with("9504", "0000", "25", "B", "駐車場", "  80000", " 5");
  EXPECT_EQ(load_withdrawal_lines(), (std::vector<std::string>{changed}));

  // A description's own rate (not 10) fills a blank rate; INS adds at the end.
  testing::type_keys(std::string("{INS}9601{RET}0000{RET}99{RET}{RET}") + to_rent + "{RET}{DOWN}{RET}3000{RET}{RET}{ESC}");
  withdrawal_screen();
  EXPECT_EQ(load_withdrawal_lines(),
            (std::vector<std::string>{changed, line_with("9601", "0000", "99", "A", "駐車場", "   3000", " 5")}));
}

TEST_F(WithdrawalScreenTest, AnEndBeforeTheStartGoesBackToTheStart) {
  testing::type_keys("{INS}9504{RET}9412{RET}");
  EXPECT_THROW(withdrawal_screen(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("YYMM形式(YY=西暦下２桁)で入力してください.")) << testing::screen_dump();
  EXPECT_FALSE(testing::find_on_screen("決まっていない場合は0000")) << testing::screen_dump();
}

TEST_F(WithdrawalScreenTest, FieldsFailingTheirChecksAreEditedAgain) {
  // Month 13, day 32 and shift C are each refused; ← at the day goes back to the end.
  testing::type_keys("{INS}9513{RET}{DEL}{DEL}{DEL}{DEL}9504{RET}0000{RET}32{RET}{LEFT}{RET}99{RET}{DEL}C{RET}");
  EXPECT_THROW(withdrawal_screen(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("引落日が土日の場合 B:休日前引落 A:休日後引落")) << testing::screen_dump();
  // The month and the day typed again were taken; the refused shift is still being edited.
  EXPECT_TRUE(testing::find_on_screen("9504 0000   99    A")) << testing::screen_dump();
}

TEST_F(WithdrawalScreenTest, AnAccountWithoutDescriptionsIsRefused) {
  testing::type_keys("{INS}9504{RET}0000{RET}25{RET}{RET}{RET}");  // the first account: 給与賃金
  EXPECT_THROW(withdrawal_screen(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("摘要が登録されていません. 先に登録をしてください.")) << testing::screen_dump();
  testing::type_keys("{INS}9504{RET}0000{RET}25{RET}{RET}{RET}{RET}");  // the box, then the account list again
  EXPECT_THROW(withdrawal_screen(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("[科目選択]")) << testing::screen_dump();
}

TEST_F(WithdrawalScreenTest, TabMovesATemplateToTheTopAndDelRemovesIt) {
  const std::string a = line_with("9501", "0000", "10", "A", "事務所家賃", "   1000", "10");
  const std::string b = line_with("9502", "0000", "10", "A", "事務所家賃", "   2000", "10");
  const std::string c = line_with("9503", "0000", "10", "A", "事務所家賃", "   3000", "10");
  write_lines({a, b, c});
  testing::type_keys("{DOWN}{DOWN}{TAB}{ESC}");
  withdrawal_screen();
  EXPECT_EQ(load_withdrawal_lines(), (std::vector<std::string>{c, a, b}));

  testing::type_keys("{DEL}{ESC}{DOWN}{DEL}{RET}{ESC}");  // the first DEL is answered no
  withdrawal_screen();
  EXPECT_EQ(load_withdrawal_lines(), (std::vector<std::string>{c, b}));

  testing::type_keys("{DEL}{RET}{DEL}{RET}{ESC}");  // the list left empty deletes the file
  withdrawal_screen();
  EXPECT_EQ(file_exists(settings.hikifile), 0);
}

TEST_F(WithdrawalScreenTest, AThirtyFirstTemplateIsRefused) {
  write_lines(std::vector<std::string>(30, line_with("9501", "0000", "10", "A", "事務所家賃", "   1000", "10")));
  testing::type_keys("{INS}");
  EXPECT_THROW(withdrawal_screen(), ScriptExhausted);
  EXPECT_TRUE(testing::find_on_screen("これ以上登録できません.")) << testing::screen_dump();
}

TEST_F(WithdrawalScreenTest, AnEmptyListShowsItsPlaceholder) {
  // The placeholder's text starts in the column where a template's first field does.
  write_lines({line_with("9501", "0000", "10", "A", "事務所家賃", "   1000", "10")});
  testing::type_keys("");
  EXPECT_THROW(withdrawal_screen(), ScriptExhausted);
  const auto template_start = testing::find_on_screen("9501 0000");
  ASSERT_TRUE(template_start) << testing::screen_dump();
  reset_list_windows();
  write_lines({});

  testing::type_keys("{RET}{DEL}{TAB}");  // nothing to change, remove or move
  EXPECT_THROW(withdrawal_screen(), ScriptExhausted);
  const auto placeholder = testing::find_on_screen("登録ﾃﾞｰﾀなし");
  ASSERT_TRUE(placeholder) << testing::screen_dump();
  EXPECT_EQ(*placeholder, *template_start);
  EXPECT_TRUE(testing::find_on_screen("[口座引落ﾃﾞｰﾀﾒﾝﾃﾅﾝｽ]"));
  EXPECT_TRUE(testing::find_on_screen("↑↓:移動 INS:登録 RET:修正 DEL:削除 TAB:選択ﾃﾞｰﾀを先頭へ"));
}

}  // namespace
}  // namespace zumoka
