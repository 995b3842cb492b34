// A macro file as the interpreter runs it: its command lines, loaded once, the number of the
// line to run next and the line being run, whose arguments the commands read.
//
// Loading keeps true: at most macro_line_limit lines are held, each without the TABs and blanks
// around it, comments ("'" or ";" first) and lines empty as read left out, the ASCII letters
// upper-cased and every other byte as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

inline constexpr int macro_line_limit = 200;

struct MacroRun {
  std::vector<std::string> lines;  // the command lines, 1-based (lines[0] unused)
  int line_count = 0;
  int line_number = 0;             // the line to run next; 0 stops the run
  std::string line;                // the line being run
  bool syntax_error = false;       // set before each line; a command accepting it clears it
};
extern MacroRun macro_run;

// Fills macro_run.lines from the text lines of a file; false (nothing held) when they hold
// more than macro_line_limit command lines.
bool load_macro_lines(const std::vector<std::string>& text_lines);

// Token k of the line: the tokens are separated by a blank, a comma or a colon, two separators
// in a row enclosing an empty token; token 1 is the command word. A line of fewer than k tokens
// gives its last token, so that a command written without its argument receives its own name.
std::string macro_argument(std::string_view line, int k);
// The text of the line up to its first blank.
std::string_view macro_command_word(std::string_view line);

}  // namespace zumoka
