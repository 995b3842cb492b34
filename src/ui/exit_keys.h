// The exit-key letters: what the field editors, the choice of a word and the list window answer
// with when a key of the caller's exit-key set ends them. The sets themselves are strings of
// these letters ("zet": RET, ESC or TAB ends the field).
#pragma once

#include <string_view>

namespace zumoka::exit_key {

inline constexpr std::string_view ret = "z";
inline constexpr std::string_view esc = "e";
inline constexpr std::string_view up = "u";
inline constexpr std::string_view down = "o";
inline constexpr std::string_view roll_up = "p";
inline constexpr std::string_view roll_down = "n";
inline constexpr std::string_view tab = "t";
inline constexpr std::string_view help = "h";
inline constexpr std::string_view right = "r";  // → at the end of a field; in a list, → picks
inline constexpr std::string_view left = "l";   // ← at the start of a field
inline constexpr std::string_view bs = "b";
inline constexpr std::string_view del = "d";
inline constexpr std::string_view ctrl_k = "m";
inline constexpr std::string_view space = "s";  // list window
inline constexpr std::string_view ins = "i";    // list window

}  // namespace zumoka::exit_key
