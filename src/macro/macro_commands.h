// The macro command set: one operation per command word, each reading its arguments from
// macro_run.line. An operation that accepts its line clears macro_run.syntax_error and then
// moves macro_run.line_number on, or leaves that to the continue prompt of a refusal or to the
// block prompt; an operation that rejects its arguments leaves the flag set.
#pragma once

#include <string_view>

namespace zumoka {

// Runs the operation named by the command word; false (flag left set) when no command has it.
bool run_macro_command(std::string_view command_word);

// The continue prompt of a refused command on line 25: RET goes on with the next line (the
// refused command skipped), ESC stops the run.
void ask_continue_macro(std::string_view message);

// The prompt at a block's end: RET the next line, ESC stop, ↑ back to the previous block's start.
void macro_block_prompt();

}  // namespace zumoka
