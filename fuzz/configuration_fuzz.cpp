// Arbitrary bytes read as ZUMOKA.CFG: reading never fails, colours stay 0-7, and rewriting the
// rewritten file changes nothing more (the rewrite settles every line in one pass).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/program_reset.h"
#include "book/book_configuration.h"
#include "book/data_files.h"
#include "settings/configuration.h"
#include "settings/settings.h"
#include "ui/file_helpers.h"
#include "ui/platform/file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zumoka;
  reset_settings();
  reset_program();
  TextChannel channel;
  channel.lines = split_text_lines(std::string_view(reinterpret_cast<const char*>(data), size));
  channel.open = true;
  read_configuration_from(channel);
  for (int colour : {settings.iro_title, settings.iro_select, settings.iro_jyouken})
    if (colour < 0 || colour > 7) std::abort();
  if (data_files.ledger_file != settings.datafile || data_files.ledger_year.size() < 2) std::abort();

  const std::vector<std::string> once = rewrite_configuration_lines(channel.lines);
  if (once.size() != channel.lines.size()) std::abort();
  if (rewrite_configuration_lines(once) != once) std::abort();
  return 0;
}
