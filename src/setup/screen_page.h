// The screen-definition interpreter: one page of a definition file drawn and edited, its
// values loaded from and written back to the values file the page names.
#pragma once

#include <string>
#include <string_view>

#include "setup/screen_definition.h"

namespace zumoka {

// Runs page `page_id` of the definition file: loads the values, clears the page's rows, shows
// its title, draws every field, then edits the fields from the first one (↑ before the first
// goes to the last, RET and ↓ after the last to the first) until a key of the page's set other
// than RET, ↑ and ↓ ends it. Every way out writes the values file anew; the page has no cancel.
// Returns the letter of the key that ended the page.
// A missing definition file or page shows "Zorva Screen Type-01 Error" with its reason and
// ends the program (throws FatalEnd).
std::string run_screen_page(std::string_view definition_file, int page_id);

// The same on a page already read: draws, edits and returns the exit key; `page` holds the
// edited values afterwards. Writes no file.
std::string run_parsed_screen_page(ScreenPage& page);
// Draws every field of the page as it stands (labels, values, choices).
void draw_screen_page(const ScreenPage& page);
// The values file's values, or all empty when it cannot be read.
ScreenValues load_screen_values(const std::string& values_file);

}  // namespace zumoka
