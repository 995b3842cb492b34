// Arbitrary bytes as a text file: split into lines, filtered by length into a line list, and
// searched for configuration keys. Checks that the split loses and invents nothing and that the
// list stays within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "ui/file_helpers.h"
#include "ui/platform/file_system.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// One file in a private directory, rewritten for every input without the cost of a sync.
const std::string& scratch_file() {
  static const std::string name = [] {
    char pattern[] = "/tmp/zumoka-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    return std::string(pattern) + "/LINES.TXT";
  }();
  return name;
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
  const std::string& name = scratch_file();
  if (FILE* out = std::fopen(name.c_str(), "wb")) {
    if (size != 0) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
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

  // Key lookups in any order never run away and always give a value.
  zumoka::TextChannel channel = zumoka::open_text_channel(name);
  check(channel.open);
  for (const char* key : {"YAGOU", "BAK", "", "=", "KAMOKU_LEARN", "YAGOU"}) {
    const std::string value = zumoka::read_setting(key, "dflt", channel);
    check(!value.empty() && channel.position <= channel.lines.size());
  }
  return 0;
}
