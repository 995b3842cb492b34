// Arbitrary bytes as CP932 and as UTF-8: conversions both ways, widths, byte classes and
// upper case must never crash or read out of bounds, and must keep their size promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/platform/cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // CP932 -> UTF-8 always gives valid UTF-8 that converts back without refusal, and a valid
  // text comes back as CP932 of the same display width.
  std::string utf8 = zumoka::cp932_to_utf8(bytes);
  std::optional<std::string> back = zumoka::utf8_to_cp932(utf8);
  if (!back) std::abort();
  if (zumoka::is_valid_cp932(bytes) && back->size() != bytes.size()) std::abort();

  // The same bytes as UTF-8 typed or read from the store.
  if (std::optional<std::string> cp932 = zumoka::utf8_to_cp932(bytes)) {
    if (cp932->size() > bytes.size()) std::abort();
    if (!zumoka::is_valid_cp932(*cp932)) std::abort();
  }

  int width = size == 0 ? 0 : static_cast<unsigned char>(bytes[0]) % 40 - 2;
  std::string fitted = zumoka::fit_to_width(bytes, width);
  if (fitted.size() != static_cast<std::size_t>(width < 0 ? 0 : width)) std::abort();
  if (!fitted.empty() && zumoka::byte_class(fitted, static_cast<int>(fitted.size())) == "10") std::abort();

  std::string repaired = zumoka::repair_lone_lead_byte(std::string(bytes));
  if (repaired.size() != size) std::abort();
  if (zumoka::to_upper_ascii(bytes).size() != size) std::abort();

  for (int position = -1; position <= static_cast<int>(size) + 2 && position < 64; ++position) {
    std::string cls = zumoka::byte_class(bytes, position);
    if (cls != "00" && cls != "10" && cls != "01") std::abort();
  }
  for (std::size_t i = 0; i + 1 < size && i < 64; i += 2) zumoka::is_ambiguous_width(bytes.substr(i, 2));
  zumoka::is_lead_byte(bytes);
  return 0;
}
