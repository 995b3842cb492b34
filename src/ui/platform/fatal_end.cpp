// The lines main prints after the terminal is given back.
#include "ui/platform/fatal_end.h"

namespace zumoka {

std::vector<std::string>& farewell_lines() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace zumoka
