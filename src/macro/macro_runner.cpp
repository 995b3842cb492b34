// The macro run. Keeps true: nothing runs unless the whole file was loaded, the lines run in
// the order macro_run.line_number gives, and the screen is cleaned up on every way out.
#include "macro/macro_runner.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/ledger_page.h"
#include "macro/macro_commands.h"
#include "macro/macro_file.h"
#include "ui/date_number.h"
#include "ui/field_editor.h"
#include "ui/file_helpers.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr int name_width = 40;
constexpr int line_number_row = 20;
constexpr int directory_list_size = 200;

void clean_up() {
  set_text_colour(7, 0);
  place_cursor(line_number_row, 2);
  print_text(std::string(5, ' '));
  clear_rows(screen_row::work, screen_row::title);
  draw_page();
}

std::string without_blanks(std::string_view name) {
  std::string kept;
  for (char c : name)
    if (c != ' ') kept += c;
  return kept;
}

// The file a name given to the run stands for: the name without blanks, upper-cased, or, on a
// file system that tells case apart, as given when only that one is there; last, for a file
// whose own name holds blanks (as the list of the folder may offer), the name with only its
// outer blanks trimmed. nullopt when none is there.
std::optional<std::string> existing_macro_file(std::string& name) {
  const std::string trimmed = trim_both(name);
  name = without_blanks(name);
  const std::string upper = to_upper_ascii(name);
  if (is_regular_file(upper)) return name = upper;
  if (is_regular_file(name)) return name;
  if (trimmed != name && is_regular_file(trimmed)) return name = trimmed;
  name = upper;
  return std::nullopt;
}

// The "*.MAC" files in a list window; the chosen file's name, or nullopt (none, or ESC).
std::optional<std::string> choose_from_directory() {
  std::vector<std::string> shown(directory_list_size + 1);
  std::vector<std::string> full_names;
  const int count = list_directory("*.MAC", shown, &full_names);
  if (count == 0) {
    show_confirm_box("マクロファイルがありません."_sj, screen_row::message);
    return std::nullopt;
  }
  std::vector<std::string> items(1);
  for (int i = 1; i <= count; ++i) {
    std::string entry = shown[static_cast<std::size_t>(i)];
    for (char& c : entry)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    items.push_back(" " + entry + " ");
  }
  open_list_window(count, 4, 10, static_cast<int>(items[1].size()), 1, "ze", 0, 14);
  std::string exit_key;
  const int chosen = run_list_selector(items, {}, exit_key, "10 ﾏｸﾛﾌｧｲﾙ"_sj, "01ESC:戻る "_sj);
  close_list_window();
  if (exit_key != "z" || chosen < 1 || chosen > count) return std::nullopt;
  // The name as the folder holds it, so that a name cut for the list still opens its own file.
  return full_names[static_cast<std::size_t>(chosen)];
}

// The prompt, until a name of an existing file is accepted; false on ESC.
bool ask_macro_file(std::string& name) {
  std::string text = align_left(name, name_width);
  for (;;) {
    set_text_colour(7, 0);
    place_cursor(screen_row::message, 2);
    print_text("Macro File-->" + std::string(42, ' ') + "[HELP]ﾌｧｲﾙ一覧"_sj);
    int position = 1, insert_mode = 1;
    const std::string exit =
        edit_text_field(screen_row::message, 15, name_width, position, insert_mode, 0, 6, text, "zeh");
    if (exit == "e") {
      name = text;
      return false;
    }
    if (exit == "z" && !trim_both(text).empty()) {
      clear_rows(screen_row::message, screen_row::message);
      name = text;
      if (existing_macro_file(name)) return true;
      show_confirm_box("マクロファイルがありません."_sj, screen_row::message);
      text = align_left(name, name_width);
      continue;
    }
    if (const std::optional<std::string> chosen = choose_from_directory()) {
      name = *chosen;
      if (existing_macro_file(name)) return true;
      text = align_left(name, name_width);
    }
  }
}

void run_lines() {
  macro_run.line_number = 1;
  while (macro_run.line_number >= 1 && macro_run.line_number <= macro_run.line_count) {
    set_text_colour(7, 0);
    place_cursor(line_number_row, 2);
    print_text("*m-" + align_right(std::to_string(macro_run.line_number), 3));
    macro_run.line = macro_run.lines[static_cast<std::size_t>(macro_run.line_number)];
    macro_run.syntax_error = true;
    const bool known = run_macro_command(macro_command_word(macro_run.line));
    if (!known || macro_run.syntax_error) {
      show_confirm_box("文法ｴﾗｰ "_sj + " " + std::to_string(macro_run.line_number) + "行"_sj, screen_row::title);
      return;
    }
  }
}

}  // namespace

void run_macro_file(std::string& file_name) {
  if (trim_both(file_name).empty()) {
    if (!ask_macro_file(file_name)) return clean_up();
  } else if (!existing_macro_file(file_name)) {
    show_confirm_box("マクロファイルがありません."_sj, screen_row::message);
    if (!ask_macro_file(file_name)) return clean_up();
  }
  const std::optional<std::vector<std::string>> text_lines = read_text_lines(file_name);
  if (!text_lines) {
    show_confirm_box(unreadable_file_message(file_name), screen_row::message);
    return clean_up();
  }
  if (!load_macro_lines(*text_lines)) {
    show_confirm_box("ﾏｸﾛ行数が多すぎます."_sj, screen_row::message);
    return clean_up();
  }
  run_lines();
  clean_up();
}

void run_macro_file_dialog() {
  std::string name;
  run_macro_file(name);
}

}  // namespace zumoka
