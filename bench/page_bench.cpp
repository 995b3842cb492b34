// The ledger page on a full book (9999 rows) on the headless console: time per paging or cursor
// key, and the terminal output the renderer would send for it (counter "bytes", per key).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "core/data_model.h"
#include "core/ledger_page.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "settings/settings.h"
#include "ui/console.h"
#include "ui/cp932.h"
#include "ui/field_editor.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/terminal.h"

namespace zumoka {
namespace {

constexpr int book_rows = 9999;

// A ledger of 9999 rows in a directory of its own, open as the program's ledger table for the
// whole run, removed at exit.
class PageBook {
 public:
  PageBook() {
    const char* base = std::getenv("TMPDIR");
    directory_ = std::string(base && *base ? base : "/tmp") + "/zumoka-page-bench-XXXXXX";
    if (!::mkdtemp(directory_.data())) directory_ = ".";
    reset_settings();
    reset_program_state();
    reset_console();
    use_scripted_input("");
    init_key_codes("MSB");
    apply_display_mode();
    state.ledger_table = open_table(file(), ledger_table_spec());
    state.ledger_year = "1995";
    state.ledger_file = "BENCH.95";
    state.account_file = "ZUMOKA.KAM";
    state.description_file = "ZUMOKA.TEK";
    if (state.ledger_table == nullptr) return;
    StoreScope scope;
    const char* accounts[] = {"売上高", "消耗品費", "旅費交通費", "通信費", "雑費"};
    const char* descriptions[] = {"工事代金 ｶﾜｻｷﾋﾞﾙ", "文具", "ガソリン代", "電話代", "振込手数料"};
    for (int i = 1; i <= book_rows; ++i) {
      LedgerRow row;
      row.number = i;
      const int month = 1 + (i - 1) * 12 / book_rows;
      row.hizuke = std::string(1, char('0' + month / 10)) + char('0' + month % 10) + "15";
      row.io = i % 5 == 0 ? "I" : "O";
      row.kamoku = cp932_literal(accounts[i % 5]);
      row.tekiyou = cp932_literal(descriptions[i % 5]);
      row.bikou = i % 3 == 0 ? cp932_literal("社用車") : "";
      row.motokin = 1000 + i * 37;
      row.wariai = i % 4 == 0 ? 7 : 10;
      row.kingaku = row.motokin * row.wariai / 10;
      row.zankin = 500000 - i * 131;
      row.mark = i % 11 == 0 ? mark_new : 0;
      insert(state.ledger_table, to_record(row));
      state.display_list[i] = i;
    }
    scope.commit();
    state.display_count = state.record_count = book_rows;
    first_page();
  }
  ~PageBook() {
    close_all_tables();
    ::unlink(file().c_str());
    ::unlink((file() + "-journal").c_str());
    ::rmdir(directory_.c_str());
  }
  bool ready() const { return state.ledger_table != nullptr; }

 private:
  std::string file() const { return directory_ + "/BENCH.95"; }
  std::string directory_;
};

PageBook& page_book() {
  static PageBook book;
  return book;
}

// One ROLL UP: the next 17 rows fetched and drawn, the status lines drawn again.
void BM_NextPage(benchmark::State& bench) {
  if (!page_book().ready()) {
    bench.SkipWithError("the ledger table could not be made");
    return;
  }
  first_page();
  std::int64_t bytes = 0;
  for (auto _ : bench) {
    if (state.page_top + 16 >= state.display_count - 17) state.page_top = 1;
    const Screen before = screen;
    state.last_key.clear();
    next_page();
    bytes += static_cast<std::int64_t>(render_changes(before, screen).size());
  }
  bench.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NextPage);

// ↓ within the page: only the attributes of two lines change.
void BM_CursorDown(benchmark::State& bench) {
  if (!page_book().ready()) {
    bench.SkipWithError("the ledger table could not be made");
    return;
  }
  first_page();
  std::int64_t bytes = 0;
  for (auto _ : bench) {
    if (state.cursor_row >= 17) {
      bench.PauseTiming();
      first_page();
      bench.ResumeTiming();
    }
    const Screen before = screen;
    cursor_down();
    bytes += static_cast<std::int64_t>(render_changes(before, screen).size());
  }
  bench.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CursorDown);

// ↓ on the last line of the page: the 17 lines scroll by one and one row is fetched and drawn.
void BM_CursorDownScroll(benchmark::State& bench) {
  if (!page_book().ready()) {
    bench.SkipWithError("the ledger table could not be made");
    return;
  }
  first_page();
  state.cursor_row = 17;
  draw_page();
  std::int64_t bytes = 0;
  for (auto _ : bench) {
    if (state.page_top + 16 >= state.display_count) {
      bench.PauseTiming();
      state.page_top = 1;
      draw_page();
      bench.ResumeTiming();
    }
    const Screen before = screen;
    cursor_down();
    bytes += static_cast<std::int64_t>(render_changes(before, screen).size());
  }
  bench.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CursorDownScroll);

}  // namespace
}  // namespace zumoka
