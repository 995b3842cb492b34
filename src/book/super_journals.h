// Leftover super-journals. A transaction over several data files commits through a
// super-journal beside the main file ("NAME-mj" and nine hex digits), which lists the journal of
// every file it changed; each of those journals then names it, and SQLite removes it only
// through a journal that names it. A crash after the super-journal was written and before any
// journal named it leaves it behind for good.
#pragma once

#include <string>
#include <vector>

namespace zumoka {

// Removes, from the folders of `data_file_names` (CP932 names as the program uses them), every
// super-journal that no existing journal names, and returns their paths. A super-journal that
// a journal still names is kept: without it SQLite would take that journal's unfinished
// transaction for a committed one. Call with the data files open (their journals played back)
// and the book folder claimed, so that no transaction of this book is under way elsewhere.
std::vector<std::string> remove_leftover_super_journals(const std::vector<std::string>& data_file_names);

}  // namespace zumoka
