// Timings of the record store on a full-size ledger (9999 rows) in a temporary file: walking
// the view by seek-equal, scanning in NUMBER order, a bulk insert in one transaction, opening,
// the first seek on a text index, and one durable update.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_book.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

constexpr std::int32_t kRows = full_year_rows;

// Dates out of NUMBER order and 97 descriptions, so that every index has an order to make. Not the
// working year: its rows stand mostly in date order, which would leave "Normal" little to sort
// and flatter the first seek on it.
LedgerRow bench_row(std::int32_t number) {
  LedgerRow row;
  row.number = number;
  row.hizuke = month_day(number % 12 + 1, number % 28 + 1);
  row.io = number % 5 == 0 ? "I" : "O";
  row.kamoku = number % 3 == 0 ? "通信費"_sj : "消耗品費"_sj;
  row.tekiyou = "電話代 "_sj + std::to_string(number % 97);
  row.motokin = number * 10;
  row.wariai = 10;
  row.kingaku = number * 10;
  row.bikou = "ﾒﾓ"_sj;
  row.nendo = "2026";
  return row;
}

// The full ledger on "Hyouji", as the view walks it.
struct StoreBook : BenchBook {
  StoreBook() : BenchBook({.make_row = bench_row}) {
    if (ready()) set_index(ledger(), "Hyouji");
  }
};

void BM_StoreWalkView(benchmark::State& state) {
  StoreBook book;
  if (!book.ready(state)) return;
  Table* table = book.ledger();
  Record record;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::int32_t number = 1; number <= kRows; ++number) {
      seek_equal(table, {number});
      if (retrieve(table, record)) sum += std::get<std::int32_t>(record[7]);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_StoreWalkView)->Unit(benchmark::kMillisecond);

void BM_StoreScan(benchmark::State& state) {
  StoreBook book;
  if (!book.ready(state)) return;
  Table* table = book.ledger();
  Record record;
  for (auto _ : state) {
    int rows = 0;
    for (move_first(table); !end_of_table(table); move_next(table)) rows += retrieve(table, record);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_StoreScan)->Unit(benchmark::kMillisecond);

void BM_StoreBulkInsert(benchmark::State& state) {
  std::vector<Record> records;
  for (std::int32_t number = 1; number <= kRows; ++number) records.push_back(to_record(bench_row(number)));
  for (auto _ : state) {
    state.PauseTiming();
    auto book = std::make_unique<BenchBook>(BookContents{.rows = 0});
    if (!book->ready(state)) return;
    Table* table = book->ledger();
    state.ResumeTiming();
    {
      StoreScope scope;
      for (const Record& record : records) insert(table, record);
      if (!scope.commit()) return state.SkipWithError(last_store_error().c_str());
    }
    move_first(table);  // the new rows take their places in every index before the first read
    state.PauseTiming();
    if (record_count(table) != kRows) return state.SkipWithError("rows missing after the bulk insert");
    book.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoreBulkInsert)->Unit(benchmark::kMillisecond);

// Opening a full ledger as start-up does: the file check, then reading it into memory.
void BM_StoreOpen(benchmark::State& state) {
  StoreBook book;
  if (!book.ready(state)) return;
  Table* table = book.ledger();
  close_table(table);
  for (auto _ : state) {
    table = open_table(book.ledger_file(), ledger_table_layout());
    if (!table || record_count(table) != kRows) return state.SkipWithError(last_store_error().c_str());
    close_table(table);
  }
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMillisecond);

// The first seek on "Normal" after opening, as the duplicate check of the first new row makes
// it: the index's order is made from the records then, not at opening.
void BM_StoreFirstSeekOnNormal(benchmark::State& state) {
  StoreBook book;
  if (!book.ready(state)) return;
  Table* table = book.ledger();
  const LedgerRow wanted = bench_row(5000);
  for (auto _ : state) {
    state.PauseTiming();
    close_table(table);
    table = open_table(book.ledger_file(), ledger_table_layout());
    if (!table) return state.SkipWithError(last_store_error().c_str());
    set_index(table, "Hyouji");
    move_first(table);
    state.ResumeTiming();
    set_index(table, "Normal");
    seek_equal(table, {wanted.hizuke, wanted.kamoku, wanted.tekiyou, wanted.kingaku});
    if (end_of_table(table)) return state.SkipWithError("row 5000 not found on Normal");
  }
}
BENCHMARK(BM_StoreFirstSeekOnNormal)->Unit(benchmark::kMillisecond);

void BM_StoreSingleUpdate(benchmark::State& state) {
  StoreBook book;
  if (!book.ready(state)) return;
  Table* table = book.ledger();
  LedgerRow row;
  std::int32_t mark = 0;
  for (auto _ : state) {
    seek_equal(table, {std::int32_t{5000}});
    if (!retrieve_row(table, row)) return state.SkipWithError("row 5000 missing");
    row.mark = (mark ^= mark_selected);
    if (!update(table, to_record(row))) return state.SkipWithError(last_store_error().c_str());
  }
}
BENCHMARK(BM_StoreSingleUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
