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
#include <string_view>
#include <vector>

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

// A year of a tradesman's book (a builder's: sales to clients, subcontractors, materials, fuel,
// phone, rent of a home office), the same for the same seed on every machine. The rows are in
// NUMBER order 1..n, mostly in date order with some typed in late; they fall on all 24 default
// accounts, most on a few (materials, travel, sales), with the descriptions registered for
// their account (about 370 in all, 6 to 20 bytes of kanji, kana and letters), a remark on about
// one row in four, rates 10, 8 and 5 by account, credit marks and the marks of rows entered or
// changed since the last renumbering, and the balance of each row as the balance run leaves
// it. No row carries the marks a normal end clears (D, *).
struct TradeYear {
  std::vector<LedgerRow> rows;
  // The registered descriptions, LN 1.. in order, KCD the default account codes.
  std::vector<DescriptionRecord> descriptions;
};
inline constexpr std::uint64_t trade_year_seed = 1995;
// `years_back` makes an earlier year of the same trade: the same registered descriptions,
// other rows.
TradeYear make_trade_year(std::uint64_t seed = trade_year_seed, std::int32_t rows = full_year_rows, int years_back = 0);
// The year of trade_year_seed, made once.
const TradeYear& trade_year();
// Row `position` of trade_year() (1 .. 9999): the benchmarks' working year.
LedgerRow trade_year_row(std::int32_t position);
// The same rows as a plain-text journal (UTF-8) that ledger-cli and hledger read: each row one
// transaction on its date in `year`, an expense moving its amount from assets:cash to
// expenses:ACCOUNT, an income from income:ACCOUNT to assets:cash, the remark as a comment.
std::string trade_year_journal(const TradeYear& year, std::string_view year_text);
// Writes the year as a whole book into `folder`: the ledger `ledger_name` (whose extension
// gives the year), the default accounts and the registered descriptions (ZUMOKA.KAM,
// ZUMOKA.TEK, made when missing: books of several years share them), left as after a normal
// end of the program; the reason when it could not, else "". The program state is left as it
// was; no table stays open.
std::string write_trade_year_book(const std::string& folder, const std::string& ledger_name, const TradeYear& year);

// What a book holds.
struct BookContents {
  std::int32_t rows = full_year_rows;
  RowMaker make_row = trade_year_row;
  // The account file with the default accounts and the description file with the working
  // year's registered descriptions, both open.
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
