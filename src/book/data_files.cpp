// The book's data files: their names from the settings, the three files' descriptions and the
// rules of their names, making them and seeding the default accounts, the ledger's index, the
// files-in-use test and the search-failure screen. A file is made with its table and
// every index at once by the store, so a crash never leaves half a file.
#include "book/data_files.h"

#include <algorithm>
#include <array>
#include <vector>

#include "book/record_store.h"
#include "settings/configuration.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/file_helpers.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/file_system.h"

namespace zumoka {

// The shared state of the book: the functions below reach the tables, the names and the backup
// notes through it. Its table pointers are null until a file is opened, and the find and count
// functions test for that before they seek.
DataFiles data_files;

int ledger_record_count() { return record_count(data_files.ledger_table); }

// Names are compared as text, byte for byte, so a file is found only under the spelling it was
// noted with.
std::optional<TableFileState> left_normally(const FilesLeftNormally& files, const std::string& name) {
  for (const auto& [left, file] : files)
    if (left == name) return file;
  return std::nullopt;
}

void note_left_whole(const std::string& name) {
  FilesLeftNormally& files = data_files.left_whole;
  // The old entry goes before the state is read: a name then stands in the list at most once, and
  // a file whose state cannot be read leaves no outdated entry behind.
  std::erase_if(files, [&name](const auto& left) { return left.first == name; });
  if (const std::optional<TableFileState> state = table_file_state(name)) files.emplace_back(name, *state);
}

namespace {

// The bare name as it stands (case kept: the file system is case-sensitive).
std::string bare_name(const std::string& path) {
  // With no slash the whole text is the name; "books/A.97" gives "A.97". In CP932 the second byte
  // of a character is 0x40 or above, so a slash byte is never half of a character.
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool create_table_file(std::string_view file_name, const TableLayout& table_layout, const std::string& wait_text,
                       int message_row) {
  // An existing file counts as success without being opened, so true says nothing about its
  // contents.
  if (path_exists(file_name)) return true;
  show_wait_box(wait_text, message_row);
  Table* table = open_table(file_name, table_layout);
  // The table is opened only so that the file gets made. It is closed at once and no pointer in
  // data_files changes; the caller still has to open it for use.
  if (table != nullptr) close_table(table);
  clear_rows(message_row, message_row);
  return table != nullptr;
}

struct DefaultAccount {
  const char* side;
  // A reference, not a copy: the text it is bound to must outlive the list of defaults.
  const std::string& name;
};

}  // namespace

// Changes only the names and the year. A table already open stays the one it was, so names and
// tables agree only when this runs before the files are opened.
void take_file_names_from_settings() {
  data_files.ledger_file = settings.datafile;
  data_files.account_file = settings.kamokufile;
  data_files.description_file = settings.tekiyoufile;
  data_files.ledger_year = ledger_year_of(settings.datafile);
}

const std::vector<BookDataFile>& book_data_files() {
  // Name and table are kept as pointers to members, so one loop can treat the three files alike,
  // as in data_files.*file.name. The list is built on the first call and then shared.
  static const std::vector<BookDataFile> files = {
      {&DataFiles::ledger_file, &DataFiles::ledger_table, ledger_table_layout, "出納ﾃﾞｰﾀﾌｧｲﾙ"_sj,
       "出納ﾃﾞｰﾀﾌｧｲﾙ不正["_sj},
      {&DataFiles::account_file, &DataFiles::account_table, account_table_layout, "科目ﾃﾞｰﾀﾌｧｲﾙ"_sj,
       "科目ﾃﾞｰﾀﾌｧｲﾙ不正["_sj},
      {&DataFiles::description_file, &DataFiles::description_table, description_table_layout,
       "摘要ﾃﾞｰﾀﾌｧｲﾙ"_sj, "摘要ﾃﾞｰﾀﾌｧｲﾙ不正["_sj},
  };
  return files;
}

std::string data_file_refusal(const BookDataFile& file, std::string_view name, StoreStatus status, int width) {
  switch (status) {
    case StoreStatus::in_use:
      return message_naming(file.kind + "「"_sj, name, "」は他のﾌﾟﾛｸﾞﾗﾑが使用中です."_sj, width);
    case StoreStatus::missing:
      return message_naming(file.kind + "「"_sj, name, "」がありません."_sj, width);
    default:
      // Every status other than in use or missing ends here. The refusal text already holds the
      // opening bracket, so only the closing one is added.
      return message_naming(file.refusal, name, "]", width);
  }
}

std::string backup_name(const std::string& path) { return backup_directory + "/" + bare_name(path); }

bool take_backup(const std::string& name, int row) {
  std::vector<std::string>& not_taken = data_files.backups_not_taken;
  const std::string backup = backup_name(name);
  // The note of an earlier failure is dropped before the copy is tried, so a later success makes
  // the backup usable again and a repeated failure is listed once.
  not_taken.erase(std::remove(not_taken.begin(), not_taken.end(), backup), not_taken.end());
  if (copy_file(name, backup)) return true;
  not_taken.push_back(backup);
  show_confirm_box(message_naming("「"_sj, book_relative_path(name), "」のﾊﾞｯｸｱｯﾌﾟに失敗しました."_sj), row);
  return false;
}

bool put_backup_back(const std::string& name, int row) {
  const std::vector<std::string>& not_taken = data_files.backups_not_taken;
  // The list holds failures only, so a backup that was never tried also counts as taken; the copy
  // itself then fails if there is none. A listed backup is not copied at all.
  const bool taken = std::find(not_taken.begin(), not_taken.end(), backup_name(name)) == not_taken.end();
  if (taken && copy_file(backup_name(name), name)) return true;
  show_confirm_box(
      message_naming("「"_sj, book_relative_path(name), "」を起動時のﾊﾞｯｸｱｯﾌﾟに戻せません.ﾌｧｲﾙはそのままです."_sj), row);
  return false;
}

const std::string& ledger_extension_refusal() {
  return "出納ﾃﾞｰﾀﾌｧｲﾙ名の拡張子は西暦の下2桁にしてください."_sj;
}

bool ledger_name_has_year_extension(const std::string& path) {
  std::string name = bare_name(path);
  std::size_t dot = name.find('.');
  // The first dot must be followed by exactly two bytes. "A.97" passes (dot at 1, size 4); ".97"
  // fails with its dot at 0, and "A.B.97" fails because its size is 6, not 4.
  if (dot == std::string::npos || dot == 0 || name.size() != dot + 3) return false;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return digit(name[dot + 1]) && digit(name[dot + 2]);
}

std::string ledger_name_refusal(const std::string& path) {
  if (holds_control_character(path)) return "出納ﾃﾞｰﾀﾌｧｲﾙ名に制御文字は使えません."_sj;
  return ledger_name_has_year_extension(path) ? "" : ledger_extension_refusal();
}

std::string ledger_row_limit_refusal(Table* ledger, std::string_view name, int width) {
  const int rows = record_count(ledger);
  // The limit itself is allowed: with 9999, a ledger of 9999 rows passes and one of 10000 is
  // refused.
  if (rows <= data_files.row_limit) return "";
  const std::string before = "出納ﾃﾞｰﾀﾌｧｲﾙ「"_sj;
  const std::string after = "」は"_sj + std::to_string(rows) + "件あり,"_sj + std::to_string(data_files.row_limit) +
                            "件を超えています."_sj;
  if (width <= 0) return before + std::string(name) + after;
  // The fixed texts are kept whole and the name gets the bytes that remain.
  return before + name_for_message(name, width - static_cast<int>(before.size() + after.size())) + after;
}

bool create_ledger_file(std::string_view file_name, int message_row) {
  return create_table_file(file_name, ledger_table_layout(), "出納ﾃﾞｰﾀﾌｧｲﾙ作成中"_sj, message_row);
}

bool create_account_file(std::string_view file_name, int message_row) {
  return create_table_file(file_name, account_table_layout(), "科目ﾃﾞｰﾀﾌｧｲﾙ作成中"_sj, message_row);
}

bool create_description_file(std::string_view file_name, int message_row) {
  return create_table_file(file_name, description_table_layout(), "摘要ﾃﾞｰﾀﾌｧｲﾙ作成中"_sj, message_row);
}

std::optional<AccountRecord> find_account(std::string_view side, std::string_view name) {
  Table* table = data_files.account_table;
  if (table == nullptr) return std::nullopt;
  set_index(table, "Normal");
  // The key follows the fields of "Normal", so that index must be selected first. The name is
  // padded to 10 because the records hold it padded.
  seek_equal(table, {FieldValue{std::string(side)}, FieldValue{align_left(name, 10)}});
  AccountRecord account;
  if (end_of_table(table) || !retrieve_row(table, account)) return std::nullopt;
  return account;
}

std::optional<DescriptionRecord> find_description(std::string_view side, std::int32_t account_code,
                                                  std::string_view text) {
  Table* table = data_files.description_table;
  if (table == nullptr) return std::nullopt;
  set_index(table, "Normal");
  seek_equal(table, {FieldValue{std::string(side)}, FieldValue{account_code}, FieldValue{align_left(text, 30)}});
  DescriptionRecord description;
  if (end_of_table(table) || !retrieve_row(table, description)) return std::nullopt;
  return description;
}

int count_descriptions(std::string_view side, std::int32_t account_code) {
  Table* table = data_files.description_table;
  if (table == nullptr) return 0;
  set_index(table, "Normal");
  int count = 0;
  DescriptionRecord description;
  // The key leaves out the text, the third field of the index, so the seek lands on the first
  // description of the account and the loop walks on from there.
  for (seek_equal(table, {FieldValue{std::string(side)}, FieldValue{account_code}}); !end_of_table(table);
       move_next(table)) {
    // The first record of another side or account ends the count, so the rest of the table is not
    // read.
    if (!retrieve_row(table, description) || description.io != side || description.kcd != account_code) break;
    ++count;
  }
  return count;
}

AccountRegistration register_account(std::string_view side, std::string_view name) {
  Table* table = data_files.account_table;
  std::string padded = align_left(name, 10);
  if (find_account(side, padded)) return AccountRegistration::name_taken;

  // The smallest code from 1 to 99 that no account of either side uses.
  std::array<bool, 100> used{};
  AccountRecord account;
  for (move_first(table); !end_of_table(table); move_next(table)) {
    retrieve_row(table, account);
    // The range test keeps the code a valid index of the array; a code outside 1 to 99 blocks no
    // number.
    if (account.cd >= 1 && account.cd <= 99) used[account.cd] = true;
  }
  // With codes 1, 2 and 4 in use the search stops at 3; with all 99 in use it stops at 100, which
  // is refused below.
  int code = 1;
  while (code <= 99 && used[code]) ++code;
  if (code > 99) return AccountRegistration::failed;

  AccountRecord fresh;
  fresh.ln = record_count(table) + 1;
  fresh.io = std::string(side);
  fresh.cd = code;
  fresh.kname = padded;
  return insert(table, to_record(fresh)) ? AccountRegistration::registered : AccountRegistration::failed;
}

void seed_default_accounts() {
  // The order decides the codes. In an empty table the expense accounts get 1 to 19 and the income
  // accounts 20 to 24, since both sides share one range.
  static const std::vector<DefaultAccount> defaults = {
      {"O", "給与賃金"_sj},   {"O", "外注工賃"_sj},   {"O", "減価償却費"_sj}, {"O", "貸倒金"_sj},
      {"O", "地代家賃"_sj},   {"O", "利子割引料"_sj}, {"O", "租税公課"_sj},   {"O", "荷造運賃"_sj},
      {"O", "水道光熱費"_sj}, {"O", "旅費交通費"_sj}, {"O", "通信費"_sj},     {"O", "広告宣伝費"_sj},
      {"O", "接待交際費"_sj}, {"O", "損害保険料"_sj}, {"O", "修繕費"_sj},     {"O", "消耗品費"_sj},
      {"O", "福利厚生費"_sj}, {"O", "雑費"_sj},       {"O", "その他支出"_sj}, {"I", "売上高"_sj},
      {"I", "アルバイト"_sj}, {"I", "原稿料"_sj},     {"I", "印税"_sj},       {"I", "その他収入"_sj},
  };
  // One transaction covers all the inserts. Each registration looks for a free code again, so it
  // has to see the accounts inserted before it; a name already registered is left as it is.
  StoreScope scope;
  for (const DefaultAccount& account : defaults) register_account(account.side, account.name);
  scope.commit();
}

bool name_is_free(std::string_view name) {
  if (name.empty()) return false;
  // Compared as full paths, so that a bare name and the same file named from the root agree.
  const std::string candidate = full_path(name);
  const std::string* in_use[] = {&data_files.ledger_file, &data_files.account_file, &data_files.description_file,
                                 &settings.koujyofile, &settings.hikifile};
  for (const std::string* file : in_use) {
    // A file name that is not set is skipped and blocks nothing. The plain comparison comes first
    // and spares the path completion when the texts already agree.
    if (!file->empty() && (*file == name || full_path(*file) == candidate)) return false;
  }
  return true;
}

void select_ledger_index(std::string_view index_name) {
  if (get_index(data_files.ledger_table) != index_name) set_index(data_files.ledger_table, index_name);
}

void rewind_ledger(std::string_view index_name) {
  // The index comes first, because which row is the first depends on it.
  select_ledger_index(index_name);
  move_first(data_files.ledger_table);
}

std::string data_file_write_failure_message() {
  // The name comes from the store's last failure, so the message has to be built before another
  // write can fail.
  return message_naming("ﾃﾞｰﾀﾌｧｲﾙ「"_sj, book_relative_path(last_failed_file()), "」への書き込みに失敗しました."_sj);
}

void report_data_file_write_failure(int row) { show_confirm_box(data_file_write_failure_message(), row); }

void report_search_failure() {
  beep();  // always, whatever ALARM says: the program is about to end
  set_text_colour(7, 0);
  set_reverse(false);
  place_cursor(1, 1);
  // Each line is also kept for main, which prints it again once the terminal is restored.
  auto say = [](const std::string& line) {
    print_line(line);
    farewell_lines().push_back(line);
  };
  say("検索異常が発生して強制終了しました. 再度起動して下さい."_sj);
  // A closed table and one standing past its end both count as having no current record. The
  // report therefore has to come before anything moves the tables again.
  auto has_current_record = [](const Table* table) { return table != nullptr && !end_of_table(table); };
  if (!has_current_record(data_files.account_table)) say("科目ﾃﾞｰﾀﾌｧｲﾙ異常."_sj);
  if (!has_current_record(data_files.description_table)) say("摘要ﾃﾞｰﾀﾌｧｲﾙ異常."_sj);
}

void end_on_search_failure() {
  report_search_failure();
  // Thrown rather than exiting on the spot, so that open scopes unwind on the way to main, which
  // prints the kept lines.
  throw FatalEnd{};
}

}  // namespace zumoka
