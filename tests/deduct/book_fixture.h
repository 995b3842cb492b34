// A ledger for the screens that end by drawing the ledger page: the menu bar titles set, the
// ledger "TEST.95" open in a book of its own, and a helper that writes rows with chosen sides,
// amounts and marks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_model.h"
#include "support/ledger_book.h"

namespace zumoka::testing {

struct RowShape {
  std::int32_t number;
  const char* io;        // "I" or "O"
  std::int32_t amount;   // principal and amount alike
  std::int32_t mark;
};

class BookTest : public LedgerBook {
 protected:
  void SetUp() override {
    LedgerBook::SetUp();
    set_menu_titles();
  }

  // Writes the rows; those whose NUMBER is in `in_view` make the view, in that order.
  void write_rows(const std::vector<RowShape>& row_shapes, const std::vector<std::int32_t>& in_view) {
    std::vector<LedgerRow> rows;
    for (const RowShape& shape : row_shapes)
      rows.push_back(make_row(shape.number, "0401", shape.io, "雑費", "ROW " + std::to_string(shape.number), shape.amount,
                              10, shape.amount, shape.mark));
    insert_rows(rows);
    show_numbers(in_view);
  }

  // MARK of the row with this NUMBER, read back from the table.
  static std::int32_t mark_of(std::int32_t number) { return row_numbered(number).mark; }
};

}  // namespace zumoka::testing
