// What the three files of the record store share: the open table (its layout, its place on an
// SQLite connection and the in-memory mirror of its records with one order per index), the one
// connection every table open for writing shares, and the helpers each file calls in another.
// Only the record store includes this; everyone else goes through record_store.h.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/record_store.h"

namespace zumoka {

namespace store_detail {

struct FieldInfo {
  std::string name;
  FieldKind kind;
  int width;
};

struct IndexInfo {
  std::string name;
  std::vector<int> fields;  // positions in the record
};

struct MirrorRecord;

// One place in an index: the record's key and rowid, and the record itself. The key's first
// eight bytes are kept as a number beside it, so that most comparisons never reach the key's
// own bytes.
struct OrderEntry {
  static std::uint64_t head_of(const std::string& key) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i) head = (head << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return head;
  }
  OrderEntry(std::string key_bytes, std::int64_t record_rowid, MirrorRecord* mirror = nullptr)
      : head(head_of(key_bytes)), key(std::move(key_bytes)), rowid(record_rowid), record(mirror) {}
  bool operator<(const OrderEntry& other) const {
    if (head != other.head) return head < other.head;
    const int order = key.size() < 8 || other.key.size() < 8
                          ? key.compare(other.key)
                          : key.compare(8, std::string::npos, other.key, 8, std::string::npos);
    if (order != 0) return order < 0;
    return rowid < other.rowid;
  }
  std::uint64_t head;
  std::string key;
  std::int64_t rowid;
  MirrorRecord* record;  // not part of the order
};
using Order = std::set<OrderEntry>;

struct MirrorRecord {
  Record values;  // texts padded to their widths, CP932: a retrieve is a plain copy
  // The record's entry in each index's order; meaningful only for orders that are built and
  // settled (entries of a built order's pending list get theirs when they are sorted in).
  std::vector<Order::iterator> places;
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

  // By rowid, which is insertion order; nodes never move, so entries of the orders point here.
  std::map<std::int64_t, store_detail::MirrorRecord> records;
  // One order per index, built from the records the first time the index is used (selected,
  // sought or moved in), and kept up to date from then on. An order that was never used costs
  // nothing: start-up reads the ledger in NUMBER order only.
  std::vector<store_detail::Order> orders;
  std::vector<char> ordered;  // orders[i] is built
  // Places of records just inserted, not yet in a built order: inserts only append here, and
  // the first operation that goes by an order sorts them in (settle_orders). A bulk insert thus
  // sorts once instead of searching the tree for every record.
  std::vector<std::vector<store_detail::OrderEntry>> pending;
  int current_index = 0;
  std::optional<store_detail::Order::iterator> current;  // into orders[current_index], which is built

  bool in_transaction = false;  // the open StoreScope's transaction has changed this file
  bool read_only = false;       // opened for reading: every change fails
};

namespace store_detail {

// --- the store's state (record_store.cpp) ---
extern std::vector<std::unique_ptr<Table>> g_tables;  // every open table
extern int g_scope_depth;     // StoreScopes open, nested
extern bool g_scope_failed;   // the open operation was undone; its later changes are refused
extern std::string g_last_error;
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
// The record made to fit the layout (texts cut or padded, INTEGERs within 16 bits); false, with
// the error set, when it has the wrong number of fields or a value of another kind.
bool normalise(const Table& table, const Record& record, Record& out);
// Bind one field's value (a month group takes twelve parameters) or a whole record from
// parameter 1 on; both return the next free parameter. `converted` keeps the UTF-8 forms of
// texts alive until the statement has run.
int bind_field(sqlite3_stmt* statement, int parameter, const FieldInfo& field, const FieldValue& value,
               std::string& converted);
int bind_record(sqlite3_stmt* statement, const Table& table, const Record& record,
                std::vector<std::string>& converted);
// Appends one key field's part of an index key (a text fitted to its width first, unless
// `fitted` says it already is); false for a value of another kind or a month group.
bool append_key_part(std::string& key, const FieldInfo& field, const FieldValue& value, bool fitted = false);
// The record's key in the index: its key fields' parts one after the other.
std::string index_key(const Table& table, const IndexInfo& index, const Record& record);
inline std::int64_t current_rowid(const Table& table) { return (*table.current)->rowid; }
// Makes the current index's order ready to be read (built, pending records sorted in).
void settle_orders(Table& table);
// Makes `rowid` the current record in the current index (none when it is gone or not given).
void place_current(Table& table, std::optional<std::int64_t> rowid);
// Takes the record's entries out of every built order (they must be settled).
void remove_from_orders(Table& table, MirrorRecord& mirror);
// Takes a record the file has just stored under `rowid` into the mirror.
void add_to_mirror(Table& table, std::int64_t rowid, Record values);
// Reads every record of the file into the mirror again, keeping the current record when it is
// still there; false when the file could not be read.
bool load_mirror(Table& table);

}  // namespace store_detail

}  // namespace zumoka
