// Scripted keys for tests: "{F1}{S-F3}abc{RET}" read as the keys a user would type.
//
// Keeps true: plain text yields exactly the keys the terminal decoder makes of the same UTF-8
// (upper-case letters shifted, characters CP932 lacks refused); a brace name yields one key
// with the modifiers its prefixes give; a name the table does not hold is a mistake in the
// test and is reported at once rather than typed as stray characters.
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

struct ScriptName {
  std::string_view name;
  int special = 0;       // a special key number
  int function = 0;      // f.1-f.10: its value depends on SHIFT
  std::string_view text; // a character or control key
  bool grph = false;     // GRPH held
};

constexpr ScriptName script_names[] = {
    {"F1", 0, 1, {}},       {"F2", 0, 2, {}},      {"F3", 0, 3, {}},      {"F4", 0, 4, {}},
    {"F5", 0, 5, {}},       {"F6", 0, 6, {}},      {"F7", 0, 7, {}},      {"F8", 0, 8, {}},
    {"F9", 0, 9, {}},       {"F10", 0, 10, {}},    {"F11", 79, 0, {}},    {"HELP", 79, 0, {}},
    {"END", 79, 0, {}},     {"UP", 72, 0, {}},     {"DOWN", 80, 0, {}},   {"LEFT", 75, 0, {}},
    {"RIGHT", 77, 0, {}},   {"ROLLUP", 81, 0, {}}, {"PGDN", 81, 0, {}},   {"ROLLDOWN", 73, 0, {}},
    {"PGUP", 73, 0, {}},    {"INS", 82, 0, {}},    {"DEL", 83, 0, {}},    {"HOME", 71, 0, {}},
    {"RET", 0, 0, "\r"},    {"ESC", 0, 0, "\x1b"}, {"TAB", 0, 0, "\t"},   {"BS", 0, 0, "\b"},
    {"SPACE", 0, 0, " "},   {"GRPH", 0, 0, {}, true},
};

// A brace name is at most this long; a "{" with no "}" this close is a typed "{".
constexpr std::size_t longest_brace = 24;

const ScriptName* find_name(std::string_view name) {
  for (const ScriptName& entry : script_names)
    if (entry.name == name) return &entry;
  return nullptr;
}

std::vector<DecodedKey> decode_text(std::string_view text) {
  KeyDecoder decoder;
  decoder.feed(text);
  decoder.flush_pending();
  return decoder.take_keys();
}

DecodedKey brace_key(std::string_view content) {
  bool shift = false, ctrl = false, grph = false;
  std::string_view rest = content;
  while (rest.size() > 2 && rest[1] == '-' && (rest[0] == 'S' || rest[0] == 'C' || rest[0] == 'A')) {
    (rest[0] == 'S' ? shift : rest[0] == 'C' ? ctrl : grph) = true;
    rest.remove_prefix(2);
  }
  DecodedKey key;
  if (const ScriptName* named = find_name(rest)) {
    if (named->function != 0)
      key.key = shift ? key_shift_function(named->function) : key_function(named->function);
    else if (named->special != 0)
      key.key = special_key(named->special);
    else
      key.key = std::string(named->text);
    key.grph = named->grph;
  } else {
    std::vector<DecodedKey> keys = decode_text(rest);
    if (keys.size() != 1 || rest.size() > 4)
      throw std::invalid_argument("unknown key name {" + std::string(content) + "} in a key script");
    key = keys[0];
    char letter = key.key.size() == 1 ? key.key[0] : 0;
    if (ctrl && ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
      key.key = std::string(1, static_cast<char>(letter & 0x1F));  // Ctrl+K is code 11
      key.shift = false;
    }
  }
  key.shift = key.shift || shift;
  key.ctrl = key.ctrl || ctrl;
  key.grph = key.grph || grph;
  return key;
}

}  // namespace

std::vector<DecodedKey> parse_key_script(std::string_view script) {
  std::vector<DecodedKey> keys;
  std::size_t text_start = 0;
  auto add_text = [&](std::size_t end) {
    for (DecodedKey& key : decode_text(script.substr(text_start, end - text_start))) keys.push_back(std::move(key));
  };
  std::size_t i = 0;
  while (i < script.size()) {
    if (script[i] != '{') {
      ++i;
      continue;
    }
    std::size_t close = script.find_first_of("{}", i + 1);
    if (close == std::string_view::npos || script[close] != '}' || close - i > longest_brace) {
      ++i;
      continue;
    }
    add_text(i);
    keys.push_back(brace_key(script.substr(i + 1, close - i - 1)));
    i = close + 1;
    text_start = i;
  }
  add_text(script.size());
  return keys;
}

}  // namespace zumoka
