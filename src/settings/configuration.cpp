// Reading and rewriting ZUMOKA.CFG. One key table fixes the order keys are asked in and what
// each fills; the rewrite keeps every line it does not own (comments, blank lines, unknown
// keys, month and macro keys) and replaces the old file only once the new one is complete.
#include "settings/configuration.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "ui/date_number.h"
#include "ui/message_box.h"
#include "ui/platform/clock.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

const std::string rewrite_file = "ZUMOKA.CFB";

SettingKey text_key(std::string key, std::string Settings::*member, bool completed_path = false) {
  SettingKey entry;
  entry.key = std::move(key);
  entry.text = [member](const Settings& s) -> const std::string& { return s.*member; };
  entry.set_text = [member](Settings& s, std::string_view text) { s.*member = text; };
  entry.completed_path = completed_path;
  return entry;
}

template <const auto& words>
SettingKey text_key(std::string key, SettingValue<words> Settings::*member) {
  SettingKey entry;
  entry.key = std::move(key);
  entry.text = [member](const Settings& s) -> const std::string& { return (s.*member).text(); };
  entry.set_text = [member](Settings& s, std::string_view text) { s.*member = text; };
  return entry;
}

template <std::size_t N>
SettingKey list_key(std::string key, SettingKind kind, std::array<std::string, N> Settings::*member,
                    std::size_t index) {
  SettingKey entry;
  entry.key = std::move(key);
  entry.kind = kind;
  entry.text = [member, index](const Settings& s) -> const std::string& { return (s.*member)[index]; };
  entry.set_text = [member, index](Settings& s, std::string_view text) { (s.*member)[index] = text; };
  entry.written_back = kind != SettingKind::month && kind != SettingKind::macro;
  return entry;
}

void add_directory_keys(std::vector<SettingKey>& keys, const std::string& prefix,
                        std::array<std::string, 4> Settings::*member) {
  for (std::size_t i = 0; i < 4; ++i)
    keys.push_back(list_key(prefix + zero_pad(static_cast<int>(i) + 1, 2), SettingKind::directory, member, i));
}

SettingKey colour_key(std::string key, int Settings::*member) {
  SettingKey entry;
  entry.key = std::move(key);
  entry.kind = SettingKind::colour;
  entry.colour = member;
  return entry;
}

SettingKey long_key(std::string key, std::int32_t Settings::*member) {
  SettingKey entry;
  entry.key = std::move(key);
  entry.kind = SettingKind::long_number;
  entry.long_number = member;
  return entry;
}

std::vector<SettingKey> build_setting_keys() {
  using S = Settings;
  std::vector<SettingKey> keys;
  keys.push_back(text_key("YAGOU", &S::yagou));
  keys.push_back(text_key("DATAFILE", &S::datafile, true));
  add_directory_keys(keys, "SUIDIR", &S::suidir);
  keys.push_back(text_key("KAMOKUFILE", &S::kamokufile, true));
  add_directory_keys(keys, "KAMDIR", &S::kamdir);
  keys.push_back(text_key("TEKIYOUFILE", &S::tekiyoufile, true));
  add_directory_keys(keys, "TEKDIR", &S::tekdir);
  keys.push_back(text_key("KOUJYOFILE", &S::koujyofile, true));
  keys.push_back(text_key("HIKIFILE", &S::hikifile, true));
  keys.push_back(text_key("HIKIIN", &S::hikiin));
  keys.push_back(text_key("INOUT", &S::inout));
  keys.push_back(text_key("ALARM", &S::alarm));
  keys.push_back(text_key("KAMOKU_LEARN", &S::kamoku_learn));
  keys.push_back(text_key("TEKIYOU_LEARN", &S::tekiyou_learn));
  keys.push_back(text_key("DISPLAY", &S::display));
  keys.push_back(colour_key("IRO_TITLE", &S::iro_title));
  keys.push_back(colour_key("IRO_SELECT", &S::iro_select));
  keys.push_back(colour_key("IRO_JYOUKEN", &S::iro_jyouken));
  keys.push_back(text_key("FEP", &S::fep));
  keys.push_back(text_key("KPAGE", &S::kpage));
  keys.push_back(text_key("ZANKIN", &S::zankin));
  keys.push_back(text_key("MOTOIN", &S::motoin));
  keys.push_back(text_key("JWSKIP", &S::jwskip));
  keys.push_back(text_key("PRINTER", &S::printer));
  keys.push_back(text_key("PRINTQUEUE", &S::printqueue));
  keys.push_back(text_key("INSATU", &S::insatu));
  keys.push_back(text_key("PLIGHT", &S::plight));
  keys.push_back(text_key("YOUSHI", &S::youshi));
  keys.push_back(text_key("FLINE", &S::fline));
  keys.push_back(text_key("KAIPAGE", &S::kaipage));
  keys.push_back(text_key("BAK", &S::bak));
  keys.push_back(text_key("URIKAKE", &S::urikake));
  keys.push_back(text_key("KAIKAKE", &S::kaikake));
  for (std::size_t m = 0; m < 12; ++m) {
    const std::string month = "MONTH_" + zero_pad(static_cast<int>(m) + 1, 2);
    keys.push_back(list_key(month + "STR", SettingKind::month, &S::month_str, m));
    keys.push_back(list_key(month + "END", SettingKind::month, &S::month_end, m));
  }
  for (std::size_t k = 0; k < 10; ++k)
    keys.push_back(list_key("MACRO_F" + zero_pad(static_cast<int>(k) + 1, 2), SettingKind::macro, &S::macro, k));
  keys.push_back(text_key("BIKOU", &S::bikou));
  keys.push_back(text_key("BIKOUIN", &S::bikouin));
  keys.push_back(text_key("2JYUU", &S::nijyuu));
  keys.push_back(long_key("HAIGUUSYA", &S::haiguusya));
  keys.push_back(long_key("IPPAN_HOKAN", &S::ippan_hokan));
  keys.push_back(long_key("KOJIN_HOKAN", &S::kojin_hokan));
  keys.push_back(text_key("KAMOKU_BIG", &S::kamoku_big));
  keys.push_back(text_key("TEKIYOU_BIG", &S::tekiyou_big));
  keys.push_back(text_key("KAMOKU_SEL", &S::kamoku_sel));
  keys.push_back(text_key("TEKIYOU_SEL", &S::tekiyou_sel));
  keys.push_back(text_key("IO_HIDE", &S::io_hide));
  keys.push_back(text_key("ZEIHOU", &S::zeihou));
  keys.push_back(text_key("KESSAN", &S::kessan));
  keys.back().added_when_chosen = keys[keys.size() - 2].added_when_chosen = true;
  return keys;
}

// The colours of the screen are 0-7; a hand-edited value outside is brought to the nearest.
int colour_from(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, 7)); }

std::int32_t long_from(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

void set_from_text(const SettingKey& key, Settings& to, const std::string& value) {
  switch (key.kind) {
    case SettingKind::colour: to.*key.colour = colour_from(configuration_number(value)); break;
    case SettingKind::long_number: to.*key.long_number = long_from(configuration_number(value)); break;
    default: key.set_text(to, value); break;
  }
}

// A key's value: the first occurrence from the current position on (one rewind at the end of
// the file); when that one is empty, the first occurrence from the start of the file.
std::string lookup(const std::string& key, const std::string& default_value, TextChannel& channel) {
  if (!channel.open) return default_value;
  std::string value = read_setting(key, "", channel);
  if (value.empty() && channel_names(channel, key)) {
    channel.position = 0;
    value = read_setting(key, "", channel);
  }
  return value.empty() ? default_value : value;
}

bool fits_one_line(std::string_view value) { return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

// The directory list a key such as SUIDIR02 names, and its index from the last two
// characters; nullptr when the index is not 01-04.
std::string* directory_entry(std::string_view key, Settings& from) {
  std::array<std::string, 4>* list = key.starts_with("SUIDIR")   ? &from.suidir
                                     : key.starts_with("KAMDIR") ? &from.kamdir
                                                                 : &from.tekdir;
  std::string_view index = key.substr(key.size() - std::min<std::size_t>(2, key.size()));
  static const std::array<std::string_view, 4> indexes = {"01", "02", "03", "04"};
  for (std::size_t i = 0; i < indexes.size(); ++i)
    if (index == indexes[i]) return &(*list)[i];
  return nullptr;
}

// A value as the file keeps it. The data files are kept by their path from the book folder,
// so that a copy of the folder (a backup, another machine, next year's book) reads and writes
// its own files, never those of the folder it was copied from.
// A value holding a line end or a NUL, which would become lines of their own (another key's
// setting), is never written: it counts as empty, so the line stays as it was read.
std::string written_value(const SettingKey& key, const Settings& from) {
  const std::string value = setting_value_text(key, from);
  if (!fits_one_line(value)) return "";
  return key.completed_path ? book_relative_path(value) : value;
}

// The keys the rewrite replaces the value of (every written-back key but the directories,
// which are found by their prefix), by name, with their number in setting_keys().
struct WrittenKeys {
  std::unordered_map<std::string_view, std::size_t> by_name;
  std::size_t shortest = std::numeric_limits<std::size_t>::max(), longest = 0;
  std::array<bool, 256> first_byte{};  // the first letter of a key, in either case
};

const WrittenKeys& written_keys() {
  static const WrittenKeys written = [] {
    WrittenKeys keys;
    const std::vector<SettingKey>& all = setting_keys();
    for (std::size_t i = 0; i < all.size(); ++i) {
      const SettingKey& key = all[i];
      if (!key.written_back || key.kind == SettingKind::directory) continue;
      keys.by_name.emplace(key.key, i);
      keys.shortest = std::min(keys.shortest, key.key.size());
      keys.longest = std::max(keys.longest, key.key.size());
      const auto first = static_cast<unsigned char>(key.key[0]);
      keys.first_byte[first] = true;
      if (first >= 'A' && first <= 'Z') keys.first_byte[first - 'A' + 'a'] = true;
    }
    return keys;
  }();
  return written;
}

// The number of the written key a line's key (trimmed, as it stands) names once upper-cased;
// nullopt for any other key. Most keys of a long file are ruled out by their length and first
// byte alone, before they are upper-cased and hashed.
std::optional<std::size_t> written_key_number(std::string_view key) {
  const WrittenKeys& written = written_keys();
  if (key.size() < written.shortest || key.size() > written.longest) return std::nullopt;
  if (!written.first_byte[static_cast<unsigned char>(key[0])]) return std::nullopt;
  const auto found = written.by_name.find(to_upper_ascii(key));
  if (found == written.by_name.end()) return std::nullopt;
  return found->second;
}

bool same_letters(std::string_view text, std::string_view upper_case) {
  if (text.size() != upper_case.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    if (c != upper_case[i]) return false;
  }
  return true;
}

// Whether a key (trimmed, as it stands) upper-cases to one beginning with a directory list's
// name. Only its first six bytes count: they must all be letters to match, and upper-casing
// changes letters one by one.
bool names_directory(std::string_view key) {
  if (key.size() < 6) return false;
  for (std::string_view prefix : {"SUIDIR", "KAMDIR", "TEKDIR"})
    if (same_letters(key.substr(0, 6), prefix)) return true;
  return false;
}

// The line a written key gets: "KEY = value", or the line as it was read when the value is
// empty. It is the same wherever the key stands, so each is made once a rewrite, when first met.
class WrittenLines {
 public:
  explicit WrittenLines(const Settings& from) : from_(from), lines_(setting_keys().size()) {}
  // nullptr when the line stays as it was read.
  const std::string* line_for(std::size_t key_number) {
    Line& line = lines_[key_number];
    if (!line.made) {
      const SettingKey& key = setting_keys()[key_number];
      const std::string written = key.key + " = " + written_value(key, from_);
      line.kept_as_read = written.ends_with("= ");
      if (!line.kept_as_read) line.text = trim_both(written);
      line.made = true;
    }
    return line.kept_as_read ? nullptr : &line.text;
  }

 private:
  struct Line {
    bool made = false, kept_as_read = false;
    std::string text;
  };
  const Settings& from_;
  std::vector<Line> lines_;
};

}  // namespace

// "19" or "20" and the last two characters of the ledger file name.
std::string ledger_year_of(std::string_view datafile) {
  std::string_view last_two = datafile.substr(datafile.size() - std::min<std::size_t>(2, datafile.size()));
  return (configuration_number(last_two) >= 50 ? "19" : "20") + std::string(last_two);
}

const std::vector<SettingKey>& setting_keys() {
  static const std::vector<SettingKey> keys = build_setting_keys();
  return keys;
}

std::string setting_value_text(const SettingKey& key, const Settings& from) {
  switch (key.kind) {
    case SettingKind::colour: return std::to_string(colour_from(from.*key.colour));
    // Every digit is written: a sum of eight or more digits cut to seven would come back as
    // another amount at the next start.
    case SettingKind::long_number: return std::to_string(from.*key.long_number);
    default: return key.text(from);
  }
}

std::string default_ledger_file_name() {
  int year = current_date_time().year;
  int two_digits = ((year % 100) + 100) % 100;
  return "ZUMOKA." + zero_pad(two_digits, 2);
}

std::int64_t configuration_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 10 - 1;
  std::int64_t whole = 0;
  bool digits = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    digits = true;
    whole = whole >= limit ? limit : whole * 10 + (text[i] - '0');
  }
  bool round_up = false;
  if (i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9') {
    digits = true;
    round_up = text[i + 1] >= '5';
  }
  if (!digits) return 0;
  if (round_up) ++whole;
  return negative ? -whole : whole;
}

void read_settings_from(TextChannel& channel) {
  const Settings defaults;
  channel.position = 0;
  for (const SettingKey& key : setting_keys()) {
    if (key.key == "DATAFILE" && !settings.datafile.empty()) continue;
    std::string default_value =
        key.key == "DATAFILE" ? default_ledger_file_name() : setting_value_text(key, defaults);
    set_from_text(key, settings, lookup(key.key, default_value, channel));
  }
  for (const SettingKey& key : setting_keys())
    if (key.completed_path) key.set_text(settings, full_path(key.text(settings)));

  settings.bak_at_start = settings.bak;
  copy_settings_to_toolkit();
}

std::vector<std::string> rewrite_configuration_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> written;
  written.reserve(lines.size());
  WrittenLines key_lines(settings);
  std::vector<bool> key_in_file(setting_keys().size());
  for (const std::string& as_read : lines) {
    const std::string_view kept = trimmed_view(as_read);
    if (as_read.empty() || as_read[0] == '\'' || as_read[0] == ';') {
      written.emplace_back(kept);
      continue;
    }
    const std::string_view key = trimmed_view(text_before_equals(as_read));
    if (const std::optional<std::size_t> number = written_key_number(key)) {
      if (*number < key_in_file.size()) key_in_file[*number] = true;
      const std::string* line = key_lines.line_for(*number);
      written.emplace_back(line != nullptr ? std::string_view(*line) : kept);
    } else if (names_directory(key)) {
      // Only the key is upper-cased: the value is kept or replaced as it stands.
      const std::string upper_key = to_upper_ascii(key);
      const std::string* entry = directory_entry(upper_key, settings);
      if (entry != nullptr && !fits_one_line(*entry)) entry = nullptr;
      std::string line = upper_key + " = " + (entry == nullptr ? std::string() : entry->empty() ? " " : *entry);
      // An emptied directory is saved empty; an unknown index or an empty value keeps the line.
      written.emplace_back(entry == nullptr || line.ends_with("= ") ? kept : trimmed_view(line));
    } else {
      written.emplace_back(kept);
    }
  }
  const Settings defaults;
  for (std::size_t number = 0; number < setting_keys().size(); ++number) {
    const SettingKey& key = setting_keys()[number];
    if (!key.added_when_chosen || key_in_file[number]) continue;
    const std::string value = setting_value_text(key, settings);
    if (value != setting_value_text(key, defaults) && fits_one_line(value)) written.push_back(key.key + " = " + value);
  }
  return written;
}

std::vector<std::string> fresh_configuration_lines() {
  std::vector<std::string> lines = {"; ズモカナ 環境設定ﾌｧｲﾙ (キー = 値)"_sj};
  for (const SettingKey& key : setting_keys())
    lines.push_back(trim_both(key.key + " = " + written_value(key, settings)));
  return lines;
}

void write_configuration() {
  // A file this run could not read is not replaced by what the run holds: that would put
  // defaults over the user's settings and comments.
  if (settings.configuration_unreadable) return;
  std::optional<std::vector<std::string>> old_lines = read_text_lines(configuration_file);
  if (!old_lines && exists_unreadable(configuration_file)) {
    show_confirm_box("「ZUMOKA.CFG」を読込めないため,書戻しません."_sj, screen_row::title);
    return;
  }
  std::vector<std::string> lines =
      old_lines ? rewrite_configuration_lines(*old_lines) : fresh_configuration_lines();
  if (old_lines && lines == *old_lines) return;  // the file already says all of it
  if (write_text_lines(rewrite_file, lines) && rename_file(rewrite_file, configuration_file)) return;
  delete_file(rewrite_file);
  show_confirm_box("「ZUMOKA.CFG」に書き込めません."_sj, screen_row::title);
}

}  // namespace zumoka
