// The book the printing tests print from: the ledger book of the shared fixture with the clock
// fixed at 2026-12-20, so that page headers are known bytes.
#pragma once

#include <gtest/gtest.h>

#include "print/printing.h"
#include "support/ledger_book.h"
#include "ui/platform/clock.h"

namespace zumoka::testing {

class PrintBook : public LedgerBook {
 protected:
  void SetUp() override {
    LedgerBook::SetUp();
    set_test_clock(DateTime{2026, 12, 20, 9, 30, 0});
  }
  // Starts over with a new book in the same folder, the clock still fixed.
  void start_again_printing() {
    start_again();
    set_test_clock(DateTime{2026, 12, 20, 9, 30, 0});
  }

  // The view report with "YES" to the dialog.
  static void print_view_agreeing() {
    type_keys("{RET}");
    print_view();
  }
};

}  // namespace zumoka::testing
