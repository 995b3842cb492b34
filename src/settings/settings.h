// The program-wide settings named by the configuration keys, held as the texts the file gives
// ("ON"/"OFF", "YES"/"NO", "PCPR", "A4T") plus the few numbers. Read once at start-up, changed in
// memory by the settings screens and the main-loop toggles, written back at exit.
//
// Members are named after their keys in lower case (KAMOKU_LEARN is kamoku_learn; 2JYUU is
// nijyuu). reset_settings() gives every default.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zumoka {

struct Settings {
  std::string yagou;
  std::string datafile;
  std::array<std::string, 4> suidir;
  std::string kamokufile = "ZUMOKA.KAM";
  std::array<std::string, 4> kamdir;
  std::string tekiyoufile = "ZUMOKA.TEK";
  std::array<std::string, 4> tekdir;
  std::string koujyofile = "ZUMOKA.KOU";
  std::string hikifile = "ZUMOKA.HIK";
  std::string hikiin = "OFF";
  std::string inout = "IN";
  std::string alarm = "ON";
  std::string kamoku_learn = "ON";
  std::string tekiyou_learn = "ON";
  std::string display = "MONO";
  int iro_title = 2;
  int iro_select = 6;
  int iro_jyouken = 5;
  std::string fep = "ON";
  std::string kpage = "BOTTOM";
  std::string zankin = "OFF";
  std::string motoin = "OFF";
  std::string jwskip = "OFF";
  std::string printer = "PCPR";
  std::string printqueue;                 // spooler queue of the printer; "" the default one
  std::string insatu = "NDKTG";
  std::string plight = "0";
  std::string youshi = "A4T";
  std::string fline = "50";
  std::string kaipage = "ON";
  std::string bak = "OFF";
  std::string urikake = "ON";
  std::string kaikake = "ON";
  std::array<std::string, 12> month_str;  // MONTH_01STR .. MONTH_12STR, "0101" ..
  std::array<std::string, 12> month_end;  // MONTH_01END .. MONTH_12END, "0131" .. "1231"
  std::array<std::string, 10> macro;      // MACRO_F01 .. MACRO_F10
  std::string bikou = ":";
  std::string bikouin = "YES";
  std::string nijyuu = "YES";             // 2JYUU
  std::int32_t haiguusya = 0;
  std::int32_t ippan_hokan = 0;
  std::int32_t kojin_hokan = 0;
  std::string kamoku_big = "NON";
  std::string tekiyou_big = "NON";
  std::string kamoku_sel = "NON";
  std::string tekiyou_sel = "NON";
  std::string io_hide = "OFF";

  // Derived while reading: the BAK value that governs this run.
  std::string bak_at_start = "OFF";
  // ZUMOKA.CFG stood in the book but could not be read: the run goes on defaults, and the
  // file is left exactly as it is at the end.
  bool configuration_unreadable = false;

  Settings();
};

extern Settings settings;
// Every setting back to its default (and the toolkit's copies with them).
void reset_settings();
// Hands DISPLAY, ALARM and FEP to the screen toolkit, which keeps its own copies of them
// (display_mode, alarm_on, front_end_wanted). Whoever changes one of the three calls it: the
// configuration reader, the settings screen, the start-up recovery.
void copy_settings_to_toolkit();

}  // namespace zumoka
