// Where the running program's own file is, for what ships beside it (resource files, the PDF
// drawing module).
#pragma once

#include <string>

namespace zumoka {

// The folder of the program's executable as the operating system names it (no trailing
// slash); "" when it cannot be told.
std::string executable_directory();

}  // namespace zumoka
