// The program's resource files (menus, help pages, configuration template, settings screens,
// tax laws, the year-end statement's account lines), listed once in the build's
// ZUMOKA_RESOURCE_FILES: shipped in share/zumoka/ beside the binary (the build) or beside its
// bin/ (an installation), and copied into a book folder that lacks them, so that an empty
// folder becomes a working book. The folder's own copies win, save one that is byte for byte a
// copy an earlier version of the program shipped: its user never changed it, and it is brought
// up to today's, so that a book made before sees the menus and help of the program it runs on.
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
// Replaces each resource of the current directory that is an earlier shipped version, unchanged,
// by the shipped copy, when that is the version this program ships; written beside it and
// renamed over it. A copy changed by its user, a link and the configuration are left as they
// are. Returns how many were replaced.
int renew_unchanged_resources();

}  // namespace zumoka
