// The in-memory mirror of an open table, and the conversion of records to and from the rows and
// columns of its SQLite file.
//
// What this file keeps true: the mirror holds every record of the file, texts padded to their
// widths in CP932, and each built index order holds every record once, by its key fields in the
// text collation, then rowid; records inserted since an order was last used wait in its pending
// list and are sorted in before the order is read. A text goes to the file as UTF-8 when it
// comes back from UTF-8 unchanged, otherwise as its raw bytes, so every text survives the round
// trip; a text read that CP932 cannot hold becomes "・" per character.
#include "core/record_store_table.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "ui/platform/collation.h"
#include "ui/platform/cp932.h"

namespace zumoka::store_detail {

// ---------------------------------------------------------------------------------------
// Texts as the file keeps them.

namespace {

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

}  // namespace

// ---------------------------------------------------------------------------------------
// The table's columns and SQL text.

namespace {

std::string group_column(std::string_view name, int month) {
  std::string column(name);
  column += '_';
  column += static_cast<char>('0' + month / 10);
  column += static_cast<char>('0' + month % 10);
  return column;
}

}  // namespace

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

std::string qualified_name(const Table& table) { return quoted(table.schema) + "." + quoted(table.table_name); }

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

bool layout_is_sound(const TableLayout& table_layout, std::vector<FieldInfo>& fields, std::vector<IndexInfo>& indexes) {
  // An update names its changed fields in a 32-bit set.
  if (!is_identifier(table_layout.table_name) || table_layout.fields.empty() || table_layout.fields.size() > 32) return false;
  std::set<std::string> names;
  for (const FieldLayout& field : table_layout.fields) {
    if (!is_identifier(field.name) || !names.insert(std::string(field.name)).second) return false;
    if (field.kind == FieldKind::text && (field.width < 1 || field.width > 4096)) return false;
    fields.push_back({std::string(field.name), field.kind, field.width});
  }
  for (const IndexLayout& index : table_layout.indexes) {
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

std::string create_table_sql(const TableLayout& table_layout, const std::vector<FieldInfo>& fields) {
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
                             const std::vector<std::string_view>& fields, std::string_view schema) {
  std::string sql = unique ? "CREATE UNIQUE INDEX IF NOT EXISTS " : "CREATE INDEX IF NOT EXISTS ";
  if (!schema.empty()) sql += quoted(schema) + ".";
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
// Values between the record buffer and the file, and the mirror.

namespace {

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

}  // namespace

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

// Binds a record's values from parameter 1 on; returns the next free parameter. The values
// are bound in place (the record and `converted` must outlive the statement's step).
int bind_record(sqlite3_stmt* statement, const Table& table, const Record& record,
                std::vector<std::string>& converted) {
  converted.resize(record.size());
  int parameter = 1;
  for (std::size_t i = 0; i < record.size(); ++i)
    parameter = bind_field(statement, parameter, table.fields[i], record[i], converted[i]);
  return parameter;
}

// Index key of a record: its key fields in the collation (texts as padded), one after the
// other. Each part delimits itself, so a key built from the first k values is a prefix of the
// keys of exactly the records whose first k key fields are equal to them.
bool append_key_part(std::string& key, const FieldInfo& field, const FieldValue& value, bool fitted) {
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
  sql += " FROM " + qualified_name(table) + " ORDER BY rowid";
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

}  // namespace zumoka::store_detail
