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
  std::string yagou;                      // YAGOU: the trade name, shown on the settings screen
  std::string datafile;                   // DATAFILE: the ledger file (the command line's name wins)
  std::array<std::string, 4> suidir;      // SUIDIR01-04: directories offered for ledger files
  std::string kamokufile = "ZUMOKA.KAM";  // KAMOKUFILE: the account file
  std::array<std::string, 4> kamdir;      // KAMDIR01-04: directories offered for account files
  std::string tekiyoufile = "ZUMOKA.TEK"; // TEKIYOUFILE: the description file
  std::array<std::string, 4> tekdir;      // TEKDIR01-04: directories offered for description files
  std::string koujyofile = "ZUMOKA.KOU";  // KOUJYOFILE: the deduction items file
  std::string hikifile = "ZUMOKA.HIK";    // HIKIFILE: the automatic withdrawal file
  std::string hikiin = "OFF";             // HIKIIN "ON": due withdrawals are inserted at start-up
  std::string inout = "IN";               // INOUT: the side new rows and side choices start on
  std::string alarm = "ON";               // ALARM "ON": confirmations and errors beep
  std::string kamoku_learn = "ON";        // KAMOKU_LEARN "OFF": using an account leaves its learning order
  std::string tekiyou_learn = "ON";       // TEKIYOU_LEARN: the same for descriptions
  std::string display = "MONO";           // DISPLAY: "MONO" or "COLOR", the display mode and palette
  int iro_title = 2;                      // IRO_TITLE: colour 0-7 of the heading bars in COLOR
  int iro_select = 6;                     // IRO_SELECT: colour 0-7 of the cursor bar
  int iro_jyouken = 5;                    // IRO_JYOUKEN: colour 0-7 of the condition line
  std::string fep = "ON";                 // FEP "ON": the input front end is on in text fields
  std::string kpage = "BOTTOM";           // KPAGE "TOP": a new view opens at its first row, else its last
  std::string zankin = "OFF";             // ZANKIN "ON": the page shows balances, not principal and rate
  std::string motoin = "OFF";             // MOTOIN "ON": income rows take principal and rate too
  std::string jwskip = "OFF";             // JWSKIP: "OFF" asks for the rate, anything else skips it
  std::string printer = "PCPR";           // PRINTER: the printer's control language ("PCPR", "ESCP", ...)
  std::string printqueue;                 // spooler queue of the printer; "" the default one
  std::string insatu = "NDKTG";           // INSATU: the printed columns, by letter, in print order
  std::string plight = "0";               // PLIGHT: blanks of left margin before every printed line
  std::string youshi = "A4T";             // YOUSHI: the paper code
  std::string fline = "50";               // FLINE: page size of print files (rows per page + 1)
  std::string kaipage = "ON";             // KAIPAGE "ON": print files get the form feeds too
  std::string bak = "OFF";                // BAK "ON": backups of the data files (from the next start)
  std::string urikake = "ON";             // URIKAKE "ON": credit-sale rows count in totals and balances
  std::string kaikake = "ON";             // KAIKAKE "ON": credit-purchase rows count
  std::array<std::string, 12> month_str;  // MONTH_01STR .. MONTH_12STR, "0101" ..
  std::array<std::string, 12> month_end;  // MONTH_01END .. MONTH_12END, "0131" .. "1231"
  std::array<std::string, 10> macro;      // MACRO_F01 .. MACRO_F10: the macro file of each macro key
  std::string bikou = ":";                // BIKOU: separator between description and remark
  std::string bikouin = "YES";            // BIKOUIN "YES": entry asks for the remark
  std::string nijyuu = "YES";             // 2JYUU "YES": entry looks for an identical row before writing
  std::int32_t haiguusya = 0;             // HAIGUUSYA: spouse's income last entered in its calculator
  std::int32_t ippan_hokan = 0;           // IPPAN_HOKAN: general life insurance premiums last entered
  std::int32_t kojin_hokan = 0;           // KOJIN_HOKAN: individual pension premiums last entered
  std::string kamoku_big = "NON";         // KAMOKU_BIG: order of the account totals (NON, BIG, SMA, 50J)
  std::string tekiyou_big = "NON";        // TEKIYOU_BIG: the same for the description totals
  std::string kamoku_sel = "NON";         // KAMOKU_SEL "50J": the account pick list in kana order
  std::string tekiyou_sel = "NON";        // TEKIYOU_SEL "50J": the description pick list in kana order
  std::string io_hide = "OFF";            // IO_HIDE "ON": the totals line shows asterisks
  std::string zeihou;                     // ZEIHOU: the tax law of the estimate; "" or unknown is H07
  std::string kessan = "WHITE";           // KESSAN: the year-end statement's form, "WHITE" or "BLUE"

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
