// Writing the last new row a full year's ledger takes (its 9999th) on the headless console: the
// duplicate check on "Normal", the durable insert (committed to disk by itself) and the last
// page shown with the row on it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_book.h"
#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/entry_write.h"
#include "settings/settings.h"
#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

// Rows that share the new row's date, account, description and amount but not its principal:
// the duplicate check walks past all of them.
constexpr std::int32_t near_duplicates = 50;

LedgerRow new_row(std::int32_t number) {
  LedgerRow row;
  row.number = number;
  row.hizuke = "1215";
  row.io = "O";
  row.kamoku = "旅費交通費"_sj;
  row.tekiyou = "ガソリン代 携行缶"_sj;  // a description the working year never has
  row.motokin = 5000;
  row.wariai = 8;
  row.kingaku = 4000;
  return row;
}

// The near duplicates first, then the working year; no row of the year has the new row's amount.
LedgerRow entry_row(std::int32_t position) {
  if (position > near_duplicates) return trade_year_row(position);
  LedgerRow row = new_row(position);
  row.motokin = 4000 + position;  // same keys, another principal: not a duplicate
  return row;
}

void BM_WriteNewRow(benchmark::State& bench) {
  BenchBook book({.rows = full_year_rows - 1, .make_row = entry_row});
  if (!book.ready(bench)) return;
  settings.nijyuu = "YES";
  for (auto _ : bench) {
    LedgerRow row = new_row(0);
    if (write_new_row(row) != WriteResult::written) {
      bench.SkipWithError("the row was not written");
      break;
    }
    // Back to 9998 rows for the next round, outside the measured time.
    bench.PauseTiming();
    select_ledger_index("Hyouji");
    seek_equal(data_files.ledger_table, {FieldValue{row.number}});
    delete_current(data_files.ledger_table);
    ledger_view.remove(ledger_view.count(), row);
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_WriteNewRow)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace zumoka
