// zumoka-year-book DIR: writes the benchmarks' working year of 9999 rows into the folder DIR
// twice, as the ledger ZUMOKA.95 of a book and as year.journal, a plain-text journal of the
// same rows (UTF-8) that ledger-cli and hledger read, for the side-by-side comparison. The
// book is left as after a normal end of the program.
//
// In the journal each row is one transaction on its date: an expense row moves its amount
// from assets:cash to expenses:ACCOUNT, an income row from income:ACCOUNT to assets:cash.
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/start_up.h"
#include "bench_book.h"
#include "book/book_configuration.h"
#include "book/data_files.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "settings/configuration.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/platform/cp932.h"

using namespace zumoka;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zumoka-year-book DIR\n");
    return 2;
  }
  const std::string folder = argv[1];
  Table* ledger = open_table(folder + "/ZUMOKA.95", ledger_table_layout());
  if (ledger == nullptr) {
    std::fprintf(stderr, "zumoka-year-book: %s\n", last_store_error().c_str());
    return 1;
  }
  std::ofstream journal(folder + "/year.journal", std::ios::binary);
  {
    StoreScope scope;
    for (std::int32_t number = 1; number <= full_year_rows; ++number) {
      const LedgerRow row = year_row(number);
      if (!insert(ledger, to_record(row))) {
        std::fprintf(stderr, "zumoka-year-book: %s\n", last_store_error().c_str());
        return 1;
      }
      const std::string account = cp932_to_utf8(trim_both(row.kamoku));
      const std::string amount = std::to_string(row.kingaku);
      journal << "1995/" << row.hizuke.substr(0, 2) << '/' << row.hizuke.substr(2, 2) << ' '
              << cp932_to_utf8(trim_both(row.tekiyou)) << '\n';
      if (row.io == "I") {
        journal << "    assets:cash  " << amount << "\n    income:" << account << "\n\n";
      } else {
        journal << "    expenses:" << account << "  " << amount << "\n    assets:cash\n\n";
      }
    }
    if (!scope.commit()) {
      std::fprintf(stderr, "zumoka-year-book: %s\n", last_store_error().c_str());
      return 1;
    }
  }
  close_all_tables();
  // The book as a normal end leaves it (run marker "OFF", the file's state beside it), as a
  // user's book is found between runs.
  if (::chdir(folder.c_str()) != 0) return 1;
  settings.datafile = "ZUMOKA.95";
  read_configuration_file();  // the files' names as the program takes them
  record_normal_end();
  return journal.good() ? 0 : 1;
}
