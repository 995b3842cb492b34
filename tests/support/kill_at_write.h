// A crash at an exact point of SQLite's writing: an SQLite file system over the system's own
// that kills the process with SIGKILL on entry to the Nth write, sync, truncation or file
// removal after it is armed, before that call runs. A test runs the writer in a forked child,
// arms it, and takes N from 1 upwards until the child gets through: every point at which a
// crash can stop a commit is then tried once.
#pragma once

namespace zumoka::testing {

// Makes the killing file system SQLite's default (in this process) and arms it: the process
// is killed on entry to the `writes_left`-th write call from now (0: not armed). Only files
// opened after the first call go through it.
void kill_at_write(int writes_left);

}  // namespace zumoka::testing
