// The program's resource files (menus, help pages, configuration template, settings screens,
// tax laws, the year-end statement's account lines), listed once in the build's
// ZUMOKA_RESOURCE_FILES: shipped in share/zumoka/ beside the binary (the build) or beside its
// bin/ (an installation), and copied into a book folder that lacks them, so that an empty
// folder becomes a working book. The folder's own copies always win.
#pragma once

#include <string>
#include <vector>

namespace zumoka {

// The resource files a book folder should hold.
const std::vector<std::string>& resource_file_names();
// Where the shipped copies are: $ZUMOKA_SHARE_DIR, else share/zumoka beside the binary (the
// build) or ../share/zumoka (an installation under any prefix, moved or not). "" when none
// holds them.
std::string resource_directory();
// Copies each resource missing from the current directory; returns how many were copied.
int copy_missing_resources();

}  // namespace zumoka
