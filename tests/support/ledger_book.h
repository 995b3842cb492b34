// A book of real tables for the tests that work over them: a fresh current directory on the
// headless screen, the ledger "TEST.95" of the year 1995 open and the program state naming the
// book's three files, and, when a test asks, the account table with the 24 default accounts and
// the empty description table. Rows are made from the few fields a test names and put into the
// ledger and the view as the ledger page expects them; after the test every table is closed, the
// clock runs again and the directory is gone.
//
// LedgerBook is the gtest fixture; a test's own fixture derives from it and calls the openers
// and the menu bar set-up from its SetUp after LedgerBook::SetUp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_model.h"
#include "book/record_store.h"
#include "support/headless.h"
#include "support/temp_book.h"

namespace zumoka::testing {

// A ledger row with the fields named; texts in UTF-8, the remark, balance and year blank.
LedgerRow make_row(std::int32_t number, std::string_view date, std::string_view io, std::string_view account,
                   std::string_view description, std::int32_t principal, std::int32_t rate, std::int32_t amount,
                   std::int32_t mark = 0);

// The menu bar the ledger page draws, one item in each menu: the six titles of the menu file,
// or one title (UTF-8) for every menu.
void set_menu_titles();
void set_menu_titles(const char* title);

// A text without its trailing blanks, in UTF-8.
std::string trimmed_utf8(const std::string& cp932);
// The names that lines 1.. of a list begin with (their first `name_width` bytes), trimmed, in
// UTF-8.
std::vector<std::string> list_names(const std::vector<std::string>& lines, std::size_t name_width);

class LedgerBook : public HeadlessTest {
 protected:
  // The headless screen reset and the ledger open, empty, with no view.
  void SetUp() override;
  // Every table closed and its pointer cleared, the clock given back to the real time.
  void TearDown() override;

  // ZUMOKA.KAM open with the 24 default accounts, ZUMOKA.TEK open and empty.
  void open_account_tables();
  // A new book in the same directory, for the next case of a table: the test's own TearDown,
  // the three table files removed, then its own SetUp again.
  void start_again();

  // Puts the rows into the ledger in one transaction; the view and the counts stay as they are.
  void insert_rows(const std::vector<LedgerRow>& rows);
  // Puts the rows into the ledger and makes them the view, in the order given.
  void show_rows(const std::vector<LedgerRow>& rows);
  // The view becomes these NUMBERs in this order; the record count follows the ledger.
  static void show_numbers(const std::vector<std::int32_t>& numbers);
  // Every row of the ledger in view in NUMBER order, the page at the top with the cursor on it.
  static void view_all();

  // The ledger's rows in NUMBER order.
  static std::vector<LedgerRow> rows();
  // The row with this NUMBER as the ledger holds it (a failure, and a blank row, when none).
  static LedgerRow row_numbered(std::int32_t number);
  // The NUMBERs in view, in order.
  static std::vector<std::int32_t> view();

  // Registers a description under the account code with the next LN (count + 1) or the one given.
  static void add_description(const char* io, std::int32_t kcd, const char* name, std::int32_t amount,
                              std::int32_t rate, std::int32_t ln = -1);

  TempBook book;  // the current directory while the test runs
};

}  // namespace zumoka::testing
