// The terminal's byte stream decoded into the system's keys (KeyDecoder).
//
// Keeps true: every byte fed is either part of exactly one decoded key, part of a sequence
// dropped whole (unknown or malformed), or still pending because it may begin a longer
// sequence. Pending bytes are only ever a proper prefix of an escape sequence or of one UTF-8
// character, so flush_pending always empties them. Escape sequences are those xterm and tmux
// send; they are looked up in tables, not in chains of tests.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

constexpr char escape = '\x1b';
// An escape sequence longer than this without its final byte is not one a terminal sends.
constexpr std::size_t longest_sequence = 32;

// What a sequence names: a special key number, a function key 1..11 (whose value depends on
// SHIFT; F11 is HELP), or a plain character key.
struct NamedKey {
  int special = 0;
  int function = 0;
  char text = 0;
};

// ESC [ <number> ~ (with an optional ;modifier parameter).
struct TildeKey {
  int number;
  NamedKey key;
};
constexpr TildeKey tilde_keys[] = {
    {1, {71, 0, 0}},  {2, {82, 0, 0}},  {3, {83, 0, 0}},  {4, {79, 0, 0}},  // Home Ins Del End
    {5, {73, 0, 0}},  {6, {81, 0, 0}},  {7, {71, 0, 0}},  {8, {79, 0, 0}},  // PgUp PgDn Home End
    {11, {0, 1, 0}},  {12, {0, 2, 0}},  {13, {0, 3, 0}},  {14, {0, 4, 0}},  // F1-F4
    {15, {0, 5, 0}},  {17, {0, 6, 0}},  {18, {0, 7, 0}},  {19, {0, 8, 0}},  // F5-F8
    {20, {0, 9, 0}},  {21, {0, 10, 0}}, {23, {0, 11, 0}},                   // F9 F10 F11
};

// ESC [ <final>, ESC [ 1 ; <modifier> <final>, ESC O <final>.
struct LetterKey {
  char final;
  NamedKey key;
};
constexpr LetterKey letter_keys[] = {
    {'A', {72, 0, 0}}, {'B', {80, 0, 0}}, {'C', {77, 0, 0}}, {'D', {75, 0, 0}},  // arrows
    {'H', {71, 0, 0}}, {'F', {79, 0, 0}},                                        // Home End
    {'P', {0, 1, 0}},  {'Q', {0, 2, 0}},  {'R', {0, 3, 0}},  {'S', {0, 4, 0}},   // F1-F4
    {'Z', {0, 0, '\t'}},                                                         // Shift+Tab
    {'M', {0, 0, '\r'}},                                                         // keypad Enter
};

// The Linux console's ESC [ [ A .. E for F1-F5.
constexpr LetterKey linux_console_keys[] = {
    {'A', {0, 1, 0}}, {'B', {0, 2, 0}}, {'C', {0, 3, 0}}, {'D', {0, 4, 0}}, {'E', {0, 5, 0}},
};

// A key while it is decoded: its bytes held in place (a key of the system is one or two
// bytes), so that it is copied, never allocated, until it joins the decoded keys.
struct KeyBytes {
  char text[4] = {};
  std::uint8_t size = 0;
  bool shift = false, ctrl = false, grph = false, refused = false;

  KeyBytes() = default;
  explicit KeyBytes(std::string_view bytes) { set(bytes); }
  void set(std::string_view bytes) {
    size = static_cast<std::uint8_t>(std::min(bytes.size(), sizeof text));
    bytes.copy(text, size);
  }
  void add_to(std::vector<DecodedKey>& keys) const {
    keys.push_back(DecodedKey{std::string(text, size), shift, ctrl, grph, refused});
  }
};

template <typename Table, typename Match>
const NamedKey* look_up(const Table& table, Match match) {
  for (const auto& entry : table)
    if (match(entry)) return &entry.key;
  return nullptr;
}

// The xterm modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta). Alt and Meta are GRPH.
bool apply_modifier(int parameter, KeyBytes& key) {
  if (parameter < 1 || parameter > 16) return false;
  int bits = parameter - 1;
  key.shift = key.shift || (bits & 1) != 0;
  key.grph = key.grph || (bits & 2) != 0 || (bits & 8) != 0;
  key.ctrl = key.ctrl || (bits & 4) != 0;
  return true;
}

// The bytes of the function keys (F11 is HELP), plain and with SHIFT, and of the special keys
// the tables name, made once from the system's key values.
struct NamedKeyBytes {
  std::array<std::array<KeyBytes, 2>, 11> function;  // [number - 1][shift]
  std::array<KeyBytes, 256> special;
};

const NamedKeyBytes& named_key_bytes() {
  static const NamedKeyBytes bytes = [] {
    NamedKeyBytes made;
    for (int n = 1; n <= 10; ++n) {
      made.function[n - 1][0].set(key_function(n));
      made.function[n - 1][1].set(key_shift_function(n));
    }
    made.function[10][0].set(key_help);
    made.function[10][1].set(key_help);
    for (int n = 1; n < 256; ++n) made.special[n].set(special_key(n));
    return made;
  }();
  return bytes;
}

std::optional<KeyBytes> make_key(const NamedKey& named, int modifier) {
  KeyBytes flags;
  if (!apply_modifier(modifier, flags)) return std::nullopt;
  KeyBytes key;
  if (named.function >= 1 && named.function <= 11)
    key = named_key_bytes().function[named.function - 1][flags.shift ? 1 : 0];
  else if (named.special != 0)
    key = named_key_bytes().special[static_cast<unsigned char>(named.special)];
  else
    key.set(std::string_view(&named.text, 1));
  key.shift = flags.shift || named.text == '\t';  // ESC [ Z is Shift+Tab itself
  key.ctrl = flags.ctrl;
  key.grph = flags.grph;
  return key;
}

// One step of decoding: how many bytes it used, and the key they made (none when dropped).
struct Step {
  std::size_t consumed = 0;
  bool need_more = false;
  std::optional<KeyBytes> key;
};
Step need_more() { return {0, true, std::nullopt}; }
Step dropped(std::size_t bytes) { return {bytes, false, std::nullopt}; }
Step made(std::size_t bytes, KeyBytes key) { return {bytes, false, key}; }
Step made(std::size_t bytes, std::optional<KeyBytes> key) { return {bytes, false, key}; }

unsigned char byte_at(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

// Parts of the bytes at positions the decoding has already checked: no range test again.
std::string_view part(std::string_view bytes, std::size_t from, std::size_t count) {
  return std::string_view(bytes.data() + from, count);
}
std::string_view after(std::string_view bytes, std::size_t from) { return part(bytes, from, bytes.size() - from); }

// One well-formed UTF-8 character as CP932. Typing and pasting repeat the same few characters,
// and each conversion of its own is a call into iconv, so the last conversions are kept, one
// for each of a fixed number of slots the character's bytes pick.
struct ConvertedCharacter {
  std::uint32_t utf8 = 0;  // the character's bytes, first byte highest; 0 for a free slot
  std::string cp932;       // empty: refused
};

const ConvertedCharacter& converted_character(std::string_view utf8) {
  static std::array<ConvertedCharacter, 1024> slots;
  std::uint32_t packed = 0;
  for (char c : utf8) packed = packed << 8 | static_cast<unsigned char>(c);
  ConvertedCharacter& slot = slots[(packed ^ packed >> 10 ^ packed >> 20) & (slots.size() - 1)];
  if (slot.utf8 == packed) return slot;
  // A character that converts to nothing (an ignorable tag or format character) cannot be
  // typed either: refused like one CP932 lacks, never an empty key.
  const std::optional<std::string> cp932 = utf8_to_cp932(utf8);
  slot.utf8 = packed;
  slot.cp932 = cp932 ? *cp932 : std::string();
  return slot;
}

// One UTF-8 character, converted to CP932. Overlong forms, surrogates and stray continuation
// bytes are malformed and dropped; a character CP932 lacks is refused.
Step decode_utf8(std::string_view bytes, bool final) {
  unsigned char first = byte_at(bytes, 0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return dropped(1);
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return final ? dropped(bytes.size()) : need_more();
    unsigned char c = byte_at(bytes, i);
    bool fits = i == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
    if (!fits) return dropped(i);
  }
  KeyBytes key;
  const std::string& cp932 = converted_character(part(bytes, 0, length)).cp932;
  if (!cp932.empty())
    key.set(cp932);
  else
    key.refused = true;
  return made(length, key);
}

// A byte that is a key by itself: a character or a control key.
Step decode_plain(std::string_view bytes, bool final) {
  unsigned char c = byte_at(bytes, 0);
  if (c >= 0x80) return decode_utf8(bytes, final);
  KeyBytes key;
  switch (c) {
    case 0x00: return dropped(1);  // Ctrl+Space: no key of the system
    case 0x08:
    case 0x7F: key.set(key_bs); break;
    case 0x09: key.set(key_tab); break;
    case 0x0A:  // a line feed (pasted text) counts as RET
    case 0x0D: key.set(key_ret); break;
    default:
      key.set(part(bytes, 0, 1));
      key.ctrl = c < 0x20;
      key.shift = c >= 'A' && c <= 'Z';
  }
  return made(1, key);
}

// The numbers of a parameter string "n;m": how many there are and the first two, which are
// all a key sequence uses; nullopt when it holds anything else (private markers,
// sub-parameters). Numbers are capped so that no digit string can overflow.
struct Parameters {
  std::size_t count = 0;
  int first = 0, second = 0;
};

std::optional<Parameters> parameters(std::string_view text) {
  Parameters numbers;
  if (text.empty()) return numbers;
  numbers.count = 1;
  int current = 0;
  for (char c : text) {
    if (c == ';') {
      if (numbers.count == 1) numbers.first = current;
      if (numbers.count == 2) numbers.second = current;
      ++numbers.count;
      current = 0;
    } else if (c >= '0' && c <= '9') {
      if (current < 100000) current = current * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  if (numbers.count == 1) numbers.first = current;
  if (numbers.count == 2) numbers.second = current;
  return numbers;
}

std::optional<KeyBytes> csi_key(std::string_view parameter_text, char final) {
  const std::optional<Parameters> p = parameters(parameter_text);
  if (!p) return std::nullopt;
  if (final == '~') {
    if (p->count == 0 || p->count > 2) return std::nullopt;
    const NamedKey* named = look_up(tilde_keys, [&](const TildeKey& k) { return k.number == p->first; });
    if (!named) return std::nullopt;
    return make_key(*named, p->count == 2 ? p->second : 1);
  }
  if (final == 'M') return std::nullopt;  // keypad Enter comes only as ESC O M
  const NamedKey* named = look_up(letter_keys, [&](const LetterKey& k) { return k.final == final; });
  if (!named) return std::nullopt;
  if (p->count == 0) return make_key(*named, 1);
  if (p->count == 2 && p->first == 1) return make_key(*named, p->second);
  return std::nullopt;
}

// A key typed with Alt: ESC and the key's own bytes.
Step with_grph(Step inner) {
  if (inner.need_more) return inner;
  inner.consumed += 1;
  if (inner.key) inner.key->grph = true;
  return inner;
}

// ESC [ ...: parameters 0x30-0x3F, intermediates 0x20-0x2F, a final byte 0x40-0x7E.
Step decode_csi(std::string_view bytes, bool final) {
  if (bytes.size() == 2) return final ? with_grph(decode_plain(after(bytes, 1), true)) : need_more();
  if (bytes[2] == '[') {  // Linux console function keys
    if (bytes.size() == 3) return final ? dropped(3) : need_more();
    unsigned char c = byte_at(bytes, 3);
    if (c < 0x40 || c > 0x7E) return dropped(3);
    const NamedKey* named =
        look_up(linux_console_keys, [&](const LetterKey& k) { return k.final == static_cast<char>(c); });
    return named ? made(4, make_key(*named, 1)) : dropped(4);
  }
  std::size_t i = 2;
  std::size_t parameter_end = 0;
  bool intermediates = false;
  while (true) {
    if (i >= bytes.size()) {
      if (final || i >= longest_sequence) return dropped(bytes.size());
      return need_more();
    }
    unsigned char c = byte_at(bytes, i);
    if (c >= 0x30 && c <= 0x3F && !intermediates) {
      ++i;
    } else if (c >= 0x20 && c <= 0x2F) {
      if (!intermediates) parameter_end = i;
      intermediates = true;
      ++i;
    } else if (c >= 0x40 && c <= 0x7E) {
      if (!intermediates) parameter_end = i;
      if (intermediates) return dropped(i + 1);
      return made(i + 1, csi_key(part(bytes, 2, parameter_end - 2), static_cast<char>(c)));
    } else if (i == 2) {
      // ESC [ followed by something no sequence holds: it was Alt+[.
      return with_grph(decode_plain(after(bytes, 1), true));
    } else {
      return dropped(i);  // malformed: the breaking byte is decoded afresh
    }
  }
}

// ESC O ...: an optional modifier digit string, then a final letter.
Step decode_ss3(std::string_view bytes, bool final) {
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i < longest_sequence) ++i;
  if (i >= bytes.size()) {
    if (!final) return need_more();
    return i == 2 ? with_grph(decode_plain(after(bytes, 1), true)) : dropped(bytes.size());
  }
  unsigned char c = byte_at(bytes, i);
  if (c < 0x40 || c > 0x7E) {
    if (i == 2) return with_grph(decode_plain(after(bytes, 1), true));  // Alt+O
    return dropped(i);
  }
  int modifier = 1;
  if (i > 2) {
    const std::optional<Parameters> p = parameters(part(bytes, 2, i - 2));
    if (!p || p->count != 1) return dropped(i + 1);
    modifier = p->first;
  }
  const NamedKey* named = look_up(letter_keys, [&](const LetterKey& k) { return k.final == static_cast<char>(c); });
  if (!named || c == 'Z') return dropped(i + 1);
  return made(i + 1, make_key(*named, modifier));
}

Step decode_escape(std::string_view bytes, bool final) {
  if (bytes.size() == 1) {
    if (!final) return need_more();
    return made(1, KeyBytes(key_esc));
  }
  switch (bytes[1]) {
    case '[': return decode_csi(bytes, final);
    case 'O': return decode_ss3(bytes, final);
    case escape: return made(1, KeyBytes(key_esc));  // two ESC presses, not Alt+ESC
    default: return with_grph(decode_plain(after(bytes, 1), final));
  }
}

Step decode_one(std::string_view bytes, bool final) {
  if (bytes[0] == escape) return decode_escape(bytes, final);
  return decode_plain(bytes, final);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  // Most reads begin a fresh key: they are decoded where they stand, and only a sequence they
  // leave unfinished is kept.
  if (keys_.capacity() == 0) keys_.reserve(16);
  if (pending_.empty()) {
    pending_.assign(after(bytes, decoded_bytes(bytes)));
    return;
  }
  pending_.append(bytes);
  pending_.erase(0, decoded_bytes(pending_));
}

std::vector<DecodedKey> KeyDecoder::take_keys() {
  std::vector<DecodedKey> keys;
  keys.swap(keys_);
  return keys;
}

void KeyDecoder::flush_pending() {
  std::string_view rest = pending_;
  std::size_t position = 0;
  while (position < rest.size()) {
    Step step = decode_one(after(rest, position), true);
    if (step.key) step.key->add_to(keys_);
    position += step.consumed > 0 ? step.consumed : rest.size() - position;
  }
  pending_.clear();
}

std::size_t KeyDecoder::decoded_bytes(std::string_view rest) {
  std::size_t position = 0;
  while (position < rest.size()) {
    Step step = decode_one(after(rest, position), false);
    if (step.need_more) break;
    if (step.key) step.key->add_to(keys_);
    position += step.consumed > 0 ? step.consumed : 1;
  }
  return position;
}

}  // namespace zumoka
