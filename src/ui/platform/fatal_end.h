// The one way to end the program from deep inside: thrown, caught by main, which closes the
// tables and restores the terminal. The exit status tells a refusal or a fatal end.
#pragma once

#include <string>
#include <vector>

namespace zumoka {

struct FatalEnd {
  int exit_status = 1;
};
// Thrown by exit_dialog after a normal end (status 0).
struct NormalEnd {};

// Lines (CP932) that must stay readable after the program has ended: the terminal's own screen
// comes back when the program ends, so main prints these there once the terminal is restored.
std::vector<std::string>& farewell_lines();

}  // namespace zumoka
