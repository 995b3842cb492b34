// The Japanese sort order of texts: the order of the store's text indexes and of the kana-sorted
// pick lists, and the byte keys that sort in that order.
#pragma once

#include <string>
#include <string_view>

namespace zumoka {

// -1, 0 or 1 in the collation of the text indexes, a total order in three levels:
//  1. characters by primary weight: ASCII in byte order first; then the kana in 50-sound
//     (gojuon) order, hiragana, full-width and half-width katakana alike, small kana as
//     large, voiced and semi-voiced as plain (a half-width kana with its following sound
//     mark is one character; ヴ is う), the long-vowel mark ー/ｰ as the vowel of the kana
//     before it; full-width digits, letters and the full-width blank as their ASCII forms;
//     then every other double-byte character (symbols, kanji) in code order; last, bytes
//     that are not CP932;
//  2. on a tie, voicing character by character: plain before voiced before semi-voiced;
//  3. on a tie, the bytes.
// Trailing blanks are not compared, except that of two texts otherwise equal the one with
// fewer comes first; so a key sorts the same padded to its width or trimmed.
// Texts equal in this order are equal byte for byte. A text that is a prefix of another
// comes first. ASCII texts without trailing blanks are in byte order.
int text_compare(std::string_view a, std::string_view b);
// Appends the collation key of a text to `out`: comparing two keys as byte strings gives the
// order of text_compare, except that a text and the same text with trailing blanks have one key.
// Each key ends unmistakably, so the keys of several fields can follow one another in one index
// key and still compare field by field.
void append_collation_key(std::string& out, std::string_view text);

}  // namespace zumoka
