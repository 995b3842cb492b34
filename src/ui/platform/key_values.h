// The system's key values: what read_key returns for each special or control key.
#pragma once

#include <string>

namespace zumoka {

inline std::string special_key(int number) { return std::string{'\0', static_cast<char>(number)}; }

inline const std::string key_f1 = special_key(59);   // f.1 .. f.10 are 59 .. 68
inline const std::string key_f10 = special_key(68);
inline std::string key_function(int n) { return special_key(58 + n); }          // n = 1..10
inline std::string key_shift_function(int n) { return special_key(83 + n); }    // 84..93
inline const std::string key_up = special_key(72);
inline const std::string key_down = special_key(80);
inline const std::string key_left = special_key(75);
inline const std::string key_right = special_key(77);
inline const std::string key_roll_up = special_key(81);    // Page Down
inline const std::string key_roll_down = special_key(73);  // Page Up
inline const std::string key_ins = special_key(82);
inline const std::string key_del = special_key(83);
inline const std::string key_home_clr = special_key(71);
inline const std::string key_help = special_key(79);       // End, F11
inline const std::string key_tab = "\t";
inline const std::string key_esc = "\x1b";
inline const std::string key_ret = "\r";
inline const std::string key_bs = "\b";
inline const std::string key_ctrl_k = "\x0b";
inline const std::string key_ctrl_t = "\x14";
inline const std::string key_ctrl_n = "\x0e";  // the year-end statement

}  // namespace zumoka
