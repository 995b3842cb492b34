// The sums the ledger keeps in its file: after every bulk operation they are the sums of its
// rows and a reading opened for the sums alone takes them from the file; after a kill at any
// write of a change they still are; after another program changed the file they are never
// taken from it, but made again from the rows.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_sums.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "book/side_tables.h"
#include "core/ledger_page.h"
#include "core/mark_clearing.h"
#include "core/renumbering.h"
#include "core/row_marks.h"
#include "core/view_builder.h"
#include "settings/settings.h"
#include "support/kill_at_write.h"
#include "support/ledger_book.h"
#include "support/screen.h"
#include "totals/monthly_totals.h"
#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

using testing::make_row;

// Rows over several months, both sides, credit marks of both kinds, D and a date without a
// month, so that many cells are used.
std::vector<LedgerRow> varied_rows(std::int32_t count, std::int32_t first_number = 1) {
  static const char* const dates[] = {"0105", "0228", "0315", "0701", "1231", "1305", "ab01"};
  static const int marks[] = {0, mark_new, mark_credit_sale, mark_credit_purchase, mark_delete, mark_changed | mark_new};
  std::vector<LedgerRow> rows;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t number = first_number + i;
    const bool income = number % 3 == 0;
    rows.push_back(make_row(number, dates[number % 7], income ? "I" : "O", income ? "売上高" : "消耗品費", "釘",
                            100 * number, 10 - number % 3, 100 * number - number % 3 * 10, marks[number % 6]));
  }
  return rows;
}

class KeptSumsTest : public testing::LedgerBook {
 protected:
  // The sums as a reading for the sums alone finds them in the file (and that it took them
  // from the file), and the sums counted from every row of the file.
  struct FileSums {
    bool from_file = false;
    std::vector<KeptCell> kept, counted;
    int kept_rows = -1, counted_rows = -1;
  };
  static FileSums file_sums(const std::string& name) {
    FileSums found;
    if (Table* table = open_table_for_reading(name, ledger_table_layout(), nullptr, true)) {
      found.from_file = sums_from_file(table);
      if (const std::vector<KeptCell>* sums = kept_sums(table)) found.kept = *sums;
      found.kept_rows = record_count(table);
      close_table(table);
    }
    if (Table* table = open_table_for_reading(name, ledger_table_layout())) {
      if (const std::vector<KeptCell>* sums = kept_sums(table)) found.counted = *sums;
      found.counted_rows = record_count(table);
      close_table(table);
    }
    return found;
  }

  // The program's ledger closed, its file's sums looked at, and the ledger open again.
  static FileSums ledger_file_sums() {
    close_table(data_files.ledger_table);
    data_files.ledger_table = nullptr;
    const FileSums found = file_sums(data_files.ledger_file);
    data_files.ledger_table = open_table(data_files.ledger_file, ledger_table_layout());
    return found;
  }

  static void expect_trusted_and_right(const FileSums& found, const std::string& what) {
    EXPECT_TRUE(found.from_file) << what;
    EXPECT_EQ(found.kept, found.counted) << what;
    EXPECT_EQ(found.kept_rows, found.counted_rows) << what;
    EXPECT_EQ(found.counted.size(), static_cast<std::size_t>(ledger_kept_sums().cells)) << what;
  }
};

// Every operation that writes many rows at once, each on the book the one before left.
TEST_F(KeptSumsTest, AfterEveryBulkOperationTheFileHoldsTheSumsOfItsRows) {
  struct Operation {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<Operation> operations = {
      {"rows put in as one operation (an import)", [this] { insert_rows(varied_rows(120)); }},
      {"rows typed one by one, each its own commit",
       [] {
         for (const LedgerRow& row : varied_rows(5, 200)) ASSERT_TRUE(insert(data_files.ledger_table, to_record(row)));
       }},
      {"one row edited to another month, side and amount",
       [] {
         LedgerRow row = row_numbered(7);
         row.hizuke = "1102";
         row.io = "I";
         row.kingaku = -999'999;
         select_ledger_index("Hyouji");
         seek_equal(data_files.ledger_table, {FieldValue{std::int32_t{7}}});
         ASSERT_TRUE(update(data_files.ledger_table, to_record(row)));
       }},
      {"D on every row of the view", [] { view_all(); mark_all_deleted(); }},
      {"D off every row again", [] { view_all(); unmark_all_deleted(); }},
      {"every mark of the view cleared", [] { view_all(); clear_all_marks(); }},
      {"D and * cleared in the whole table, as a normal end does", [] { clear_marks(-34); }},
      {"the balances written again", [] { view_all(); recalc_balances(); }},
      {"renumbered in date order", [] { view_all(); renumber_rows(); }},
      {"the rows marked D deleted",
       [] {
         view_all();
         for (int position = 1; position <= ledger_view.count(); position += 4) {
           ledger_page.page_top = position;
           ledger_page.cursor_row = 1;
           toggle_delete_mark();
         }
         testing::type_keys("{RET}");
         delete_rows();
       }},
      {"a table of another subsystem in the ledger's file changed on its own",
       [] {
         ASSERT_TRUE(change_side_table(data_files.ledger_table, "CREATE TABLE IF NOT EXISTS {}.NOTES (N INTEGER)", {}));
         ASSERT_TRUE(change_side_table(data_files.ledger_table, "INSERT INTO {}.NOTES VALUES (?1)",
                                       {{SideValue{std::int64_t{1}}}, {SideValue{std::int64_t{2}}}}));
       }},
      {"an operation undone by a refused change",
       [] {
         StoreScope scope;
         ASSERT_TRUE(insert(data_files.ledger_table, to_record(varied_rows(1, 900)[0])));
         EXPECT_FALSE(insert(data_files.ledger_table, Record{}));  // the wrong fields: refused
         EXPECT_FALSE(scope.commit());
       }},
  };
  for (const Operation& operation : operations) {
    operation.run();
    ASSERT_NE(data_files.ledger_table, nullptr) << operation.what;
    expect_trusted_and_right(ledger_file_sums(), operation.what);
  }
  EXPECT_LT(rows().size(), 125u);  // the deletion took rows away
}

// A kill at each write of one operation over many rows leaves the file before it or after it,
// its sums with it: still trusted, still those of its rows.
TEST_F(KeptSumsTest, AKillAtAnyWriteLeavesSumsThatAreTheRowsOwn) {
  insert_rows(varied_rows(60));
  close_all_tables();
  data_files.ledger_table = nullptr;
  const std::string ledger_bytes = book.read("TEST.95");
  int kills = 0;
  const bool got_through = testing::kill_at_each_write(
      [&] {
        std::filesystem::remove("TEST.95-journal");
        book.write("TEST.95", ledger_bytes);
      },
      [](int write) {
        testing::kill_at_write(0);
        Table* ledger = open_table("TEST.95", ledger_table_layout());
        if (!ledger) return false;
        testing::kill_at_write(write);
        StoreScope scope;
        set_index(ledger, "Hyouji");
        LedgerRow row;
        for (move_first(ledger); !end_of_table(ledger); move_next(ledger)) {
          retrieve_row(ledger, row);
          row.mark ^= mark_delete;
          row.hizuke = row.number % 2 ? "0909" : row.hizuke;
          if (!update(ledger, to_record(row))) return false;
        }
        for (const LedgerRow& added : varied_rows(30, 100))
          if (!insert(ledger, to_record(added))) return false;
        return scope.commit();
      },
      [&] {
        // The writer plays back what a kill left half done; the readers then look.
        if (Table* ledger = open_table("TEST.95", ledger_table_layout())) close_table(ledger);
        const FileSums found = file_sums("TEST.95");
        EXPECT_TRUE(found.from_file);
        EXPECT_EQ(found.kept, found.counted);
        EXPECT_TRUE(found.counted_rows == 60 || found.counted_rows == 90) << found.counted_rows;
      },
      400, &kills);
  EXPECT_TRUE(got_through);
  EXPECT_GT(kills, 5);
}

// Another program's change of the file, by any statement: the sums there are never read, the
// reading counts the rows, and the program's next change makes the file's sums right again.
TEST_F(KeptSumsTest, AFileChangedByAnotherProgramIsCountedAgainNeverTrusted) {
  const std::vector<std::pair<const char*, const char*>> changes = {
      {"an amount changed", "UPDATE KD SET KINGAKU = KINGAKU + 1 WHERE rowid = 3"},
      {"a row deleted", "DELETE FROM KD WHERE rowid = 4"},
      {"a row added", "INSERT INTO KD (NUMBER, HIZUKE, IO, KINGAKU, MOTOKIN, MARK) VALUES (77, '0505', 'O', 5, 5, 0)"},
      {"the sums changed with the rows",
       "UPDATE KD SET KINGAKU = KINGAKU + 5 WHERE rowid = 5; UPDATE KD_SUMS SET SECOND = SECOND + 5 WHERE CELL >= 0"},
      {"the sums taken away", "DROP TABLE KD_SUMS"},
      {"the file rebuilt", "VACUUM"},
  };
  for (const auto& [what, sql] : changes) {
    start_again();
    insert_rows(varied_rows(40));
    ASSERT_TRUE(ledger_file_sums().from_file) << what;
    close_all_tables();
    data_files.ledger_table = nullptr;

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("TEST.95", &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << what << ": " << sqlite3_errmsg(other);
    sqlite3_close(other);

    const FileSums found = file_sums("TEST.95");
    EXPECT_FALSE(found.from_file) << what;
    EXPECT_EQ(found.kept, found.counted) << what;

    // The program's next change writes every cell again, from its rows.
    data_files.ledger_table = open_table("TEST.95", ledger_table_layout());
    ASSERT_NE(data_files.ledger_table, nullptr) << what;
    ASSERT_TRUE(insert(data_files.ledger_table, to_record(varied_rows(1, 500)[0]))) << what;
    expect_trusted_and_right(ledger_file_sums(), what);
  }
}

// The monthly totals from the kept sums are those of a walk of the whole view, under every
// setting of the credit marks.
TEST_F(KeptSumsTest, TheMonthlyTotalsOfTheSumsAreThoseOfAWalkOfTheView) {
  insert_rows(varied_rows(150));
  view_all();
  for (const char* credit : {"OFF", "ON"}) {
    settings.urikake = settings.kaikake = credit;
    const MonthlyTotals walked = collect_monthly_totals();
    const MonthlyTotals from_sums = monthly_totals_of_ledger_sums(*kept_sums(data_files.ledger_table));
    EXPECT_EQ(from_sums.income, walked.income) << credit;
    EXPECT_EQ(from_sums.income_count, walked.income_count) << credit;
    EXPECT_EQ(from_sums.principal, walked.principal) << credit;
    EXPECT_EQ(from_sums.expense, walked.expense) << credit;
    EXPECT_EQ(from_sums.expense_count, walked.expense_count) << credit;
    EXPECT_EQ(std::vector<std::int64_t>({from_sums.year_income, from_sums.year_income_count, from_sums.year_principal,
                                         from_sums.year_expense, from_sums.year_expense_count}),
              std::vector<std::int64_t>({walked.year_income, walked.year_income_count, walked.year_principal,
                                         walked.year_expense, walked.year_expense_count}))
        << credit;
  }
}

}  // namespace
}  // namespace zumoka
