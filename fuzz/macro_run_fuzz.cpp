// Arbitrary bytes as a macro file, loaded and run on the headless console over a small book of
// real tables, with a fixed script of keys answering its prompts (RET, ↑ and ESC). Checks that
// the load keeps its rules (at most 200 lines, none with blanks or TABs at its ends, no
// comment) and that the run leaves the view within the ledger, whatever the lines do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/program_reset.h"
#include "book/data_files.h"
#include "book/ledger_view.h"
#include "core/program_state.h"
#include "core/view_builder.h"
#include "macro/macro_file.h"
#include "macro/macro_runner.h"
#include "scratch_folder.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/field_editor.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

zumoka::Table* open_or_abort(const char* name, const zumoka::TableLayout& layout) {
  zumoka::Table* table = zumoka::open_table(name, layout);
  check(table != nullptr);
  return table;
}

// The book, in the fuzz targets' scratch folder for the whole run (in memory where the system
// has it, so the file writes and SQLite's syncs of every input wait for no disk), with three
// rows in view and the default accounts.
void make_book() {
  using namespace zumoka;
  static bool made = false;
  if (made) return;
  made = true;
  check(change_directory(fuzzing::scratch_folder()));
  set_console_backend(nullptr);
  reset_program();
  init_key_codes("MSB");
  apply_display_mode();
  // The view report goes to a file in the book folder, never to a printer.
  settings.youshi = "FILE";
  data_files.ledger_file = "FUZZ.95";
  data_files.ledger_table = open_or_abort("FUZZ.95", ledger_table_layout());
  data_files.account_table = open_or_abort("ZUMOKA.KAM", account_table_layout());
  data_files.description_table = open_or_abort("ZUMOKA.TEK", description_table_layout());
  seed_default_accounts();
  for (std::int32_t n = 1; n <= 3; ++n) {
    LedgerRow row;
    row.number = n;
    row.hizuke = n == 3 ? "1201" : "0401";
    row.io = n == 2 ? "I" : "O";
    row.kamoku = align_left(n == 2 ? "URIAGE" : "ZAPPI", 10);
    row.kingaku = row.motokin = 100 * n;
    row.wariai = 10;
    check(insert(data_files.ledger_table, to_record(row)));
  }
  build_full_view(24);
  // The book stays open for the whole run and is closed when the process ends.
  std::atexit(close_all_tables);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  make_book();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zumoka;
  make_book();
  check(write_file_bytes("F.MAC", std::string_view(reinterpret_cast<const char*>(data), size)));
  state.filters = PickupFilters();
  // A run the script cut short inside a window leaves it open; each input starts with none.
  reset_list_windows();
  set_script_type_ahead(false);
  use_scripted_input("{RET}{RET}{UP}{RET}{ESC}{RET}{ESC}{RET}{ESC}{ESC}");
  std::string name = "F.MAC";
  try {
    run_macro_file(name);
  } catch (const ScriptExhausted&) {
  } catch (const FatalEnd&) {
    std::abort();
  }
  check(macro_run.line_count >= 0 && macro_run.line_count <= macro_line_limit);
  check(static_cast<int>(macro_run.lines.size()) == macro_run.line_count + 1);
  for (int i = 1; i <= macro_run.line_count; ++i) {
    const std::string& line = macro_run.lines[static_cast<std::size_t>(i)];
    if (line.empty()) continue;
    check(line.front() != ' ' && line.front() != '\t' && line.back() != ' ' && line.back() != '\t');
    check(line.front() != '\'' && line.front() != ';');
  }
  check(ledger_view.count() <= record_count(data_files.ledger_table));
  return 0;
}
