// A crash at an exact point of SQLite's writing: an SQLite file system over the system's own
// that kills the process with SIGKILL on entry to the Nth write, sync, truncation or file
// removal after it is armed, before that call runs. A test runs the writer in a forked child,
// arms it, and takes N from 1 upwards until the child gets through: every point at which a
// crash can stop a commit is then tried once.
#pragma once

#include <functional>

namespace zumoka::testing {

// Makes the killing file system SQLite's default (in this process) and arms it: the process
// is killed on entry to the `writes_left`-th write call from now (0: not armed). Only files
// opened after the first call go through it.
void kill_at_write(int writes_left);

// Kills a writer at every point in turn. For N = 1, 2, ...: `restore` puts the files back, a
// forked child runs `write(N)` (which opens its files after kill_at_write(0), arms
// kill_at_write(N) before its change and answers whether the change was stored), and `judge`
// looks at what the child left. True once a child gets through; false at `limit` or when a
// child ends in any other way than SIGKILL or success (a test failure). `kills` counts the
// children killed.
bool kill_at_each_write(const std::function<void()>& restore, const std::function<bool(int)>& write,
                        const std::function<void()>& judge, int limit, int* kills = nullptr);

}  // namespace zumoka::testing
