// The whole-book recompute of the cached totals against the one-account operations: on a
// ledger with every kind of row that counts or does not, both ways give the same records.
#include "book/cached_totals.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/record_store.h"
#include "core/maintenance_book.h"
#include "settings/settings.h"
#include "support/headless.h"
#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

using testing::sj;

class CachedTotalsTest : public testing::MaintenanceBook {
 protected:
  // Rows of two accounts on both sides, deleted and credit rows, a date without a month, and
  // descriptions registered and not.
  void fill_book() {
    settings.kaikake = "OFF";
    settings.urikake = "ON";
    add_description("O", "雑費", "釘", 0, 10);
    add_description("O", "雑費", "ネジ", 0, 10);
    add_description("I", "売上高", "工事代金", 0, 10);
    add_row("0105", "O", "雑費", "釘", 2000, 5, 1000);
    add_row("0220", "O", "雑費", "釘", 500, 10, 500, mark_delete);
    add_row("0221", "O", "雑費", "ネジ", 700, 10, 700, mark_credit_purchase);  // left out: KAIKAKE OFF
    add_row("1231", "O", "雑費", "ネジ", 300, 10, 300);
    add_row("0001", "O", "雑費", "釘", 40, 10, 40);  // no month: the year only
    add_row("0310", "O", "消耗品費", "釘", 9000, 10, 9000);
    add_row("0311", "I", "売上高", "工事代金", 0, 10, 50000, mark_credit_sale);  // counted: URIKAKE ON
    add_row("0312", "I", "売上高", "工事代金", 0, 10, INT_MAX);
    add_row("0401", "O", "未登録の科目", "", 10, 10, 10);  // names no account
  }

  // Every record of a table, in learning order.
  template <typename Row>
  std::vector<Row> records(Table* table) {
    std::vector<Row> out;
    set_index(table, "LEARN");
    Row row;
    for (move_first(table); !end_of_table(table); move_next(table)) {
      retrieve_row(table, row);
      out.push_back(row);
    }
    return out;
  }
};

bool same_totals(const AccountRecord& a, const AccountRecord& b) {
  return a.mgoukei == b.mgoukei && a.jgoukei == b.jgoukei && a.kensuu == b.kensuu && a.tmgoukei == b.tmgoukei &&
         a.tjgoukei == b.tjgoukei && a.tkensuu == b.tkensuu;
}
bool same_totals(const DescriptionRecord& a, const DescriptionRecord& b) {
  return a.mgoukei == b.mgoukei && a.jgoukei == b.jgoukei && a.kensuu == b.kensuu && a.tmgoukei == b.tmgoukei &&
         a.tjgoukei == b.tjgoukei && a.tkensuu == b.tkensuu;
}

TEST_F(CachedTotalsTest, OnePassOverTheBookGivesWhatEachAccountAloneGives) {
  fill_book();
  ASSERT_TRUE(recompute_account_totals());
  const std::vector<AccountRecord> at_once = records<AccountRecord>(data_files.account_table);
  for (const AccountRecord& account : at_once) ASSERT_TRUE(account_totals(account.io, account.kname));
  const std::vector<AccountRecord> one_by_one = records<AccountRecord>(data_files.account_table);
  ASSERT_EQ(at_once.size(), one_by_one.size());
  for (std::size_t k = 0; k < at_once.size(); ++k)
    EXPECT_TRUE(same_totals(at_once[k], one_by_one[k])) << testing::utf8(at_once[k].kname);

  const auto expense = [&](const char* name) {
    for (const AccountRecord& a : at_once)
      if (a.io == "O" && a.kname == fit_to_width(sj(name), 10)) return a;
    ADD_FAILURE() << name;
    return AccountRecord{};
  };
  const AccountRecord misc = expense("雑費");
  EXPECT_EQ(misc.mgoukei, 2340);
  EXPECT_EQ(misc.jgoukei, 1340);
  EXPECT_EQ(misc.kensuu, 3);
  EXPECT_EQ(misc.tjgoukei[0], 1000);
  EXPECT_EQ(misc.tjgoukei[11], 300);
  EXPECT_EQ(misc.tkensuu[1], 0);  // February's only row is marked for deletion
  EXPECT_EQ(expense("給与賃金").kensuu, 0);
}

TEST_F(CachedTotalsTest, AnAccountsDescriptionsRecomputedTogetherMatchOneByOne) {
  fill_book();
  struct Account {
    const char* io;
    const char* name;
  };
  for (const Account a : {Account{"O", "雑費"}, Account{"I", "売上高"}})
    ASSERT_TRUE(recompute_description_totals(a.io, account_code(a.io, a.name), sj(a.name)));
  const std::vector<DescriptionRecord> together = records<DescriptionRecord>(data_files.description_table);
  const char* names[][3] = {{"O", "雑費", "釘"}, {"O", "雑費", "ネジ"}, {"I", "売上高", "工事代金"}};
  for (const auto& n : names) ASSERT_TRUE(description_totals(n[0], sj(n[1]), sj(n[2])));
  const std::vector<DescriptionRecord> alone = records<DescriptionRecord>(data_files.description_table);
  ASSERT_EQ(together.size(), 3u);
  for (std::size_t k = 0; k < together.size(); ++k)
    EXPECT_TRUE(same_totals(together[k], alone[k])) << testing::utf8(together[k].tname);
  EXPECT_EQ(together[0].kensuu, 2);  // 釘: January and the row without a month
  EXPECT_EQ(together[1].jgoukei, 300);
  EXPECT_EQ(together[2].jgoukei, INT_MAX);  // 50,000 + INT_MAX held at the limit
}

TEST_F(CachedTotalsTest, SumsOfTheLedgerReadWithoutWriting) {
  fill_book();
  const LedgerSums sums = sum_ledger(data_files.ledger_table);
  EXPECT_EQ(sums.account("O", sj("未登録の科目")).amount, 10);
  EXPECT_EQ(sums.account("O", sj("消耗品費")).month_count[2], 1);
  EXPECT_EQ(sums.description("I", sj("売上高"), sj("工事代金")).amount, 50000LL + INT_MAX);  // 64-bit
  EXPECT_EQ(sums.account("I", sj("雑費")).count, 0);
  EXPECT_EQ(sum_ledger(nullptr).accounts.size(), 0u);
}

}  // namespace
}  // namespace zumoka
