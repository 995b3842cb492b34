// The statement import screen. Keeps true: nothing reaches the ledger before f.1, and then
// every row the list shows as taken or none; a rule is added to the rules file only for a row
// the user set, and the file keeps every line it had.
#include "statement/statement_review.h"

#include <optional>
#include <string>
#include <vector>

#include "book/data_files.h"
#include "core/ledger_page.h"
#include "core/pickers.h"
#include "statement/rule_matching.h"
#include "statement/statement_import.h"
#include "statement/statement_rules.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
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

constexpr int message_row = screen_row::message;
constexpr int question_row = screen_row::title;
constexpr int name_width = 40;
constexpr int list_top = 3, list_rows = 18, info_row = screen_row::message;
constexpr int item_width = 74;
constexpr int description_shown = 20, text_shown = 18;
constexpr int pattern_width = 60;

// The names last used, offered again in the same run.
std::string last_statement_file, last_rules_file;

// The files of the book folder a name box offers on HELP; the one chosen, or nullopt.
std::optional<std::string> choose_file(std::string_view pattern, const std::string& title) {
  std::vector<std::string> shown(200 + 1);
  std::vector<std::string> full_names;
  const int count = list_directory(pattern, shown, &full_names);
  if (count == 0) {
    show_confirm_box("ﾌｧｲﾙがありません."_sj, message_row);
    return std::nullopt;
  }
  std::vector<std::string> items(1);
  for (int i = 1; i <= count; ++i) items.push_back(" " + shown[static_cast<std::size_t>(i)] + " ");
  open_list_window(count, 4, 0, static_cast<int>(items[1].size()), 1, "ze", 0, 14);
  std::string exit_key;
  const int chosen = run_list_selector(items, {}, exit_key, "10 "_sj + title, "01ESC:戻る "_sj);
  close_list_window();
  if (exit_key != exit_key::ret || chosen < 1 || chosen > count) return std::nullopt;
  return full_names[static_cast<std::size_t>(chosen)];
}

// A file name in a box at `row`, HELP listing the files of `pattern`; false on ESC or a blank
// name.
bool ask_file(int row, const std::string& title, std::string_view pattern, std::string& name) {
  std::string text = align_left(name, name_width);
  for (;;) {
    int position = 0;
    const std::string exit = edit_field_in_box(row, 20, 42, name_width, position, text, title,
                                               "HELP:ﾌｧｲﾙ一覧 ESC:戻る"_sj, "zeh");
    if (exit == exit_key::esc) return false;
    if (exit == exit_key::help) {
      if (const std::optional<std::string> chosen = choose_file(pattern, title)) text = align_left(*chosen, name_width);
      continue;
    }
    name = trim_both(text);
    return !name.empty();
  }
}

std::string side_label(std::string_view side) { return side == "I" ? "収入"_sj : "支出"_sj; }

std::string mark_of(const ImportLine& line) {
  if (line.already_there) return "済"_sj;
  if (line.skipped) return "D ";
  if (line.set_by_hand) return "* ";
  return "  ";
}

std::string item_of(const ImportLine& line) {
  std::string item = mark_of(line);
  item += line.row.hizuke.substr(0, 2) + "/" + line.row.hizuke.substr(2, 2) + " ";
  item += side_label(line.row.side) + " ";
  item += format_amount(line.row.amount, 10, 0) + " ";
  if (line.account.empty()) {
    item += align_left("未設定"_sj, 10) + " " + std::string(description_shown, ' ');
  } else {
    item += align_left(line.account, 10) + " " + align_left(line.description, description_shown);
  }
  item += " " + align_left(line.row.text, text_shown);
  return fit_to_width(item, item_width);
}

std::string info_of(const ImportLine& line) {
  std::string info = "10明細"_sj + std::to_string(line.row.line) + "行目 "_sj;
  if (line.already_there) info += "取込済 "_sj;
  else if (line.set_by_hand) info += "手で設定 "_sj;
  else if (line.rule_line > 0) info += "ﾙｰﾙ"_sj + std::to_string(line.rule_line) + "行目 "_sj;
  else info += "ﾙｰﾙなし "_sj;
  return fit_to_width(info + line.row.text, 78);
}

// The account and description of a row by the entry pickers: the account of the row's side,
// then a registered description of it, or one typed where there is none (or the picker was
// left with ESC). Nothing changes when the user leaves either with ESC. The pickers are the
// entry line's: they draw the ledger's status lines and put back only their own window, so the
// import screen is put back whole after each of them.
void set_by_hand(ImportLine& line) {
  const SavedRect import_screen = save_screen_rect(1, 1, screen_rows, screen_columns);
  std::string side = line.row.side;
  int chosen = 0;
  for (;;) {
    const std::string exit = pick_account(side, align_left(line.account, 10), chosen);
    restore_screen_rect(import_screen);
    if (exit != exit_key::ret && exit != exit_key::right) return;
    if (side == line.row.side) break;
    show_confirm_box("この行は"_sj + side_label(line.row.side) + "です."_sj, question_row);
    side = line.row.side;
  }
  const std::string account = trim_both(pick_lists.account_lines[static_cast<std::size_t>(chosen)].substr(0, 10));
  const std::int32_t code = pick_lists.account_codes[static_cast<std::size_t>(chosen)];
  std::string description;
  std::int32_t rate = 10;
  if (build_description_list(side, code, PickListKind::entry) > 0) {
    PickedDescription picked;
    const std::string exit = pick_description(side, code, align_left(account, 10), picked);
    restore_screen_rect(import_screen);
    if (exit == exit_key::ret || exit == exit_key::right) {
      description = trim_both(picked.tname);
      if (picked.rate >= 0 && picked.rate <= 10) rate = picked.rate;
    }
  }
  if (description.empty()) {
    clear_rows(info_row, info_row);
    set_text_colour(7, 0);
    place_cursor(info_row, 2);
    print_text("摘要:"_sj);
    std::string text = align_left(line.account == account ? line.description : "", 30);
    int position = 1, insert_mode = 1;
    if (edit_text_field(info_row, 8, 30, position, insert_mode, 0, 6, text, "ze") != exit_key::ret) return;
    description = trim_both(text);
    if (description.empty()) return;
  }
  line.account = account;
  line.description = description;
  line.rate = rate;
  line.remark.clear();
  line.set_by_hand = true;
}

// f.2: the row's choice as a new rule at the end of the rules file. The rows that no rule
// matched and the user has not set take the new rule where it matches them, as the next
// import will.
void save_rule(std::vector<ImportLine>& lines, const ImportLine& line, const std::string& rules_file) {
  if (!line.set_by_hand) {
    show_confirm_box("RETで科目と摘要を選んだ行をﾙｰﾙにできます."_sj, question_row);
    return;
  }
  // A rule added at the end never comes before one that already matches the row.
  if (line.rule_line > 0) {
    show_confirm_box("この行にはﾙｰﾙﾌｧｲﾙ"_sj + std::to_string(line.rule_line) + "行目のﾙｰﾙが先に合います."_sj,
                     question_row);
    return;
  }
  clear_rows(info_row, info_row);
  set_text_colour(7, 0);
  place_cursor(info_row, 2);
  print_text("ﾊﾟﾀｰﾝ:"_sj);
  std::string pattern = align_left(line.row.text, pattern_width);
  int position = 1, insert_mode = 1;
  if (edit_text_field(info_row, 9, pattern_width, position, insert_mode, 0, 6, pattern, "ze") != exit_key::ret) return;
  if (trim_both(pattern).empty()) return;
  const std::string rule = rule_line_for(pattern, line.row.side, line.account, line.description, line.rate, line.remark);
  if (!append_rule(rules_file, rule)) {
    show_confirm_box(unreadable_file_message(rules_file), question_row);
    return;
  }
  const RulesRead read = read_rules(read_file_bytes(rules_file).value_or(""));
  if (read.ok && !read.rules.rules.empty()) {
    const MatchRule& added = read.rules.rules.back();
    const std::vector<MatchRule> just_added{added};
    for (ImportLine& other : lines) {
      if (other.rule_line != 0 || other.set_by_hand || other.already_there) continue;
      if (matching_rule(just_added, other.row) == no_rule) continue;
      other.rule_line = added.line;
      other.account = added.account;
      other.description = added.description;
      other.rate = added.rate;
      other.remark = added.remark;
    }
  }
  show_confirm_box("ﾙｰﾙﾌｧｲﾙの最後に追加しました."_sj, question_row);
}

// The review list; true when rows were stored.
bool review(std::vector<ImportLine>& lines, const std::string& rules_file, const std::string& counts) {
  const int count = static_cast<int>(lines.size());
  open_list_window(count, list_top, 0, item_width, 0, "zes12", info_row, list_rows);
  bool stored = false;
  for (;;) {
    std::vector<std::string> items(1), infos(1);
    for (const ImportLine& line : lines) {
      items.push_back(item_of(line));
      infos.push_back(info_of(line));
    }
    std::string exit_key;
    const int chosen = run_list_selector(items, infos, exit_key, "10 明細取込み "_sj + counts,
                                         "01RET:科目摘要 SPC:除外 f1:書込み f2:ﾙｰﾙ登録 ESC:中止 "_sj);
    if (exit_key == exit_key::esc) break;
    ImportLine& line = lines[static_cast<std::size_t>(chosen - 1)];
    if (exit_key == "1") {
      int taken = 0;
      for (const ImportLine& each : lines) taken += is_stored(each) ? 1 : 0;
      if (ask_yes_no(std::to_string(taken) + "件を書込みます. よろしいですか."_sj, question_row) != Answer::yes) continue;
      show_wait_box("ﾃﾞｰﾀ書込み中"_sj, question_row);
      const StoredImport result = store_statement_lines(lines);
      clear_rows(question_row, question_row);
      if (!result.ok) {
        show_confirm_box(result.message, question_row);
        continue;
      }
      stored = result.stored > 0;
      break;
    }
    if (line.already_there) {
      alarm_beep();
      continue;
    }
    if (exit_key == exit_key::ret) set_by_hand(line);
    else if (exit_key == exit_key::space) line.skipped = !line.skipped;
    else if (exit_key == "2") save_rule(lines, line, rules_file);
    clear_rows(info_row, question_row);
  }
  close_list_window();
  return stored;
}

}  // namespace

void import_statement() {
  show_title("[入出金明細取込み]"_sj);
  for (;;) {
    if (data_files.ledger_table == nullptr) break;
    if (!ask_file(10, "明細ﾌｧｲﾙ"_sj, "*.CSV", last_statement_file)) break;
    if (last_rules_file.empty()) {
      const std::vector<std::string> rules = list_matching("*.RUL");
      if (rules.size() == 1) last_rules_file = rules.front();
    }
    if (!ask_file(13, "ﾙｰﾙﾌｧｲﾙ"_sj, "*.RUL", last_rules_file)) continue;
    show_wait_box("明細読込み中"_sj, message_row);
    PreparedImport prepared = prepare_statement_import(last_statement_file, last_rules_file);
    clear_rows(message_row, message_row);
    if (!prepared.ok) {
      show_confirm_box(prepared.message, message_row);
      continue;
    }
    int already = 0;
    for (const ImportLine& line : prepared.lines) already += line.already_there ? 1 : 0;
    std::string counts = std::to_string(prepared.lines.size()) + "件"_sj;
    if (already > 0) counts += " 取込済"_sj + std::to_string(already) + "件"_sj;
    if (prepared.other_year > 0) counts += " 年度外"_sj + std::to_string(prepared.other_year) + "件"_sj;
    if (prepared.lines.empty()) {
      show_confirm_box("取込む行がありません. "_sj + counts, message_row);
      continue;
    }
    review(prepared.lines, last_rules_file, counts);
    break;
  }
  clear_rows(1, message_row + 1);
  draw_menu_bar();
  last_page();
}

}  // namespace zumoka
