// The monthly totals screen over a full view (9999 rows) on the headless console: the walk of
// the view, the screen and the ledger page drawn again after ESC.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/data_model.h"
#include "core/menu_file.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "deduct/deduction_file.h"
#include "settings/settings.h"
#include "totals/monthly_totals.h"
#include "ui/clock.h"
#include "ui/console.h"
#include "ui/cp932.h"
#include "ui/field_editor.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"

namespace zumoka {
namespace {

constexpr int book_rows = 9999;

// A ledger of 9999 rows over the twelve months in a directory of its own, with its own program
// state; the benchmark swaps that state in while it runs, so other benchmarks keep theirs.
class TotalsBook {
 public:
  TotalsBook() {
    const char* base = std::getenv("TMPDIR");
    directory_ = std::string(base && *base ? base : "/tmp") + "/zumoka-totals-bench-XXXXXX";
    if (!::mkdtemp(directory_.data())) directory_ = ".";
    const auto saved = std::make_unique<ProgramState>(state);
    reset_program_state();
    state.ledger_table = open_table(file(), ledger_table_spec());
    state.ledger_year = "1995";
    state.ledger_file = "BENCH.95";
    state.account_file = "ZUMOKA.KAM";
    state.description_file = "ZUMOKA.TEK";
    if (state.ledger_table != nullptr) {
      StoreScope scope;
      for (int i = 1; i <= book_rows; ++i) {
        LedgerRow row;
        row.number = i;
        const int month = 1 + (i - 1) * 12 / book_rows;
        row.hizuke = std::string(1, char('0' + month / 10)) + char('0' + month % 10) + "15";
        row.io = i % 5 == 0 ? "I" : "O";
        row.kamoku = cp932_literal(i % 5 == 0 ? "売上高" : "消耗品費");
        row.tekiyou = cp932_literal("工事代金 ｶﾜｻｷﾋﾞﾙ");
        row.motokin = 1000 + i * 37;
        row.wariai = i % 4 == 0 ? 7 : 10;
        row.kingaku = row.motokin * row.wariai / 10;
        row.mark = i % 97 == 0 ? mark_delete : i % 13 == 0 ? mark_credit_purchase : 0;
        insert(state.ledger_table, to_record(row));
        state.display_list[i] = i;
      }
      scope.commit();
      state.display_count = state.record_count = book_rows;
    }
    book_state_ = std::make_unique<ProgramState>(state);
    state = *saved;
  }
  ~TotalsBook() {
    close_all_tables();  // as the other benchmark books do: no handle is closed twice
    ::unlink(file().c_str());
    ::unlink((file() + "-journal").c_str());
    ::rmdir(directory_.c_str());
  }
  bool ready() const { return book_state_->ledger_table != nullptr; }
  const ProgramState& book_state() const { return *book_state_; }

 private:
  std::string file() const { return directory_ + "/BENCH.95"; }
  std::string directory_;
  std::unique_ptr<ProgramState> book_state_;
};

TotalsBook& totals_book() {
  static TotalsBook book;
  return book;
}

// One visit of the monthly totals screen, ESC included: 9999 rows fetched and summed, the
// table and the estimate drawn, the ledger page drawn again.
void BM_MonthlyTotals9999(benchmark::State& bench) {
  if (!totals_book().ready()) {
    bench.SkipWithError("the ledger table could not be made");
    return;
  }
  const auto saved = std::make_unique<ProgramState>(state);
  state = totals_book().book_state();
  reset_settings();
  reset_console();
  init_key_codes("MSB");
  apply_display_mode();
  if (menu_tables.menus[2].title.empty()) {
    for (int m = 1; m <= menu_count; ++m) {
      menu_tables.menus[m].title = cp932_literal("集計");
      menu_tables.menus[m].item_count = 1;
    }
  }
  set_test_clock(DateTime{1995, 12, 1});
  deductions.count = 1;
  deductions.amounts[1] = 350'000;
  for (auto _ : bench) {
    use_scripted_input("{ESC}");
    show_monthly_totals();
  }
  set_test_clock(std::nullopt);
  state = *saved;
}
BENCHMARK(BM_MonthlyTotals9999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
