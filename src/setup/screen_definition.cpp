// Reading one page of a screen-definition file into its fields, and the values file of a page
// in both directions. Keeps true: whatever the lines hold, every record number used lies in
// 1..50, every text fits its room, and a line that cannot be read changes nothing.
#include "setup/screen_definition.h"

#include <algorithm>

#include "ui/date_number.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"

namespace zumoka {

namespace {

// The letters that start an option inside a command's arguments.
constexpr std::string_view option_letters = "yxfbtlipse";

// A command's arguments split into the part that holds the record number and options, and the
// quoted text: the part after the last "$" before the final character, without that character.
struct Arguments {
  std::string_view head;  // record number and options
  std::string_view quoted;
  bool has_quoted = false;
};

Arguments split_arguments(std::string_view a) {
  Arguments parts{a, {}, false};
  if (a.size() < 2) return parts;
  const std::size_t dollar = a.substr(0, a.size() - 1).rfind('$');
  if (dollar == std::string_view::npos) return parts;
  parts.head = a.substr(0, dollar);
  parts.quoted = a.substr(dollar + 1, a.size() - 2 - dollar);
  parts.has_quoted = true;
  return parts;
}

// The options of one command, by letter: the two characters after "/" and the letter.
struct Options {
  std::array<std::optional<std::string_view>, option_letters.size()> values;
  bool malformed = false;  // an option without its two characters

  std::optional<std::string_view> text(char letter) const {
    const std::size_t at = option_letters.find(letter);
    return at == std::string_view::npos ? std::nullopt : values[at];
  }
  int number(char letter) const {
    const std::optional<std::string_view> value = text(letter);
    if (!value) return 0;
    return static_cast<int>(std::clamp<std::int64_t>(leading_number(*value), -999, 999));
  }
};

// Options are looked for after the record number; the first of each letter counts.
Options read_options(std::string_view head) {
  Options options;
  for (std::size_t i = 0; i + 1 < head.size(); ++i) {
    if (head[i] != '/') continue;
    const std::size_t letter = option_letters.find(head[i + 1]);
    if (letter == std::string_view::npos) continue;
    if (i + 4 > head.size()) {
      options.malformed = true;
      break;
    }
    if (!options.values[letter]) options.values[letter] = head.substr(i + 2, 2);
    i += 3;
  }
  return options;
}

// The record number of a field command: the first three characters of its arguments, 1..50.
std::optional<int> record_number(std::string_view a) {
  if (a.size() < 3) return std::nullopt;
  const std::int64_t number = leading_number(a.substr(0, 3));
  if (number < 1 || number > screen_field_limit) return std::nullopt;
  return static_cast<int>(number);
}

// The text between a leading and a trailing delimiter: "(ZUMOKA.DSI)" gives ZUMOKA.DSI.
std::string_view between_delimiters(std::string_view a) {
  if (a.size() < 2) return {};
  return a.substr(1, a.size() - 2);
}

std::optional<ScreenFieldType> field_type(int type) {
  switch (type) {
    case 1: return ScreenFieldType::text;
    case 2: return ScreenFieldType::japanese_text;
    case 3: return ScreenFieldType::digits;
    case 8: return ScreenFieldType::choice;
    default: return std::nullopt;
  }
}

struct PageReader {
  ScreenPage page;
  ScreenValues values{};
  ScreenValuesLoader load_values;

  void label(std::string_view a, ScreenLabel ScreenField::*which) {
    const std::optional<int> number = record_number(a);
    const Arguments parts = split_arguments(a);
    const Options options = read_options(parts.head.substr(std::min<std::size_t>(3, parts.head.size())));
    if (!number || options.malformed) return;
    ScreenLabel& label = page.fields[static_cast<std::size_t>(*number)].*which;
    label = {true, options.number('y'), options.number('x'), options.number('f'), options.number('b'),
             cut_to_room(parts.quoted, screen_label_room)};
    if (which == &ScreenField::label) page.count = std::max(page.count, *number);
  }

  void input(std::string_view a) {
    const std::optional<int> number = record_number(a);
    const Arguments parts = split_arguments(a);
    const Options options = read_options(parts.head.substr(std::min<std::size_t>(3, parts.head.size())));
    if (!number || options.malformed) return;
    const std::optional<ScreenFieldType> type = field_type(options.number('t'));
    if (!type) return;
    ScreenInput& input = page.fields[static_cast<std::size_t>(*number)].input;
    const std::string& value = values[static_cast<std::size_t>(*number)];
    input = ScreenInput{};
    input.type = *type;
    input.row = options.number('y');
    input.column = options.number('x');
    input.fg = options.number('f');
    input.bg = options.number('b');
    input.length = std::clamp(options.number('l'), 1, screen_label_room);
    input.insert_mode = options.number('i') != 0 ? 1 : 0;
    input.text = cut_to_room(parts.quoted, screen_input_room);
    input.value = cut_to_room(value, screen_input_room);
    if (*type == ScreenFieldType::choice)
      input.option_index = static_cast<int>(std::clamp<std::int64_t>(leading_number(value), 0, 999));
    else
      input.position = std::clamp(options.number('p'), 0, input.length);
  }

  void help(std::string_view a) {
    const std::optional<int> number = record_number(a);
    const Arguments parts = split_arguments(a);
    const Options options = read_options(parts.head.substr(std::min<std::size_t>(3, parts.head.size())));
    if (!number || options.malformed) return;
    ScreenHelp& help = page.fields[static_cast<std::size_t>(*number)].help;
    help = {true, options.number('y'), options.number('f'), options.number('b'),
            std::string(options.text('p').value_or("")), cut_to_room(parts.quoted, screen_label_room)};
  }

  void command(std::string_view line) {
    const std::string_view name = line.substr(0, 3);
    const std::string_view a = line.substr(std::min<std::size_t>(3, line.size()));
    if (name == "$nf") {
      page.values_file = std::string(between_delimiters(a));
      values = load_values != nullptr ? load_values(page.values_file) : ScreenValues{};
    } else if (name == "$cl") {
      const Options options = read_options(a);
      if (options.malformed) return;
      page.clear_first = options.number('s');
      page.clear_last = options.number('e');
    } else if (name == "$ek") {
      page.extra_exit_keys = std::string(between_delimiters(a));
    } else if (name == "$tt") {
      page.title = cut_to_room(between_delimiters(a), screen_label_room);
      page.has_title = true;
    } else if (name == "$rp") {
      label(a, &ScreenField::label);
    } else if (name == "$sp") {
      label(a, &ScreenField::current_label);
    } else if (name == "$is") {
      input(a);
    } else if (name == "$hm") {
      help(a);
    }
  }
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// One line of a values file split into its items (see read_screen_values).
void split_value_items(std::string_view line, std::vector<std::string>& items) {
  if (trim_both(line).empty()) return;  // a blank line holds no item and shifts no pair
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i < line.size() && line[i] == '"') {
      std::size_t close = std::string_view::npos;
      for (std::size_t q = line.find('"', i + 1); q != std::string_view::npos; q = line.find('"', q + 1)) {
        std::size_t after = q + 1;
        while (after < line.size() && is_blank(line[after])) ++after;
        if (after == line.size() || line[after] == ',') {
          close = q;
          break;
        }
      }
      if (close == std::string_view::npos) {
        items.emplace_back(line.substr(i + 1));
        return;
      }
      items.emplace_back(line.substr(i + 1, close - i - 1));
      i = line.find(',', close + 1);
    } else {
      const std::size_t comma = line.find(',', i);
      items.push_back(trim_both(line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i)));
      i = comma;
    }
    if (i == std::string_view::npos) return;
    ++i;  // past the comma
  }
}

}  // namespace

std::string cut_to_room(std::string_view text, int room) {
  if (room <= 0) return "";
  if (text.size() <= static_cast<std::size_t>(room)) return std::string(text);
  return fit_to_width(text, room);
}

std::optional<ScreenPage> parse_screen_page(const std::vector<std::string>& lines, int page_id,
                                            ScreenValuesLoader load_values) {
  if (page_id < 0 || page_id > 999) return std::nullopt;
  const std::string start = "/" + zero_pad(page_id, 3);
  auto line = lines.begin();
  while (line != lines.end() && trim_both(*line) != start) ++line;
  if (line == lines.end()) return std::nullopt;

  PageReader reader;
  reader.load_values = load_values;
  for (++line; line != lines.end(); ++line) {
    const std::string command = trim_both(*line);
    if (command == "/block") break;
    if (command.empty()) continue;
    reader.command(command);
  }
  // A field without an input keeps the value the values file gave it, so it is written back.
  for (int k = 1; k <= screen_field_limit; ++k) {
    ScreenInput& input = reader.page.fields[static_cast<std::size_t>(k)].input;
    if (input.type == ScreenFieldType::none) input.value = reader.values[static_cast<std::size_t>(k)];
  }
  return reader.page;
}

ScreenValues read_screen_values(std::string_view bytes) {
  std::vector<std::string> items;
  for (const std::string& line : split_text_lines(bytes)) split_value_items(line, items);

  ScreenValues values{};
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
    const std::int64_t number = leading_number(items[i]);
    if (number < 1 || number > screen_field_limit) continue;
    values[static_cast<std::size_t>(number)] = cut_to_room(items[i + 1], screen_input_room);
  }
  return values;
}

std::string screen_text_value_line(int record_number, std::string_view text) {
  return std::to_string(record_number) + ",\"" + std::string(text) + "\"";
}

std::string screen_number_value_line(int record_number, long long number) {
  return std::to_string(record_number) + "," + std::to_string(number);
}

std::vector<std::string> screen_values_lines(const ScreenPage& page) {
  std::vector<std::string> lines;
  for (int k = 1; k <= page.count; ++k) {
    const ScreenInput& input = page.fields[static_cast<std::size_t>(k)].input;
    switch (input.type) {
      case ScreenFieldType::choice: lines.push_back(screen_number_value_line(k, input.option_index)); break;
      case ScreenFieldType::none: lines.push_back(screen_text_value_line(k, input.value)); break;
      default: {
        // A value longer than its field (never edited there) is written whole.
        const bool longer = static_cast<int>(input.value.size()) > input.length;
        lines.push_back(screen_text_value_line(k, longer ? input.value : align_left(input.value, input.length)));
        break;
      }
    }
  }
  return lines;
}

}  // namespace zumoka
