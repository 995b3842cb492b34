// A small ledger for the pickup tests: eight rows across the year with both sides, related
// account names, credit marks and a description whose second bytes look like ASCII letters,
// opened on the headless screen in a temporary directory, with the default accounts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data_files.h"
#include "core/data_model.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "pickup/view_builder.h"
#include "support/headless.h"
#include "support/temp_book.h"

namespace zumoka::testing {

struct BookRow {
  int number;
  const char* date;
  const char* io;
  const char* account;      // UTF-8
  const char* description;  // UTF-8
  int amount;
  int mark;
  const char* remark;       // UTF-8
};

// NUMBER 4's description アイ印刷 is 83 41 83 43 ...: the bytes of "A" and "C" as second bytes.
inline const std::vector<BookRow>& small_book() {
  static const std::vector<BookRow> rows = {
      {1, "0105", "O", "材料費", "釘とネジ", 1200, 0, ""},
      {2, "0131", "I", "売上高", "工事代 A社", 50000, mark_credit_sale, ""},
      {3, "0201", "O", "材料", "木材", 8000, mark_credit_purchase, ""},
      {4, "0229", "O", "雑費", "アイ印刷", 300, 0, ""},
      {5, "0331", "I", "売上高", "工事代 B社", 70000, 0, ""},
      {6, "0401", "O", "材料費", "ROW A", 2500, mark_credit_purchase | mark_selected, ""},
      {7, "0430", "I", "雑収入", "A", 900, mark_credit_sale, "木材"},
      {8, "1231", "O", "外注工賃", "応援", 40000, 0, ""},
  };
  return rows;
}

class PickupBookTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StoreStatus status = StoreStatus::ok;
    state.ledger_table = open_table("TEST.95", ledger_table_spec(), &status);
    ASSERT_NE(state.ledger_table, nullptr) << last_store_error();
    ASSERT_TRUE(create_account_file("ZUMOKA.KAM", 24));
    state.account_table = open_table("ZUMOKA.KAM", account_table_spec(), &status);
    ASSERT_NE(state.account_table, nullptr) << last_store_error();
    seed_default_accounts();
    state.ledger_year = "1995";
    state.ledger_file = "TEST.95";
    state.account_file = "ZUMOKA.KAM";
    state.description_file = "ZUMOKA.TEK";
    {
      StoreScope scope;
      for (const BookRow& r : small_book()) {
        LedgerRow row;
        row.number = r.number;
        row.hizuke = r.date;
        row.io = r.io;
        row.kamoku = sj(r.account);
        row.tekiyou = sj(r.description);
        row.bikou = sj(r.remark);
        row.motokin = r.amount;
        row.wariai = 10;
        row.kingaku = r.amount;
        row.mark = r.mark;
        ASSERT_TRUE(insert(state.ledger_table, to_record(row))) << last_store_error();
      }
      ASSERT_TRUE(scope.commit());
    }
    state.record_count = static_cast<int>(small_book().size());
    build_full_view(24);
  }
  void TearDown() override {
    close_all_tables();
    state.ledger_table = state.account_table = nullptr;
    HeadlessTest::TearDown();
  }

  // The NUMBERs in view, in order.
  static std::vector<int> view() {
    std::vector<int> numbers;
    for (int i = 1; i <= state.display_count; ++i) numbers.push_back(state.display_list[static_cast<std::size_t>(i)]);
    return numbers;
  }
  static std::vector<int> every_row() {
    std::vector<int> numbers;
    for (const BookRow& r : small_book()) numbers.push_back(r.number);
    return numbers;
  }

  TempBook book;  // the current directory while the test runs
};

}  // namespace zumoka::testing
