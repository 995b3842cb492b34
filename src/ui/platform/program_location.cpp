// The program's folder, from the link the kernel keeps to the running executable.
#include "ui/platform/program_location.h"

#include <unistd.h>

namespace zumoka {

std::string executable_directory() {
  char buffer[4096];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  const std::string path(buffer, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace zumoka
