// The book's data files: their names and open tables with the ledger's record buffer, the rules
// of their names and backups, making them, seeding the account table, finding a registered
// account or description, choosing the ledger's index, telling whether a name is one of the
// files in use, the message of a failed write and the fatal screen of a failed search.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/data_model.h"
#include "book/record_store.h"

namespace zumoka {

inline constexpr int row_limit_default = 9999;

// Data files by name, each with the state this program left it in, closed whole.
using FilesLeftNormally = std::vector<std::pair<std::string, TableFileState>>;
// The state `name` was left in, among `files`; nullopt when it is not there.
std::optional<TableFileState> left_normally(const FilesLeftNormally& files, const std::string& name);

// The three data files of the book as this run uses them.
struct DataFiles {
  // The open tables; nullptr when closed.
  Table* ledger_table = nullptr;
  Table* account_table = nullptr;
  Table* description_table = nullptr;
  // The record buffer of the ledger: the row last fetched for the cursor line.
  LedgerRow current_row;
  // The file names as configured (DATAFILE, KAMOKUFILE, TEKIYOUFILE), and the ledger's year
  // (four digits) that its name gives.
  std::string ledger_file, account_file, description_file;
  std::string ledger_year;
  int row_limit = row_limit_default;   // the most rows the ledger may hold
  // The backups (ZUMBAK/ names) this run could not take: what stands under such a name is an
  // older run's copy, which is never put back in place of this run's start.
  std::vector<std::string> backups_not_taken;
  // The files this program left whole, each in the state it was left in: those the last
  // normal end recorded (when the run marker said so) and those this run has closed since (a
  // file given up for another). A file found still in that state was changed by no one since
  // and is spared SQLite's check of every page; the normal end records every one that still is.
  FilesLeftNormally left_whole;
};
extern DataFiles data_files;

// Notes `name`, just closed whole, in data_files.left_whole in the state it is in now (in place
// of what was noted of it before); a file whose state cannot be read is forgotten instead.
void note_left_whole(const std::string& name);

// The rows the ledger table holds (record_count of the store); 0 when it is not open.
int ledger_record_count();

// The data files' names (DATAFILE, KAMOKUFILE, TEKIYOUFILE) and the ledger's year as the
// settings give them; reading the configuration ends with it.
void take_file_names_from_settings();

// One of the book's three data files (ledger, accounts, descriptions), in the order start-up
// checks and opens them: where its name and its open table are kept, its layout, what the
// messages call it ("出納ﾃﾞｰﾀﾌｧｲﾙ") and the start of the message that refuses it
// ("出納ﾃﾞｰﾀﾌｧｲﾙ不正[" + name + "]").
struct BookDataFile {
  std::string DataFiles::*name;
  Table* DataFiles::*table;
  const TableLayout& (*table_layout)();
  const std::string& kind;
  const std::string& refusal;
};
const std::vector<BookDataFile>& book_data_files();

// The message for a data file that could not be opened, by what the store found: a file
// another program holds ("出納ﾃﾞｰﾀﾌｧｲﾙ「NAME」は他のﾌﾟﾛｸﾞﾗﾑが使用中です."), a missing one
// ("...「NAME」がありません."), and otherwise the refusal ("出納ﾃﾞｰﾀﾌｧｲﾙ不正[NAME]"). A file
// that is only in use is never called invalid: that would invite restoring a backup over it.
// The name is cut to its tail where the whole would not fit in `width` bytes.
std::string data_file_refusal(const BookDataFile& file, std::string_view name, StoreStatus status,
                              int width = std::numeric_limits<int>::max());

// The folder of the start-up backups, and the backup of a data file in it: "ZUMBAK/" and its
// bare name as it stands.
inline const std::string backup_directory = "ZUMBAK";
std::string backup_name(const std::string& path);
// Takes the backup of a data file, or puts it back over the file (a missing backup puts back
// nothing). When the copy cannot be made (a full disk) both files stay as they were and a
// confirmation box on `row` says so, naming the data file: "「NAME」のﾊﾞｯｸｱｯﾌﾟに失敗しました."
// or "「NAME」を起動時のﾊﾞｯｸｱｯﾌﾟに戻せません.ﾌｧｲﾙはそのままです.". False after such a message.
// A backup this run failed to take is not put back either (the same message): the copy under
// its name is older than the start the user would be taken back to.
bool take_backup(const std::string& name, int row);
bool put_backup_back(const std::string& name, int row);

// Whether the ledger file's bare name ends in "." and the two last digits of its year, with
// at least one byte before the dot; and the message that refuses a name that does not.
bool ledger_name_has_year_extension(const std::string& path);
const std::string& ledger_extension_refusal();
// "" when start-up takes `path` as a ledger name; otherwise why not: a name holding a control
// character (a line end in it would end up as lines of the configuration), or a name without
// the year's two digits.
std::string ledger_name_refusal(const std::string& path);

// A ledger holds at most `data_files.row_limit` rows: every count, total and report of the
// program covers that many, so a table filled past it from outside is refused rather than
// counted in part. "" when `ledger` is within the limit; otherwise the message naming the file
// and its row count, the name cut to its tail to fit `width` bytes (0: the whole name).
std::string ledger_row_limit_refusal(Table* ledger, std::string_view name, int width);

// Each creates its table with its indexes when no file of that name exists, showing the
// wait message on `message_row` meanwhile; an existing file is left untouched. False when the
// file could not be made.
bool create_ledger_file(std::string_view file_name, int message_row);
bool create_account_file(std::string_view file_name, int message_row);
bool create_description_file(std::string_view file_name, int message_row);
// With the account table open: the 24 default accounts in their order.
void seed_default_accounts();
// What registering an account came to: registered; the side already has the name; no code
// from 1 to 99 is free or the store refused the record.
enum class AccountRegistration { registered, name_taken, failed };
AccountRegistration register_account(std::string_view side, std::string_view name);
// The registered account (side, name) and the registered description (side, account code,
// text), sought on the tables' "Normal" indexes with the names padded to their fields and
// left the table's current record (so that an update writes it); nullopt when there is none
// (or the table is closed). A name is registered once per side and a description once per
// account: every registration and rename asks these first, and every screen that finds a
// listed name again.
std::optional<AccountRecord> find_account(std::string_view side, std::string_view name);
std::optional<DescriptionRecord> find_description(std::string_view side, std::int32_t account_code,
                                                  std::string_view text);
// An account holds at most this many registered descriptions: its pick list has no more places.
inline constexpr int descriptions_per_account = 200;
// The number of descriptions registered for the account (side, account code), counted on the
// "Normal" index, where they stand together.
int count_descriptions(std::string_view side, std::int32_t account_code);
// Selects the ledger index only when it differs; rewind also moves to the first record.
void select_ledger_index(std::string_view index_name);
void rewind_ledger(std::string_view index_name);
// False when the name is empty or names a file in use (the ledger, account and description
// files, the deduction and withdrawal lists), as given or completed to a full path.
bool name_is_free(std::string_view name);
// The confirmation box on `row` for a change or commit the store could not write (a full
// disk): "ﾃﾞｰﾀﾌｧｲﾙ「NAME」への書き込みに失敗しました.", NAME the file that refused it as the
// book folder names it, its tail when the whole would not fit.
void report_data_file_write_failure(int row);
std::string data_file_write_failure_message();  // its text
// The fatal screen of a search that found nothing: always beeps, names the account and the
// description tables when they have no current record, and keeps the lines for main to print
// after the terminal is restored. The caller then ends the program (throw FatalEnd).
void report_search_failure();
// report_search_failure, then the end of the program (throws FatalEnd).
[[noreturn]] void end_on_search_failure();

}  // namespace zumoka
