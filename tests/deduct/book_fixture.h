// A headless screen over a ledger table of its own in a fresh directory, for the screens that
// end by drawing the ledger page: the menu bar titles set, the ledger "TEST.95" open, and a
// helper that writes rows with chosen sides, amounts and marks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data_model.h"
#include "core/menu_file.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "support/headless.h"
#include "support/temp_book.h"

namespace zumoka::testing {

struct RowSpec {
  std::int32_t number;
  const char* io;        // "I" or "O"
  std::int32_t amount;   // principal and amount alike
  std::int32_t mark;
};

class BookTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    menu_tables = MenuTables();
    const char* titles[] = {"ﾌｧｲﾙ", "集計", "印刷", "ﾋﾟｯｸｱｯﾌﾟ", "ﾃﾞｰﾀ", "設定"};
    for (int m = 1; m <= menu_count; ++m) {
      menu_tables.menus[m].title = sj(titles[m - 1]);
      menu_tables.menus[m].item_count = 1;
    }
    StoreStatus status = StoreStatus::ok;
    state.ledger_table = open_table("TEST.95", ledger_table_spec(), &status);
    ASSERT_NE(state.ledger_table, nullptr) << last_store_error();
    state.ledger_year = "1995";
    state.ledger_file = "TEST.95";
    state.account_file = "ZUMOKA.KAM";
    state.description_file = "ZUMOKA.TEK";
  }
  void TearDown() override {
    close_all_tables();
    state.ledger_table = nullptr;
    HeadlessTest::TearDown();
  }

  // Writes the rows; those whose NUMBER is in `in_view` make the view, in that order.
  void write_rows(const std::vector<RowSpec>& rows, const std::vector<std::int32_t>& in_view) {
    for (const RowSpec& spec : rows) {
      LedgerRow row;
      row.number = spec.number;
      row.hizuke = "0401";
      row.io = spec.io;
      row.kamoku = sj("雑費");
      row.tekiyou = "ROW " + std::to_string(spec.number);
      row.motokin = spec.amount;
      row.wariai = 10;
      row.kingaku = spec.amount;
      row.mark = spec.mark;
      ASSERT_TRUE(insert(state.ledger_table, to_record(row))) << last_store_error();
    }
    state.display_count = 0;
    for (std::int32_t number : in_view) state.display_list[++state.display_count] = number;
    state.record_count = static_cast<int>(rows.size());
  }

  // MARK of the row with this NUMBER, read back from the table.
  std::int32_t mark_of(std::int32_t number) {
    set_index(state.ledger_table, "Hyouji");
    seek_equal(state.ledger_table, {FieldValue{number}});
    LedgerRow row;
    EXPECT_TRUE(retrieve_row(state.ledger_table, row)) << "no row " << number;
    return row.mark;
  }

  TempBook book;
};

}  // namespace zumoka::testing
