// Finding the shipped resource files and copying the missing ones into the book folder.
#include "app/resources.h"

#include <cstdlib>

#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/program_location.h"

namespace zumoka {

namespace {

bool holds_resources(const std::string& directory) {
  if (directory.empty()) return false;
  std::string name = utf8_to_cp932(directory).value_or(directory) + "/ZUMOKA.MEN";
  return is_regular_file(name);
}

}  // namespace

const std::vector<std::string>& resource_file_names() {
  static const std::vector<std::string> names = {
#include "resource_files.inc"
  };
  return names;
}

std::string resource_directory() {
  std::vector<std::string> candidates;
  if (const char* configured = std::getenv("ZUMOKA_SHARE_DIR")) candidates.emplace_back(configured);
  std::string here = executable_directory();
  if (!here.empty()) {
    candidates.push_back(here + "/share/zumoka");
    candidates.push_back(here + "/../share/zumoka");
  }
  for (const std::string& candidate : candidates)
    if (holds_resources(candidate)) return candidate;
  return "";
}

int copy_missing_resources() {
  std::string source_os = resource_directory();
  if (source_os.empty()) return 0;
  // The file calls take CP932 names; the directory came from the operating system as UTF-8.
  std::string source = utf8_to_cp932(source_os).value_or(source_os);
  int copied = 0;
  for (const std::string& name : resource_file_names()) {
    if (path_exists(name)) continue;
    std::string from = source + "/" + name;
    if (is_regular_file(from) && copy_file_bytes(from, name)) ++copied;
  }
  return copied;
}

}  // namespace zumoka
