// Loading macro lines and reading their tokens.
#include "macro/macro_file.h"

#include "ui/platform/cp932.h"

namespace zumoka {

// Turns the text lines of a file into the 1-based command list and cuts single tokens out of a
// line when asked. The list is built aside and moved in whole, so a load either replaces the held
// lines completely or, past the limit, empties them.
MacroRun macro_run;

bool load_macro_lines(const std::vector<std::string>& text_lines) {
  std::vector<std::string> lines(1);
  for (const std::string& read : text_lines) {
    if (read.empty()) continue;
    const std::size_t first = read.find_first_not_of(" \t");
    // A line of TABs and blanks alone is kept as an empty command line: running it is an error.
    const std::string_view kept =
        first == std::string::npos ? std::string_view{}
                                   : std::string_view(read).substr(first, read.find_last_not_of(" \t") - first + 1);
    if (!kept.empty() && (kept.front() == '\'' || kept.front() == ';')) continue;
    // Slot 0 counts in the size: at size 200 there are 199 commands and one more fits, at 201 the
    // next is refused.
    if (static_cast<int>(lines.size()) > macro_line_limit) {
      macro_run.lines.assign(1, "");
      macro_run.line_count = 0;
      return false;
    }
    lines.push_back(to_upper_ascii(kept));
  }
  macro_run.lines = std::move(lines);
  macro_run.line_count = static_cast<int>(macro_run.lines.size()) - 1;
  return true;
}

std::string macro_argument(std::string_view line, int k) {
  std::string_view token;
  std::size_t start = 0;
  // With "A B,,C", k = 3 gives the empty token and k = 4 gives "C"; so does k = 9, as the line's
  // end stops the walk.
  for (int index = 1;; ++index) {
    const std::size_t end = line.find_first_of(" ,:", start);
    token = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (index == k || end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::string(token);
}

std::string_view macro_command_word(std::string_view line) { return line.substr(0, line.find(' ')); }

}  // namespace zumoka
