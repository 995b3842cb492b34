// Arbitrary bytes read as a screen-definition file: every page found keeps its fields within
// 1..50 and their texts within their room, draws on the 80x25 screen without harm, and gives a
// values file that reads back to the same record numbers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "setup/screen_definition.h"
#include "setup/screen_page.h"
#include "ui/platform/console.h"
#include "ui/platform/file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zumoka;
  const auto lines = split_text_lines(std::string_view(reinterpret_cast<const char*>(data), size));
  for (int page_id : {1, 3, 999}) {
    const std::optional<ScreenPage> page = parse_screen_page(lines, page_id, nullptr);
    if (!page) continue;
    if (page->count < 0 || page->count > screen_field_limit) std::abort();
    for (const ScreenField& field : page->fields) {
      if (field.label.text.size() > 80 || field.current_label.text.size() > 80) std::abort();
      if (field.help.text.size() > 80 || field.help.code.size() > 2) std::abort();
      if (field.input.text.size() > 128 || field.input.value.size() > 128) std::abort();
      if (field.input.length < 0 || field.input.length > 80) std::abort();
    }
    reset_console();
    draw_screen_page(*page);
    std::string written;
    for (const std::string& line : screen_values_lines(*page)) written += line + "\r\n";
    const ScreenValues values = read_screen_values(written);
    for (int k = page->count + 1; k <= screen_field_limit; ++k)
      if (!values[static_cast<std::size_t>(k)].empty()) std::abort();
  }
  return 0;
}
