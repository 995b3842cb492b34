// ZUMOKA.CFG read for a run: the settings (settings/configuration.h), then the names of the
// book's data files and the ledger's year that they give (data_files).
#pragma once

#include "ui/file_helpers.h"

namespace zumoka {

// Shows the wait line on row 25, reads ZUMOKA.CFG of the current directory (all defaults when
// it is missing), completes the five file names, sets the derived values (ledger, account and
// description file names, ledger_year, bak_at_start, the palette) and clears row 25.
// DATAFILE is not read when it is already set (the command line named the ledger). A file that
// stands there but cannot be read gives the defaults and one confirmation box that says so.
void read_configuration();
// The same reading without the screen: false when ZUMOKA.CFG exists but cannot be read, and
// every setting then has its default (configuration_unreadable is set).
bool read_configuration_file();
// The reading steps without the screen: fills `settings`, the data files' names and the
// derived values from an open (or closed: all defaults) channel.
void read_configuration_from(TextChannel& channel);

}  // namespace zumoka
