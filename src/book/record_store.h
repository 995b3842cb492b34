// The indexed record store: named tables of fixed-layout records with named indexes, one
// table per SQLite file.
//
// Each open table has a current index and at most one current record. Index order is the
// index's key fields, then insertion order (rowid), so equal keys keep a stable order. Every
// change is durable when the call returns (synchronous FULL, journal DELETE), except inside a
// StoreScope, which makes its changes one transaction. Text fields are CP932, padded to their
// width in records handed out and trimmed in the file (UTF-8, or the raw bytes when the text is
// not valid CP932). Files carry this system's mark; a file without it, with another table, or
// damaged is refused without being written to. All SQL uses bound values only. While a table
// is open this program is the only writer of its file; other programs may read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/platform/collation.h"  // the order of the text indexes: text_compare

namespace zumoka {

// INTEGER is 16-bit, LONG 32-bit, a group is twelve LONGs (months 1..12) stored as the
// columns NAME_01 .. NAME_12.
enum class FieldKind { text, integer, long_value, long_group };

struct FieldLayout {
  std::string_view name;
  FieldKind kind;
  int width;  // bytes of a text field; 2, 4 or 48 for the numbers
};

struct IndexLayout {
  std::string_view name;
  std::vector<std::string_view> fields;  // 1 to 4 field names
};

class RecordReader;

// Sums a table keeps of its records in a table of its own file beside the records: each
// record falls into one cell and adds 1 to its count and two of its numbers to its figures.
// The store writes them in the same transaction as every change of the records, with the state
// the file will be in when that transaction has committed (SQLite's change counter); sums found
// in a file in any other state are never trusted, but made again from the records.
struct KeptSumsLayout {
  std::string_view table_name;  // an identifier, "KD_SUMS"
  int cells;                    // cells 0 .. cells - 1
  // Bumped whenever cell_of puts records elsewhere: sums kept another way are not trusted.
  int version;
  // The cell of a record (0 .. cells - 1) and the two figures it adds.
  void (*cell_of)(const RecordReader& record, int& cell, std::int64_t& first, std::int64_t& second);
};

struct TableLayout {
  std::string_view table_name;       // "KD", "KAM", "TEK"
  std::vector<FieldLayout> fields;     // in record order
  std::vector<IndexLayout> indexes;    // in creation order
  const KeptSumsLayout* kept_sums = nullptr;  // the table keeps none without it
};

// One cell of the kept sums.
struct KeptCell {
  std::int64_t count = 0, first = 0, second = 0;
  bool operator==(const KeptCell&) const = default;
};

using MonthGroup = std::array<std::int32_t, 12>;
using FieldValue = std::variant<std::string, std::int32_t, MonthGroup>;
// One record: a value per field, in the order of the table's fields. Texts are CP932.
using Record = std::vector<FieldValue>;

struct Table;  // an open table (handle)

// Where a field lies in a record the store holds in memory: a text at its width, INTEGER and
// LONG as four bytes, a month group as twelve numbers one after another.
struct FieldSlice {
  FieldKind kind;
  std::uint32_t offset;
  std::uint32_t width;  // bytes of a text
};

// A record read where the store holds it, without a copy: texts CP932 padded to their widths
// (as retrieve gives them), numbers as stored. A field beyond the record or of another kind
// reads as "" or 0. Valid until the table's next move, seek or change.
class RecordReader {
 public:
  RecordReader() = default;
  RecordReader(const char* bytes, const FieldSlice* fields, std::size_t field_count)
      : bytes_(bytes), fields_(fields), count_(field_count) {}
  explicit operator bool() const { return bytes_ != nullptr; }
  std::size_t field_count() const { return count_; }
  std::string_view text(std::size_t field) const {
    if (field >= count_ || fields_[field].kind != FieldKind::text) return {};
    return {bytes_ + fields_[field].offset, fields_[field].width};
  }
  std::int32_t number(std::size_t field) const {
    if (field >= count_ || (fields_[field].kind != FieldKind::integer && fields_[field].kind != FieldKind::long_value)) return 0;
    std::int32_t value;
    std::memcpy(&value, bytes_ + fields_[field].offset, sizeof value);
    return value;
  }
  MonthGroup group(std::size_t field) const {
    MonthGroup months{};
    if (field < count_ && fields_[field].kind == FieldKind::long_group)
      std::memcpy(months.data(), bytes_ + fields_[field].offset, sizeof months);
    return months;
  }
  // The record as values, as retrieve gives it.
  Record record() const;

 private:
  const char* bytes_ = nullptr;
  const FieldSlice* fields_ = nullptr;
  std::size_t count_ = 0;
};

// Result of checking or opening a file.
enum class StoreStatus {
  ok,
  missing,           // no such file
  not_this_system,   // not SQLite, or SQLite without this system's mark
  wrong_table,       // this system's file, but not the expected table or columns
  damaged,           // the file cannot be read as a database
  cannot_create,     // the file or its table could not be made (read-only folder, full disk)
  in_use,            // another program holds the file locked past the store's wait for it
  io_error,
};

// Checks, without writing, that the file holds the table of `table_layout`: SQLite, this system's
// mark and layout version, the table with its columns and their types, a length that fits
// its header, and SQLite's quick check. A file left mid-transaction by a crash is judged on
// a private copy with its journal played back.
StoreStatus check_table_file(std::string_view file_name, const TableLayout& table_layout);

// What the file system tells of a file, enough to know it has not been changed since: device,
// inode, length, and the times of its last change of content and of status.
struct TableFileState {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified_s = 0, modified_ns = 0, changed_s = 0, changed_ns = 0;
  bool operator==(const TableFileState&) const = default;
};
// The file's state; nullopt when it cannot be read or a journal of an unfinished change lies
// beside it (its state then says nothing of its content).
std::optional<TableFileState> table_file_state(std::string_view file_name);
// check_table_file for a file this program left in `known_good` (closed at a normal end): when
// it is still in that state, every check but SQLite's quick check of every page, which is what
// takes time on a large file. A file in any other state is checked whole.
StoreStatus check_table_file(std::string_view file_name, const TableLayout& table_layout,
                             const std::optional<TableFileState>& known_good);
// Opens the table; creates file and table (with every index of the layout) when the file is
// missing. Creation is atomic: a crash never leaves a half-made file. nullptr on failure, with
// the reason in *status. Opening the file of an open table again gives the same handle (each
// open wants its close). After a crash the file's journal is played back when it opens.
// Opening checks the file as check_table_file does; right after a check_table_file that passed,
// of the same file unchanged since, it checks only the mark and the layout again, and reading
// the records refuses a damaged page. An index's order is made the first time it is used.
Table* open_table(std::string_view file_name, const TableLayout& table_layout, StoreStatus* status = nullptr);
// Opens an existing file for reading only, after the same checks as open_table; never makes
// the file and never writes to it, so it may run beside the program that has the book open.
// Every change through the handle fails. A missing file gives StoreStatus::missing.
// With `sums_only`, a table whose file holds kept sums that can be trusted reads no record
// until one is asked for (a seek or move reads them all then; one that fails leaves the table
// without records, with the reason in last_store_error); its record count and kept sums come
// from the file. A file whose sums cannot be trusted is read whole at once, as without it.
Table* open_table_for_reading(std::string_view file_name, const TableLayout& table_layout,
                              StoreStatus* status = nullptr, bool sums_only = false);
void close_table(Table* table);
void close_all_tables();
// The same at the end of the program: every file closed with its changes on disk, but the
// records held in memory are left for the process's end to give back (or the next open).
void close_all_tables_at_end();
// Adds an SQL index to the file (the order the program sees comes from the layout's indexes).
bool create_index(Table* table, std::string_view index_name, bool unique,
                  const std::vector<std::string_view>& fields);

std::string get_index(const Table* table);
bool index_is(const Table* table, std::string_view index_name);  // get_index(table) == index_name
bool set_index(Table* table, std::string_view index_name);  // false for an unknown name

// First record in index order whose key fields equal the values (one per key field of the
// current index; texts compared padded to their widths). End of table when none does. Fewer
// values than key fields match on the leading fields; values of the wrong kind match nothing.
void seek_equal(Table* table, const std::vector<FieldValue>& keys);
void move_first(Table* table);
void move_last(Table* table);
void move_next(Table* table);
void move_previous(Table* table);
bool end_of_table(const Table* table);
// Copies the current record; false (record untouched) when there is none.
bool retrieve(const Table* table, Record& record);
// The current record, read in place; an empty reader (false) when there is none.
RecordReader current_record(const Table* table);
// Changes return false when the file could not be written, or the record does not fit the
// layout (wrong field count or kind); the table is then as it was. Texts are cut or padded
// to their widths; an INTEGER field keeps a value within 16 bits (clamped). After an insert
// the current record is unchanged.
bool insert(Table* table, const Record& record);
// Replaces the current record; when a key of the current index changes, the record moves and
// stays current.
bool update(Table* table, const Record& record);
// Removes the current record; the next one in the current index becomes current.
bool delete_current(Table* table);
int record_count(const Table* table);
// The sums the table keeps over all its records, one per cell (nullptr when its layout keeps
// none): those of the records read, or of a file opened sums_only, as the file holds them.
const std::vector<KeptCell>* kept_sums(const Table* table);
// Whether those sums came from the file, trusted, with no record read (a table opened
// sums_only whose records have not been asked for).
bool sums_from_file(const Table* table);
// Commits whatever is pending on every open table.
bool flush_all_tables();
// What went wrong last (for messages and tests).
std::string last_store_error();
// The file (its name as opened) of the last change or commit that could not be written, for a
// message that names it; "" before any.
std::string last_failed_file();

// An operation over many records: every change inside one scope is one transaction, over every
// table file it changes: a crash leaves all of it or none, in each file. Commits when it ends;
// a failure rolls back and reloads the tables involved.
// A change that fails inside a scope undoes the whole operation on every file it touched
// (returning false), and the scope's later changes are refused until it ends. Scopes nest:
// only the outermost commits. flush_all_tables() or close_table() inside a scope commits what
// is pending; a table cannot be opened for writing while the scope has changes pending.
class StoreScope {
 public:
  StoreScope();
  ~StoreScope();
  StoreScope(const StoreScope&) = delete;
  StoreScope& operator=(const StoreScope&) = delete;
  bool commit();  // false when the transaction could not be committed (it was rolled back)
  // Ends the scope without keeping anything: the whole operation, the changes of the scopes
  // around it included, is undone on every file it touched, as after a failed change.
  void abandon();

 private:
  bool ended_ = false;
  bool committed_ = false;
};

}  // namespace zumoka
