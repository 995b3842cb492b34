// Bulk maintenance on a full ledger (9999 rows) in a temporary file on the headless console:
// renumbering when every row changes its number (with the view rebuilt and the balances),
// the balances when every balance changes, and deleting 1000 marked rows with the view
// rebuilt. Each is timed in milliseconds per run; the set-up between runs is not timed.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_book.h"
#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/renumbering.h"
#include "core/row_marks.h"
#include "core/view_builder.h"
#include "settings/settings.h"
#include "ui/platform/cp932.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

constexpr std::int32_t book_rows = full_year_rows;

// Not the working year: renumbering is timed where every row changes its NUMBER (a year typed
// in any order), and each row's rank must be known to check the result.
// The rank of a row in date order, kept in its amount: rank r falls in month 1 + 12r/10000 on
// a day that grows with r, so "Normal" order is rank order.
LedgerRow ranked_row(std::int32_t number, std::int32_t rank) {
  LedgerRow row;
  row.number = number;
  row.hizuke = month_day(1 + rank * 12 / 10000, 1 + (rank * 12 % 10000) * 28 / 10000);
  row.io = rank % 5 == 1 ? "I" : "O";
  row.kamoku = "消耗品費"_sj;
  row.tekiyou = "文具"_sj;
  row.motokin = rank;
  row.wariai = 10;
  row.kingaku = rank;
  return row;
}

// The number a row of rank r carries before renumbering: every one differs from r.
std::int32_t shuffled_number(std::int32_t rank) { return rank == 1 ? book_rows : rank - 1; }

// The rows in rank order, each under its number before renumbering.
LedgerRow shuffled_row(std::int32_t rank) { return ranked_row(shuffled_number(rank), rank); }

// Runs `change` on every row of the ledger in NUMBER order, in one transaction.
template <typename Change>
void each_row_by_number(Change change) {
  StoreScope scope;
  set_index(data_files.ledger_table, "Hyouji");
  LedgerRow row;
  for (move_first(data_files.ledger_table); !end_of_table(data_files.ledger_table); move_next(data_files.ledger_table)) {
    retrieve_row(data_files.ledger_table, row);
    change(row);
  }
  scope.commit();
}

// Every row back to its number before renumbering.
void shuffle_numbers() {
  each_row_by_number([](LedgerRow& row) {
    row.number = shuffled_number(row.kingaku);
    update(data_files.ledger_table, to_record(row));
  });
}

// Deletion marks on every ninth row of the view, 1000 in all, counted as SPACE counts them.
void mark_for_deletion() {
  StoreScope scope;
  int marked = 0;
  walk_view([&](const ViewRow& r) {
    if ((r.position - 1) % 9 != 0) return true;
    r.row.mark |= mark_delete;
    update(data_files.ledger_table, to_record(r.row));
    return ++marked < 1000;
  });
  scope.commit();
  ledger_view.recount();
}

// The rows deleted put back (unmarked), so that the table has 9999 rows again.
void refill() {
  StoreScope scope;
  std::int32_t previous = 0;
  each_row_by_number([&](const LedgerRow& row) {
    for (std::int32_t missing = previous + 1; missing < row.number; ++missing)
      insert(data_files.ledger_table, to_record(ranked_row(missing, missing)));
    previous = row.number;
  });
  for (std::int32_t missing = previous + 1; missing <= book_rows; ++missing)
    insert(data_files.ledger_table, to_record(ranked_row(missing, missing)));
  scope.commit();
}

// The book as every maintenance benchmark starts: the shuffled rows with the view of them all.
struct MaintenanceBook : BenchBook {
  MaintenanceBook() : BenchBook({.make_row = shuffled_row}) {
    if (ready()) build_full_view(24);
  }
};

void BM_Renumber9999(benchmark::State& bench) {
  MaintenanceBook book;
  if (!book.ready(bench)) return;
  std::int64_t changed = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    shuffle_numbers();
    build_full_view(24);
    bench.ResumeTiming();
    renumber_rows();
    bench.PauseTiming();
    LedgerRow row;
    fetch_view_row(1, row);
    changed += row.number == 1 && row.kingaku == 1;  // the first in date order is now NUMBER 1
    bench.ResumeTiming();
  }
  bench.counters["renumbered"] = static_cast<double>(changed);
}
BENCHMARK(BM_Renumber9999)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RecalcBalances9999(benchmark::State& bench) {
  MaintenanceBook book;
  if (!book.ready(bench)) return;
  // With the credit rows left out, the first row's credit mark moves every balance after it.
  settings.urikake = "OFF";
  settings.kaikake = "OFF";
  LedgerRow first;
  for (auto _ : bench) {
    bench.PauseTiming();
    fetch_view_row(1, first);
    first.mark ^= first.io == "O" ? mark_credit_purchase : mark_credit_sale;
    update(data_files.ledger_table, to_record(first));
    bench.ResumeTiming();
    recalc_balances();
  }
}
BENCHMARK(BM_RecalcBalances9999)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DeleteMarked1000of9999(benchmark::State& bench) {
  MaintenanceBook book;
  if (!book.ready(bench)) return;
  std::int64_t left = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    refill();
    build_full_view(24);
    mark_for_deletion();
    use_scripted_input("{RET}");  // the answer to the question
    bench.ResumeTiming();
    delete_rows();
    bench.PauseTiming();
    left = record_count(data_files.ledger_table);
    bench.ResumeTiming();
  }
  bench.counters["rows_left"] = static_cast<double>(left);
}
BENCHMARK(BM_DeleteMarked1000of9999)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace zumoka
