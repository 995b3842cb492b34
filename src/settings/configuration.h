// The configuration file ZUMOKA.CFG: read once at start-up into `settings`, written back once
// at exit, keeping comments, blank lines, unknown keys and the order of the file.
//
// One table of keys drives both directions: the order keys are asked in, the member each key
// fills, its kind (text, directory, month, macro, colour number, long number) and whether it is
// written back. A key is one line of the table; a typed setting (SettingValue) reads its value
// from its text and writes the text back as it was read. Defaults are those of a fresh Settings (DATAFILE:
// default_ledger_file_name()). No file content makes these fail: what cannot be read takes its default.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"
#include "ui/file_helpers.h"

namespace zumoka {

// The configuration file of the book folder. Reading it for a run (the settings and the data
// files' names they give) is book/book_configuration.h.
inline const std::string configuration_file = "ZUMOKA.CFG";

// Rewrites ZUMOKA.CFG from `settings` through ZUMOKA.CFB, which exists only during the rewrite.
// A missing ZUMOKA.CFG is written whole from the key table, so that the settings persist. When
// it cannot be written, ZUMOKA.CFG stays as it was, ZUMOKA.CFB is removed and the confirmation
// box says so on row 25. A file that could not be read, at start-up or now, is left as it is.
void write_configuration();

enum class SettingKind { text, directory, month, macro, colour, long_number };

struct SettingKey {
  std::string key;                                   // as in the file: "KPAGE", "SUIDIR02"
  SettingKind kind = SettingKind::text;
  // The value as a text, and setting it from a text as the file or a settings screen gives it
  // (a typed setting takes its value from the text): every kind but the two numbers.
  std::function<const std::string&(const Settings&)> text;
  std::function<void(Settings&, std::string_view)> set_text;
  int Settings::*colour = nullptr;                   // SettingKind::colour, 0-7
  std::int32_t Settings::*long_number = nullptr;     // SettingKind::long_number
  bool written_back = true;                          // month and macro keys are not
  bool completed_path = false;                       // passed through full_path when read
  // A key books made before it existed lack (ZEIHOU, KESSAN): once the user has chosen a value
  // other than its default, the rewrite adds its line at the end of a file without it, so that
  // the choice is kept; a file that has the line is rewritten in place as for every key.
  bool added_when_chosen = false;
};
// Every key in the order reading the configuration asks for it.
const std::vector<SettingKey>& setting_keys();
// The value a key holds, as a text ("" for an empty text). The file keeps it so, except that
// the data file names are written by their path from the book folder when they lie in it.
std::string setting_value_text(const SettingKey& key, const Settings& from);
// The year of a ledger file: "19" and the name's last two characters when they read as 50 or
// more, else "20" and them (ZUMOKA.03 gives "2003", ZUMOKA.95 "1995").
std::string ledger_year_of(std::string_view datafile);
// "ZUMOKA." and the last two digits of the current year.
std::string default_ledger_file_name();
// The number a value text begins with, rounded to the nearest integer (halves away from zero),
// saturated to the 64-bit range; 0 when the text does not begin with a number.
std::int64_t configuration_number(std::string_view text);

// The reading steps without the screen: fills `settings` and the derived settings (the five
// file names completed, bak_at_start, the toolkit's copies) from an open (or closed: all
// defaults) channel. DATAFILE is not read when it is already set.
void read_settings_from(TextChannel& channel);
// The lines of a rewritten file, from the lines of the old one and the current `settings`.
std::vector<std::string> rewrite_configuration_lines(const std::vector<std::string>& lines);
// A complete file for a directory that has none: every key with its current value.
std::vector<std::string> fresh_configuration_lines();

}  // namespace zumoka
