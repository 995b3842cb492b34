// zumoka-year-book DIR [YEARS [SEED]]: writes the benchmarks' working year of 9999 rows into
// the folder DIR (made when missing) as a book (the ledger ZUMOKA.95, the default accounts and the year's
// registered descriptions), left as after a normal end of the program, and as year.journal, a
// plain-text journal of the same rows (UTF-8) that ledger-cli and hledger read, for the
// side-by-side comparison. With YEARS, the book holds that many years, one ledger each
// (ZUMOKA.95 and the years before it, each with rows of its own), all on the same
// account and description files; the journal is the last year's.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/start_up.h"
#include "bench_book.h"
#include "ui/date_number.h"

using namespace zumoka;

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: zumoka-year-book DIR [YEARS [SEED]]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int years = argc > 2 ? std::atoi(argv[2]) : 1;
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : trade_year_seed;
  if (years < 1 || years > 50) {
    std::fprintf(stderr, "zumoka-year-book: YEARS is 1 to 50\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);  // a folder that is there already is used
  // The earliest year first, so that the last normal end is the current year's.
  for (int back = years - 1; back >= 0; --back) {
    const int year = 1995 - back;
    const TradeYear rows = make_trade_year(seed, full_year_rows, back);
    const std::string problem = write_trade_year_book(folder, "ZUMOKA." + zero_pad(year % 100, 2), rows);
    if (!problem.empty()) {
      std::fprintf(stderr, "zumoka-year-book: %s\n", problem.c_str());
      return 1;
    }
    if (back == 0) {
      std::ofstream journal(folder + "/year.journal", std::ios::binary);
      journal << trade_year_journal(rows, std::to_string(year));
      if (!journal.good()) return 1;
    }
  }
  return 0;
}
