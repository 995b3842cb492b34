// Arbitrary bytes read as ZUMOKA.MEN: every menu has 0-11 items whose labels all have one width
// that fits the screen and never end inside a double-byte character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/menu_file.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zumoka;
  MenuTables tables;
  parse_menu_lines(split_text_lines(std::string_view(reinterpret_cast<const char*>(data), size)), tables);
  for (int m = 1; m <= menu_count; ++m) {
    const Menu& menu = tables.menus[m];
    if (menu.item_count < 0 || menu.item_count > menu_item_limit) std::abort();
    for (int i = 1; i <= menu.item_count; ++i) {
      const std::string& label = menu.labels[i];
      if (label.size() != menu.labels[1].size() || label.size() > 76) std::abort();
      if (!label.empty() && byte_class(label, static_cast<int>(label.size())) == "10") std::abort();
    }
  }
  return 0;
}
