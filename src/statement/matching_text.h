// The form in which statement texts and rule patterns are compared: one code point per
// character, letters and digits half-width and in lower case, katakana full-width (a half-width
// voiced kana joined with its mark, small kana as their full size, since a bank's half-width
// texts have none), ideographic and ASCII blanks as one blank between words, none at either end.
//
// So the pattern ﾄﾞｺﾓ and the text ドコモ, or ntt and ＮＴＴ, give the same folded text. The
// folding is pure and takes any bytes: a byte that is not CP932 becomes "・", as on the screen.
#pragma once

#include <string>
#include <string_view>

namespace zumoka {

// `cp932` folded for matching.
std::wstring folded_for_matching(std::string_view cp932);
// The same for a text already decoded to code points.
std::wstring folded_code_points(std::wstring_view code_points);
// A pattern of a /regex/ rule: its characters beyond ASCII are folded as texts are, while its
// ASCII characters (the regex's own syntax, escapes such as \D included) stay as written.
std::wstring folded_regex_pattern(std::string_view cp932);

// The code points of a CP932 text ("・" for each byte that starts no valid character).
std::wstring cp932_code_points(std::string_view cp932);

}  // namespace zumoka
