// The indexed record store: each open table is one SQLite file plus an in-memory mirror of all
// its records, with one ordering per index (key fields in the text collation, then rowid),
// made when the index is first used.
//
// What this file keeps true: the mirror always equals what the connection sees in the file.
// Every change goes to SQLite first (by itself, durable when the call returns, or inside the
// open StoreScope's transaction) and reaches the mirror only after SQLite took it; a change
// that fails leaves the mirror untouched, and a failed transaction is rolled back and the
// mirror read again from the file. Reads, seeks and moves are served from memory. A file is
// checked without writing to it before it is opened; a missing file is built under a
// temporary name and renamed into place, so a half-made file never carries the real name.
#include "core/record_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include "ui/platform/collation.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"

namespace zumoka {

namespace {

// The mark in every file of this system ("ZMKA") and the version of its layout.
constexpr std::int32_t kApplicationId = 0x5A4D4B41;
constexpr int kLayoutVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

std::string g_last_error;

void set_error(std::string text) { g_last_error = std::move(text); }

// ---------------------------------------------------------------------------------------
// Texts as the file keeps them.

// The CP932 lead bytes (as is_lead_byte_value), inline for the loops that walk every text.
constexpr bool is_lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

std::string_view without_trailing_blanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

// A text as the file keeps it: without its trailing blanks, except a blank that is the second
// byte of a double-byte pair (a lead byte before a blank is not CP932, but it is the text's
// own and comes back whole).
std::string_view stored_form(std::string_view text) {
  std::string_view trimmed = without_trailing_blanks(text);
  if (trimmed.empty() || trimmed.size() == text.size() || !is_lead(static_cast<unsigned char>(trimmed.back()))) {
    return trimmed;
  }
  std::size_t i = 0;
  while (i + 1 < trimmed.size()) i += is_lead(static_cast<unsigned char>(trimmed[i])) ? 2 : 1;
  return i + 1 == trimmed.size() ? text.substr(0, trimmed.size() + 1) : trimmed;
}

// Cuts or pads a text to its width exactly as fit_to_width does, in place: a text that needs
// no cut (the usual case) is only padded, without a new string. Only a text whose last byte
// could be a lead byte needs walking, to tell a whole character from half of one.
void fit_in_place(std::string& text, int width) {
  if (width <= 0) {
    text.clear();
    return;
  }
  const auto limit = static_cast<std::size_t>(width);
  if (text.size() > limit) {
    text = fit_to_width(text, width);
    return;
  }
  if (!text.empty() && is_lead(static_cast<unsigned char>(text.back()))) {
    std::size_t i = 0;
    while (i + 1 < text.size()) i += is_lead(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + 1 == text.size()) text.back() = ' ';  // a lead byte with nothing after it
  }
  text.resize(limit, ' ');
}

bool all_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Numbers in keys: big-endian with the sign bit flipped, so byte order is numeric order.
void append_number_key(std::string& out, std::int32_t value) {
  const std::uint32_t biased = static_cast<std::uint32_t>(value) ^ 0x80000000u;
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((biased >> shift) & 0xFF);
}

// ---------------------------------------------------------------------------------------
// Open tables.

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

}  // namespace

struct Table {
  std::string file_name;  // as the program named it (CP932)
  std::string path;       // the operating system's name
  dev_t device = 0;
  ino_t inode = 0;
  int open_count = 1;

  std::string table_name;
  std::vector<FieldInfo> fields;
  std::vector<IndexInfo> indexes;
  int column_count = 0;

  sqlite3* db = nullptr;
  Statement insert_statement, delete_statement;
  // UPDATE statements by the set of fields they write (bit i = field i): an update writes only
  // the fields that changed, so SQLite touches only the indexes whose keys did (a balance run
  // rewrites ZANKIN alone).
  std::map<std::uint32_t, Statement> update_statements;

  // By rowid, which is insertion order; nodes never move, so entries of the orders point here.
  std::map<std::int64_t, MirrorRecord> records;
  // One order per index, built from the records the first time the index is used (selected,
  // sought or moved in), and kept up to date from then on. An order that was never used costs
  // nothing: start-up reads the ledger in NUMBER order only.
  std::vector<Order> orders;
  std::vector<char> ordered;  // orders[i] is built
  // Places of records just inserted, not yet in a built order: inserts only append here, and
  // the first operation that goes by an order sorts them in (settle_orders). A bulk insert thus
  // sorts once instead of searching the tree for every record.
  std::vector<std::vector<OrderEntry>> pending;
  int current_index = 0;
  std::optional<Order::iterator> current;  // into orders[current_index], which is built

  bool in_transaction = false;  // a StoreScope's transaction is open on this file
  bool read_only = false;       // opened for reading: every change fails
};

namespace {

std::vector<std::unique_ptr<Table>> g_tables;
int g_scope_depth = 0;
bool g_scope_failed = false;

std::string sqlite_message(sqlite3* db, std::string_view what) {
  std::string text(what);
  if (db) {
    text += ": ";
    text += sqlite3_errmsg(db);
  }
  return text;
}

// Identifiers go into SQL text only after this check (they come from the layouts, never from
// the user), so quoting them cannot be escaped from.
bool is_identifier(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

std::string group_column(std::string_view name, int month) {
  std::string column(name);
  column += '_';
  column += static_cast<char>('0' + month / 10);
  column += static_cast<char>('0' + month % 10);
  return column;
}

// The file's columns for the fields, in order: a month group gives twelve.
struct Column {
  std::string name;
  bool text;
};

std::vector<Column> columns_of(const std::vector<FieldInfo>& fields) {
  std::vector<Column> columns;
  for (const FieldInfo& field : fields) {
    if (field.kind == FieldKind::long_group) {
      for (int month = 1; month <= 12; ++month) columns.push_back({group_column(field.name, month), false});
    } else {
      columns.push_back({field.name, field.kind == FieldKind::text});
    }
  }
  return columns;
}

bool layout_is_sound(const TableSpec& table_layout, std::vector<FieldInfo>& fields, std::vector<IndexInfo>& indexes) {
  // An update names its changed fields in a 32-bit set.
  if (!is_identifier(table_layout.table_name) || table_layout.fields.empty() || table_layout.fields.size() > 32) return false;
  std::set<std::string> names;
  for (const FieldSpec& field : table_layout.fields) {
    if (!is_identifier(field.name) || !names.insert(std::string(field.name)).second) return false;
    if (field.kind == FieldKind::text && (field.width < 1 || field.width > 4096)) return false;
    fields.push_back({std::string(field.name), field.kind, field.width});
  }
  for (const IndexSpec& index : table_layout.indexes) {
    if (!is_identifier(index.name) || index.fields.empty() || index.fields.size() > 4) return false;
    IndexInfo info{std::string(index.name), {}};
    for (std::string_view key : index.fields) {
      auto found = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == key; });
      if (found == fields.end() || found->kind == FieldKind::long_group) return false;
      info.fields.push_back(static_cast<int>(found - fields.begin()));
    }
    indexes.push_back(std::move(info));
  }
  return true;
}

std::string create_table_sql(const TableSpec& table_layout, const std::vector<FieldInfo>& fields) {
  std::string sql = "CREATE TABLE " + quoted(table_layout.table_name) + " (";
  bool first = true;
  for (const Column& column : columns_of(fields)) {
    if (!first) sql += ", ";
    first = false;
    sql += quoted(column.name) + (column.text ? " TEXT" : " INTEGER");
  }
  return sql + ")";
}

std::string create_index_sql(std::string_view table_name, std::string_view index_name, bool unique,
                             const std::vector<std::string_view>& fields) {
  std::string sql = unique ? "CREATE UNIQUE INDEX IF NOT EXISTS " : "CREATE INDEX IF NOT EXISTS ";
  sql += quoted(index_name) + " ON " + quoted(table_name) + " (";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) sql += ", ";
    sql += quoted(fields[i]);
  }
  return sql + ")";
}

bool exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    set_error(std::string("SQLite: ") + (message ? message : sqlite3_errmsg(db)));
    sqlite3_free(message);
    return false;
  }
  return true;
}

Statement prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
    set_error(sqlite_message(db, "prepare"));
    sqlite3_finalize(statement);
    return Statement{};
  }
  return Statement{statement};
}

// ---------------------------------------------------------------------------------------
// Values between the record buffer and the file.

std::int32_t clamp_to(std::int64_t value, FieldKind kind) {
  const std::int64_t low = kind == FieldKind::integer ? INT16_MIN : INT32_MIN;
  const std::int64_t high = kind == FieldKind::integer ? INT16_MAX : INT32_MAX;
  return static_cast<std::int32_t>(std::clamp(value, low, high));
}

// UTF-8 read from the file that CP932 cannot hold (written by another tool) becomes "・" per
// character instead of failing the whole text.
std::string cp932_from_file_text(std::string_view utf8) {
  if (all_ascii(utf8)) return std::string(utf8);
  if (auto whole = utf8_to_cp932(utf8)) return *whole;
  static const std::string middle_dot = "\x81\x45";
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    length = std::min(length, utf8.size() - i);
    auto one = utf8_to_cp932(utf8.substr(i, length));
    out += one ? *one : middle_dot;
    i += length;
  }
  return out;
}

// The fixed layout checked and made uniform: texts cut or padded to their widths, INTEGERs
// kept within 16 bits. False when the record does not fit the layout.
bool normalise(const Table& table, const Record& record, Record& out) {
  if (record.size() != table.fields.size()) {
    set_error("record has " + std::to_string(record.size()) + " fields, table " + table.table_name + " has " +
              std::to_string(table.fields.size()));
    return false;
  }
  out.clear();
  out.reserve(record.size());
  for (std::size_t i = 0; i < record.size(); ++i) {
    const FieldInfo& field = table.fields[i];
    const FieldValue& value = record[i];
    bool fits = false;
    switch (field.kind) {
      case FieldKind::text:
        if (const auto* text = std::get_if<std::string>(&value)) {
          fit_in_place(std::get<std::string>(out.emplace_back(*text)), field.width);
          fits = true;
        }
        break;
      case FieldKind::integer:
      case FieldKind::long_value:
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
          out.emplace_back(clamp_to(*number, field.kind));
          fits = true;
        }
        break;
      case FieldKind::long_group:
        if (const auto* group = std::get_if<MonthGroup>(&value)) {
          out.emplace_back(*group);
          fits = true;
        }
        break;
    }
    if (!fits) {
      set_error("field " + field.name + " holds a value of another kind");
      return false;
    }
  }
  return true;
}

// Only the NEC special characters (lead 0x87) and the two IBM extension areas (0xED-0xEE,
// 0xFA-0xFC) hold codes that share a Unicode character with another code; a text without
// them comes back from UTF-8 as it went.
bool may_share_unicode(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!is_lead_byte_value(byte)) continue;
    if (byte == 0x87 || byte == 0xED || byte == 0xEE || byte >= 0xFA) return true;
    ++i;
  }
  return false;
}

// Converts a text to UTF-8; false when it is not valid CP932 throughout. The converter turns
// each bad character into "・", so a text without a "・" of its own is valid exactly when none
// appears; only texts with one are checked separately.
bool converts_cleanly(std::string_view text, std::string& utf8) {
  utf8 = cp932_to_utf8(text);
  constexpr std::string_view middle_dot_cp932 = "\x81\x45", middle_dot_utf8 = "\xE3\x83\xBB";
  if (text.find(middle_dot_cp932) != std::string_view::npos) return is_valid_cp932(text);
  return utf8.find(middle_dot_utf8) == std::string::npos;
}

// Binds a record's values from parameter 1 on; returns the next free parameter. The values
// are bound in place (the record and `converted` must outlive the statement's step).
// Binds one field's value from `parameter` on (a month group takes twelve); returns the next
// parameter. `converted` keeps a text's UTF-8 form alive until the statement has run.
int bind_field(sqlite3_stmt* statement, int parameter, const FieldInfo& field, const FieldValue& value,
               std::string& converted) {
  switch (field.kind) {
    case FieldKind::text: {
      const std::string_view text = stored_form(std::get<std::string>(value));
      const int size = static_cast<int>(text.size());
      // Valid CP932 that comes back the same is stored as UTF-8; anything else keeps its
      // bytes as a BLOB so that it survives the round trip.
      if (all_ascii(text)) {
        sqlite3_bind_text(statement, parameter++, text.data(), size, SQLITE_STATIC);
        break;
      }
      bool as_text = converts_cleanly(text, converted);
      if (as_text && may_share_unicode(text)) {
        auto back = utf8_to_cp932(converted);
        as_text = back && *back == text;
      }
      if (as_text) {
        sqlite3_bind_text(statement, parameter++, converted.data(), static_cast<int>(converted.size()), SQLITE_STATIC);
      } else {
        sqlite3_bind_blob(statement, parameter++, text.data(), size, SQLITE_STATIC);
      }
      break;
    }
    case FieldKind::integer:
    case FieldKind::long_value:
      sqlite3_bind_int64(statement, parameter++, std::get<std::int32_t>(value));
      break;
    case FieldKind::long_group:
      for (std::int32_t month : std::get<MonthGroup>(value)) sqlite3_bind_int64(statement, parameter++, month);
      break;
  }
  return parameter;
}

int bind_record(sqlite3_stmt* statement, const Table& table, const Record& record,
                std::vector<std::string>& converted) {
  converted.resize(record.size());
  int parameter = 1;
  for (std::size_t i = 0; i < record.size(); ++i)
    parameter = bind_field(statement, parameter, table.fields[i], record[i], converted[i]);
  return parameter;
}

// Texts read from the file, by their stored bytes, in the form the mirror keeps: a ledger
// repeats its account titles, descriptions and remarks, so most texts are converted once per
// reading of the file. Bounded, so that a file of only distinct texts costs no more than a map.
class TextMemo {
 public:
  const std::string& fitted(std::string_view stored, bool raw_bytes, int width) {
    if (memo_.size() >= kLimit) memo_.clear();
    key_.assign(1, raw_bytes ? 'b' : 't');
    key_ += static_cast<char>(width & 0xFF);
    key_ += static_cast<char>((width >> 8) & 0xFF);
    key_.append(stored);
    auto [entry, fresh] = memo_.try_emplace(key_);
    if (fresh) {
      entry->second = raw_bytes ? std::string(stored) : cp932_from_file_text(stored);
      fit_in_place(entry->second, width);
    }
    return entry->second;
  }

 private:
  static constexpr std::size_t kLimit = 4096;
  std::unordered_map<std::string, std::string> memo_;
  std::string key_;
};

// Reads the record of the current row of a "SELECT rowid, <columns>" statement.
Record read_record(sqlite3_stmt* statement, const Table& table, TextMemo& memo) {
  Record record;
  record.reserve(table.fields.size());
  int column = 1;
  for (const FieldInfo& field : table.fields) {
    switch (field.kind) {
      case FieldKind::text: {
        const int type = sqlite3_column_type(statement, column);
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        const std::string_view bytes(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
        record.emplace_back(memo.fitted(bytes, type == SQLITE_BLOB, field.width));
        ++column;
        break;
      }
      case FieldKind::integer:
      case FieldKind::long_value:
        record.emplace_back(clamp_to(sqlite3_column_int64(statement, column++), field.kind));
        break;
      case FieldKind::long_group: {
        MonthGroup group{};
        for (auto& month : group) month = clamp_to(sqlite3_column_int64(statement, column++), FieldKind::long_value);
        record.emplace_back(group);
        break;
      }
    }
  }
  return record;
}

// Index key of a record: its key fields in the collation (texts as padded), one after the
// other. Each part delimits itself, so a key built from the first k values is a prefix of the
// keys of exactly the records whose first k key fields are equal to them.
bool append_key_part(std::string& key, const FieldInfo& field, const FieldValue& value, bool fitted = false) {
  switch (field.kind) {
    case FieldKind::text: {
      const auto* text = std::get_if<std::string>(&value);
      if (!text) return false;
      append_collation_key(key, fitted ? *text : fit_to_width(*text, field.width));
      return true;
    }
    case FieldKind::integer:
    case FieldKind::long_value: {
      const auto* number = std::get_if<std::int32_t>(&value);
      if (!number) return false;
      append_number_key(key, *number);
      return true;
    }
    case FieldKind::long_group:
      return false;
  }
  return false;
}

std::string index_key(const Table& table, const IndexInfo& index, const Record& record) {
  std::string key;
  for (int field : index.fields) append_key_part(key, table.fields[field], record[field], true);
  return key;
}

std::int64_t current_rowid(const Table& table) { return (*table.current)->rowid; }

// Builds the order of index i from every record of the mirror: the keys computed once and
// sorted, then handed to the tree in order, which places each at its end at once. The records
// come in rowid order, which is often already the index's order (NUMBER grows as rows are
// added); the sort moves small items and leaves the keys where they are.
void build_order(Table& table, std::size_t i) {
  std::vector<OrderEntry> entries;
  entries.reserve(table.records.size());
  for (auto& [rowid, mirror] : table.records) {
    entries.emplace_back(index_key(table, table.indexes[i], mirror.values), rowid, &mirror);
  }
  std::vector<std::uint32_t> sorted(entries.size());
  for (std::size_t at = 0; at < sorted.size(); ++at) sorted[at] = static_cast<std::uint32_t>(at);
  const auto before = [&](std::uint32_t a, std::uint32_t b) { return entries[a] < entries[b]; };
  if (!std::is_sorted(sorted.begin(), sorted.end(), before)) std::sort(sorted.begin(), sorted.end(), before);
  Order& order = table.orders[i];
  order.clear();
  for (std::uint32_t at : sorted) {
    MirrorRecord* mirror = entries[at].record;
    mirror->places[i] = order.emplace_hint(order.end(), std::move(entries[at]));
  }
  table.pending[i].clear();
  table.ordered[i] = 1;
}

// Sorts the records inserted since into every built order.
void settle_pending(Table& table) {
  for (std::size_t i = 0; i < table.pending.size(); ++i) {
    std::vector<OrderEntry>& entries = table.pending[i];
    if (entries.empty()) continue;
    std::sort(entries.begin(), entries.end());
    Order& order = table.orders[i];
    // Sorted, each entry's place is at or after the previous one's: the hint finds it at
    // once when nothing of the order lies between.
    auto hint = order.lower_bound(entries.front());
    for (OrderEntry& entry : entries) {
      MirrorRecord* mirror = entry.record;
      const auto placed = order.insert(hint, std::move(entry));
      mirror->places[i] = placed;
      hint = std::next(placed);
    }
    entries.clear();
  }
}

// Makes the current index's order ready to be read: built when it never was, and every built
// order with its pending records sorted in. Every operation that goes by an order, or changes
// a record in place, comes here first.
void settle_orders(Table& table) {
  if (table.indexes.empty()) return;
  const auto wanted = static_cast<std::size_t>(table.current_index);
  if (!table.ordered[wanted]) build_order(table, wanted);
  settle_pending(table);
}

// Makes `rowid` the current record in the current index (none when it is gone or not given).
void place_current(Table& table, std::optional<std::int64_t> rowid) {
  table.current.reset();
  if (!rowid) return;
  settle_orders(table);
  auto found = table.records.find(*rowid);
  if (found != table.records.end()) table.current = found->second.places[table.current_index];
}

// Takes the record's entries out of every built order (they must be settled).
void remove_from_orders(Table& table, MirrorRecord& mirror) {
  for (std::size_t i = 0; i < table.orders.size(); ++i) {
    if (table.ordered[i]) table.orders[i].erase(mirror.places[i]);
  }
}

void add_to_mirror(Table& table, std::int64_t rowid, Record values) {
  if (auto stale = table.records.find(rowid); stale != table.records.end()) {
    // SQLite gives every insert a rowid no record holds; one the mirror still has would mean
    // the mirror is out of step, so the old record makes way rather than linger in the orders.
    settle_pending(table);
    if (table.current && current_rowid(table) == rowid) table.current.reset();
    remove_from_orders(table, stale->second);
    table.records.erase(stale);
  }
  // Rowids grow with every insert: the new record's place is at the end.
  MirrorRecord& mirror = table.records.try_emplace(table.records.end(), rowid)->second;
  mirror.values = std::move(values);
  mirror.places.resize(table.indexes.size());
  for (std::size_t i = 0; i < table.indexes.size(); ++i) {
    if (table.ordered[i]) table.pending[i].emplace_back(index_key(table, table.indexes[i], mirror.values), rowid, &mirror);
  }
}

// Reads every record of the file into the mirror; the current record is kept when it is
// still there. The orders are built again as they are used.
bool load_mirror(Table& table) {
  std::optional<std::int64_t> keep;
  if (table.current) keep = current_rowid(table);
  table.current.reset();
  table.orders.assign(table.indexes.size(), Order{});
  table.ordered.assign(table.indexes.size(), 0);
  table.pending.assign(table.indexes.size(), {});
  table.records.clear();
  std::string sql = "SELECT rowid";
  for (const Column& column : columns_of(table.fields)) sql += ", " + quoted(column.name);
  sql += " FROM " + quoted(table.table_name) + " ORDER BY rowid";
  Statement statement = prepare(table.db, sql);
  if (!statement) return false;
  TextMemo memo;
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    add_to_mirror(table, sqlite3_column_int64(statement.get(), 0), read_record(statement.get(), table, memo));
  }
  if (rc != SQLITE_DONE) {
    set_error(sqlite_message(table.db, "reading " + table.file_name));
    return false;
  }
  place_current(table, keep);
  return true;
}

// ---------------------------------------------------------------------------------------
// Transactions.

// Ends a StoreScope's transaction on one file without keeping it, and reads the file again.
void roll_back(Table& table) {
  if (!sqlite3_get_autocommit(table.db)) sqlite3_exec(table.db, "ROLLBACK", nullptr, nullptr, nullptr);
  table.in_transaction = false;
  load_mirror(table);
}

// A change inside a scope failed: the whole operation is undone on every file it touched,
// and the rest of the scope's changes are refused.
void fail_scope() {
  for (auto& table : g_tables) {
    if (table->in_transaction) roll_back(*table);
  }
  g_scope_failed = true;
}

// Readies a file for one change: inside a scope its transaction is opened on first use.
bool begin_change(Table& table) {
  if (table.read_only) {
    set_error(table.file_name + " is open for reading only");
    return false;
  }
  if (g_scope_depth == 0) return true;
  if (g_scope_failed) {
    set_error("the operation was already undone after a failed change");
    return false;
  }
  if (table.in_transaction) return true;
  if (!exec(table.db, "BEGIN IMMEDIATE")) {
    fail_scope();
    return false;
  }
  table.in_transaction = true;
  return true;
}

// A statement of a change failed. Outside a scope SQLite has undone it already (the file is
// as it was); inside, the operation is undone.
void change_failed(Table& table, std::string_view what) {
  set_error(sqlite_message(table.db, what));
  if (table.in_transaction) {
    const std::string message = g_last_error;
    fail_scope();
    g_last_error = message;
  } else if (!sqlite3_get_autocommit(table.db)) {
    sqlite3_exec(table.db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

bool run_change(Table& table, sqlite3_stmt* statement, std::string_view what) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (rc != SQLITE_DONE) {
    change_failed(table, what);
    return false;
  }
  return true;
}

bool commit_table(Table& table) {
  if (!table.in_transaction) return true;
  if (exec(table.db, "COMMIT")) {
    table.in_transaction = false;
    return true;
  }
  const std::string message = g_last_error;
  roll_back(table);
  g_last_error = message;
  return false;
}

// ---------------------------------------------------------------------------------------
// Files.

std::string journal_of(const std::string& path) { return path + "-journal"; }

// A journal left by a writer that stopped mid-transaction: SQLite plays it back when its
// first byte is not zero (a journal zeroed or empty is stale and ignored).
bool hot_journal_beside(const std::string& path) {
  const int fd = ::open(journal_of(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char first = 0;
  const bool hot = ::read(fd, &first, 1) == 1 && first != 0;
  ::close(fd);
  return hot;
}

bool exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

std::uint32_t big_endian(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

// What the first 100 bytes tell: whose file it is and whether its length fits its header.
StoreStatus check_header(const std::string& path, bool journal_present) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? StoreStatus::missing : StoreStatus::io_error;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return StoreStatus::io_error;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return StoreStatus::not_this_system;
  }
  unsigned char header[100];
  std::size_t got = 0;
  while (got < sizeof header) {
    const ssize_t n = ::read(fd, header + got, sizeof header - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  static const char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
  if (got < 16 || std::memcmp(header, kMagic, 16) != 0) return StoreStatus::not_this_system;
  if (got < sizeof header) return StoreStatus::damaged;
  if (static_cast<std::int32_t>(big_endian(header + 68, 4)) != kApplicationId) return StoreStatus::not_this_system;
  // Write-ahead logging is never used by this system; such a file would need files beside it.
  if (header[18] != 1 || header[19] != 1) return StoreStatus::damaged;
  std::uint32_t page_size = big_endian(header + 16, 2);
  if (page_size == 1) page_size = 65536;
  if (page_size < 512 || page_size > 65536 || (page_size & (page_size - 1)) != 0) return StoreStatus::damaged;
  // With a journal beside it the file may be mid-transaction; its length is judged after the
  // journal has been played back.
  if (!journal_present) {
    const std::uint32_t pages = big_endian(header + 28, 4);
    const bool pages_valid = big_endian(header + 92, 4) == big_endian(header + 24, 4);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size % page_size != 0 || (pages_valid && size != std::uint64_t{pages} * page_size) || size == 0) {
      return StoreStatus::damaged;
    }
  }
  return StoreStatus::ok;
}

StoreStatus status_of_sqlite_error(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
      return StoreStatus::not_this_system;
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_READONLY:  // a read-only check meeting a journal it cannot play back
      return StoreStatus::damaged;
    default:
      return StoreStatus::io_error;
  }
}

// How much of a file a check reads.
enum class CheckDepth {
  layout,  // the mark, the version, the table and its columns
  whole,   // and SQLite's quick check of every page
};

// Schema and content checks on an open connection.
StoreStatus check_connection(sqlite3* db, const TableSpec& table_layout, const std::vector<FieldInfo>& fields,
                             CheckDepth depth) {
  auto single_integer = [&](const char* sql, std::int64_t& value) -> int {
    Statement statement = prepare(db, sql);
    if (!statement) return sqlite3_errcode(db);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    value = sqlite3_column_int64(statement.get(), 0);
    return SQLITE_OK;
  };
  std::int64_t mark = 0, version = 0;
  int rc = single_integer("PRAGMA application_id", mark);
  if (rc != SQLITE_OK) return status_of_sqlite_error(rc);
  if (mark != kApplicationId) return StoreStatus::not_this_system;
  rc = single_integer("PRAGMA user_version", version);
  if (rc != SQLITE_OK) return status_of_sqlite_error(rc);
  if (version != kLayoutVersion) {
    set_error("layout version " + std::to_string(version));
    return StoreStatus::wrong_table;
  }

  Statement columns = prepare(db, "SELECT name, type FROM pragma_table_info(?1)");
  if (!columns) return status_of_sqlite_error(sqlite3_errcode(db));
  const std::string table_name(table_layout.table_name);
  sqlite3_bind_text(columns.get(), 1, table_name.data(), static_cast<int>(table_name.size()), SQLITE_TRANSIENT);
  const std::vector<Column> expected = columns_of(fields);
  std::size_t seen = 0;
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
    auto text_at = [&](int column) {
      const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), column));
      return std::string(data ? data : "");
    };
    auto upper = [](std::string text) {
      for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      return text;
    };
    if (seen >= expected.size() || upper(text_at(0)) != upper(expected[seen].name) ||
        upper(text_at(1)) != (expected[seen].text ? "TEXT" : "INTEGER")) {
      set_error("column " + std::to_string(seen + 1) + " of " + table_name + " is not as this system writes it");
      return StoreStatus::wrong_table;
    }
    ++seen;
  }
  if (rc != SQLITE_DONE) return status_of_sqlite_error(rc);
  if (seen != expected.size()) {
    set_error(seen == 0 ? "no table " + table_name : "table " + table_name + " has too few columns");
    return StoreStatus::wrong_table;
  }
  if (depth == CheckDepth::layout) return StoreStatus::ok;

  Statement check = prepare(db, "PRAGMA quick_check");
  if (!check) return status_of_sqlite_error(sqlite3_errcode(db));
  rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return status_of_sqlite_error(rc);
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  if (!verdict || std::strcmp(verdict, "ok") != 0) {
    set_error(std::string("damaged: ") + (verdict ? verdict : ""));
    return StoreStatus::damaged;
  }
  return StoreStatus::ok;
}

StoreStatus check_database(const std::string& path, const TableSpec& table_layout, const std::vector<FieldInfo>& fields,
                           int flags, CheckDepth depth) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  StoreStatus status;
  if (rc != SQLITE_OK) {
    set_error(sqlite_message(db, "opening " + path));
    status = status_of_sqlite_error(rc);
  } else {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    status = check_connection(db, table_layout, fields, depth);
    if (status != StoreStatus::ok && status != StoreStatus::wrong_table) set_error(sqlite_message(db, "checking " + path));
  }
  sqlite3_close(db);
  return status;
}

bool copy_bytes(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return false;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool ok = out >= 0;
  char buffer[65536];
  while (ok) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t written = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (written < 0 && errno == EINTR) continue;
      ok = written > 0;
      if (ok) done += written;
    }
  }
  ::close(in);
  if (out >= 0 && ::close(out) != 0) ok = false;
  return ok;
}

// A file with a journal beside it is checked on a private copy of both, where SQLite may play
// the journal back; the real file is not touched.
StoreStatus check_with_journal(const std::string& path, const TableSpec& table_layout, const std::vector<FieldInfo>& fields) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zumoka-check-XXXXXX";
  if (!::mkdtemp(pattern.data())) return StoreStatus::io_error;
  const std::string copy = pattern + "/table";
  StoreStatus status = StoreStatus::io_error;
  if (copy_bytes(path, copy) && copy_bytes(journal_of(path), journal_of(copy))) {
    status = check_database(copy, table_layout, fields, SQLITE_OPEN_READWRITE, CheckDepth::whole);
    if (status == StoreStatus::ok) status = check_header(copy, hot_journal_beside(copy));
  }
  ::unlink(journal_of(copy).c_str());
  ::unlink(copy.c_str());
  ::rmdir(pattern.c_str());
  return status;
}

// A file with a journal beside it is always checked whole, on its private copy.
StoreStatus check_path(const std::string& path, const TableSpec& table_layout, const std::vector<FieldInfo>& fields,
                       CheckDepth depth) {
  const bool journal = hot_journal_beside(path);
  StoreStatus status = check_header(path, journal);
  if (status != StoreStatus::ok) {
    if (status == StoreStatus::not_this_system) set_error(path + " is not a file of this system");
    if (status == StoreStatus::damaged) set_error(path + " is damaged");
    return status;
  }
  if (journal) return check_with_journal(path, table_layout, fields);
  return check_database(path, table_layout, fields, SQLITE_OPEN_READONLY, depth);
}

// The file that last passed a whole check, as it was then. Start-up checks each data file and
// opens it right after; opening does not read every page a second time when the file is the
// very one checked and unchanged since (same file, length and times, no journal beside it).
// Opening still checks its header and layout, and reading it into the mirror reads every
// record, which SQLite refuses from a damaged page.
struct CheckedFile {
  std::string layout;  // the table and its columns it was checked for
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified, changed;
};
std::optional<CheckedFile> g_checked;

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool same_file_state(const CheckedFile& checked, const struct stat& info) {
  return checked.device == info.st_dev && checked.inode == info.st_ino && checked.size == info.st_size &&
         same_time(checked.modified, info.st_mtim) && same_time(checked.changed, info.st_ctim);
}

// Remembers the verdict only when the file did not change while it was checked.
void remember_checked(const std::string& path, std::string layout, const struct stat& before) {
  struct stat after;
  g_checked.reset();
  if (::stat(path.c_str(), &after) != 0) return;
  CheckedFile checked{std::move(layout), before.st_dev, before.st_ino, before.st_size, before.st_mtim,
                      before.st_ctim};
  if (same_file_state(checked, after)) g_checked = std::move(checked);
}

// Takes the remembered verdict for an open of this file: it serves one open only.
bool was_just_checked(const std::string& path, const std::string& layout, const struct stat& info) {
  const bool just = g_checked && g_checked->layout == layout && same_file_state(*g_checked, info) &&
                    !hot_journal_beside(path);
  g_checked.reset();
  return just;
}

void sync_directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Builds the file with its table and indexes under a temporary name beside it, then gives it
// its name; a crash leaves at most the temporary file.
StoreStatus create_file(const std::string& path, const TableSpec& table_layout, const std::vector<FieldInfo>& fields) {
  const std::string temporary = path + ".new-" + std::to_string(::getpid());
  ::unlink(temporary.c_str());
  ::unlink(journal_of(temporary).c_str());
  sqlite3* db = nullptr;
  bool made = sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  if (!made) set_error(sqlite_message(db, "creating " + path));
  std::string sql = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN; PRAGMA application_id=" +
                    std::to_string(kApplicationId) + "; PRAGMA user_version=" + std::to_string(kLayoutVersion) + "; " +
                    create_table_sql(table_layout, fields) + "; ";
  for (const IndexSpec& index : table_layout.indexes) {
    sql += create_index_sql(table_layout.table_name, index.name, false, index.fields) + "; ";
  }
  sql += "COMMIT;";
  made = made && exec(db, sql);
  if (sqlite3_close(db) != SQLITE_OK) made = false;
  if (made) {
    // link refuses to replace a file that appeared meanwhile; rename serves file systems
    // without hard links.
    if (::link(temporary.c_str(), path.c_str()) != 0) {
      if (errno == EEXIST) {
        ::unlink(temporary.c_str());
        return StoreStatus::ok;
      }
      made = !exists(path) && ::rename(temporary.c_str(), path.c_str()) == 0;
      if (!made) set_error("creating " + path + ": " + std::strerror(errno));
    }
  }
  ::unlink(temporary.c_str());
  ::unlink(journal_of(temporary).c_str());
  if (!made) return StoreStatus::cannot_create;
  sync_directory_of(path);
  return StoreStatus::ok;
}

bool open_connection(Table& table) {
  // One thread runs the whole program: the connection needs no locking of its own. A reader
  // neither writes the file nor plays back a journal left beside it.
  const int flags = (table.read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(table.path.c_str(), &table.db, flags, nullptr) != SQLITE_OK) {
    set_error(sqlite_message(table.db, "opening " + table.path));
    return false;
  }
  sqlite3_busy_timeout(table.db, kBusyTimeoutMs);
  // A cache that holds a whole ledger keeps a long transaction from spilling pages early.
  if (!exec(table.db, table.read_only ? "PRAGMA cache_size=-16384"
                                      : "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-16384"))
    return false;
  std::string names, marks;
  int parameter = 0;
  for (const Column& column : columns_of(table.fields)) {
    if (parameter) {
      names += ", ";
      marks += ", ";
    }
    ++parameter;
    names += quoted(column.name);
    marks += "?" + std::to_string(parameter);
  }
  table.column_count = parameter;
  const std::string name = quoted(table.table_name);
  table.insert_statement = prepare(table.db, "INSERT INTO " + name + " (" + names + ") VALUES (" + marks + ")");
  table.delete_statement = prepare(table.db, "DELETE FROM " + name + " WHERE rowid = ?1");
  return table.insert_statement && table.delete_statement;
}

void close_connection(Table& table) {
  table.insert_statement.reset();
  table.update_statements.clear();
  table.delete_statement.reset();
  if (table.db) sqlite3_close(table.db);
  table.db = nullptr;
}

// The UPDATE that writes the fields of `changed` (bit i = field i) of the record at a rowid,
// prepared once per set of fields.
sqlite3_stmt* update_statement_for(Table& table, std::uint32_t changed) {
  Statement& statement = table.update_statements[changed];
  if (!statement) {
    std::string assignments;
    int parameter = 0;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
      if (!(changed & (1u << i))) continue;
      for (const Column& column : columns_of({table.fields[i]})) {
        if (parameter) assignments += ", ";
        assignments += quoted(column.name) + " = ?" + std::to_string(++parameter);
      }
    }
    statement = prepare(table.db, "UPDATE " + quoted(table.table_name) + " SET " + assignments +
                                      " WHERE rowid = ?" + std::to_string(parameter + 1));
  }
  return statement.get();
}

Table* registered(const Table* table) {
  for (auto& open : g_tables) {
    if (open.get() == table) return open.get();
  }
  return nullptr;
}

// A record that does not fit is a failed change like any other: inside a scope it undoes the
// operation.
bool normalise_change(Table& table, const Record& record, Record& values) {
  if (normalise(table, record, values)) return true;
  if (g_scope_depth > 0 && !g_scope_failed) {
    const std::string message = g_last_error;
    fail_scope();
    g_last_error = message;
  }
  return false;
}

bool holds_nul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

}  // namespace

// ---------------------------------------------------------------------------------------
// The operations.

StoreStatus check_table_file(std::string_view file_name, const TableSpec& table_layout) {
  std::vector<FieldInfo> fields;
  std::vector<IndexInfo> indexes;
  if (!layout_is_sound(table_layout, fields, indexes)) {
    set_error("the layout of table " + std::string(table_layout.table_name) + " cannot be stored");
    return StoreStatus::wrong_table;
  }
  if (file_name.empty() || holds_nul(file_name)) return StoreStatus::missing;
  const std::string path = os_name(file_name);
  g_checked.reset();
  struct stat before;
  const bool known = ::stat(path.c_str(), &before) == 0;
  const bool journal = hot_journal_beside(path);
  const StoreStatus status = check_path(path, table_layout, fields, CheckDepth::whole);
  if (status == StoreStatus::ok && known && !journal) remember_checked(path, create_table_sql(table_layout, fields), before);
  return status;
}

namespace {

Table* open_table_as(std::string_view file_name, const TableSpec& table_layout, StoreStatus* status, bool read_only) {
  StoreStatus ignored;
  StoreStatus& result = status ? *status : ignored;
  auto table = std::make_unique<Table>();
  if (!layout_is_sound(table_layout, table->fields, table->indexes)) {
    set_error("the layout of table " + std::string(table_layout.table_name) + " cannot be stored");
    result = StoreStatus::wrong_table;
    return nullptr;
  }
  if (file_name.empty() || holds_nul(file_name)) {
    set_error("no file name");
    result = StoreStatus::cannot_create;
    return nullptr;
  }
  table->file_name = std::string(file_name);
  table->path = os_name(file_name);
  table->table_name = std::string(table_layout.table_name);

  struct stat info;
  if (::stat(table->path.c_str(), &info) != 0) {
    const int error = errno;
    if (error != ENOENT || read_only) {
      set_error(table->path + ": " + std::strerror(error));
      result = error == ENOENT ? StoreStatus::missing : StoreStatus::io_error;
      return nullptr;
    }
    result = create_file(table->path, table_layout, table->fields);
    if (result != StoreStatus::ok) return nullptr;
    if (::stat(table->path.c_str(), &info) != 0) {
      result = StoreStatus::cannot_create;
      return nullptr;
    }
  }
  // The same file opened twice is one table: two mirrors of one file could not both be right.
  for (auto& open : g_tables) {
    if (open->device == info.st_dev && open->inode == info.st_ino) {
      if (open->table_name != table->table_name) {
        set_error(table->path + " is open as table " + open->table_name);
        result = StoreStatus::wrong_table;
        return nullptr;
      }
      ++open->open_count;
      result = StoreStatus::ok;
      return open.get();
    }
  }
  const bool checked = was_just_checked(table->path, create_table_sql(table_layout, table->fields), info);
  result = check_path(table->path, table_layout, table->fields, checked ? CheckDepth::layout : CheckDepth::whole);
  if (result != StoreStatus::ok) return nullptr;
  table->device = info.st_dev;
  table->inode = info.st_ino;
  table->read_only = read_only;
  if (!open_connection(*table) || !load_mirror(*table)) {
    close_connection(*table);
    result = StoreStatus::io_error;
    return nullptr;
  }
  result = StoreStatus::ok;
  g_tables.push_back(std::move(table));
  return g_tables.back().get();
}

}  // namespace

Table* open_table(std::string_view file_name, const TableSpec& table_layout, StoreStatus* status) {
  return open_table_as(file_name, table_layout, status, false);
}

Table* open_table_for_reading(std::string_view file_name, const TableSpec& table_layout, StoreStatus* status) {
  return open_table_as(file_name, table_layout, status, true);
}

void close_table(Table* table) {
  Table* open = registered(table);
  if (!open) return;
  if (--open->open_count > 0) return;
  commit_table(*open);
  close_connection(*open);
  g_tables.erase(std::find_if(g_tables.begin(), g_tables.end(), [&](auto& entry) { return entry.get() == open; }));
}

void close_all_tables() {
  while (!g_tables.empty()) {
    g_tables.back()->open_count = 1;
    close_table(g_tables.back().get());
  }
}

bool create_index(Table* table, std::string_view index_name, bool unique,
                  const std::vector<std::string_view>& fields) {
  if (!registered(table)) return false;
  if (!is_identifier(index_name) || fields.empty() || fields.size() > 4) {
    set_error("index " + std::string(index_name) + " cannot be made");
    return false;
  }
  for (std::string_view field : fields) {
    auto found = std::find_if(table->fields.begin(), table->fields.end(),
                              [&](const FieldInfo& f) { return f.name == field; });
    if (found == table->fields.end() || found->kind == FieldKind::long_group) {
      set_error("index " + std::string(index_name) + ": no field " + std::string(field));
      return false;
    }
  }
  if (!begin_change(*table)) return false;
  if (!exec(table->db, create_index_sql(table->table_name, index_name, unique, fields))) {
    change_failed(*table, "creating index " + std::string(index_name));
    return false;
  }
  return true;
}

std::string get_index(const Table* table) {
  const Table* open = registered(table);
  if (!open || open->indexes.empty()) return {};
  return open->indexes[open->current_index].name;
}

bool set_index(Table* table, std::string_view index_name) {
  if (!registered(table)) return false;
  auto found = std::find_if(table->indexes.begin(), table->indexes.end(),
                            [&](const IndexInfo& index) { return index.name == index_name; });
  if (found == table->indexes.end()) return false;
  const int wanted = static_cast<int>(found - table->indexes.begin());
  if (wanted == table->current_index) return true;
  std::optional<std::int64_t> rowid;
  if (table->current) rowid = current_rowid(*table);
  table->current_index = wanted;
  place_current(*table, rowid);
  return true;
}

void seek_equal(Table* table, const std::vector<FieldValue>& keys) {
  if (!registered(table)) return;
  settle_orders(*table);
  table->current.reset();
  if (table->indexes.empty()) return;
  const IndexInfo& index = table->indexes[table->current_index];
  if (keys.empty() || keys.size() > index.fields.size()) return;
  std::string prefix;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!append_key_part(prefix, table->fields[index.fields[i]], keys[i])) return;
  }
  Order& order = table->orders[table->current_index];
  auto found = order.lower_bound({prefix, INT64_MIN});
  if (found != order.end() && found->key.compare(0, prefix.size(), prefix) == 0) table->current = found;
}

void move_first(Table* table) {
  if (!registered(table) || table->indexes.empty()) return;
  settle_orders(*table);
  Order& order = table->orders[table->current_index];
  table->current.reset();
  if (!order.empty()) table->current = order.begin();
}

void move_last(Table* table) {
  if (!registered(table) || table->indexes.empty()) return;
  settle_orders(*table);
  Order& order = table->orders[table->current_index];
  table->current.reset();
  if (!order.empty()) table->current = std::prev(order.end());
}

void move_next(Table* table) {
  if (!registered(table) || !table->current) return;
  settle_orders(*table);
  auto next = std::next(*table->current);
  if (next == table->orders[table->current_index].end()) {
    table->current.reset();
  } else {
    table->current = next;
  }
}

void move_previous(Table* table) {
  if (!registered(table) || !table->current) return;
  settle_orders(*table);
  if (*table->current == table->orders[table->current_index].begin()) {
    table->current.reset();
  } else {
    table->current = std::prev(*table->current);
  }
}

bool end_of_table(const Table* table) {
  const Table* open = registered(table);
  return !open || !open->current;
}

bool retrieve(const Table* table, Record& record) {
  const Table* open = registered(table);
  if (!open || !open->current) return false;
  record = (*open->current)->record->values;
  return true;
}

bool insert(Table* table, const Record& record) {
  if (!registered(table)) return false;
  Record values;
  if (!normalise_change(*table, record, values) || !begin_change(*table)) return false;
  std::vector<std::string> converted;
  bind_record(table->insert_statement.get(), *table, values, converted);
  if (!run_change(*table, table->insert_statement.get(), "insert into " + table->file_name)) return false;
  add_to_mirror(*table, sqlite3_last_insert_rowid(table->db), std::move(values));
  return true;
}

bool update(Table* table, const Record& record) {
  if (!registered(table)) return false;
  if (!table->current) {
    set_error("update without a current record");
    return false;
  }
  Record values;
  if (!normalise_change(*table, record, values)) return false;
  settle_orders(*table);
  MirrorRecord& mirror = *(*table->current)->record;
  std::uint32_t changed = 0;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i] != mirror.values[i]) changed |= 1u << i;
  if (changed == 0) return true;  // the file already holds this record
  if (!begin_change(*table)) return false;
  const std::int64_t rowid = current_rowid(*table);
  sqlite3_stmt* statement = update_statement_for(*table, changed);
  if (statement == nullptr) {
    change_failed(*table, "preparing an update of " + table->file_name);
    return false;
  }
  std::vector<std::string> converted(values.size());
  int next = 1;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (changed & (1u << i)) next = bind_field(statement, next, table->fields[i], values[i], converted[i]);
  sqlite3_bind_int64(statement, next, rowid);
  if (!run_change(*table, statement, "update in " + table->file_name)) return false;
  mirror.values = std::move(values);
  // Orders whose key changed take the record at its new place; it stays current there. Orders
  // not built yet take it from its values when they are built.
  for (std::size_t i = 0; i < table->indexes.size(); ++i) {
    if (!table->ordered[i]) continue;
    std::string key = index_key(*table, table->indexes[i], mirror.values);
    if (key == mirror.places[i]->key) continue;
    table->orders[i].erase(mirror.places[i]);
    mirror.places[i] = table->orders[i].insert({std::move(key), rowid, &mirror}).first;
    if (static_cast<int>(i) == table->current_index) table->current = mirror.places[i];
  }
  return true;
}

bool delete_current(Table* table) {
  if (!registered(table)) return false;
  if (!table->current) {
    set_error("delete without a current record");
    return false;
  }
  if (!begin_change(*table)) return false;
  settle_orders(*table);
  const std::int64_t rowid = current_rowid(*table);
  sqlite3_bind_int64(table->delete_statement.get(), 1, rowid);
  if (!run_change(*table, table->delete_statement.get(), "delete in " + table->file_name)) return false;
  Order& order = table->orders[table->current_index];
  auto next = std::next(*table->current);
  remove_from_orders(*table, *(*table->current)->record);
  table->records.erase(rowid);
  if (next == order.end()) {
    table->current.reset();
  } else {
    table->current = next;
  }
  return true;
}

int record_count(const Table* table) {
  const Table* open = registered(table);
  return open ? static_cast<int>(open->records.size()) : 0;
}

bool flush_all_tables() {
  bool ok = true;
  for (auto& table : g_tables) ok = commit_table(*table) && ok;
  // Inside an operation a commit that failed undoes the rest of it too.
  if (!ok && g_scope_depth > 0 && !g_scope_failed) {
    const std::string message = g_last_error;
    fail_scope();
    g_last_error = message;
  }
  return ok;
}

std::string last_store_error() { return g_last_error; }

StoreScope::StoreScope() { ++g_scope_depth; }

StoreScope::~StoreScope() {
  if (!ended_) commit();
}

bool StoreScope::commit() {
  if (ended_) return committed_;
  ended_ = true;
  if (--g_scope_depth > 0) return committed_ = !g_scope_failed;
  bool ok = !g_scope_failed;
  for (auto& table : g_tables) {
    if (!table->in_transaction) continue;
    if (ok) {
      ok = commit_table(*table);
    } else {
      roll_back(*table);
    }
  }
  g_scope_failed = false;
  return committed_ = ok;
}

}  // namespace zumoka
