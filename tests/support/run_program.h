// Runs a helper program of a test (tmux, the spooler's tools, the PDF tools) with an argument
// list and takes its standard output; its standard input is /dev/null, its errors go nowhere.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zumoka::testing {

// The exit status (-1 when it could not start or did not exit) and the standard output of the
// program (looked up in PATH).
std::pair<int, std::string> run_program(const std::vector<std::string>& arguments);
// The same for a shell command line (sh -c), with its standard output and error together.
std::pair<int, std::string> run_shell(const std::string& command_line);

}  // namespace zumoka::testing
