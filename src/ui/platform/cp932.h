// CP932 (Windows Shift-JIS) text: the program's inner encoding, and its only conversions.
//
// Every text inside the program is CP932 bytes. Conversion to and from UTF-8 happens at the
// edges only (terminal, keyboard, file names, SQLite text columns), always through this module.
// No input makes these functions fail or read out of bounds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zumoka {

// CP932 lead bytes: 0x81-0x9F and 0xE0-0xFC.
bool is_lead_byte_value(unsigned char byte);
// Second bytes of a double-byte character: 0x40-0x7E and 0x80-0xFC.
bool is_trail_byte_value(unsigned char byte);
// `is_lead_byte` (one-character text): 1 when its first byte is a lead byte, else 0.
int is_lead_byte(std::string_view character);
// `byte_class` (text, 1-based position): "00" single-byte character, "10" lead byte of a
// double-byte character, "01" its second byte; walking from position 1.
std::string byte_class(std::string_view text, int position);

// CP932 to UTF-8 for display and storage. A byte sequence that is not valid CP932 becomes
// "・" (U+30FB) per bad character; nothing is dropped silently.
std::string cp932_to_utf8(std::string_view cp932);
// UTF-8 to CP932; nullopt when the text holds a character CP932 cannot hold or is not valid
// UTF-8.
std::optional<std::string> utf8_to_cp932(std::string_view utf8);
// Like cp932_to_utf8 but reports whether the text was valid CP932 throughout (the store keeps
// an invalid text as raw bytes so that it survives a round trip).
bool is_valid_cp932(std::string_view cp932);

// A double-byte CP932 character whose Unicode form is of ambiguous East Asian width (arrows,
// ○, ×, ※, Greek, Cyrillic, box drawing): the renderer must keep it on its two columns.
bool is_ambiguous_width(std::string_view two_bytes);

// Cut or pad to `width` bytes without leaving half a double-byte character: a lead byte that
// would stand alone in the last column becomes a blank.
std::string fit_to_width(std::string_view cp932, int width);
// Replace a lone lead byte in the last position of a fixed-width text with a blank.
std::string repair_lone_lead_byte(std::string text);

// Upper case for the ASCII letters a-z only; both bytes of a double-byte character stay.
std::string to_upper_ascii(std::string_view cp932);

// The program's own texts are written in the source as UTF-8 and used as CP932:
// "01ESC:戻る "_sj is the CP932 form, converted once per literal (kept by the literal's address,
// so the reference stays valid for the whole run). A literal holding a character CP932 lacks is
// a programming error and aborts at its first use.
std::string cp932_literal(std::string_view utf8);
const std::string& operator""_sj(const char* utf8, std::size_t length);

}  // namespace zumoka
