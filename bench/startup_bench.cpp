// Start-up on a book of 9999 rows on the headless console: from the first step until the first
// page is drawn (menu file, configuration, file checks, opening the three tables, the view of
// every row, its totals and the last page).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/data_model.h"
#include "core/fatal_end.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "core/start_up.h"
#include "settings/settings.h"
#include "ui/console.h"
#include "ui/cp932.h"
#include "ui/file_system.h"
#include "ui/keyboard.h"

namespace zumoka {
namespace {

constexpr int book_rows = 9999;

// A book folder with a full ledger, made current for the benchmark and removed afterwards.
class StartUpBook {
 public:
  StartUpBook() {
    const char* base = std::getenv("TMPDIR");
    directory_ = std::string(base && *base ? base : "/tmp") + "/zumoka-startup-bench-XXXXXX";
    if (!::mkdtemp(directory_.data())) return;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
    Table* ledger = open_table("ZUMOKA.95", ledger_table_spec());
    if (ledger == nullptr) return;
    {
      StoreScope scope;
      for (int i = 1; i <= book_rows; ++i) {
        LedgerRow row;
        row.number = i;
        const int month = 1 + (i - 1) * 12 / book_rows;
        row.hizuke = std::string(1, char('0' + month / 10)) + char('0' + month % 10) + "20";
        row.io = std::string(i % 4 == 0 ? "I" : "O");
        row.kamoku = i % 4 == 0 ? "売上高"_sj : "消耗品費"_sj;
        row.tekiyou = "事務用品 ﾎﾞｰﾙﾍﾟﾝ"_sj;
        row.motokin = 100 + i;
        row.wariai = 10;
        row.kingaku = 100 + i;
        insert(ledger, to_record(row));
      }
      scope.commit();
    }
    close_table(ledger);
    ready_ = start_once();  // makes the account and description files and copies the resources
  }
  ~StartUpBook() {
    close_all_tables();
    if (!previous_.empty()) std::filesystem::current_path(previous_);
    std::error_code ignored;
    if (directory_.size() > 1) std::filesystem::remove_all(directory_, ignored);
  }
  bool ready() const { return ready_; }

  bool start_once() {
    close_all_tables();
    ::unlink("ZUMOKA.PWR");
    reset_settings();
    reset_program_state();
    use_scripted_input("");
    try {
      start_up("ZUMOKA.95");
    } catch (const FatalEnd&) {
      return false;
    } catch (const ScriptExhausted&) {
      return false;
    }
    return state.display_count == book_rows;
  }

 private:
  std::string directory_;
  std::filesystem::path previous_;
  bool ready_ = false;
};

void BM_StartupToFirstPage(benchmark::State& bench) {
  set_console_backend(nullptr);
  StartUpBook book;
  if (!book.ready()) {
    bench.SkipWithError("the book could not be made");
    return;
  }
  for (auto _ : bench) {
    bench.PauseTiming();
    close_all_tables();
    ::unlink("ZUMOKA.PWR");
    reset_settings();
    reset_program_state();
    use_scripted_input("");
    bench.ResumeTiming();
    start_up("ZUMOKA.95");
  }
}
BENCHMARK(BM_StartupToFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zumoka
