// The settings screen ([環境設定]): a word list of six pages (files, input, display, totals,
// printing, other), each drawn and edited by the screen-definition interpreter from its page of
// ZUMOKA.KAN, with the current settings handed over in ZUMOKA.DSI and taken back from it.
//
// Settings change in memory only; they reach ZUMOKA.CFG at exit. Every way out of a page keeps
// what was edited on it.
#pragma once

#include <string>
#include <vector>

#include "setup/screen_definition.h"

namespace zumoka {

// The settings screen of the menu: pages chosen from the word list until ESC, then the
// ledger page is drawn again.
void settings_menu();

// One page each: writes ZUMOKA.DSI, runs page 1..6 of ZUMOKA.KAN, reads ZUMOKA.DSI back into
// the settings, and returns the key that ended the page. After the display page the palette
// follows DISPLAY.
std::string settings_files();
std::string settings_input();
std::string settings_display();
std::string settings_totals();
std::string settings_print();
std::string settings_other();

// The lines of ZUMOKA.DSI for page 1..6 from the current settings (no line for a field whose
// value the page starts empty).
std::vector<std::string> settings_values_lines(int page_id);
// Sets the settings of page 1..6 from the values the page left.
void take_back_settings_values(int page_id, const ScreenValues& values);

}  // namespace zumoka
