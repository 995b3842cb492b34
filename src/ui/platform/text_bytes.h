// Byte-level facts about a CP932 text that the text modules test on their fast paths.
//
// all_ascii: every byte is below 0x80, so the text is the same bytes in CP932 and in UTF-8 and
// holds no double-byte character. without_trailing_blanks: the text without the blanks that
// pad a fixed-width field (a view into the same bytes). Both are pure and take any bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace zumoka {

inline bool all_ascii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

inline std::string_view without_trailing_blanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

}  // namespace zumoka
