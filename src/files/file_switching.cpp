// Switching one of the three data files. One table holds what differs between the ledger, the
// account and the description file; one operation lists the candidates, makes a new file on
// request and switches. Keeps true: the current directory is the book folder again whenever
// control leaves this file, a listed entry always opens the file it was made from (its full name
// is kept beside the shown text), and no file but the two being switched and their backups is
// ever written.
#include "files/file_switching.h"

#include <algorithm>
#include <array>
#include <utility>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "core/view_builder.h"
#include "settings/configuration.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/field_editor.h"
#include "ui/file_helpers.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/file_system.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr std::size_t collected_limit = 100;
constexpr std::size_t listed_limit = 49;
constexpr int entry_width = 40;
// A confirmation box holds 70 bytes of text beside its "[RET:確認]".
constexpr int confirm_text_width = 70;

struct SwitchKind {
  std::string Settings::*setting;
  std::array<std::string, 4> Settings::*folders;
  const BookDataFile& (*data_file)();
  bool (*name_test)(const std::string& name);
  const std::string& wait_text;
  const std::string& list_title;
  const std::string& bad_name;
  bool (*create)(std::string_view file_name, int message_row);
  bool ledger;
};

bool ledger_name(const std::string& name) { return has_number_extension(name); }
bool account_name(const std::string& name) { return extension_part(name) == "KAM"; }
bool description_name(const std::string& name) { return extension_part(name) == "TEK"; }

const BookDataFile& ledger_data_file() { return book_data_files()[0]; }
const BookDataFile& account_data_file() { return book_data_files()[1]; }
const BookDataFile& description_data_file() { return book_data_files()[2]; }

const SwitchKind& switch_kind(SwitchedFile file) {
  static const SwitchKind kinds[] = {
      {&Settings::datafile, &Settings::suidir, ledger_data_file, ledger_name, "出納データファイル検索中"_sj,
       "10 出納ﾃﾞｰﾀﾌｧｲﾙ切替"_sj, ledger_extension_refusal(), create_ledger_file, true},
      {&Settings::kamokufile, &Settings::kamdir, account_data_file, account_name, "科目データファイル検索中"_sj,
       "10 科目ﾃﾞｰﾀﾌｧｲﾙ切替"_sj, "科目ﾃﾞｰﾀﾌｧｲﾙ名の拡張子は「.KAM」にしてください."_sj, create_account_file, false},
      {&Settings::tekiyoufile, &Settings::tekdir, description_data_file, description_name,
       "摘要データファイル検索中"_sj, "10 摘要ﾃﾞｰﾀﾌｧｲﾙ切替"_sj,
       "摘要ﾃﾞｰﾀﾌｧｲﾙ名の拡張子は「.TEK」にしてください."_sj, create_description_file, false},
  };
  return kinds[static_cast<std::size_t>(file)];
}

// Puts the current directory back when it goes out of scope, however the scope is left.
class DirectoryKeeper {
 public:
  DirectoryKeeper() : directory_(current_directory()) {}
  ~DirectoryKeeper() { change_directory(directory_); }
  DirectoryKeeper(const DirectoryKeeper&) = delete;
  DirectoryKeeper& operator=(const DirectoryKeeper&) = delete;

 private:
  std::string directory_;
};

// The names in the current directory that pass the name test, completed to full paths.
void collect_here(const SwitchKind& kind, std::vector<std::string>& names) {
  for (const std::string& found : list_matching("*.*")) {
    if (names.size() >= collected_limit) return;
    std::string name = full_path(found);
    if (kind.name_test(name)) names.push_back(std::move(name));
  }
}

// The folder part of a name as it stands ("" for a bare name, "/" for a name in the root).
std::string folder_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string bare_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A path as the 40 columns of a list entry show it: whole when it fits, otherwise its end
// after "..", so that the file's own name stays in sight.
std::string shown_path(const std::string& path) {
  if (static_cast<int>(path.size()) <= entry_width) return path;
  const std::size_t keep = static_cast<std::size_t>(entry_width - 2);
  std::size_t start = 0;  // the first character boundary from which the rest fits
  for (std::size_t i = 0; i < path.size();) {
    if (path.size() - i <= keep) {
      start = i;
      break;
    }
    i += byte_class(path, static_cast<int>(i) + 1) == "10" ? 2 : 1;
    start = i;
  }
  return ".." + path.substr(std::min(start, path.size()));
}

std::string list_entry(const std::string& text) { return " " + align_left(text, entry_width) + " "; }

// Asks for the name of a new file until one is made or ESC is pressed; true when a file was
// made (or named one that already stands in the current directory).
bool make_new_file(const SwitchKind& kind) {
  for (;;) {
    std::string text(static_cast<std::size_t>(entry_width), ' ');
    int position = 1;
    if (edit_field_in_box(7, 34, 42, entry_width, position, text, "新規作成"_sj, "ESC:戻る"_sj) == exit_key::esc) return false;
    const std::string name = trim_both(text);
    if (name.empty()) continue;
    if (!kind.name_test(name)) {
      show_confirm_box(kind.bad_name, screen_row::message);
      continue;
    }
    const std::string folder = folder_of(name);
    std::string made = name;
    if (!folder.empty()) {
      DirectoryKeeper keeper;
      if (!change_directory(folder)) {
        show_confirm_box("存在しないディレクトリです."_sj, screen_row::message);
        continue;
      }
      if (path_exists(bare_of(name))) {
        show_confirm_box("すでに存在するファイルです."_sj, screen_row::message);
        continue;
      }
      made = full_path(bare_of(name));
    }
    // A file of that name already in the current directory is left as it is.
    if (!kind.create(made, screen_row::message)) show_confirm_box("ﾌｧｲﾙを作成できません."_sj, screen_row::message);
    return true;
  }
}

// Opens the file as the kind's table in place of the closed one; "" when it is open, otherwise
// the message that refuses it (a file that is not the kind's table, a ledger past the row
// limit), and nothing is open.
std::string open_switched(const SwitchKind& kind, const std::string& name) {
  const BookDataFile& file = kind.data_file();
  const StoreStatus checked = check_table_file(name, file.table_layout(), left_normally(data_files.left_whole, name));
  Table* table = checked == StoreStatus::ok ? open_table(name, file.table_layout()) : nullptr;
  if (table == nullptr) return file.refusal + name + "]";
  const std::string too_long = kind.ledger ? ledger_row_limit_refusal(table, name, confirm_text_width) : "";
  if (!too_long.empty()) {
    close_table(table);
    return too_long;
  }
  data_files.*file.table = table;
  return "";
}

void switch_to(const SwitchKind& kind, const std::string& chosen) {
  const BookDataFile& file = kind.data_file();
  std::string& in_use = data_files.*file.name;
  const std::string given_up = in_use;
  const bool with_backups = settings.bak_at_start.on();

  // Every change of the file given up is on disk before anything is copied over it.
  flush_all_tables();
  close_table(data_files.*file.table);
  data_files.*file.table = nullptr;

  // The file is named as the information line names the book's files, from the book folder,
  // and cut to its tail where a long path would push the keys off the row.
  const std::string before = "[", after = "]を保存しますか."_sj;
  const std::string shown = name_for_message(book_relative_path(given_up),
                                             yes_no_question_width - static_cast<int>(before.size() + after.size()));
  // A file given up as this run left it is noted so; one its start-up backup was put back over
  // is not: the copy is the program's, but it is the file SQLite has not checked.
  if (with_backups && ask_yes_no(before + shown + after, screen_row::message) == Answer::no)
    put_backup_back(given_up, screen_row::message);
  else
    note_left_whole(given_up);

  settings.*kind.setting = chosen;
  in_use = chosen;
  if (kind.ledger) data_files.ledger_year = ledger_year_of(chosen);

  const std::string refusal = open_switched(kind, chosen);
  if (refusal.empty()) {
    // Taken once the file is open, so that any journal a crash left beside it has been played
    // back and the copy is the file as last committed.
    if (with_backups) take_backup(chosen, screen_row::message);
  } else {
    // The chosen file changed since it was listed, or holds more rows than a ledger may: the
    // file given up is taken up again.
    show_confirm_box(refusal, screen_row::message);
    settings.*kind.setting = given_up;
    in_use = given_up;
    if (kind.ledger) data_files.ledger_year = ledger_year_of(given_up);
    const std::string again = open_switched(kind, given_up);
    if (!again.empty()) {
      show_confirm_box(again, screen_row::message);
      throw FatalEnd{1};
    }
  }
  if (kind.ledger) {
    build_view(screen_row::message);
  }
}

void switch_data_file(SwitchedFile which) {
  const SwitchKind& kind = switch_kind(which);
  for (;;) {
    show_wait_box(kind.wait_text, screen_row::message);
    const std::vector<std::string> candidates = list_switch_candidates(which);
    clear_rows(screen_row::message, screen_row::message);

    std::vector<std::string> entries = {"", list_entry("新規作成"_sj)};
    for (const std::string& name : candidates) entries.push_back(list_entry(shown_path(name)));
    const int count = static_cast<int>(entries.size()) - 1;

    open_list_window(count, 4, 0, entry_width + 2, 1, "ze", 0, 10);
    for (;;) {
      std::string exit_key;
      const int chosen = run_list_selector(entries, std::vector<std::string>(entries.size()), exit_key,
                                           kind.list_title, "01ESC:戻る "_sj);
      if (exit_key == exit_key::esc) {
        close_list_window();
        return;
      }
      if (exit_key != exit_key::ret) continue;
      if (chosen >= 2 && chosen <= count) {
        close_list_window();
        switch_to(kind, candidates[static_cast<std::size_t>(chosen - 2)]);
        return;
      }
      if (make_new_file(kind)) break;
    }
    close_list_window();
  }
}

}  // namespace

std::vector<std::string> list_switch_candidates(SwitchedFile which) {
  const SwitchKind& kind = switch_kind(which);
  std::vector<std::string> names;
  collect_here(kind, names);
  {
    DirectoryKeeper keeper;
    for (const std::string& folder : settings.*kind.folders)
      if (!folder.empty() && change_directory(folder)) collect_here(kind, names);
  }

  std::vector<std::string> listed;
  const TableLayout& layout = kind.data_file().table_layout();
  for (std::size_t i = 0; i < names.size() && listed.size() < listed_limit; ++i) {
    const std::string& name = names[i];
    if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), name) != names.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    if (name_is_free(name) && check_table_file(name, layout) == StoreStatus::ok) listed.push_back(name);
  }
  // In the order of the entries the list shows, the full name deciding between equal ones.
  std::sort(listed.begin(), listed.end(), [](const std::string& a, const std::string& b) {
    const std::string shown_a = list_entry(shown_path(a)), shown_b = list_entry(shown_path(b));
    return shown_a != shown_b ? shown_a < shown_b : a < b;
  });
  return listed;
}

void switch_ledger_file() { switch_data_file(SwitchedFile::ledger); }
void switch_account_file() { switch_data_file(SwitchedFile::account); }
void switch_description_file() { switch_data_file(SwitchedFile::description); }

}  // namespace zumoka
