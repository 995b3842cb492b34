// The program-wide settings named by the configuration keys. Settings of a few words and the
// print settings reach the code typed (SettingValue: a bool, an enum, a number in its range or
// the printed columns beside the text the file gave, which is what is written back); names,
// folders and codes stay texts; colours and amounts are numbers. Read once at start-up, changed
// in memory by the settings screens and the main-loop toggles, written back at exit.
//
// Members are named after their keys in lower case (KAMOKU_LEARN is kamoku_learn; 2JYUU is
// nijyuu). reset_settings() gives every default.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/display_setting.h"
#include "ui/setting_value.h"

namespace zumoka {

// The two-valued settings, by which text is on: OnFlag only "ON" (any other text is off),
// OffFlag all but "OFF" (any other text is on), YesFlag only "YES".
inline constexpr SettingWords<bool, 2> on_when_on{{{{"ON", true}, {"OFF", false}}}, false};
inline constexpr SettingWords<bool, 2> on_unless_off{{{{"ON", true}, {"OFF", false}}}, true};
inline constexpr SettingWords<bool, 2> yes_when_yes{{{{"YES", true}, {"NO", false}}}, false};
using OnFlag = SettingValue<on_when_on>;
using OffFlag = SettingValue<on_unless_off>;
using YesFlag = SettingValue<yes_when_yes>;

// INOUT: the side new rows and side choices start on; anything but "OUT" is income.
enum class StartSide { income, expense };
inline constexpr SettingWords<StartSide, 2> start_side_words{{{{"IN", StartSide::income}, {"OUT", StartSide::expense}}},
                                                             StartSide::income};
using StartSideSetting = SettingValue<start_side_words>;

// KPAGE: where a new view opens; the first page only for "TOP".
enum class PageStart { top, bottom };
inline constexpr SettingWords<PageStart, 2> page_start_words{{{{"TOP", PageStart::top}, {"BOTTOM", PageStart::bottom}}},
                                                             PageStart::bottom};
using PageStartSetting = SettingValue<page_start_words>;

// KAMOKU_SEL, TEKIYOU_SEL: the pick lists in learning order ("NON") or kana order ("50J"); any
// other text is neither (a list in learning order under no order's name).
enum class PickOrder { learning, kana, other };
inline constexpr SettingWords<PickOrder, 2> pick_order_words{{{{"NON", PickOrder::learning}, {"50J", PickOrder::kana}}},
                                                             PickOrder::other};
using PickOrderSetting = SettingValue<pick_order_words>;

// KAMOKU_BIG, TEKIYOU_BIG: the order of a totals list, in the order SPACE steps through them;
// any other text is none of them and sorts nothing.
enum class TotalsOrder { as_listed, largest_first, smallest_first, kana, other };
inline constexpr SettingWords<TotalsOrder, 4> totals_order_words{{{{"NON", TotalsOrder::as_listed},
                                                                   {"BIG", TotalsOrder::largest_first},
                                                                   {"SMA", TotalsOrder::smallest_first},
                                                                   {"50J", TotalsOrder::kana}}},
                                                                 TotalsOrder::other};
using TotalsOrderSetting = SettingValue<totals_order_words>;

// KESSAN: the form of the year-end statement, the white return's 収支内訳書 or the blue
// return's 青色申告決算書; any other text is the white one.
enum class StatementForm { white, blue };
inline constexpr SettingWords<StatementForm, 2> statement_form_words{
    {{{"WHITE", StatementForm::white}, {"BLUE", StatementForm::blue}}}, StatementForm::white};
using StatementFormSetting = SettingValue<statement_form_words>;

// MOTOIN: whether income rows take principal and rate as expense rows do. Entry and the page
// take them only for "ON"; a printed income row leaves them out only for "OFF", so that any other
// text takes them in print alone.
enum class IncomePrincipal { taken, left_out, other };
inline constexpr SettingWords<IncomePrincipal, 2> income_principal_words{
    {{{"ON", IncomePrincipal::taken}, {"OFF", IncomePrincipal::left_out}}}, IncomePrincipal::other};
using IncomePrincipalSetting = SettingValue<income_principal_words>;

// PRINTER: the printer's control language; any other text works as PC-PR.
enum class PrinterLanguage { pcpr, escp, pdf };
inline constexpr SettingWords<PrinterLanguage, 3> printer_words{
    {{{"PCPR", PrinterLanguage::pcpr}, {"ESCP", PrinterLanguage::escp}, {"PDF", PrinterLanguage::pdf}}},
    PrinterLanguage::pcpr};
using PrinterSetting = SettingValue<printer_words>;

// YOUSHI: the paper the reports are laid out for, single sheets, continuous paper or print
// files; any other code is laid out and named as A4T.
enum class Paper { a3t, a3y, a4t, a4y, b4t, b4y, b5t, b5y, r15, r11, file };
inline constexpr SettingWords<Paper, 11> paper_words{{{{"A3T", Paper::a3t},
                                                       {"A3Y", Paper::a3y},
                                                       {"A4T", Paper::a4t},
                                                       {"A4Y", Paper::a4y},
                                                       {"B4T", Paper::b4t},
                                                       {"B4Y", Paper::b4y},
                                                       {"B5T", Paper::b5t},
                                                       {"B5Y", Paper::b5y},
                                                       {"R15", Paper::r15},
                                                       {"R11", Paper::r11},
                                                       {"FILE", Paper::file}}},
                                                     Paper::a4t};
using PaperSetting = SettingValue<paper_words>;

// INSATU: the printed columns, one letter each, in print order.
enum class PrintColumn { number, date, account, description, principal, rate, amount, balance };
inline constexpr SettingLetters<PrintColumn, 8> print_column_letters{{{{'N', PrintColumn::number},
                                                                       {'D', PrintColumn::date},
                                                                       {'K', PrintColumn::account},
                                                                       {'T', PrintColumn::description},
                                                                       {'M', PrintColumn::principal},
                                                                       {'W', PrintColumn::rate},
                                                                       {'G', PrintColumn::amount},
                                                                       {'Z', PrintColumn::balance}}}};
using PrintColumnsSetting = SettingValue<print_column_letters>;

// A number setting's range: the number its text begins with (configuration_number), brought to
// the nearer end when it lies outside.
struct SettingRange {
  std::int64_t least, most;
  std::int64_t meaning(std::string_view text) const;
};
// PLIGHT: the blanks of left margin before every printed line.
inline constexpr SettingRange margin_blanks{0, 200};
using MarginSetting = SettingValue<margin_blanks>;
// FLINE: the page length of print files; a page holds one row fewer than its length.
inline constexpr SettingRange file_page_length{1, 1'000'001};
using FilePageSetting = SettingValue<file_page_length>;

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
  OnFlag hikiin{"OFF"};                   // HIKIIN "ON": due withdrawals are inserted at start-up
  StartSideSetting inout{"IN"};           // INOUT: the side new rows and side choices start on
  OnFlag alarm{"ON"};                     // ALARM "ON": confirmations and errors beep
  OffFlag kamoku_learn{"ON"};             // KAMOKU_LEARN "OFF": using an account leaves its learning order
  OffFlag tekiyou_learn{"ON"};            // TEKIYOU_LEARN: the same for descriptions
  DisplaySetting display{"MONO"};         // DISPLAY: "MONO" or "COLOR", the display mode and palette
  int iro_title = 2;                      // IRO_TITLE: colour 0-7 of the heading bars in COLOR
  int iro_select = 6;                     // IRO_SELECT: colour 0-7 of the cursor bar
  int iro_jyouken = 5;                    // IRO_JYOUKEN: colour 0-7 of the condition line
  OnFlag fep{"ON"};                       // FEP "ON": the input front end is on in text fields
  PageStartSetting kpage{"BOTTOM"};       // KPAGE "TOP": a new view opens at its first row, else its last
  OffFlag zankin{"OFF"};                  // ZANKIN "ON": the page shows balances, not principal and rate
  IncomePrincipalSetting motoin{"OFF"};   // MOTOIN "ON": income rows take principal and rate too
  OffFlag jwskip{"OFF"};                  // JWSKIP: "OFF" asks for the rate, anything else skips it
  PrinterSetting printer{"PCPR"};         // PRINTER: the printer's control language ("PCPR", "ESCP", "PDF")
  std::string printqueue;                 // spooler queue of the printer; "" the default one
  PrintColumnsSetting insatu{"NDKTG"};    // INSATU: the printed columns, by letter, in print order
  MarginSetting plight{"0"};              // PLIGHT: blanks of left margin before every printed line
  PaperSetting youshi{"A4T"};             // YOUSHI: the paper code
  FilePageSetting fline{"50"};            // FLINE: page size of print files (rows per page + 1)
  OnFlag kaipage{"ON"};                   // KAIPAGE "ON": print files get the form feeds too
  OnFlag bak{"OFF"};                      // BAK "ON": backups of the data files (from the next start)
  OnFlag urikake{"ON"};                   // URIKAKE "ON": credit-sale rows count in totals and balances
  OnFlag kaikake{"ON"};                   // KAIKAKE "ON": credit-purchase rows count
  std::array<std::string, 12> month_str;  // MONTH_01STR .. MONTH_12STR, "0101" ..
  std::array<std::string, 12> month_end;  // MONTH_01END .. MONTH_12END, "0131" .. "1231"
  std::array<std::string, 10> macro;      // MACRO_F01 .. MACRO_F10: the macro file of each macro key
  std::string bikou = ":";                // BIKOU: separator between description and remark
  YesFlag bikouin{"YES"};                 // BIKOUIN "YES": entry asks for the remark
  YesFlag nijyuu{"YES"};                  // 2JYUU "YES": entry looks for an identical row before writing
  std::int32_t haiguusya = 0;             // HAIGUUSYA: spouse's income last entered in its calculator
  std::int32_t ippan_hokan = 0;           // IPPAN_HOKAN: general life insurance premiums last entered
  std::int32_t kojin_hokan = 0;           // KOJIN_HOKAN: individual pension premiums last entered
  TotalsOrderSetting kamoku_big{"NON"};   // KAMOKU_BIG: order of the account totals (NON, BIG, SMA, 50J)
  TotalsOrderSetting tekiyou_big{"NON"};  // TEKIYOU_BIG: the same for the description totals
  PickOrderSetting kamoku_sel{"NON"};     // KAMOKU_SEL "50J": the account pick list in kana order
  PickOrderSetting tekiyou_sel{"NON"};    // TEKIYOU_SEL "50J": the description pick list in kana order
  OnFlag io_hide{"OFF"};                  // IO_HIDE "ON": the totals line shows asterisks
  std::string zeihou;                     // ZEIHOU: the tax law of the estimate; "" or unknown is H07
  StatementFormSetting kessan{"WHITE"};   // KESSAN: the year-end statement's form, "WHITE" or "BLUE"

  // Derived while reading: the BAK value that governs this run.
  OnFlag bak_at_start{"OFF"};
  // ZUMOKA.CFG stood in the book but could not be read: the run goes on defaults, and the
  // file is left exactly as it is at the end.
  bool configuration_unreadable = false;

  Settings();
};

extern Settings settings;
// The IO, "I" or "O", that INOUT starts the side choices on.
inline const char* start_side_io() { return settings.inout.value() == StartSide::expense ? "O" : "I"; }
// Whether entry and the page take an income row's principal and rate (MOTOIN "ON").
inline bool income_rows_take_principal() { return settings.motoin.value() == IncomePrincipal::taken; }
// Every setting back to its default (and the toolkit's copies with them).
void reset_settings();
// Hands DISPLAY, ALARM and FEP to the screen toolkit, which keeps its own copies of them
// (display_mode, alarm_on, front_end_wanted). Whoever changes one of the three calls it: the
// configuration reader, the settings screen, the start-up recovery.
void copy_settings_to_toolkit();

}  // namespace zumoka
