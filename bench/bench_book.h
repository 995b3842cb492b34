// The book a benchmark works on: a temporary book directory made current, a ledger of a chosen
// number of rows open as the program's ledger table, the default accounts when asked for, and
// the program as start-up leaves it (settings, headless console, MSB keys, program state with
// every row in view). Everything goes when the book ends: the tables closed, the directory and
// the program state from before put back, the book directory removed with all it holds.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "core/ledger_page.h"
#include "core/pickers.h"
#include "core/program_state.h"

namespace zumoka {

// A full year's ledger.
inline constexpr std::int32_t full_year_rows = row_limit_default;

// Makes the ledger row written in place `position` (1 .. rows); its NUMBER is the maker's choice.
using RowMaker = std::function<LedgerRow(std::int32_t position)>;

// "MMDD" of a month and a day.
std::string month_day(int month, int day);

// Row `number` (1 .. 9999) of a working year in NUMBER order: dates the 15th of months that
// follow NUMBER over the twelve months, five accounts with a description each in turn (every
// fifth row income, 売上高), principals that grow with NUMBER at 7 tenths on every fourth row,
// a remark on every third, falling balances and MARK N on every eleventh.
LedgerRow year_row(std::int32_t number);

// What a book holds.
struct BookContents {
  std::int32_t rows = full_year_rows;
  RowMaker make_row = year_row;
  // The account file with the default accounts and an empty description file, both open.
  bool default_accounts = false;
};

// The program-wide state a book leaves behind (data files, view, page, pick lists, session).
struct ProgramSnapshot {
  ProgramState session;
  DataFiles files;
  LedgerView view;
  LedgerPage page;
  PickLists lists;
  static ProgramSnapshot take();
  void restore() const;
};

class BenchBook {
 public:
  // The ledger is BENCH.95 (year 1995), the account and description files those the settings
  // name. Every row goes in one transaction; the view lists the rows' NUMBERs in the order
  // they were written, and the view's count and record_count are the number of rows.
  explicit BenchBook(BookContents contents = {});
  ~BenchBook();
  BenchBook(const BenchBook&) = delete;
  BenchBook& operator=(const BenchBook&) = delete;

  // True when every table and every row was made. ready(bench) says the same and, when not,
  // skips the benchmark with the reason.
  bool ready() const { return problem_.empty(); }
  bool ready(benchmark::State& bench) const;

  // For a book kept over several benchmarks: its directory current again, the program state it
  // had when it was made, and settings, console and keys as start-up leaves them. Skips the
  // benchmark (false) like ready(bench).
  bool resume(benchmark::State& bench);

  Table* ledger() const { return made_->files.ledger_table; }
  const std::string& ledger_file() const { return made_->files.ledger_file; }

 private:
  std::string problem_;  // why the book is not ready; "" when it is
  std::filesystem::path directory_, previous_directory_;
  std::unique_ptr<ProgramSnapshot> previous_state_;
  std::unique_ptr<ProgramSnapshot> made_;  // the program state as the book was left when made
};

}  // namespace zumoka
