// Arbitrary bytes read as a values file (ZUMOKA.DSI): every value fits its 128 bytes, and the
// values written back as quoted texts read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "setup/screen_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zumoka;
  const ScreenValues values = read_screen_values(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string written;
  for (int k = 1; k <= screen_field_limit; ++k) {
    const std::string& value = values[static_cast<std::size_t>(k)];
    if (value.size() > 128) std::abort();
    // A value that holds no line end and no blank at its ends is kept by the quoted form.
    if (value.find_first_of("\r\n") == std::string::npos) written += screen_text_value_line(k, value) + "\r\n";
  }
  const ScreenValues again = read_screen_values(written);
  for (int k = 1; k <= screen_field_limit; ++k) {
    const std::string& value = values[static_cast<std::size_t>(k)];
    if (value.find_first_of("\r\n") == std::string::npos && again[static_cast<std::size_t>(k)] != value) std::abort();
  }
  return 0;
}
