// CP932 text: byte classes, the two conversions to and from UTF-8, widths and cutting.
//
// Keeps true: no input makes a function here read past its text or fail loudly; a byte that is
// not valid CP932 becomes "・" in UTF-8, one per bad character, and never swallows the good
// characters around it. The two iconv descriptors are opened once and kept for the whole run,
// since every text on the screen and in the store passes through them.
#include "ui/platform/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "ui/platform/fatal_end.h"
#include "ui/platform/text_bytes.h"

namespace zumoka {
namespace {

// "・" (U+30FB) in UTF-8: what a byte sequence that is not CP932 shows as.
constexpr std::string_view bad_character_utf8 = "\xE3\x83\xBB";

// One open conversion direction. Stateless encodings, but the shift state is reset before
// each text all the same, so an earlier failure can never leak into the next conversion.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "zumoka: the system cannot convert between %s and %s (iconv)\n", from, to);
      throw FatalEnd{1};
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  enum class Stop { done, bad_sequence, incomplete };
  // Converts as much of `in` as it can into `out` from byte `used` on, advancing `used` past
  // what it wrote; `out` only grows, and beyond `used` its bytes mean nothing. On a stop other
  // than done, `in` is left at the offending byte. Room for `out_per_in_byte` bytes per input
  // byte is made once, so a text that stops again and again (one bad byte after another) costs
  // no more than one that converts in one go.
  Stop run(std::string_view& in, std::string& out, std::size_t& used, std::size_t out_per_in_byte) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (!in.empty()) {
      const std::size_t wanted = used + in.size() * out_per_in_byte + 8;
      if (out.size() < wanted) out.resize(std::max(wanted, out.size() * 2));
      char* in_ptr = const_cast<char*>(in.data());
      std::size_t in_left = in.size();
      char* out_ptr = out.data() + used;
      std::size_t out_left = out.size() - used;
      std::size_t result = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      int error = errno;
      used = static_cast<std::size_t>(out_ptr - out.data());
      in.remove_prefix(in.size() - in_left);
      if (result != static_cast<std::size_t>(-1)) return Stop::done;
      if (error == E2BIG) continue;  // more room next round
      return error == EINVAL ? Stop::incomplete : Stop::bad_sequence;
    }
    return Stop::done;
  }

 private:
  iconv_t cd_;
};

Converter& to_utf8() {
  static Converter converter("UTF-8", "CP932");
  return converter;
}
Converter& from_utf8() {
  static Converter converter("CP932", "UTF-8");
  return converter;
}

enum class ByteKind { single, lead, trail };

// The walk of byte_class: a lead byte steps over the byte after it. Positions past the end
// count as single bytes, so the walk never reads outside the text.
ByteKind kind_at(std::string_view text, int position) {
  if (position < 1) return ByteKind::single;
  const auto length = static_cast<long>(text.size());
  long walk = 1;
  while (walk < position) {
    bool lead = walk <= length && is_lead_byte_value(static_cast<unsigned char>(text[walk - 1]));
    walk += lead ? 2 : 1;
  }
  if (walk > position) return ByteKind::trail;
  if (position <= length && is_lead_byte_value(static_cast<unsigned char>(text[position - 1])))
    return ByteKind::lead;
  return ByteKind::single;
}

// East Asian Width "A" ranges of Unicode that hold characters CP932 can encode.
struct CodeRange {
  char32_t first, last;
};
constexpr CodeRange ambiguous_ranges[] = {
    {0x00A7, 0x00A8}, {0x00B0, 0x00B4}, {0x00B6, 0x00BA}, {0x00D7, 0x00D8},  // § ¨ ° ± ´ ¶ ×
    {0x00F7, 0x00FA}, {0x0391, 0x03A1}, {0x03A3, 0x03A9}, {0x03B1, 0x03C1},  // ÷ Greek
    {0x03C3, 0x03C9}, {0x0401, 0x0401}, {0x0410, 0x044F}, {0x0451, 0x0451},  // Cyrillic
    {0x2010, 0x2010}, {0x2013, 0x2016}, {0x2018, 0x2019}, {0x201C, 0x201D},  // ‐ ― ‖ quotes
    {0x2020, 0x2022}, {0x2024, 0x2027}, {0x2030, 0x2030}, {0x2032, 0x2033},  // † ‥ … ‰ ′ ″
    {0x203B, 0x203B}, {0x2103, 0x2103}, {0x2116, 0x2116}, {0x2121, 0x2122},  // ※ ℃ № ℡
    {0x212B, 0x212B}, {0x2160, 0x216B}, {0x2170, 0x2179}, {0x2190, 0x2199},  // Å roman, arrows
    {0x21D2, 0x21D2}, {0x21D4, 0x21D4}, {0x2200, 0x2200}, {0x2202, 0x2203},  // ⇒ ⇔ ∀ ∂ ∃
    {0x2207, 0x2208}, {0x220B, 0x220B}, {0x2211, 0x2211}, {0x221A, 0x221A},  // ∇ ∈ ∋ ∑ √
    {0x221D, 0x2220}, {0x2225, 0x2225}, {0x2227, 0x222C}, {0x222E, 0x222E},  // ∝ ∞ ∥ ∧ ∫ ∮
    {0x2234, 0x2237}, {0x223C, 0x223D}, {0x2252, 0x2252}, {0x2260, 0x2261},  // ∴ ∵ ∽ ≒ ≠ ≡
    {0x2264, 0x2267}, {0x226A, 0x226B}, {0x2282, 0x2283}, {0x2286, 0x2287},  // ≦ ≧ ≪ ⊂ ⊆
    {0x22A5, 0x22A5}, {0x22BF, 0x22BF}, {0x2312, 0x2312}, {0x2460, 0x24E9},  // ⊥ ⊿ ⌒ ①
    {0x24EB, 0x254B}, {0x25A0, 0x25A1}, {0x25B2, 0x25B3}, {0x25BC, 0x25BD},  // box ■ ▲ ▼
    {0x25C6, 0x25C8}, {0x25CB, 0x25CB}, {0x25CE, 0x25D1}, {0x25EF, 0x25EF},  // ◆ ○ ◎ ● ◯
    {0x2605, 0x2606}, {0x2640, 0x2640}, {0x2642, 0x2642}, {0x2667, 0x266A},  // ★ ♀ ♂ ♪
    {0x266C, 0x266D}, {0x266F, 0x266F}, {0xE000, 0xF8FF},                    // ♭ ♯ user-defined
};

bool ambiguous_code_point(char32_t code) {
  for (const CodeRange& range : ambiguous_ranges)
    if (code >= range.first && code <= range.last) return true;
  return false;
}

// The code point of a UTF-8 text holding exactly one character, or 0.
char32_t single_code_point(std::string_view utf8) {
  if (utf8.empty()) return 0;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  unsigned char first = byte(0);
  std::size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
  if (utf8.size() != length) return 0;
  char32_t code = length == 1 ? first : length == 2 ? (first & 0x1F) : length == 3 ? (first & 0x0F) : (first & 0x07);
  for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (byte(i) & 0x3F);
  return code;
}

// Whether a double-byte code (lead << 8 | trail) is of ambiguous width, found from the
// conversion table the first time the code is asked about and kept: a screen holds a few
// hundred different characters, far fewer than the table's eleven thousand.
class AmbiguousCodes {
 public:
  bool test(unsigned lead, unsigned trail) {
    const std::size_t code = lead << 8 | trail;
    if (!known_.test(code)) {
      known_.set(code);
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      std::string_view in(pair, 2);
      std::string out;
      std::size_t used = 0;
      if (to_utf8().run(in, out, used, 3) == Converter::Stop::done) {
        out.resize(used);
        if (ambiguous_code_point(single_code_point(out))) ambiguous_.set(code);
      }
    }
    return ambiguous_.test(code);
  }

 private:
  std::bitset<65536> known_, ambiguous_;
};

AmbiguousCodes& ambiguous_codes() {
  static const std::unique_ptr<AmbiguousCodes> codes = std::make_unique<AmbiguousCodes>();
  return *codes;
}

}  // namespace

bool is_lead_byte_value(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool is_trail_byte_value(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

int is_lead_byte(std::string_view character) {
  return !character.empty() && is_lead_byte_value(static_cast<unsigned char>(character[0])) ? 1 : 0;
}

std::string byte_class(std::string_view text, int position) {
  switch (kind_at(text, position)) {
    case ByteKind::lead: return "10";
    case ByteKind::trail: return "01";
    case ByteKind::single: break;
  }
  return "00";
}

std::string cp932_to_utf8(std::string_view cp932) {
  if (all_ascii(cp932)) return std::string(cp932);
  // Three bytes of UTF-8 per byte of CP932 hold every character and every "・" put in for a
  // bad one, so the buffer is made once.
  std::string out;
  std::size_t used = 0;
  while (true) {
    Converter::Stop stop = to_utf8().run(cp932, out, used, 3);
    if (stop == Converter::Stop::done) break;
    if (out.size() < used + bad_character_utf8.size()) out.resize(used + bad_character_utf8.size());
    out.replace(used, bad_character_utf8.size(), bad_character_utf8);
    used += bad_character_utf8.size();
    // An unassigned code of lead and trail byte is one bad character; a lead byte without a
    // proper trail byte is bad on its own, and the byte after it is decoded afresh.
    bool pair = cp932.size() >= 2 && is_lead_byte_value(static_cast<unsigned char>(cp932[0])) &&
                is_trail_byte_value(static_cast<unsigned char>(cp932[1]));
    cp932.remove_prefix(pair ? 2 : 1);
  }
  out.resize(used);
  return out;
}

std::optional<std::string> utf8_to_cp932(std::string_view utf8) {
  if (all_ascii(utf8)) return std::string(utf8);
  std::string out;
  std::size_t used = 0;
  if (from_utf8().run(utf8, out, used, 1) != Converter::Stop::done) return std::nullopt;
  out.resize(used);
  return out;
}

bool is_valid_cp932(std::string_view cp932) {
  if (all_ascii(cp932)) return true;
  std::string scratch;
  std::size_t used = 0;
  return to_utf8().run(cp932, scratch, used, 3) == Converter::Stop::done;
}

bool is_ambiguous_width(std::string_view two_bytes) {
  if (two_bytes.size() != 2) return false;
  auto lead = static_cast<unsigned char>(two_bytes[0]);
  auto trail = static_cast<unsigned char>(two_bytes[1]);
  if (!is_lead_byte_value(lead) || !is_trail_byte_value(trail)) return false;
  return ambiguous_codes().test(lead, trail);
}

std::string fit_to_width(std::string_view cp932, int width) {
  if (width <= 0) return {};
  const auto limit = static_cast<std::size_t>(width);
  std::string out;
  out.reserve(limit);
  std::size_t i = 0;
  while (i < cp932.size() && out.size() < limit) {
    char c = cp932[i];
    if (is_lead_byte_value(static_cast<unsigned char>(c))) {
      if (i + 1 < cp932.size() && out.size() + 2 <= limit) {
        out += c;
        out += cp932[i + 1];
        i += 2;
      } else {
        out += ' ';  // half a character is never kept: no room for its second byte, or none
        i += 1;
      }
    } else {
      out += c;
      i += 1;
    }
  }
  out.resize(limit, ' ');
  return out;
}

std::string repair_lone_lead_byte(std::string text) {
  if (!text.empty() && kind_at(text, static_cast<int>(text.size())) == ByteKind::lead) text.back() = ' ';
  return text;
}

std::string to_upper_ascii(std::string_view cp932) {
  std::string out(cp932);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (is_lead_byte_value(c)) {
      ++i;  // the second byte of a double-byte character may look like a letter
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

std::string cp932_literal(std::string_view utf8) {
  std::optional<std::string> converted = utf8_to_cp932(utf8);
  if (!converted) {
    std::fprintf(stderr, "zumoka: program text \"%.*s\" has a character CP932 cannot hold\n",
                 static_cast<int>(utf8.size()), utf8.data());
    std::abort();
  }
  return *converted;
}

const std::string& operator""_sj(const char* utf8, std::size_t length) {
  // One conversion per literal: string literals live for the whole run, so their address and
  // length name them. The map's nodes never move, so the references handed out stay valid.
  struct LiteralKey {
    const char* text;
    std::size_t length;
    bool operator==(const LiteralKey&) const = default;
  };
  struct LiteralHash {
    std::size_t operator()(const LiteralKey& key) const {
      return std::hash<const void*>()(key.text) ^ (key.length * 0x9E3779B97F4A7C15ull);
    }
  };
  static std::unordered_map<LiteralKey, std::string, LiteralHash> converted;
  const LiteralKey key{utf8, length};
  auto found = converted.find(key);
  if (found == converted.end())
    found = converted.emplace(key, cp932_literal(std::string_view(utf8, length))).first;
  return found->second;
}

}  // namespace zumoka
