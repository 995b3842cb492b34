// Writing one new row into a full year's ledger (9999 rows) on the headless console: the
// duplicate check on "Normal", the durable insert (committed to disk by itself) and the last
// page shown with the row on it.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "core/data_files.h"
#include "core/data_model.h"
#include "core/entry_write.h"
#include "core/ledger_page.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "settings/settings.h"
#include "ui/console.h"
#include "ui/cp932.h"
#include "ui/field_editor.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"

namespace zumoka {
namespace {

constexpr int book_rows = 9999;
// Rows that share the new row's date, account, description and amount but not its principal:
// the duplicate check walks past all of them.
constexpr int near_duplicates = 50;

LedgerRow new_row(std::int32_t number) {
  LedgerRow row;
  row.number = number;
  row.hizuke = "1215";
  row.io = "O";
  row.kamoku = cp932_literal("旅費交通費");
  row.tekiyou = cp932_literal("ガソリン代");
  row.motokin = 5000;
  row.wariai = 8;
  row.kingaku = 4000;
  return row;
}

class EntryBook {
 public:
  EntryBook() {
    const char* base = std::getenv("TMPDIR");
    directory_ = std::string(base && *base ? base : "/tmp") + "/zumoka-entry-bench-XXXXXX";
    if (!::mkdtemp(directory_.data())) directory_ = ".";
    reset_settings();
    reset_program_state();
    reset_console();
    use_scripted_input("");
    init_key_codes("MSB");
    apply_display_mode();
    settings.nijyuu = "YES";
    state.ledger_table = open_table(file(), ledger_table_spec());
    state.ledger_year = "1995";
    state.ledger_file = "BENCH.95";
    if (state.ledger_table == nullptr) return;
    StoreScope scope;
    const char* accounts[] = {"売上高", "消耗品費", "旅費交通費", "通信費", "雑費"};
    const char* descriptions[] = {"工事代金", "文具", "ガソリン代", "電話代", "振込手数料"};
    for (int i = 1; i <= book_rows; ++i) {
      LedgerRow row;
      if (i <= near_duplicates) {
        row = new_row(i);
        row.motokin = 4000 + i;  // same keys, another principal: not a duplicate
      } else {
        const int month = 1 + (i - 1) * 12 / book_rows;
        row.number = i;
        row.hizuke = std::string(1, char('0' + month / 10)) + char('0' + month % 10) + "10";
        row.io = i % 5 == 0 ? "I" : "O";
        row.kamoku = cp932_literal(accounts[i % 5]);
        row.tekiyou = cp932_literal(descriptions[i % 5]);
        row.motokin = 1000 + i;
        row.wariai = 10;
        row.kingaku = row.motokin;
      }
      insert(state.ledger_table, to_record(row));
      state.display_list[i] = i;
    }
    scope.commit();
    state.display_count = state.record_count = book_rows;
  }
  ~EntryBook() {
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

void BM_WriteNewRow(benchmark::State& bench) {
  EntryBook book;
  if (!book.ready()) {
    bench.SkipWithError("ledger table could not be made");
    return;
  }
  for (auto _ : bench) {
    LedgerRow row = new_row(book_rows + 1);
    if (write_new_row(row) != WriteResult::written) {
      bench.SkipWithError("the row was not written");
      break;
    }
    // Back to 9999 rows for the next round, outside the measured time.
    bench.PauseTiming();
    select_ledger_index("Hyouji");
    seek_equal(state.ledger_table, {FieldValue{std::int32_t{book_rows + 1}}});
    delete_current(state.ledger_table);
    state.display_count = state.record_count = book_rows;
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_WriteNewRow)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace zumoka
