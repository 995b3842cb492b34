// The settings screen and its six pages. One table names, for every field of every page, the
// configuration key it edits and, for a choice, its words in index order; the key table of the
// configuration file says how the value is kept (text, completed file name, colour number).
//
// Keeps true: a page only ever sets a setting to a word of its list, a trimmed text, a
// completed file name or a colour 0-7; a value the list does not hold is shown as its first
// word and an index the list does not hold leaves the setting as it was.
#include "setup/settings_screens.h"

#include <algorithm>
#include <string_view>

#include "book/data_files.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/view_totals.h"
#include "settings/configuration.h"
#include "settings/settings.h"
#include "setup/screen_page.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/field_editor.h"
#include "ui/file_helpers.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

const std::string definition_file = "ZUMOKA.KAN";
const std::string values_file = "ZUMOKA.DSI";

// How a choice that is not two words handles values outside its list: shown as index 0, and
// whether that 0 is written (YOUSHI) or the line left out so that the field starts empty.
enum class ListKind { none, two_words, longer, longer_unwritten_outside };

struct PageField {
  int page;
  int field;
  std::string_view key;
  ListKind list = ListKind::none;
  std::vector<std::string_view> words = {};
};

// Every field of the six pages. A choice's words stand in the order of their indexes, which
// ZUMOKA.KAN's option lists follow.
const std::vector<PageField>& page_fields() {
  static const std::vector<PageField> fields = {
      {1, 1, "YAGOU"},       {1, 2, "DATAFILE"},     {1, 3, "SUIDIR01"},   {1, 4, "SUIDIR02"},
      {1, 5, "SUIDIR03"},    {1, 6, "SUIDIR04"},     {1, 7, "KAMOKUFILE"}, {1, 8, "KAMDIR01"},
      {1, 9, "KAMDIR02"},    {1, 10, "KAMDIR03"},    {1, 11, "KAMDIR04"},  {1, 12, "TEKIYOUFILE"},
      {1, 13, "TEKDIR01"},   {1, 14, "TEKDIR02"},    {1, 15, "TEKDIR03"},  {1, 16, "TEKDIR04"},
      {1, 17, "KOUJYOFILE"}, {1, 18, "HIKIFILE"},

      {2, 1, "FEP", ListKind::two_words, {"ON", "OFF"}},
      {2, 2, "INOUT", ListKind::two_words, {"OUT", "IN"}},
      {2, 3, "MOTOIN", ListKind::two_words, {"OFF", "ON"}},
      {2, 4, "JWSKIP", ListKind::two_words, {"OFF", "ON"}},
      {2, 5, "BIKOUIN", ListKind::two_words, {"YES", "NO"}},
      {2, 6, "KAMOKU_SEL", ListKind::two_words, {"NON", "50J"}},
      {2, 7, "TEKIYOU_SEL", ListKind::two_words, {"NON", "50J"}},
      {2, 8, "KAMOKU_LEARN", ListKind::two_words, {"ON", "OFF"}},
      {2, 9, "TEKIYOU_LEARN", ListKind::two_words, {"ON", "OFF"}},
      {2, 10, "2JYUU", ListKind::two_words, {"YES", "NO"}},

      {3, 1, "KPAGE", ListKind::two_words, {"BOTTOM", "TOP"}},
      {3, 2, "ZANKIN", ListKind::two_words, {"OFF", "ON"}},
      {3, 3, "DISPLAY", ListKind::two_words, {"MONO", "COLOR"}},
      {3, 4, "IRO_TITLE"},   {3, 5, "IRO_SELECT"},   {3, 6, "IRO_JYOUKEN"},

      {4, 1, "URIKAKE", ListKind::two_words, {"ON", "OFF"}},
      {4, 2, "KAIKAKE", ListKind::two_words, {"ON", "OFF"}},
      {4, 3, "KAMOKU_BIG", ListKind::longer_unwritten_outside, {"NON", "BIG", "SMA", "50J"}},
      {4, 4, "TEKIYOU_BIG", ListKind::longer_unwritten_outside, {"NON", "BIG", "SMA", "50J"}},
      {4, 5, "ZEIHOU", ListKind::longer_unwritten_outside, {"H07", "R07"}},
      {4, 6, "KESSAN", ListKind::longer_unwritten_outside, {"WHITE", "BLUE"}},

      {5, 1, "PRINTER", ListKind::longer_unwritten_outside, {"PCPR", "ESCP", "PDF"}},
      {5, 2, "YOUSHI", ListKind::longer, {"A4T", "A4Y", "B5T", "B5Y", "A3T", "A3Y", "R11", "R15", "FILE"}},
      {5, 3, "INSATU"},      {5, 4, "PLIGHT"},       {5, 5, "FLINE"},
      {5, 6, "KAIPAGE", ListKind::two_words, {"ON", "OFF"}},
      {5, 7, "PRINTQUEUE"},

      {6, 1, "BAK", ListKind::two_words, {"OFF", "ON"}},
      {6, 2, "HIKIIN", ListKind::two_words, {"OFF", "ON"}},
      {6, 3, "ALARM", ListKind::two_words, {"ON", "OFF"}},
      {6, 4, "IO_HIDE", ListKind::two_words, {"ON", "OFF"}},
  };
  return fields;
}

const SettingKey& setting_key(std::string_view key) {
  static const SettingKey none;
  for (const SettingKey& entry : setting_keys())
    if (entry.key == key) return entry;
  return none;
}

// The index a choice writes for the current value; nullopt when no line is written.
std::optional<int> choice_index(const PageField& field, const std::string& value) {
  if (field.list == ListKind::two_words) return value == field.words[0] ? 0 : 1;
  const auto found = std::find(field.words.begin(), field.words.end(), value);
  if (found != field.words.end()) return static_cast<int>(found - field.words.begin());
  if (field.list == ListKind::longer_unwritten_outside) return std::nullopt;
  return 0;
}

// The value a choice takes back for an index; nullopt leaves the setting unchanged.
std::optional<std::string_view> chosen_word(const PageField& field, std::int64_t index) {
  if (field.list == ListKind::two_words) return field.words[index == 0 ? 0 : 1];
  if (index < 0 || index >= static_cast<std::int64_t>(field.words.size())) return std::nullopt;
  return field.words[static_cast<std::size_t>(index)];
}

// The three data files the files page names for the next start. A name that start could not
// open (a ledger without its year extension, a folder that does not exist, a file that holds
// no table of this kind) would stop the program at its next start; such a name is refused and
// the one before it stays.
struct DataFileName {
  std::string Settings::*name;
  std::size_t book_file;  // its place in book_data_files(): layout and refusal
};

const DataFileName data_file_names[] = {
    {&Settings::datafile, 0}, {&Settings::kamokufile, 1}, {&Settings::tekiyoufile, 2}};

// "" when the next start can open or make the file, else the message that says why not.
std::string data_file_refusal(const DataFileName& file, const std::string& name) {
  const BookDataFile& book_file = book_data_files()[file.book_file];
  if (file.book_file == 0 && !ledger_name_has_year_extension(name)) return ledger_extension_refusal();
  if (name.empty()) return book_file.refusal + "]";
  if (path_exists(name)) {
    if (check_table_file(name, book_file.table_layout()) != StoreStatus::ok) return book_file.refusal + name + "]";
    return "";
  }
  const std::size_t slash = name.rfind('/');
  const std::string folder = slash == 0 ? "/" : name.substr(0, slash);
  if (slash != std::string::npos && (!path_exists(folder) || is_regular_file(folder)))
    return "存在しないディレクトリです."_sj;
  return "";
}

// A page whose values cannot be handed over (a directory in the place of ZUMOKA.DSI, a full
// disk) is not shown: it would open blank and give every setting on it an empty value.
std::string run_settings_page(int page_id) {
  if (!write_scratch_text_lines(values_file, settings_values_lines(page_id))) {
    show_confirm_box("「ZUMOKA.DSI」に書き込めません."_sj, screen_row::message);
    return std::string(exit_key::esc);
  }
  const std::string exit = run_screen_page(definition_file, page_id);
  take_back_settings_values(page_id, load_screen_values(values_file));
  // DISPLAY, ALARM and FEP reach the screen toolkit through its own copies.
  copy_settings_to_toolkit();
  return exit;
}

// The page operations in the order of the word list.
std::string (*const page_operations[])() = {settings_files,  settings_input, settings_display,
                                            settings_totals, settings_print, settings_other};

}  // namespace

std::vector<std::string> settings_values_lines(int page_id) {
  std::vector<std::string> lines;
  for (const PageField& field : page_fields()) {
    if (field.page != page_id) continue;
    const SettingKey& key = setting_key(field.key);
    if (key.kind == SettingKind::colour) {
      lines.push_back(screen_number_value_line(field.field, settings.*key.colour));
    } else if (!key.text) {
      continue;
    } else if (field.list == ListKind::none) {
      lines.push_back(screen_text_value_line(field.field, key.text(settings)));
    } else if (const std::optional<int> index = choice_index(field, key.text(settings))) {
      lines.push_back(screen_number_value_line(field.field, *index));
    }
  }
  return lines;
}

void take_back_settings_values(int page_id, const ScreenValues& values) {
  for (const PageField& field : page_fields()) {
    if (field.page != page_id) continue;
    const SettingKey& key = setting_key(field.key);
    const std::string& value = values[static_cast<std::size_t>(field.field)];
    if (key.kind == SettingKind::colour) {
      settings.*key.colour = static_cast<int>(std::clamp<std::int64_t>(leading_number(value), 0, 7));
    } else if (!key.text) {
      continue;
    } else if (field.list != ListKind::none) {
      if (const std::optional<std::string_view> word = chosen_word(field, leading_number(value)))
        key.set_text(settings, *word);
    } else if (key.completed_path) {
      key.set_text(settings, full_path(trim_both(value)));
    } else {
      key.set_text(settings, trim_both(value));
    }
  }
}

std::string settings_files() {
  std::string before[std::size(data_file_names)];
  for (std::size_t i = 0; i < std::size(data_file_names); ++i) before[i] = settings.*data_file_names[i].name;
  const std::string exit = run_settings_page(1);
  for (std::size_t i = 0; i < std::size(data_file_names); ++i) {
    std::string& name = settings.*data_file_names[i].name;
    if (name == before[i]) continue;
    const std::string refusal = data_file_refusal(data_file_names[i], name);
    if (refusal.empty()) continue;
    show_confirm_box(refusal, screen_row::message);
    name = before[i];
  }
  return exit;
}
std::string settings_input() { return run_settings_page(2); }

std::string settings_display() {
  const std::string exit = run_settings_page(3);
  apply_display_mode();
  return exit;
}

// URIKAKE and KAIKAKE say which credit rows the totals line counts: when the page changes
// either, the view's sums, counted under the former rule, are counted again.
std::string settings_totals() {
  const bool credit_sales = settings.urikake.on(), credit_purchases = settings.kaikake.on();
  const std::string exit = run_settings_page(4);
  if (settings.urikake.on() != credit_sales || settings.kaikake.on() != credit_purchases)
    recount_view_totals(screen_row::message);
  return exit;
}
std::string settings_print() { return run_settings_page(5); }
std::string settings_other() { return run_settings_page(6); }

void settings_menu() {
  int page = 0;
  for (;;) {
    show_title("[環境設定]"_sj);
    set_text_colour(white, black);
    set_reverse(false);
    place_cursor(3, 24);
    print_text("選択"_sj);
    const std::string exit =
        choose_option(3, 28, "[ﾌｧｲﾙ/入力/表示/集計/印刷/ETC.]"_sj, page, black, palette[6], "ze", false);
    if (exit != exit_key::ret) {
      clear_rows(1, screen_row::message);
      draw_page();
      return;
    }
    show_wait_box("準備中"_sj, screen_row::message);
    page_operations[std::clamp(page, 0, 5)]();
  }
}

}  // namespace zumoka
