// A book for the picker and maintenance tests: the three real tables with the 24 default
// accounts, rows added with the next NUMBER, descriptions registered under an account's name,
// and the records of a table read back in learning order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "support/ledger_book.h"

namespace zumoka::testing {

class MaintenanceBook : public LedgerBook {
 protected:
  void SetUp() override {
    LedgerBook::SetUp();
    open_account_tables();
  }

  // Inserts a row with the next NUMBER; texts in UTF-8. Returns its NUMBER.
  int add_row(const char* date, const char* io, const char* account, const char* description, int principal,
              int rate, int amount, int mark = 0) {
    insert_rows({make_row(++last_number, date, io, account, description, principal, rate, amount, mark)});
    return last_number;
  }
  // An amount row at rate 10 (principal = amount).
  int add_row(const char* date, const char* io, const char* account, int amount, int mark = 0) {
    return add_row(date, io, account, "", amount, 10, amount, mark);
  }

  using LedgerBook::add_description;
  // Registers a description for the account (side, name) with LN = count + 1 or the one given.
  void add_description(const char* io, const char* account, const char* name, int amount, int rate,
                       std::int32_t ln = -1) {
    add_description(io, account_code(io, account), name, amount, rate, ln);
  }

  std::int32_t account_code(const char* io, const char* account) {
    set_index(data_files.account_table, "Normal");
    seek_equal(data_files.account_table, {FieldValue{std::string(io)}, FieldValue{sj(account)}});
    AccountRecord record;
    EXPECT_TRUE(retrieve_row(data_files.account_table, record)) << account;
    return record.cd;
  }

  // The records of a table in learning order, as UTF-8 names with their LN.
  template <typename Record>
  std::vector<std::pair<std::string, std::int32_t>> learning_order(Table* table) {
    std::vector<std::pair<std::string, std::int32_t>> order;
    set_index(table, "LEARN");
    Record record;
    for (move_first(table); !end_of_table(table); move_next(table)) {
      retrieve_row(table, record);
      order.emplace_back(name_of(record), record.ln);
    }
    return order;
  }

  static std::string name_of(const AccountRecord& record) { return trimmed_utf8(record.kname); }
  static std::string name_of(const DescriptionRecord& record) { return trimmed_utf8(record.tname); }

  int last_number = 0;
};

}  // namespace zumoka::testing
