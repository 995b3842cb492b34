// The one way to end the program from deep inside: thrown, caught by main, which closes the
// tables and restores the terminal. The exit status tells a refusal or a fatal end.
#pragma once

namespace zumoka {

struct FatalEnd {
  int exit_status = 1;
};
// Thrown by exit_dialog after a normal end (status 0).
struct NormalEnd {};

}  // namespace zumoka
