// The pickup filters in the real program (tmux, 80x25): the month key "4" narrows a small book
// of 1995 to April and line 22 shows the range; the date dialog typed on the condition line.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "support/book_in_tmux.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/temp_book.h"
#include "support/tmux_session.h"

namespace zumoka {
namespace {

using testing::TmuxSession;

class PickupTmuxTest : public testing::BookInTmuxTest {
 protected:
  static bool bound(const char* key, bool shift) {
    const KeyAction* action = find_key_action(key, shift);
    return action != nullptr && action->run != nullptr;
  }

  // Five rows of 1995: one in March, three in April, one in May.
  static void make_small_book() {
    const char* dates[] = {"0315", "0401", "0415", "0430", "0501"};
    std::vector<LedgerRow> rows;
    for (int number = 1; number <= 5; ++number) {
      const char* date = dates[number - 1];
      rows.push_back(testing::make_row(number, date, "O", "消耗品費", "ROW " + std::to_string(number) + " " + date,
                                       1000 * number, 10, 1000 * number));
    }
    write_ledger(rows);
  }

  // Types the digits of a date one by one, each awaited in the field after `opening`.
  static void type_date(TmuxSession& session, const std::string& digits, const std::string& opening) {
    for (std::size_t n = 1; n <= digits.size(); ++n) {
      session.send_text(digits.substr(n - 1, 1));
      const std::string shown = opening + digits.substr(0, n) + std::string(digits.size() - n, ' ') + "]";
      ASSERT_TRUE(session.wait_for_text(shown)) << shown << "\n" << session.capture();
    }
  }
};

TEST_F(PickupTmuxTest, TheMonthKeyShowsAprilAndItsRangeOnTheConditionLine) {
  if (!bound("4", false)) GTEST_SKIP() << "the key \"4\" does not run show_month yet";
  make_small_book();
  TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("ROW 5 0501")) << session.capture();

  session.send_keys({"4"});
  ASSERT_TRUE(session.wait_for_text("H[0401]>[0431]")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("[    3/    5]")) << session.capture();
  const std::vector<std::string> rows = session.capture_rows();
  EXPECT_EQ(rows[21].find(" H[0401]>[0431] S[    ] K[          ] T["), 0u) << rows[21];
  EXPECT_TRUE(page_shows(rows, "ROW 2 0401"));
  EXPECT_TRUE(page_shows(rows, "ROW 4 0430"));
  EXPECT_FALSE(page_shows(rows, "ROW 1 0315"));
  EXPECT_FALSE(page_shows(rows, "ROW 5 0501"));
  EXPECT_NE(rows[20].find("9,000"), std::string::npos) << "totals of April only: " << rows[20];
  end_normally(session);
}

TEST_F(PickupTmuxTest, TheDateDialogIsTypedOnTheConditionLine) {
  if (!bound("H", false)) GTEST_SKIP() << "the key \"H\" does not run ask_date_filter yet";
  make_small_book();
  TmuxSession session({ZUMOKA_BINARY, "ZUMOKA.95"}, in_book());
  ASSERT_TRUE(session.wait_for_text("[menu]")) << session.capture();
  // The editors drop keys typed ahead, as the ledger page does: one key at a time, each
  // awaited on the screen.
  session.send_text("h");
  ASSERT_TRUE(session.wait_for_cursor(22, 4)) << session.capture();
  type_date(session, "0430", " H[");
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_cursor(22, 11)) << session.capture();
  type_date(session, "0415", "]>[");
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("日付指定ｴﾗｰ.")) << session.capture();
  session.send_keys({"Enter"});  // the box; the from date again, as typed
  ASSERT_TRUE(session.wait_for_cursor(22, 4)) << session.capture();
  EXPECT_FALSE(session.wait_for_text("日付指定ｴﾗｰ.", std::chrono::milliseconds(0)));
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_cursor(22, 11)) << session.capture();
  for (const char* left : {"]>[415 ]", "]>[15  ]", "]>[5   ]", "]>[    ]"}) {
    session.send_keys({"DC"});
    ASSERT_TRUE(session.wait_for_text(left)) << session.capture();
  }
  type_date(session, "0501", "]>[");
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("H[0430]>[0501]")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("[    2/    5]")) << session.capture();
  end_normally(session);
}

}  // namespace
}  // namespace zumoka
