// Read-back helpers over the console model for tests; see screen.h.
#include "support/screen.h"

#include "ui/platform/cp932.h"

namespace zumoka::testing {

// Reads console rows as CP932 bytes, where a byte's index plus one is its column, and turns them
// into UTF-8 text or positions. screen_text gives an empty text for a start outside the row and
// stops at the row's end. find_on_screen compares in CP932, so its result is a column the other
// helpers accept.
std::string screen_text(int row, int first, int width) {
  const std::string bytes = screen_row_text(row);
  if (bytes.empty() || first < 1 || first > static_cast<int>(bytes.size()) || width <= 0) return {};
  return cp932_to_utf8(std::string_view(bytes).substr(static_cast<std::size_t>(first - 1),
                                                      static_cast<std::size_t>(width)));
}

std::string screen_dump() {
  std::string dump;
  for (int row = 1; row <= screen_rows; ++row) {
    dump += screen_row_utf8(row);
    dump += '\n';
  }
  return dump;
}

std::optional<std::pair<int, int>> find_on_screen(std::string_view utf8) {
  const auto wanted = utf8_to_cp932(utf8);
  // An empty text would otherwise match at row 1, column 1.
  if (!wanted || wanted->empty()) return std::nullopt;
  for (int row = 1; row <= screen_rows; ++row) {
    const std::string bytes = screen_row_text(row);
    // Walk character by character so a match never starts on a second byte.
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes.compare(i, wanted->size(), *wanted) == 0) return std::make_pair(row, static_cast<int>(i) + 1);
      // A lead byte at the very end of the row has no partner and counts as one.
      i += (is_lead_byte_value(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
    }
  }
  return std::nullopt;
}

bool row_has_attribute(int row, int first, int last, int fg, int bg, bool reverse) {
  for (int column = first; column <= last; ++column) {
    const Cell& cell = cell_at(row, column);
    if (cell.fg != fg || cell.bg != bg || cell.reverse != reverse) return false;
  }
  return true;
}

}  // namespace zumoka::testing
