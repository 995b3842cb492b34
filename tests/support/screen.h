// Assertions on the headless console: screen rows and cells read back as UTF-8 and attributes.
//
// Every helper reads the one console model (zumoka::screen); none changes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/platform/console.h"

namespace zumoka::testing {

// Columns first..first+width-1 of a row, converted to UTF-8 (graphic 135 as '#', 150 as '|').
std::string screen_text(int row, int first, int width);
// The whole screen, 25 rows of UTF-8 joined by newlines: for failure messages.
std::string screen_dump();
// Row and column where the UTF-8 text first appears on screen (a text never spans rows).
std::optional<std::pair<int, int>> find_on_screen(std::string_view utf8);
// Whether every cell of columns first..last of the row has these colours and reverse flag.
bool row_has_attribute(int row, int first, int last, int fg, int bg, bool reverse);

}  // namespace zumoka::testing
