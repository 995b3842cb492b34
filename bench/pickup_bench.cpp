// The pickup filters on a full book (9999 rows) on the headless console: one rebuild of the
// view through an account filter, with the totals and the page that follow it.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/data_model.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "pickup/view_builder.h"
#include "settings/settings.h"
#include "ui/console.h"
#include "ui/cp932.h"
#include "ui/field_editor.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"

namespace zumoka {
namespace {

constexpr int book_rows = 9999;

// A ledger of 9999 rows over five accounts in a directory of its own, removed at exit. The
// program state is the benchmark's only while it runs (other benchmarks keep theirs).
class FilterBook {
 public:
  FilterBook() {
    const char* base = std::getenv("TMPDIR");
    directory_ = std::string(base && *base ? base : "/tmp") + "/zumoka-pickup-bench-XXXXXX";
    if (!::mkdtemp(directory_.data())) directory_ = std::string(".");
    table_ = open_table(file(), ledger_table_spec());
    if (table_ == nullptr) return;
    StoreScope scope;
    const char* accounts[] = {"売上高", "消耗品費", "旅費交通費", "通信費", "雑費"};
    const char* descriptions[] = {"工事代金 ｶﾜｻｷﾋﾞﾙ", "文具", "ガソリン代", "電話代", "振込手数料"};
    for (int i = 1; i <= book_rows; ++i) {
      LedgerRow row;
      row.number = i;
      const int month = 1 + (i - 1) * 12 / book_rows;
      row.hizuke = std::string(1, char('0' + month / 10)) + char('0' + month % 10) + "15";
      row.io.assign(1, i % 5 == 0 ? 'I' : 'O');
      row.kamoku = cp932_literal(accounts[i % 5]);
      row.tekiyou = cp932_literal(descriptions[i % 5]);
      row.motokin = 1000 + i * 37;
      row.wariai = 10;
      row.kingaku = row.motokin;
      row.mark = i % 7 == 0 ? mark_credit_purchase : 0;
      insert(table_, to_record(row));
    }
    scope.commit();
  }
  ~FilterBook() {
    close_table(table_);
    ::unlink(file().c_str());
    ::unlink((file() + "-journal").c_str());
    ::rmdir(directory_.c_str());
  }
  Table* table() const { return table_; }

 private:
  std::string file() const { return directory_ + "/PICKUP.95"; }
  std::string directory_;
  Table* table_ = nullptr;
};

FilterBook& filter_book() {
  static FilterBook book;
  return book;
}

// The state a benchmark of another file left, put back when this one ends.
struct KeptState {
  KeptState() : saved(std::make_unique<ProgramState>(state)) {}
  ~KeptState() { state = *saved; }
  std::unique_ptr<ProgramState> saved;
};

// An account filter (通信費, a fifth of the rows) over the whole book: every row read and
// tested, the view's totals recomputed and its last page drawn.
void BM_BuildViewFiltered9999(benchmark::State& bench) {
  if (filter_book().table() == nullptr) {
    bench.SkipWithError("the ledger table could not be made");
    return;
  }
  KeptState kept;
  reset_settings();
  reset_program_state();
  reset_console();
  use_scripted_input("");
  init_key_codes("MSB");
  apply_display_mode();
  state.ledger_table = filter_book().table();
  state.ledger_year = "1995";
  state.ledger_file = "PICKUP.95";
  state.record_count = book_rows;
  state.filters.account = cp932_literal("通信費");
  for (auto _ : bench) {
    build_view(24);
    benchmark::DoNotOptimize(state.display_count);
  }
  bench.counters["rows_in_view"] = state.display_count;
}
BENCHMARK(BM_BuildViewFiltered9999)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
