// Finding the shipped resource files, copying the missing ones into the book folder and
// bringing the folder's unchanged copies of earlier versions up to today's.
#include "app/resources.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/resource_versions.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/program_location.h"
#include "ui/platform/sha256.h"

namespace zumoka {

namespace {

// The shipped directory as the file calls take it (CP932); "" when there is none.
std::string resource_source() {
  const std::string source = resource_directory();
  // The directory came from the operating system as UTF-8.
  return utf8_to_cp932(source).value_or(source);
}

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
  const std::string source = resource_source();
  if (source.empty()) return 0;
  int copied = 0;
  for (const std::string& name : resource_file_names()) {
    if (path_exists(name)) continue;
    std::string from = source + "/" + name;
    if (is_regular_file(from) && copy_file_bytes(from, name)) ++copied;
  }
  return copied;
}

int renew_unchanged_resources() {
  const std::string source = resource_source();
  if (source.empty()) return 0;
  int renewed = 0;
  for (const std::string& name : resource_file_names()) {
    std::vector<ShippedVersion> earlier;
    for (const ShippedVersion& version : shipped_versions())
      if (version.file == name) earlier.push_back(version);
    if (earlier.size() < 2 || is_symbolic_link(name) || !is_regular_file(name)) continue;
    const ShippedVersion today = earlier.back();
    earlier.pop_back();
    // Most books hold today's copy, or one of their own: the size alone tells most of them.
    const std::optional<std::uint64_t> size = file_size(name);
    const auto same_size = [&](const ShippedVersion& v) { return size && v.size == *size; };
    if (std::none_of(earlier.begin(), earlier.end(), same_size)) continue;
    const std::optional<std::string> held = read_file_bytes(name);
    if (!held) continue;
    const std::string digest = sha256_hex(*held);
    if (std::none_of(earlier.begin(), earlier.end(), [&](const ShippedVersion& v) { return v.sha256 == digest; }))
      continue;
    // Only today's version replaces it: an older shipped folder never takes a book back.
    const std::optional<std::string> shipped = read_file_bytes(source + "/" + name);
    if (!shipped || sha256_hex(*shipped) != today.sha256) continue;
    if (write_file_bytes(name, *shipped)) ++renewed;
  }
  return renewed;
}

}  // namespace zumoka
