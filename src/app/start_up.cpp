// Start-up and shutdown. Start-up refuses to run once after a run that did not end normally
// (the run marker ZUMOKA.PWR still "ON"), makes a new book folder work (resources, data files,
// default accounts), checks and backs up the three data files and opens them; the exit dialog
// saves and records the normal end ("OFF"), or with backups on can put the start-up copies back.
#include "app/start_up.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/resources.h"
#include "book/book_configuration.h"
#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "book/super_journals.h"
#include "core/ledger_page.h"
#include "core/mark_clearing.h"
#include "core/menu_file.h"
#include "core/program_state.h"
#include "core/view_builder.h"
#include "deduct/deduction_file.h"
#include "deduct/withdrawal_insert.h"
#include "settings/configuration.h"
#include "settings/settings.h"
#include "totals/tax_law_file.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/field_editor.h"
#include "ui/file_helpers.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/file_system.h"
#include "ui/platform/folder_lock.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

const std::string run_marker = "ZUMOKA.PWR";

bool write_run_marker(const std::string& value) { return write_text_lines(run_marker, {value}); }

// Beside the run marker, a normal end keeps the state each data file was closed in, one line
// "FILE device inode size mtime-s mtime-ns ctime-s ctime-ns NAME" per file, written before the
// marker's "OFF". A start after a normal end that finds a file still in that state knows no one
// changed it since, and spares it SQLite's check of every page; a file in any other state, and
// every file after a run that did not end normally, is checked whole.
const std::string file_states = "ZUMOKA.CHK";
constexpr std::string_view file_state_tag = "FILE ";

std::string file_state_line(const std::string& name, const TableFileState& file) {
  std::string line(file_state_tag);
  for (std::int64_t value : {static_cast<std::int64_t>(file.device), static_cast<std::int64_t>(file.inode),
                             static_cast<std::int64_t>(file.size), file.modified_s, file.modified_ns, file.changed_s,
                             file.changed_ns}) {
    line += std::to_string(value);
    line += ' ';
  }
  return line + name;
}

// Reads a line of file_state_line; false for anything else.
bool read_file_state_line(std::string_view line, std::string& name, TableFileState& file) {
  if (line.substr(0, file_state_tag.size()) != file_state_tag) return false;
  line.remove_prefix(file_state_tag.size());
  std::uint64_t values[7];
  for (std::uint64_t& value : values) {
    // At most 19 digits: the value fits 64 bits unsigned.
    const std::size_t blank = line.find(' ');
    if (blank == 0 || blank == std::string_view::npos || blank > 19) return false;
    value = 0;
    for (char c : line.substr(0, blank)) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    line.remove_prefix(blank + 1);
  }
  if (line.empty()) return false;
  name.assign(line);
  file = TableFileState{values[0],
                        values[1],
                        values[2],
                        static_cast<std::int64_t>(values[3]),
                        static_cast<std::int64_t>(values[4]),
                        static_cast<std::int64_t>(values[5]),
                        static_cast<std::int64_t>(values[6])};
  return true;
}

// The file states ZUMOKA.CHK holds, for a caller that has seen the marker say "OFF".
FilesLeftNormally read_file_states() {
  FilesLeftNormally files;
  std::string name;
  TableFileState file;
  if (path_exists(file_states)) {
    for (const std::string& line : read_text_lines(file_states).value_or(std::vector<std::string>{}))
      if (read_file_state_line(line, name, file)) files.emplace_back(name, file);
  }
  return files;
}

[[noreturn]] void refuse(const std::string& message) {
  show_confirm_box(message, screen_row::title);
  throw FatalEnd{1};
}

// Step 4: a marker that is present and not "OFF" means the last run did not end normally.
// A marker that cannot be read (a directory, no permission) is no sign of a crash: it is
// named, and the user is told what to do, since no start could get past it.
void check_run_marker() {
  data_files.left_whole.clear();
  if (!path_exists(run_marker)) return;
  std::optional<std::vector<std::string>> lines = read_text_lines(run_marker);
  if (!lines) refuse("「ZUMOKA.PWR」を読込めません.削除してから起動してください."_sj);
  if (!lines->empty() && (*lines)[0] == "OFF") {
    data_files.left_whole = read_file_states();
    return;
  }
  settings.display.set(DisplayMode::mono);
  copy_settings_to_toolkit();
  apply_display_mode();
  show_confirm_box("前回正常に終了してない可能性があります."_sj, screen_row::title);
  show_confirm_box("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙと入替えて再起動してください."_sj, screen_row::title);
  if (!delete_file(run_marker))
    show_confirm_box("「ZUMOKA.PWR」を削除できません.手で削除してください."_sj, screen_row::title);
  throw FatalEnd{1};
}

void create_missing_data_files() {
  create_ledger_file(data_files.ledger_file, screen_row::title);
  if (!path_exists(data_files.account_file) && create_account_file(data_files.account_file, screen_row::title)) {
    show_wait_box("科目ﾃﾞｰﾀﾌｧｲﾙ作成中"_sj, screen_row::title);
    data_files.account_table = open_table(data_files.account_file, account_table_layout());
    if (data_files.account_table != nullptr) {
      seed_default_accounts();
      close_table(data_files.account_table);
      data_files.account_table = nullptr;
    }
    clear_rows(screen_row::title, screen_row::title);
  }
  create_description_file(data_files.description_file, screen_row::title);
}

// Step 13: check, open and back up each file; a file that fails ends the program.
void open_data_files() {
  show_wait_box("ﾌｧｲﾙｵｰﾌﾟﾝ中"_sj, screen_row::title);
  for (const BookDataFile& file : book_data_files()) {
    const std::string& name = data_files.*file.name;
    StoreStatus status = check_table_file(name, file.table_layout(), left_normally(data_files.left_whole, name));
    if (status != StoreStatus::ok) refuse(data_file_refusal(file, name, status, confirm_text_width));
    Table* table = open_table(name, file.table_layout(), &status);
    if (table == nullptr) refuse(data_file_refusal(file, name, status, confirm_text_width));
    data_files.*file.table = table;
    if (table == data_files.ledger_table) {
      const std::string too_long = ledger_row_limit_refusal(table, name, confirm_text_width);
      if (!too_long.empty()) refuse(too_long);
    }
    // The backup is taken from the open table's file: opening has played back any journal a
    // crash left beside it, so the copy is the file as last committed, never one caught in
    // the middle of a transaction.
    if (settings.bak_at_start.on()) take_backup(name, screen_row::title);
  }
}

// What a killed run leaves behind and nothing will ever use: the super-journal of a commit
// over several files that no journal names (with the files open, every journal a crash left
// beside them has been played back), and half-made copies of replaced files (a backup, the
// configuration) beside the book's files and in ZUMBAK/. The folder is claimed, so no other
// run of this book is writing them.
void remove_crash_leftovers() {
  const std::vector<std::string> names = {data_files.ledger_file, data_files.account_file, data_files.description_file};
  remove_leftover_super_journals(names);
  std::vector<std::string> folders = {".", backup_directory};
  for (const std::string& name : names) folders.push_back(std::filesystem::path(full_path(name)).parent_path().string());
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::string& folder : folders) remove_abandoned_replacements(folder);
}

}  // namespace

FilesLeftNormally files_left_at_normal_end() {
  if (!path_exists(run_marker)) return {};
  const std::optional<std::vector<std::string>> lines = read_text_lines(run_marker);
  if (!lines || lines->empty() || (*lines)[0] != "OFF") return {};
  return read_file_states();
}

// The normal end is recorded as "OFF"; where that cannot be written (a full disk), a missing
// marker records it as well. Only when neither can be done does the next start take the run
// for a crash, and the user is told so now.
void record_normal_end() {
  std::vector<std::string> lines;
  std::vector<std::string> recorded;
  for (const BookDataFile& data_file : book_data_files()) {
    const std::string& name = data_files.*data_file.name;
    if (const std::optional<TableFileState> file = table_file_state(name)) lines.push_back(file_state_line(name, *file));
    recorded.push_back(name);
  }
  // The other files left whole, the earlier years' ledgers above all, keep their states while
  // no one changes them: a report of an old year, or switching to it, spares its check too.
  for (const auto& [name, left] : data_files.left_whole) {
    if (std::find(recorded.begin(), recorded.end(), name) != recorded.end()) continue;
    if (table_file_state(name) == left) lines.push_back(file_state_line(name, left));
    recorded.push_back(name);
  }
  // Without the states the next start checks every file whole, which is safe.
  if (!write_text_lines(file_states, lines)) delete_if_present(file_states);
  if (write_run_marker("OFF")) return;
  if (delete_file(run_marker)) {
    show_confirm_box("「ZUMOKA.PWR」にOFFを書込めないため,削除しました."_sj, screen_row::message);
    return;
  }
  show_confirm_box("「ZUMOKA.PWR」にOFFを書込めません.次の起動は異常終了の扱いです."_sj, screen_row::message);
}

void claim_book_folder() {
  const std::string folder = current_directory();
  if (lock_folder(folder) != FolderLock::held_elsewhere) return;
  refuse(message_naming("ﾌｫﾙﾀﾞ「"_sj, folder, "」は他のズモカナが使用中です."_sj));
}

namespace {

const std::string& run_marker_refusal() {
  return "「ZUMOKA.PWR」を書込めません.ﾌｫﾙﾀﾞの書込み許可を確かめてください."_sj;
}

}  // namespace

void start_up(std::string_view command_line, std::string_view first_message) {
  start_up_to_first_page(command_line, first_message);
  make_run_marker_durable();
}

void start_up_to_first_page(std::string_view command_line, std::string_view first_message) {
  reset_console();
  set_text_colour(white, black);
  show_message_line("11"_sj + title_text(), 1, black, white);
  show_message_line("11》起動処理中《 "_sj, 3, white, black);
  init_key_codes("MSB");
  claim_book_folder();
  check_run_marker();

  copy_missing_resources();
  renew_unchanged_resources();
  data_files.row_limit = row_limit_default;
  read_menu_file();
  menu_tables.current_menu = 1;
  for (int m = 1; m <= menu_count; ++m) menu_tables.menus[m].last_item = 1;

  make_directory(backup_directory);
  std::string named = trim_both(command_line);
  if (!named.empty()) settings.datafile = named;
  read_configuration();
  apply_display_mode();

  if (const std::string refusal = ledger_name_refusal(data_files.ledger_file); !refusal.empty()) refuse(refusal);

  create_missing_data_files();
  load_deductions();
  if (const std::string refusal = load_tax_laws(); !refusal.empty()) show_confirm_box(refusal, screen_row::title);
  open_data_files();
  remove_crash_leftovers();

  state.filters = PickupFilters();
  state.changed_flag = state.new_rows_flag = 0;

  if (settings.hikiin.on()) insert_due_withdrawals(screen_row::title);

  // The marker "ON" is made whole now, and the first page is shown before it is waited for on
  // the disk; no key, and so no change to the book, is taken before it is there.
  if (!write_scratch_text_lines(run_marker, {"ON"})) refuse(run_marker_refusal());
  build_full_view(screen_row::title);
  if (!first_message.empty()) show_message_line(first_message, screen_row::message, white, black);
  refresh_screen();
}

void make_run_marker_durable() {
  if (!sync_file(run_marker)) refuse(run_marker_refusal());
}

void exit_dialog() {
  const bool with_backups = settings.bak_at_start.on();
  std::vector<std::string> choices = {""};
  if (with_backups) {
    choices.push_back("  保 存 終 了  "_sj);
    choices.push_back("  強 制 終 了  "_sj);
    choices.push_back("  終了しない   "_sj);
  } else {
    choices.push_back("  『ズモカナ』終了  "_sj);
    choices.push_back("  終 了 し な い    "_sj);
  }
  const int count = static_cast<int>(choices.size()) - 1;
  open_list_window(count, 8, 0, static_cast<int>(choices[1].size()), 0, "ze", 0, 12);
  std::string exit_key;
  int chosen = run_list_selector(choices, std::vector<std::string>(choices.size()), exit_key, "10 [終了]"_sj,
                                 "01ESC:戻る "_sj);
  close_list_window();
  // Only RET ends the program. The window also gives back an unclaimed SPACE (as a blank);
  // that key must not end the run, least of all by a forced exit that drops the day's rows.
  if (exit_key != exit_key::ret || chosen == count) return;
  const bool forced = with_backups && chosen == 2;

  show_wait_box("終了処理中"_sj, screen_row::message);
  // D and * are cleared in every row of the table. When the view holds every row, its counts
  // say whether any row bears one; with none there is nothing to walk.
  const bool view_is_whole = ledger_view.count() == record_count(data_files.ledger_table);
  if (!view_is_whole || ledger_view.delete_mark_count() > 0 || ledger_view.selection_count() > 0) clear_marks(-34);
  close_all_tables_at_end();
  data_files.ledger_table = data_files.account_table = data_files.description_table = nullptr;

  if (forced) {
    for (const BookDataFile& file : book_data_files()) {
      const std::string& name = data_files.*file.name;
      put_backup_back(name, screen_row::message);
    }
  }

  write_configuration();
  save_deductions();
  // The settings screens' work files, under the name they are made with and in upper case.
  for (const char* work_file : {"ZVscr01.REF", "ZVscr01.SEL", "ZVscr01.NYU", "ZVscr01.HEL", "ZVSCR01.REF",
                                "ZVSCR01.SEL", "ZVSCR01.NYU", "ZVSCR01.HEL"})
    delete_if_present(work_file);

  record_normal_end();
  set_text_colour(white, black);
  clear_rows(1, screen_row::title);
  show_message_line("11"_sj + title_text(), 1, black, white);
  throw NormalEnd{};
}

}  // namespace zumoka
