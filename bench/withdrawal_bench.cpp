// The withdrawal insert on a nearly full ledger: 30 templates due in every month of an earlier
// year, 360 rows inserted into a ledger of 9639, each after its duplicate check, so that the
// ledger ends with 9999 rows. Timed in milliseconds per run; putting the ledger back between
// runs is not timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_book.h"
#include "book/data_files.h"
#include "book/record_store.h"
#include "core/view_builder.h"
#include "deduct/withdrawal_file.h"
#include "deduct/withdrawal_insert.h"
#include "settings/settings.h"
#include "ui/platform/clock.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"

namespace zumoka {
namespace {

constexpr int template_count = withdrawal_limit;
constexpr std::int32_t rows_before = full_year_rows - template_count * 12;

// Thirty templates over the default expense accounts, each due on its own day every month.
bool write_templates() {
  const std::string accounts[] = {"地代家賃"_sj, "水道光熱費"_sj, "通信費"_sj, "損害保険料"_sj, "利子割引料"_sj};
  std::vector<std::string> lines;
  for (int i = 0; i < template_count; ++i) {
    WithdrawalTemplate w;
    w.start = "9501";
    w.end = "0000";
    w.day = std::to_string(1 + i % 28);
    w.shift = i % 2 == 0 ? "A" : "B";
    w.account = accounts[i % 5];
    w.description = "引落"_sj + std::to_string(i);
    w.principal = std::to_string(1000 * (i + 1));
    w.rate = "10";
    lines.push_back(withdrawal_line(w));
  }
  return write_text_lines(settings.hikifile, lines);
}

// The rows the insert added taken out again, and the view of every row rebuilt.
void remove_inserted_rows() {
  StoreScope scope;
  set_index(data_files.ledger_table, "Hyouji");
  LedgerRow row;
  for (move_last(data_files.ledger_table); !end_of_table(data_files.ledger_table); move_last(data_files.ledger_table)) {
    retrieve_row(data_files.ledger_table, row);
    if (row.number <= rows_before) break;
    delete_current(data_files.ledger_table);
  }
  scope.commit();
  build_full_view(24);
}

void BM_InsertDueWithdrawals(benchmark::State& bench) {
  BenchBook book({.rows = rows_before, .default_accounts = true});
  if (!book.ready(bench)) return;
  set_test_clock(DateTime{1996, 1, 10, 9, 0, 0});
  if (!write_templates()) {
    bench.SkipWithError("the withdrawal file could not be written");
    return;
  }
  int inserted = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    remove_inserted_rows();
    bench.ResumeTiming();
    inserted = insert_due_withdrawals(25);
  }
  set_test_clock(std::nullopt);
  bench.counters["inserted"] = inserted;
}
BENCHMARK(BM_InsertDueWithdrawals)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace zumoka
