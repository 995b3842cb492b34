// The real program in tmux on a fresh book folder: the fixture the terminal tests of the
// program share. Skips the test when tmux is missing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_model.h"
#include "support/temp_book.h"
#include "support/tmux_session.h"

namespace zumoka::testing {

class BookInTmuxTest : public ::testing::Test {
 protected:
  // Derived fixtures call this first and return when IsSkipped().
  void SetUp() override;
  // Options that run the program with the book folder as its current directory.
  TmuxSession::Options in_book() const;
  // ESC, then RET on the first choice of the exit dialog; the program ends with status 0.
  static void end_normally(TmuxSession& session);
  // Menu 3.1 (print the rows in view) from the ledger page, its question answered with RET.
  static void print_rows_in_view(TmuxSession& session);
  // Waits until the file `name` stands in the current folder (a print file or PDF, written
  // whole under a temporary name and renamed); false after 30 seconds.
  static bool wait_for_file(const std::string& name);
  // Whether one of the 17 page lines (screen lines 3-19) of captured rows holds the text.
  static bool page_shows(const std::vector<std::string>& rows, std::string_view text);
  // ZUMOKA.95, the ledger of 1995, made in the book folder with these rows (make_row gives
  // them); a failure of the store fails the test.
  static void write_ledger(const std::vector<LedgerRow>& rows);

  TempBook book;
};

}  // namespace zumoka::testing
