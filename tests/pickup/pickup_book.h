// A small ledger for the pickup tests: eight rows across the year with both sides, related
// account names, credit marks and a description whose second bytes look like ASCII letters,
// in a book of its own with the default accounts, every row in view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/data_model.h"
#include "core/view_builder.h"
#include "support/ledger_book.h"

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

class PickupBookTest : public LedgerBook {
 protected:
  void SetUp() override {
    LedgerBook::SetUp();
    open_account_tables();
    std::vector<LedgerRow> rows;
    for (const BookRow& r : small_book()) {
      rows.push_back(make_row(r.number, r.date, r.io, r.account, r.description, r.amount, 10, r.amount, r.mark));
      rows.back().bikou = sj(r.remark);
    }
    insert_rows(rows);
    build_full_view(24);
  }

  static std::vector<int> every_row() {
    std::vector<int> numbers;
    for (const BookRow& r : small_book()) numbers.push_back(r.number);
    return numbers;
  }
};

}  // namespace zumoka::testing
