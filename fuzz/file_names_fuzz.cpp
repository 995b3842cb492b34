// Arbitrary bytes as a wildcard pattern (the first line) and file names (the lines after it),
// each at most as long as a file system allows: the pattern matches a name exactly when a
// plain search over every way of spreading "*" says so ("?" one character, a double-byte
// character being one, ASCII letters alike in either case, "NAME.*" also taking a name
// without a "."), and every name takes the directory list's 12 columns, 8 of the base name,
// ".", 3 of the extension, without ending inside a double-byte character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ui/file_helpers.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"

namespace {

using namespace zumoka;

void check(bool condition) {
  if (!condition) std::abort();
}

constexpr std::size_t longest_name = 255;  // NAME_MAX
constexpr std::size_t most_names = 32;

// The plain search below is the reference the product's matcher is held to, not code under
// test: it is built without coverage instrumentation, so that the fuzzer's time and its
// feedback go to the product's code (the comparison callbacks of its loops were half the run).
#if defined(__clang__)
#define REFERENCE_ONLY __attribute__((no_sanitize("coverage")))
#else
#define REFERENCE_ONLY
#endif

REFERENCE_ONLY std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = is_lead_byte_value(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    out.push_back(text.substr(i, length));
    i += length;
  }
  return out;
}

REFERENCE_ONLY char folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

REFERENCE_ONLY bool same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return a.size() == 1 ? folded(a[0]) == folded(b[0]) : a == b;
}

// Row i of the table: row[j] says the first i pattern characters match the first j name
// characters; each pattern character makes the next row from the one before.
REFERENCE_ONLY bool matches_by_table(std::string_view pattern, std::string_view name) {
  const std::vector<std::string_view> p = characters(pattern), n = characters(name);
  std::vector<char> row(n.size() + 1, 0), next(n.size() + 1, 0);
  row[0] = 1;
  for (const std::string_view character : p) {
    const bool star = character == "*";
    next[0] = star && row[0];
    for (std::size_t j = 1; j <= n.size(); ++j)
      next[j] = star ? row[j] || next[j - 1] : row[j - 1] && (character == "?" || same(character, n[j - 1]));
    row.swap(next);
  }
  return row[n.size()] != 0;
}

REFERENCE_ONLY bool expected_match(std::string_view pattern, std::string_view name) {
  if (matches_by_table(pattern, name)) return true;
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos && matches_by_table(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines =
      split_text_lines(std::string_view(reinterpret_cast<const char*>(data), size));
  if (lines.empty()) return 0;
  const std::string_view pattern = std::string_view(lines[0]).substr(0, longest_name);
  for (std::size_t i = 1; i < lines.size() && i <= most_names; ++i) {
    const std::string_view name = std::string_view(lines[i]).substr(0, longest_name);
    check(wildcard_match(pattern, name) == expected_match(pattern, name));

    const std::string shown = directory_list_form(name);
    check(shown.size() == 12 && shown[8] == '.');
    check(byte_class(shown, 8) != "10" && byte_class(shown, 12) != "10");
  }
  return 0;
}
