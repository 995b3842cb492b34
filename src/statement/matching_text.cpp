// Folding texts for matching. Keeps true: folding a folded text changes nothing, and two texts
// that differ only in width, ASCII case, blanks or the size of their kana fold the same.
#include "statement/matching_text.h"

#include <cstdint>

#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

// Half-width katakana U+FF66..U+FF9D as full-width katakana (U+FF61..U+FF65 are punctuation).
constexpr char16_t full_width_kana[] = {
    u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー', u'ア', u'イ', u'ウ', u'エ',
    u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ',
    u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ', u'ム', u'メ',
    u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン'};
constexpr char16_t half_width_punctuation[] = {u'。', u'「', u'」', u'、', u'・'};  // U+FF61..U+FF65

constexpr wchar_t voiced_mark = 0xFF9E, semi_voiced_mark = 0xFF9F;

// The kana that a voiced mark joins: カ..ト and ハ..ホ (each followed by its voiced form), and ウ.
bool takes_voiced_mark(wchar_t kana) {
  if (kana == L'ウ') return true;
  if (kana >= L'カ' && kana <= L'チ') return (kana - L'カ') % 2 == 0;
  if (kana >= L'ツ' && kana <= L'ト') return (kana - L'ツ') % 2 == 0;
  return kana >= L'ハ' && kana <= L'ホ' && (kana - L'ハ') % 3 == 0;
}
bool takes_semi_voiced_mark(wchar_t kana) { return kana >= L'ハ' && kana <= L'ホ' && (kana - L'ハ') % 3 == 0; }

wchar_t voiced(wchar_t kana) { return kana == L'ウ' ? L'ヴ' : static_cast<wchar_t>(kana + 1); }

// Small kana as their full size: a bank's half-width text writes ｼﾖｳ for ショウ.
wchar_t full_size(wchar_t kana) {
  switch (kana) {
    case L'ァ': case L'ィ': case L'ゥ': case L'ェ': case L'ォ': case L'ッ': case L'ャ': case L'ュ': case L'ョ':
    case L'ヮ':
      return static_cast<wchar_t>(kana + 1);
    case L'ヵ':
      return L'カ';
    case L'ヶ':
      return L'ケ';
    default:
      return kana;
  }
}

bool is_blank(wchar_t c) { return c == L' ' || c == 0x3000 || c == L'\t'; }

// One character of a text as matching sees it, before blanks and marks are joined.
wchar_t fold_character(wchar_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<wchar_t>(c - 0xFF01 + 0x21);  // full-width ASCII
  else if (c >= 0xFF61 && c <= 0xFF65) c = half_width_punctuation[c - 0xFF61];
  else if (c >= 0xFF66 && c <= 0xFF9D) c = full_width_kana[c - 0xFF66];
  else if (c == 0xFFE5 || c == 0x00A5) c = L'\\';  // the yen signs are the backslash of CP932
  else if (c == 0x2212) c = L'-';                  // the minus sign of CP932
  if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return full_size(c);
}

std::wstring decode_utf8(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    if (i + static_cast<std::size_t>(length) > utf8.size()) length = static_cast<int>(utf8.size() - i);
    for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(static_cast<wchar_t>(code));
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace

std::wstring cp932_code_points(std::string_view cp932) { return decode_utf8(cp932_to_utf8(cp932)); }

std::wstring folded_code_points(std::wstring_view code_points) {
  std::wstring out;
  out.reserve(code_points.size());
  bool blank_pending = false;
  for (std::size_t i = 0; i < code_points.size(); ++i) {
    const wchar_t raw = code_points[i];
    if (is_blank(raw)) {
      blank_pending = !out.empty();
      continue;
    }
    if (blank_pending) out.push_back(L' ');
    blank_pending = false;
    const bool half_width_kana = raw >= 0xFF66 && raw <= 0xFF9D;
    wchar_t c = fold_character(raw);
    // A half-width kana and the voiced mark after it are one full-width character; the kana's
    // size is judged before small kana are made full size.
    if (half_width_kana && i + 1 < code_points.size()) {
      const wchar_t base = full_width_kana[raw - 0xFF66];
      if (code_points[i + 1] == voiced_mark && takes_voiced_mark(base)) {
        c = voiced(base);
        ++i;
      } else if (code_points[i + 1] == semi_voiced_mark && takes_semi_voiced_mark(base)) {
        c = static_cast<wchar_t>(base + 2);
        ++i;
      }
    }
    if (c == voiced_mark) c = 0x309B;
    if (c == semi_voiced_mark) c = 0x309C;
    out.push_back(c);
  }
  return out;
}

std::wstring folded_for_matching(std::string_view cp932) { return folded_code_points(cp932_code_points(cp932)); }

std::wstring folded_regex_pattern(std::string_view cp932) {
  // Each run of characters beyond ASCII is folded whole, so that a kana and its voiced mark
  // stay one character.
  const std::wstring code_points = cp932_code_points(cp932);
  std::wstring out;
  std::size_t i = 0;
  while (i < code_points.size()) {
    if (code_points[i] < 0x80) {
      out.push_back(code_points[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < code_points.size() && code_points[end] >= 0x80) ++end;
    const std::wstring run = folded_code_points(std::wstring_view(code_points).substr(i, end - i));
    out += run.empty() ? std::wstring(L" ") : run;
    i = end;
  }
  return out;
}

}  // namespace zumoka
