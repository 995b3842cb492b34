// The view built through the pickup filters over a small real ledger: each filter alone and
// combined, the open ends of the date range, character-aligned text search, the totals and the
// page that follow a rebuild, the condition line and the row limit.
#include "core/view_builder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "core/ledger_page.h"
#include "core/program_state.h"
#include "pickup/pickup_book.h"
#include "settings/settings.h"
#include "support/screen.h"
#include "ui/platform/console.h"

namespace zumoka {
namespace {

using testing::sj;

class ViewBuilderTest : public testing::PickupBookTest {};

struct FilterCase {
  const char* what;
  PickupFilters filters;  // texts UTF-8
  std::vector<int> expected;
};

PickupFilters make(const char* from, const char* to, const char* side, const char* account,
                   const char* description, int mask) {
  return PickupFilters{from, to, side, sj(account), sj(description), mask};
}

TEST_F(ViewBuilderTest, EachFilterAloneAndCombinedKeepsExactlyTheMatchingRows) {
  const std::vector<FilterCase> cases = {
      {"nothing set", make("", "", "", "", "", 0), {1, 2, 3, 4, 5, 6, 7, 8}},
      {"to only, inclusive", make("", "0331", "", "", "", 0), {1, 2, 3, 4, 5}},
      {"from only, inclusive", make("0201", "", "", "", "", 0), {3, 4, 5, 6, 7, 8}},
      {"both dates", make("0201", "0331", "", "", "", 0), {3, 4, 5}},
      {"a single day", make("1231", "1231", "", "", "", 0), {8}},
      {"income", make("", "", "I", "", "", 0), {2, 5, 7}},
      {"expense", make("", "", "O", "", "", 0), {1, 3, 4, 6, 8}},
      {"account part matches longer and equal names", make("", "", "", "材料", "", 0), {1, 3, 6}},
      {"account in the middle of the name", make("", "", "", "収入", "", 0), {7}},
      {"description part", make("", "", "", "", "工事代", 0), {2, 5}},
      {"the remark is not searched", make("", "", "", "", "木材", 0), {3}},
      {"ASCII never matches a second byte", make("", "", "", "", "A", 0), {2, 6, 7}},
      {"credit sales", make("", "", "", "", "", 128), {2, 7}},
      {"credit purchases", make("", "", "", "", "", 64), {3, 6}},
      {"either credit kind", make("", "", "", "", "", 192), {2, 3, 6, 7}},
      {"side, account and credit", make("", "", "O", "材料", "", 64), {3, 6}},
      {"dates and account", make("0101", "0228", "", "材料", "", 0), {1, 3}},
      {"income credit sales in April", make("0401", "0430", "I", "", "", 128), {7}},
      {"nothing matches", make("", "", "", "存在しない", "", 0), {}},
  };
  for (const FilterCase& c : cases) {
    state.filters = c.filters;
    build_view(24);
    EXPECT_EQ(view(), c.expected) << c.what;
  }
}

TEST_F(ViewBuilderTest, WithNoFilterTheViewEqualsTheFullViewAndTheWaitRowIsCleared) {
  state.filters = make("", "", "I", "", "", 0);
  build_view(24);
  ASSERT_EQ(view().size(), 3u);
  state.filters = PickupFilters();
  build_view(24);
  const std::vector<int> filtered_path = view();
  build_full_view(24);
  EXPECT_EQ(filtered_path, view());
  EXPECT_EQ(filtered_path, every_row());
  EXPECT_EQ(screen_row_text(24), std::string(80, ' '));
}

TEST_F(ViewBuilderTest, TheTotalsLineAndThePageFollowTheNewView) {
  state.filters = make("", "", "I", "", "", 0);
  build_view(24);
  EXPECT_EQ(ledger_view.totals().income_amount, 50000 + 70000 + 900);
  EXPECT_EQ(ledger_view.totals().expense_amount, 0);
  // KPAGE "BOTTOM": the cursor on the last row of the view.
  EXPECT_EQ(ledger_page.page_top + ledger_page.cursor_row - 1, 3);
  EXPECT_EQ(testing::screen_text(24, 1, 80), std::string(80, ' ')) << testing::screen_dump();
  const std::string line = screen_row_utf8(22);
  EXPECT_NE(line.find("S[収入]"), std::string::npos) << line;

  settings.kpage = "TOP";
  state.filters = make("", "", "", "材料", "", 0);
  build_view(24);
  EXPECT_EQ(ledger_page.page_top, 1);
  EXPECT_EQ(ledger_page.cursor_row, 1);
  // Row 6 bears *: the new view's selection is that row, and its counted sums wait beside it.
  EXPECT_EQ(ledger_view.selection_count(), 1);
  EXPECT_EQ(ledger_view.totals().expense_amount, 2500);
  EXPECT_EQ(ledger_view.saved_totals().expense_amount, 1200 + 8000 + 2500);
  EXPECT_NE(screen_row_utf8(22).find("K[材料      ]"), std::string::npos) << screen_row_utf8(22);
  EXPECT_NE(screen_row_utf8(3).find("材料費"), std::string::npos) << testing::screen_dump();

  state.filters = make("", "", "", "存在しない", "", 0);
  build_view(24);
  EXPECT_EQ(ledger_view.count(), 0);
  EXPECT_EQ(ledger_view.totals(), Totals{});
  for (int line = 3; line <= 19; ++line) EXPECT_EQ(screen_row_text(line), std::string(80, ' ')) << line;
}

TEST_F(ViewBuilderTest, TheViewNeverHoldsMoreThanTheRowLimit) {
  data_files.row_limit = 3;
  state.filters = make("", "", "O", "", "", 0);
  build_view(24);
  EXPECT_EQ(view(), (std::vector<int>{1, 3, 4}));
  state.filters = PickupFilters();
  build_view(24);
  EXPECT_EQ(view(), (std::vector<int>{1, 2, 3}));
}

TEST(ContainsOnBoundary, FindsTextsOnlyWhereACharacterStarts) {
  const std::string field = sj("アイ印刷") + "  A";
  EXPECT_TRUE(contains_on_boundary(field, ""));
  EXPECT_TRUE(contains_on_boundary(field, sj("イ印")));
  EXPECT_TRUE(contains_on_boundary(field, "A"));       // the ASCII letter at the end
  EXPECT_FALSE(contains_on_boundary(sj("アイ"), "A"));  // 0x41 only as a second byte
  EXPECT_FALSE(contains_on_boundary(sj("アイ"), "C"));
  EXPECT_FALSE(contains_on_boundary("AB", "ABC"));     // longer than the field
  // A field cut after a lead byte is searched without reading past its end.
  EXPECT_FALSE(contains_on_boundary(std::string("\x83", 1), "A"));
  EXPECT_TRUE(contains_on_boundary(sj("ｱｲｳ"), sj("ｲ")));  // half-width kana are one byte each
}

}  // namespace
}  // namespace zumoka
