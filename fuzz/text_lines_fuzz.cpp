// Arbitrary bytes as a text file: split into lines, filtered by length into a line list, and
// searched for configuration keys. Checks that the split loses and invents nothing, that the
// list stays within its bounds, and that the key search finds what a search line by line finds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "memory_file.h"
#include "ui/file_helpers.h"
#include "ui/platform/file_system.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Each line's key (the trimmed text before its first "="), or nothing for a line without one:
// found once per input, as the search below walks the lines again for every key.
std::vector<std::optional<std::string>> keys_of(const std::vector<std::string>& lines) {
  std::vector<std::optional<std::string>> keys;
  keys.reserve(lines.size());
  for (const std::string& line : lines) {
    const std::size_t equals = line.find('=');
    keys.push_back(equals == std::string::npos ? std::nullopt
                                               : std::optional(trimmed(std::string_view(line).substr(0, equals))));
  }
  return keys;
}

// The key search as the configuration file defines it, line by line: from the position to the
// end, then once from the start. Gives the value and the position after it.
std::pair<std::string, std::size_t> searched_by_lines(const std::vector<std::string>& lines,
                                                      const std::vector<std::optional<std::string>>& line_keys,
                                                      std::string_view key, std::string_view default_value,
                                                      std::size_t position) {
  const bool from_start = position == 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (; position < lines.size(); ++position) {
      const std::string& line = lines[position];
      if (!line_keys[position] || *line_keys[position] != key) continue;
      const std::size_t equals = line.find('=');
      const std::string value = trimmed(std::string_view(line).substr(equals + 1));
      return {value.empty() ? std::string(default_value) : value, position + 1};
    }
    if (from_start) break;
    position = 0;
  }
  return {std::string(default_value), lines.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = zumoka::split_text_lines(bytes);

  // Walking the input line by line meets every byte once: each line, then its end (LF, CR LF,
  // or for the last line nothing or a CR left over from a cut CR LF).
  std::size_t at = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    check(line.find('\n') == std::string::npos);
    check(bytes.substr(at, line.size()) == line);
    at += line.size();
    if (bytes.substr(at, 2) == "\r\n") {
      at += 2;
    } else if (bytes.substr(at, 1) == "\n") {
      at += 1;
    } else {
      check(i + 1 == lines.size());
      if (at + 1 == size && bytes[at] == '\r') at += 1;
    }
  }
  check(at == size);

  // The file the helpers read: the input as it stands.
  static zumoka::fuzzing::MemoryFile file;
  file.hold(bytes);
  const std::string& name = file.path();
  const std::optional<std::vector<std::string>> read = zumoka::read_text_lines(name);
  check(read.has_value() && *read == lines);

  // Line lists of a few bounds and required lengths, as the deduction and withdrawal files use.
  const int required = size == 0 ? 0 : data[0] % 50;
  for (const std::size_t bound : {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{51}}) {
    std::vector<std::string> list(bound, "untouched");
    const int stored = zumoka::load_lines(list, name, "-", required);
    check(list.size() == bound && stored >= 0 && static_cast<std::size_t>(stored) + 1 <= std::max<std::size_t>(bound, 1));
    if (bound != 0) check(list[0] == "untouched");
    for (int i = 1; i <= stored; ++i)
      check(required == 0 || list[static_cast<std::size_t>(i)].size() == static_cast<std::size_t>(required));
  }

  // Key lookups in any order give what a search line by line gives, value and position. The
  // keys come from the input's own lines too, so that found keys are explored as well.
  zumoka::TextChannel channel = zumoka::open_text_channel(name);
  check(channel.open);
  std::vector<std::string> keys = {"YAGOU", "BAK", "", "=", "KAMOKU_LEARN", "YAGOU"};
  for (std::size_t i = 0; i < lines.size() && i < 8; ++i)
    keys.push_back(trimmed(std::string_view(lines[i]).substr(0, lines[i].find('='))));
  const std::vector<std::optional<std::string>> line_keys = keys_of(lines);
  std::size_t position = 0;
  for (const std::string& key : keys) {
    const auto [expected, after] = searched_by_lines(lines, line_keys, key, "dflt", position);
    check(zumoka::read_setting(key, "dflt", channel) == expected && channel.position == after);
    position = after;
  }
  return 0;
}
