// The Japanese sort order of texts. A text's collation key is three levels, compared in turn:
// the primary weights of its characters (kana folded to their 50-sound place), the voicing of
// each kana, and finally the bytes. Comparing two keys as byte strings gives the collation order.
#include "ui/platform/collation.h"

#include <cstdint>

#include "ui/platform/cp932.h"
#include "ui/platform/text_bytes.h"

namespace zumoka {

namespace {

// Voicing of a kana: 0 plain, 1 voiced (濁音), 2 semi-voiced (半濁音).
struct KanaInfo {
  std::uint8_t base;     // 50-sound place: あ=0 い=1 ... わ=43 ゐ=44 ゑ=45 を=46 ん=47
  std::uint8_t voicing;
};

constexpr int kKanaN = 47;

// Full-width katakana in code order, ァ (0x8340) .. ヶ (0x8396) without the gap at 0x837F.
// Hiragana ぁ (0x829F) .. ん (0x82F1) run in the same order over the first 83 entries.
constexpr KanaInfo kKatakana[86] = {
    {0, 0},  {0, 0},  {1, 0},  {1, 0},  {2, 0},  {2, 0},  {3, 0},  {3, 0},  {4, 0},  {4, 0},   // ァ..オ
    {5, 0},  {5, 1},  {6, 0},  {6, 1},  {7, 0},  {7, 1},  {8, 0},  {8, 1},  {9, 0},  {9, 1},   // カ..ゴ
    {10, 0}, {10, 1}, {11, 0}, {11, 1}, {12, 0}, {12, 1}, {13, 0}, {13, 1}, {14, 0}, {14, 1},  // サ..ゾ
    {15, 0}, {15, 1}, {16, 0}, {16, 1}, {17, 0}, {17, 0}, {17, 1}, {18, 0}, {18, 1}, {19, 0},  // タ..ト
    {19, 1},                                                                                   // ド
    {20, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0},                                               // ナ..ノ
    {25, 0}, {25, 1}, {25, 2}, {26, 0}, {26, 1}, {26, 2}, {27, 0}, {27, 1}, {27, 2},           // ハ..プ
    {28, 0}, {28, 1}, {28, 2}, {29, 0}, {29, 1}, {29, 2},                                      // ヘ..ポ
    {30, 0}, {31, 0}, {32, 0}, {33, 0}, {34, 0},                                               // マ..モ
    {35, 0}, {35, 0}, {36, 0}, {36, 0}, {37, 0}, {37, 0},                                      // ャ..ヨ
    {38, 0}, {39, 0}, {40, 0}, {41, 0}, {42, 0},                                               // ラ..ロ
    {43, 0}, {43, 0}, {44, 0}, {45, 0}, {46, 0}, {47, 0},                                      // ヮ..ン
    {2, 1},  {5, 0},  {8, 0},                                                                  // ヴ ヵ ヶ
};

// Half-width katakana ｦ (0xA6) .. ﾝ (0xDD) as entries of kKatakana; -1 for ｰ (0xB0), which is
// the long-vowel mark.
constexpr std::int8_t kHalfWidthKana[0xDE - 0xA6] = {
    81, 0,  2,  4,  6,  8,  66, 68, 70, 34,  // ｦ ｧ ｨ ｩ ｪ ｫ ｬ ｭ ｮ ｯ
    -1, 1,  3,  5,  7,  9,                   // ｰ ｱ ｲ ｳ ｴ ｵ
    10, 12, 14, 16, 18,                      // ｶ..ｺ
    20, 22, 24, 26, 28,                      // ｻ..ｿ
    30, 32, 35, 37, 39,                      // ﾀ..ﾄ
    41, 42, 43, 44, 45,                      // ﾅ..ﾉ
    46, 49, 52, 55, 58,                      // ﾊ..ﾎ
    61, 62, 63, 64, 65,                      // ﾏ..ﾓ
    67, 69, 71,                              // ﾔ ﾕ ﾖ
    72, 73, 74, 75, 76,                      // ﾗ..ﾛ
    78, 82,                                  // ﾜ ﾝ
};

// Primary weight ranges: ASCII, then kana in 50-sound order, then every other double-byte
// character in code order, then bytes that are not CP932. Weights are never 0 (0 ends a level)
// and stay below 0x8000, so each takes two bytes in a key.
constexpr std::uint32_t ascii_weight(unsigned char byte) { return std::uint32_t{byte} + 1; }
constexpr std::uint32_t kana_weight(int base) { return 0x200u + static_cast<std::uint32_t>(base); }
constexpr std::uint32_t double_byte_weight(unsigned code) {
  const unsigned lead = code >> 8, trail = code & 0xFF;
  const unsigned lead_place = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;  // 0..59
  const unsigned trail_place = trail <= 0x7E ? trail - 0x40 : trail - 0x41;   // 0..187
  return 0x400u + lead_place * 188u + trail_place;
}
constexpr std::uint32_t invalid_weight(unsigned char byte) { return 0x7000u + byte; }
static_assert(double_byte_weight(0xFCFC) < 0x7000u);

constexpr unsigned kLongVowelMark = 0x815B;  // ー

// The vowel (あ い う え お) a long-vowel mark after this kana stands for; -1 after ん.
int vowel_of(int base) {
  if (base < 35) return base % 5;
  static constexpr int kLate[] = {0, 2, 4, 0, 1, 2, 3, 4, 0, 1, 3, 4};  // や..ろ, わ ゐ ゑ を
  if (base < kKanaN) return kLate[base - 35];
  return -1;
}

bool voiceable(int base) { return (base >= 5 && base < 20) || (base >= 25 && base < 30) || base == 2; }

// Weights below 0x80 take one byte, the others two (the first with its high bit set): the
// code keeps the order of the weights and tells where each ends.
void put_weight(std::string& out, std::uint32_t weight) {
  if (weight < 0x80) {
    out += static_cast<char>(weight);
  } else {
    out += static_cast<char>(0x80 | ((weight >> 8) & 0x7F));
    out += static_cast<char>(weight & 0xFF);
  }
}

constexpr bool is_kana_weight(std::uint32_t weight) {
  return weight >= kana_weight(0) && weight <= kana_weight(kKanaN);
}

}  // namespace

// The collation key of a text without its trailing blanks: primary weights, 0; the voicing
// of each kana (other characters have none), 0; the bytes (0x00 and 0x01 escaped as 01 01
// and 01 02), 0. Each level ends unmistakably, so keys of several fields can follow one
// another and still compare field by field. A text padded to its field width has the key of
// the text itself.
void append_collation_key(std::string& out, std::string_view full_text) {
  const std::string_view text = without_trailing_blanks(full_text);
  char voicing_buffer[256];
  std::string voicing_heap;
  char* voicing = voicing_buffer;
  if (text.size() > sizeof voicing_buffer) {
    voicing_heap.resize(text.size());
    voicing = voicing_heap.data();
  }
  std::size_t voiced = 0;
  out.reserve(out.size() + 3 * text.size() + 3);
  int last_kana = -1;  // base of the previous character when it was a kana
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::uint32_t weight = 0;
    int voice = 0;
    int kana = -1;
    auto take_kana = [&](const KanaInfo& info) {
      kana = info.base;
      voice = info.voicing;
      weight = kana_weight(info.base);
    };
    auto long_vowel = [&](unsigned code_for_symbol) {
      const int vowel = last_kana >= 0 ? vowel_of(last_kana) : -1;
      weight = vowel >= 0 ? kana_weight(vowel) : double_byte_weight(code_for_symbol);
      kana = vowel;  // a second mark lengthens the same vowel
    };
    if (byte < 0x80) {
      weight = ascii_weight(byte);
      ++i;
    } else if (byte >= 0xA1 && byte <= 0xDF) {
      ++i;
      if (byte == 0xB0) {
        long_vowel(kLongVowelMark);
      } else if (byte >= 0xA6 && byte <= 0xDD) {
        take_kana(kKatakana[kHalfWidthKana[byte - 0xA6]]);
        // A following sound mark joins the kana when the kana can take it.
        if (i < text.size()) {
          const auto mark = static_cast<unsigned char>(text[i]);
          if (mark == 0xDE && voiceable(kana)) {
            voice = 1;
            ++i;
          } else if (mark == 0xDF && kana >= 25 && kana < 30) {
            voice = 2;
            ++i;
          }
        }
      } else {
        // ｡ ｢ ｣ ､ ･ ﾞ ﾟ weigh as their full-width forms 。 「 」 、 ・ ゛ ゜.
        static constexpr unsigned kFull[] = {0x8142, 0x8175, 0x8176, 0x8141, 0x8145};
        weight = byte <= 0xA5 ? double_byte_weight(kFull[byte - 0xA1])
                              : double_byte_weight(byte == 0xDE ? 0x814A : 0x814B);
      }
    } else if (is_lead_byte_value(byte) && i + 1 < text.size() &&
               is_trail_byte_value(static_cast<unsigned char>(text[i + 1]))) {
      const unsigned code = (unsigned{byte} << 8) | static_cast<unsigned char>(text[i + 1]);
      i += 2;
      if (code >= 0x829F && code <= 0x82F1) {
        take_kana(kKatakana[code - 0x829F]);
      } else if (code >= 0x8340 && code <= 0x8396 && code != 0x837F) {
        take_kana(kKatakana[code < 0x837F ? code - 0x8340 : code - 0x8341]);
      } else if (code == kLongVowelMark) {
        long_vowel(code);
      } else if (code >= 0x824F && code <= 0x8258) {
        weight = ascii_weight(static_cast<unsigned char>('0' + (code - 0x824F)));  // ０-９
      } else if (code >= 0x8260 && code <= 0x8279) {
        weight = ascii_weight(static_cast<unsigned char>('A' + (code - 0x8260)));  // Ａ-Ｚ
      } else if (code >= 0x8281 && code <= 0x829A) {
        weight = ascii_weight(static_cast<unsigned char>('a' + (code - 0x8281)));  // ａ-ｚ
      } else if (code == 0x8140) {
        weight = ascii_weight(' ');  // full-width blank
      } else {
        weight = double_byte_weight(code);
      }
    } else {
      weight = invalid_weight(byte);
      ++i;
    }
    put_weight(out, weight);
    if (is_kana_weight(weight)) voicing[voiced++] = static_cast<char>(voice + 1);
    last_kana = kana;
  }
  out += '\0';
  out.append(voicing, voiced);
  out += '\0';
  for (char c : text) {
    if (c == '\0' || c == '\x01') {
      out += '\x01';
      out += static_cast<char>(c + 1);
    } else {
      out += c;
    }
  }
  out += '\0';
}

int text_compare(std::string_view a, std::string_view b) {
  if (all_ascii(a) && all_ascii(b)) {
    int order = without_trailing_blanks(a).compare(without_trailing_blanks(b));
    if (order == 0) order = a.compare(b);
    return (order > 0) - (order < 0);
  }
  std::string key_a, key_b;
  append_collation_key(key_a, a);
  append_collation_key(key_b, b);
  int order = key_a.compare(key_b);
  if (order == 0) order = a.compare(b);  // they differ in trailing blanks at most
  return (order > 0) - (order < 0);
}

}  // namespace zumoka
