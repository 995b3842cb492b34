// The configuration file ZUMOKA.CFG: read once at start-up into `settings`, written back once
// at exit, keeping comments, blank lines, unknown keys and the order of the file.
#pragma once

namespace zumoka {

void read_configuration();
void write_configuration();

}  // namespace zumoka
