// What the three files of the record store share: the open table (its layout, its place on an
// SQLite connection and the in-memory mirror of its records with one order per index), the one
// connection every table open for writing shares, and the helpers each file calls in another.
// Only the record store includes this; everyone else goes through record_store.h.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/record_store.h"

namespace zumoka {

namespace store_detail {

struct FieldInfo {
  std::string name;
  FieldKind kind;
  int width;
  std::uint32_t offset = 0;  // where the field lies in a record of the mirror
};

struct IndexInfo {
  std::string name;
  std::vector<int> fields;  // positions in the record
};

// Slot numbers: a record's place in the mirror's array.
using Slot = std::uint32_t;
inline constexpr Slot kNoSlot = UINT32_MAX;

// SQLite's page cache of a table's file, in KiB: room for every page a change of many records
// touches. Reading every record into the mirror passes each page once, and needs only a few.
inline constexpr int kPageCacheKib = 16384;
inline constexpr int kReadingPageCacheKib = 128;

// One index's order of the records: their slots sorted by key, then rowid. Each record's key
// is kept by slot beside it. Records inserted since the order was last read wait in `pending`
// and are sorted in at once when it is read next (settle_orders).
struct Order {
  bool built = false;
  std::vector<Slot> slots;
  std::vector<std::string> keys;  // by slot; empty for a slot without a record
  // By slot: the key's first eight bytes as a number, so that most comparisons never reach the
  // key's own bytes.
  std::vector<std::uint64_t> heads;
  std::vector<Slot> pending;

  static std::uint64_t head_of(std::string_view key) {
    unsigned char bytes[8] = {};
    std::memcpy(bytes, key.data(), key.size() < 8 ? key.size() : 8);
    std::uint64_t head = 0;
    for (unsigned char byte : bytes) head = (head << 8) | byte;
    return head;
  }
  void set_key(Slot slot, std::string key) {
    if (slot >= keys.size()) {
      keys.resize(std::size_t{slot} + 1);
      heads.resize(std::size_t{slot} + 1);
    }
    heads[slot] = head_of(key);
    keys[slot] = std::move(key);
  }
  // The key of `slot` against `key`, whose head is `head`: below, equal or above 0.
  int compare_key(Slot slot, std::uint64_t head, std::string_view key) const {
    if (heads[slot] != head) return heads[slot] < head ? -1 : 1;
    const std::string_view own = keys[slot];
    if (own.size() < 8 || key.size() < 8) return own.compare(key);
    return own.substr(8).compare(key.substr(8));
  }
};

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The file's columns for the fields, in order: a month group gives twelve.
struct Column {
  std::string name;
  bool text;
};

}  // namespace store_detail

struct Table {
  std::string file_name;  // as the program named it (CP932)
  std::string path;       // the operating system's name
  dev_t device = 0;
  ino_t inode = 0;
  int open_count = 1;

  std::string table_name;
  std::vector<store_detail::FieldInfo> fields;
  std::vector<store_detail::IndexInfo> indexes;
  int column_count = 0;

  // A table open for writing is one database of the shared writing connection (g_writer): the
  // main one or one attached beside it, under `schema`. A table open for reading has a
  // connection of its own, where it is "main".
  sqlite3* db = nullptr;
  std::string schema = "main";
  store_detail::Statement insert_statement, delete_statement;
  // UPDATE statements by the set of fields they write (bit i = field i): an update writes only
  // the fields that changed, so SQLite touches only the indexes whose keys did (a balance run
  // rewrites ZANKIN alone).
  std::map<std::uint32_t, store_detail::Statement> update_statements;

  // The mirror: every record of the file as one fixed-width run of bytes (texts CP932 padded to
  // their widths, numbers as four bytes, a month group as twelve), one after another in
  // `bytes`, record_size each. A deleted record's slot is reused by a later insert.
  std::vector<FieldSlice> places;  // the fields' places in a record
  std::size_t record_size = 0;
  std::vector<char> bytes;
  std::vector<std::int64_t> slot_rowids;  // the rowid of the record in each slot
  std::vector<store_detail::Slot> free_slots;
  std::size_t live_records = 0;
  // Rowid to slot, sorted by rowid; a deleted record leaves kNoSlot until the next clean-up.
  std::vector<std::pair<std::int64_t, store_detail::Slot>> by_rowid;
  std::size_t deleted_rowids = 0;
  // One order per index, built from the records the first time the index is used (selected,
  // sought or moved in), and kept up to date from then on. An order that was never used costs
  // nothing: start-up reads the ledger in NUMBER order only.
  std::vector<store_detail::Order> orders;
  bool orders_settled = true;  // no order has pending records, and the current one is built
  int current_index = 0;
  // The current record, and where it last stood in the current order (a hint, checked before
  // use: inserts and deletes move the slots after them).
  store_detail::Slot current = store_detail::kNoSlot;
  std::size_t current_place = 0;

  char* record_bytes(store_detail::Slot slot) { return bytes.data() + std::size_t{slot} * record_size; }
  const char* record_bytes(store_detail::Slot slot) const { return bytes.data() + std::size_t{slot} * record_size; }
  RecordReader reader(store_detail::Slot slot) const { return reader_of(record_bytes(slot)); }
  RecordReader reader_of(const char* record) const { return RecordReader(record, places.data(), places.size()); }

  bool in_transaction = false;  // the open StoreScope's transaction has changed this file
  bool mirror_changed = false;  // and the mirror took one of its changes
  bool read_only = false;       // opened for reading: every change fails

  // Kept sums (the layout's kept_sums; none without it): the sums of the records, by cell,
  // and which cells the open transaction changed; whether the file's sums table holds every
  // cell as `kept` has it before this transaction; the file's change counter when its records
  // were last known to be the mirror's (read, or committed by this program) and when the open
  // transaction began.
  const KeptSumsLayout* kept_layout = nullptr;
  bool kept_counted = false;  // `kept` is made from the records the first time it is needed
  std::vector<KeptCell> kept;
  std::vector<bool> kept_changed;
  bool kept_in_file = false;
  std::optional<std::uint32_t> counter_known, counter_at_start;
  store_detail::Statement kept_write_statement;
  // False for a table opened sums_only until its records are read; its count is then the
  // file's.
  bool records_read = true;
  std::size_t file_record_count = 0;
};

namespace store_detail {

// --- the store's state (record_store.cpp) ---
extern std::vector<std::unique_ptr<Table>> g_tables;  // every open table
extern int g_scope_depth;     // StoreScopes open, nested
extern bool g_scope_failed;   // the open operation was undone; its later changes are refused
extern std::string g_last_error;
extern std::string g_failed_file;  // the file of the last change or commit that failed
// The connection of every table open for writing: the first file opened is its main database,
// the others are attached to it. A StoreScope's changes are one transaction on it, so SQLite
// commits the files they touch together (through a super-journal beside the main file).
extern sqlite3* g_writer;
void set_error(std::string text);
// The open table behind a handle; nullptr for a handle that is not (or no longer) open.
Table* registered(const Table* table);
// Commits the open StoreScope transaction, if any, on every file it changed at once; a commit
// that fails is rolled back and the mirrors of those files read again (false).
bool commit_changes();
// Readies a file for a change outside its record layout (side_tables.h), as the store's own
// changes are readied: inside a scope the transaction opens on first use. A statement of such
// a change that failed undoes the operation as theirs do.
bool begin_side_change(Table& table);
void side_change_failed(Table& table, std::string_view what);

// --- columns and SQL text (record_store_mirror.cpp) ---
// "what: SQLite's message" for the connection's last error.
std::string sqlite_message(sqlite3* db, std::string_view what);
// A table, field or index name that may stand in SQL text (letters, digits, "_", 1-64).
bool is_identifier(std::string_view name);
std::string quoted(std::string_view name);
// The table's name in SQL on its connection: "schema"."table".
std::string qualified_name(const Table& table);
// The file's columns for the fields, in order: a month group gives twelve (NAME_01 .. NAME_12).
std::vector<Column> columns_of(const std::vector<FieldInfo>& fields);
// Fills fields and indexes from a layout; false when the layout cannot be stored (bad names,
// more than 32 fields, an index key that is missing or a month group).
bool layout_is_sound(const TableLayout& table_layout, std::vector<FieldInfo>& fields, std::vector<IndexInfo>& indexes);
std::string create_table_sql(const TableLayout& table_layout, const std::vector<FieldInfo>& fields);
// `schema` names the database the index goes into ("" for the connection's main one).
std::string create_index_sql(std::string_view table_name, std::string_view index_name, bool unique,
                             const std::vector<std::string_view>& fields, std::string_view schema = {});
// Runs SQL without results; false (with the error set) when SQLite refuses it.
bool exec(sqlite3* db, const std::string& sql);
// A prepared statement, or an empty one (with the error set).
Statement prepare(sqlite3* db, const std::string& sql);

// --- records and the mirror (record_store_mirror.cpp) ---
// The record in the mirror's form, record_size bytes in `out`: texts cut or padded, INTEGERs
// within 16 bits. False, with the error set, when it has the wrong number of fields or a value
// of another kind.
bool normalise(const Table& table, const Record& record, std::string& out);
// Binds field `field` of a record in the mirror's form from `parameter` on (a month group takes
// twelve parameters), or a whole record from parameter 1 on; both return the next free
// parameter. `converted` keeps the UTF-8 forms of texts alive until the statement has run.
int bind_field(sqlite3_stmt* statement, int parameter, const Table& table, std::size_t field, const char* record,
               std::string& converted);
int bind_record(sqlite3_stmt* statement, const Table& table, const char* record, std::vector<std::string>& converted);
// Appends one key field's part of an index key from a value (a text fitted to its width
// first); false for a value of another kind or a month group.
bool append_key_part(std::string& key, const FieldInfo& field, const FieldValue& value);
// The key of a record in the mirror's form in the index: its key fields' parts one after the other.
std::string index_key(const Table& table, const IndexInfo& index, const char* record);
void key_into(std::string& key, const Table& table, const IndexInfo& index, const char* record);  // the same into `key`
inline std::int64_t current_rowid(const Table& table) { return table.slot_rowids[table.current]; }
// Makes the current index's order ready to be read (built, pending records sorted in).
void settle_orders_now(Table& table);
inline void settle_orders(Table& table) {
  if (!table.orders_settled) settle_orders_now(table);
}
// Where `slot` stands in built and settled order i; `hint` is tried first.
std::size_t place_in_order(const Table& table, std::size_t i, Slot slot, std::size_t hint);
// Where the current record stands in the current order (settled), kept as the next hint.
std::size_t current_place(Table& table);
// Makes `rowid` the current record in the current index (none when it is gone or not given).
void place_current(Table& table, std::optional<std::int64_t> rowid);
// Takes the record in `slot` out of the mirror and every built order (which must be settled).
void remove_from_mirror(Table& table, Slot slot);
// Takes a record the file has just stored under `rowid` into the mirror.
void add_to_mirror(Table& table, std::int64_t rowid, const char* record);
// The record in `slot` becomes `record` (the file has it already); orders whose key changed
// take it at its new place (they must be settled).
void change_in_mirror(Table& table, Slot slot, const char* record);
// Reads every record of the file into the mirror again, keeping the current record when it is
// still there; false when the file could not be read.
bool load_mirror(Table& table);

// --- kept sums (record_store_sums.cpp) ---
// SQL that makes the table of a layout's kept sums in `schema` ("" for the main database)
// when it is not there.
std::string create_kept_sums_sql(const KeptSumsLayout& layout, std::string_view schema);
// The records were read from the file: the sums are to be made from them again when next
// needed, and the file's change counter is noted as the records' (the caller holds the
// file's shared lock while it reads them).
void note_records_read(Table& table);
// The sums made from every record in the mirror, unless they are made already.
void count_kept_sums(Table& table);
// A record in the mirror's form taken out of the sums (sign -1) or put in (+1); nothing while
// the sums are still to be made.
void adjust_kept_sums(Table& table, const char* record, int sign);
// The first change of the table's file in a transaction: its change counter then.
void note_transaction_start(Table& table);
// Writes the cells the open transaction changed (every cell when the file's are not known to
// be right), and the state the file will be in once the transaction commits, or, when
// someone else has written the file since its records were read, a state that never matches;
// false, with the error set, when SQLite refuses them.
bool write_kept_sums(Table& table);
// The transaction that write_kept_sums wrote into committed (true) or was undone (false).
void kept_sums_ended(Table& table, bool committed);
// For a table opened for reading: takes the file's sums when the file is in the state they
// were written for, without reading a record; false when they cannot be trusted.
bool take_trusted_file_sums(Table& table);
// Drops the statements of the kept sums (the connection is going).
void finalize_kept_sums(Table& table);

}  // namespace store_detail

}  // namespace zumoka
