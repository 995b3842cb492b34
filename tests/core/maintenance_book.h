// A book for the picker and maintenance tests: the three real tables in a temporary directory
// on the headless screen, the 24 default accounts, and helpers to add rows and descriptions,
// put every row in view and read the rows back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data_files.h"
#include "core/data_model.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "settings/settings.h"
#include "support/headless.h"
#include "support/temp_book.h"

namespace zumoka::testing {

class MaintenanceBook : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StoreStatus status = StoreStatus::ok;
    state.ledger_table = open_table("TEST.95", ledger_table_spec(), &status);
    ASSERT_NE(state.ledger_table, nullptr) << last_store_error();
    state.account_table = open_table("ZUMOKA.KAM", account_table_spec(), &status);
    ASSERT_NE(state.account_table, nullptr) << last_store_error();
    state.description_table = open_table("ZUMOKA.TEK", description_table_spec(), &status);
    ASSERT_NE(state.description_table, nullptr) << last_store_error();
    seed_default_accounts();
    state.ledger_year = "1995";
    state.ledger_file = "TEST.95";
    state.account_file = "ZUMOKA.KAM";
    state.description_file = "ZUMOKA.TEK";
  }
  void TearDown() override {
    close_all_tables();
    state.ledger_table = state.account_table = state.description_table = nullptr;
    HeadlessTest::TearDown();
  }

  // Inserts a row with the next NUMBER; texts in UTF-8. Returns its NUMBER.
  int add_row(const char* date, const char* io, const char* account, const char* description, int principal,
              int rate, int amount, int mark = 0) {
    LedgerRow row;
    row.number = ++last_number;
    row.hizuke = date;
    row.io = io;
    row.kamoku = sj(account);
    row.tekiyou = sj(description);
    row.motokin = principal;
    row.wariai = rate;
    row.kingaku = amount;
    row.mark = mark;
    EXPECT_TRUE(insert(state.ledger_table, to_record(row))) << last_store_error();
    return row.number;
  }
  // An amount row at rate 10 (principal = amount).
  int add_row(const char* date, const char* io, const char* account, int amount, int mark = 0) {
    return add_row(date, io, account, "", amount, 10, amount, mark);
  }

  // Registers a description for the account (side, name) with LN = count + 1.
  void add_description(const char* io, const char* account, const char* name, int amount, int rate,
                       std::int32_t ln = -1) {
    DescriptionRecord description;
    description.ln = ln >= 0 ? ln : record_count(state.description_table) + 1;
    description.io = io;
    description.kcd = account_code(io, account);
    description.tname = sj(name);
    description.kingaku = amount;
    description.wariai = rate;
    EXPECT_TRUE(insert(state.description_table, to_record(description))) << last_store_error();
  }

  std::int32_t account_code(const char* io, const char* account) {
    set_index(state.account_table, "Normal");
    seek_equal(state.account_table, {FieldValue{std::string(io)}, FieldValue{sj(account)}});
    AccountRecord record;
    EXPECT_TRUE(retrieve_row(state.account_table, record)) << account;
    return record.cd;
  }

  // Every row in view in NUMBER order, counted as the view builder counts them, page at the top.
  void view_all() {
    state.display_count = 0;
    set_index(state.ledger_table, "Hyouji");
    LedgerRow row;
    for (move_first(state.ledger_table); !end_of_table(state.ledger_table); move_next(state.ledger_table)) {
      retrieve_row(state.ledger_table, row);
      state.display_list[static_cast<std::size_t>(++state.display_count)] = row.number;
    }
    state.record_count = record_count(state.ledger_table);
    state.page_top = 1;
    state.cursor_row = 1;
  }

  // The ledger's rows in NUMBER order.
  std::vector<LedgerRow> rows() {
    std::vector<LedgerRow> all;
    set_index(state.ledger_table, "Hyouji");
    LedgerRow row;
    for (move_first(state.ledger_table); !end_of_table(state.ledger_table); move_next(state.ledger_table)) {
      retrieve_row(state.ledger_table, row);
      all.push_back(row);
    }
    return all;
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

  static std::string trimmed_utf8(const std::string& cp932) {
    const std::size_t end = cp932.find_last_not_of(' ');
    return utf8(end == std::string::npos ? std::string() : cp932.substr(0, end + 1));
  }
  static std::string name_of(const AccountRecord& record) { return trimmed_utf8(record.kname); }
  static std::string name_of(const DescriptionRecord& record) { return trimmed_utf8(record.tname); }

  int last_number = 0;
  TempBook book;  // the current directory while the test runs
};

}  // namespace zumoka::testing
