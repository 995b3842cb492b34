// The in-memory mirror of an open table, and the conversion of records to and from the rows and
// columns of its SQLite file.
//
// What this file keeps true: the mirror holds every record of the file, texts padded to their
// widths in CP932, and each built index order holds every record once, by its key fields in the
// text collation, then rowid; records inserted since an order was last used wait in its pending
// list and are sorted in before the order is read. A text goes to the file as UTF-8 when it
// comes back from UTF-8 unchanged, otherwise as its raw bytes, so every text survives the round
// trip; a text read that CP932 cannot hold becomes "・" per character.
#include "book/record_store_table.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <set>
#include <unordered_map>
#include <utility>

#include "ui/platform/collation.h"
#include "ui/platform/cp932.h"
#include "ui/platform/text_bytes.h"

namespace zumoka::store_detail {

// ---------------------------------------------------------------------------------------
// Texts as the file keeps them.

namespace {

// The CP932 lead bytes (as is_lead_byte_value), inline for the loops that walk every text.
constexpr bool is_lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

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

// Numbers in keys: big-endian with the sign bit flipped, so byte order is numeric order.
void append_number_key(std::string& out, std::int32_t value) {
  const std::uint32_t biased = static_cast<std::uint32_t>(value) ^ 0x80000000u;
  const char bytes[4] = {static_cast<char>(biased >> 24), static_cast<char>(biased >> 16), static_cast<char>(biased >> 8),
                         static_cast<char>(biased)};
  out.append(bytes, sizeof bytes);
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
// Values between the records, the mirror and the file.

namespace {

std::int32_t clamp_to(std::int64_t value, FieldKind kind) {
  const std::int64_t low = kind == FieldKind::integer ? INT16_MIN : INT32_MIN;
  const std::int64_t high = kind == FieldKind::integer ? INT16_MAX : INT32_MAX;
  return static_cast<std::int32_t>(std::clamp(value, low, high));
}

void put_number(char* place, std::int32_t value) { std::memcpy(place, &value, sizeof value); }

std::int32_t number_in(const char* place) {
  std::int32_t value;
  std::memcpy(&value, place, sizeof value);
  return value;
}

// Writes a text cut or padded to its width exactly as fit_to_width does: a text that needs no
// cut (the usual case) is copied and padded in place. Only a text whose last byte could be a
// lead byte needs walking, to tell a whole character from half of one.
void put_fitted(char* place, std::string_view text, std::size_t width) {
  if (text.size() == width && !is_lead(static_cast<unsigned char>(text.back()))) {
    std::memcpy(place, text.data(), width);
    return;
  }
  if (text.size() > width) {
    const std::string cut = fit_to_width(text, static_cast<int>(width));
    std::memcpy(place, cut.data(), width);
    return;
  }
  std::memcpy(place, text.data(), text.size());
  std::memset(place + text.size(), ' ', width - text.size());
  if (!text.empty() && is_lead(static_cast<unsigned char>(text.back()))) {
    std::size_t i = 0;
    while (i + 1 < text.size()) i += is_lead(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + 1 == text.size()) place[i] = ' ';  // a lead byte with nothing after it
  }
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

// The texts are short (a field's width at most): eight bytes at a time, each word mixed in by a
// multiply, inline, costs a fraction of the library's general hash.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
    const auto mix = [&hash](std::uint64_t word) {
      hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
      hash ^= hash >> 32;
    };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      mix(word);
    }
    if (i < text.size()) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + i, text.size() - i);
      mix(word);
    }
    return static_cast<std::size_t>(hash);
  }
};

// UTF-8 texts read from the file, by their stored bytes, in CP932 fitted to their field's width
// as the mirror holds them: a ledger repeats its account titles, descriptions and remarks, so
// most texts that are not ASCII are converted and fitted once per reading of the file. One memo
// per text field (each has its width), bounded, so that a file of only distinct texts costs no
// more than a map.
class TextMemo {
 public:
  explicit TextMemo(std::size_t fields) : memos_(fields) {}
  const std::string& fitted(std::size_t field, std::string_view utf8, std::size_t width) {
    auto& memo = memos_[field];
    if (auto found = memo.find(utf8); found != memo.end()) return found->second;
    if (memo.size() >= kLimit) memo.clear();
    std::string fitted(width, ' ');
    put_fitted(fitted.data(), cp932_from_file_text(utf8), width);
    return memo.emplace(std::string(utf8), std::move(fitted)).first->second;
  }

 private:
  static constexpr std::size_t kLimit = 4096;
  std::vector<std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>> memos_;
};

// Reads a record from its column values (values[0] is the first field's) into `out`, in the
// mirror's form.
void read_record(sqlite3_value** values, const Table& table, TextMemo& memo, char* out) {
  int column = 0;
  for (std::size_t i = 0; i < table.fields.size(); ++i) {
    const FieldInfo& field = table.fields[i];
    char* place = out + field.offset;
    switch (field.kind) {
      case FieldKind::text: {
        sqlite3_value* value = values[column++];
        const int type = sqlite3_value_type(value);
        const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
        std::string_view text(data ? data : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
        // A BLOB holds the text's own bytes; ASCII is the same in both encodings.
        const auto width = static_cast<std::size_t>(field.width);
        if (type != SQLITE_BLOB && !all_ascii(text)) {
          std::memcpy(place, memo.fitted(i, text, width).data(), width);
        } else {
          put_fitted(place, text, width);
        }
        break;
      }
      case FieldKind::integer:
      case FieldKind::long_value:
        put_number(place, clamp_to(sqlite3_value_int64(values[column++]), field.kind));
        break;
      case FieldKind::long_group:
        for (int month = 0; month < 12; ++month, place += 4)
          put_number(place, clamp_to(sqlite3_value_int64(values[column++]), FieldKind::long_value));
        break;
    }
  }
}

// One reading of a file's records into the mirror, row by row as SQLite hands them to
// take_row: the values come straight from the row being read, without a call per column.
struct MirrorReading {
  Table& table;
  int columns;  // of the file, after the rowid
  TextMemo memo;
  std::string record;
};

// The SQL function the reading's statement calls for each row: rowid, then the columns.
void take_row(sqlite3_context* context, int count, sqlite3_value** values) {
  auto& reading = *static_cast<MirrorReading*>(sqlite3_user_data(context));
  Table& table = reading.table;
  if (count != reading.columns + 1) {
    sqlite3_result_error(context, "the row has other columns than the table", -1);
    return;
  }
  // Nothing may be thrown through SQLite: memory running out fails the reading instead.
  try {
    const auto slot = static_cast<Slot>(table.slot_rowids.size());
    const std::int64_t rowid = sqlite3_value_int64(values[0]);
    read_record(values + 1, table, reading.memo, reading.record.data());
    table.bytes.insert(table.bytes.end(), reading.record.begin(), reading.record.end());
    table.slot_rowids.push_back(rowid);
    table.by_rowid.emplace_back(rowid, slot);
    ++table.live_records;
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

constexpr const char* kTakeRow = "zumoka_take_row";

// The order of an index: key, then rowid.
struct OrderBefore {
  const Order& order;
  const std::vector<std::int64_t>& rowids;
  bool operator()(Slot a, Slot b) const {
    const int by_key = order.compare_key(a, order.heads[b], order.keys[b]);
    return by_key != 0 ? by_key < 0 : rowids[a] < rowids[b];
  }
};

// Builds the order of index i from every record of the mirror: the keys computed once, the
// slots taken in rowid order, which is often already the index's order (NUMBER grows as rows
// are added), and sorted when they are not.
void build_order(Table& table, std::size_t i) {
  Order& order = table.orders[i];
  order.keys.assign(table.slot_rowids.size(), std::string{});
  order.heads.assign(table.slot_rowids.size(), 0);
  order.slots.clear();
  order.slots.reserve(table.live_records);
  order.pending.clear();
  // Each key is made in its own place (keys and heads already hold every slot).
  for (const auto& [rowid, slot] : table.by_rowid) {
    if (slot == kNoSlot) continue;
    std::string& key = order.keys[slot];
    key_into(key, table, table.indexes[i], table.record_bytes(slot));
    order.heads[slot] = Order::head_of(key);
    order.slots.push_back(slot);
  }
  const OrderBefore before{order, table.slot_rowids};
  if (!std::is_sorted(order.slots.begin(), order.slots.end(), before))
    std::sort(order.slots.begin(), order.slots.end(), before);
  order.built = true;
}

// Sorts the records inserted since into every built order: one by one where they are few,
// else merged with the order in one pass.
void settle_pending(Table& table) {
  for (Order& order : table.orders) {
    if (order.pending.empty()) continue;
    const OrderBefore before{order, table.slot_rowids};
    // Rows added in the order's own order (an import by NUMBER) need neither sort nor merge.
    if (!std::is_sorted(order.pending.begin(), order.pending.end(), before))
      std::sort(order.pending.begin(), order.pending.end(), before);
    if (order.slots.empty() || before(order.slots.back(), order.pending.front())) {
      order.slots.insert(order.slots.end(), order.pending.begin(), order.pending.end());
    } else if (order.pending.size() <= 8) {
      for (Slot slot : order.pending)
        order.slots.insert(std::upper_bound(order.slots.begin(), order.slots.end(), slot, before), slot);
    } else {
      std::vector<Slot> merged(order.slots.size() + order.pending.size());
      std::merge(order.slots.begin(), order.slots.end(), order.pending.begin(), order.pending.end(), merged.begin(), before);
      order.slots = std::move(merged);
    }
    order.pending.clear();
  }
}

// The slot of a rowid's record; kNoSlot when there is none.
Slot slot_of(const Table& table, std::int64_t rowid) {
  auto found = std::lower_bound(table.by_rowid.begin(), table.by_rowid.end(), std::pair{rowid, Slot{0}});
  return found != table.by_rowid.end() && found->first == rowid ? found->second : kNoSlot;
}

// The places of the fields in a record of the mirror.
void lay_out_places(Table& table) {
  table.places.clear();
  std::uint32_t offset = 0;
  for (FieldInfo& field : table.fields) {
    field.offset = offset;
    const std::uint32_t size = field.kind == FieldKind::text         ? static_cast<std::uint32_t>(field.width)
                               : field.kind == FieldKind::long_group ? 48u
                                                                     : 4u;
    table.places.push_back({field.kind, offset, field.kind == FieldKind::text ? size : 0u});
    offset += size;
  }
  table.record_size = offset;
}

}  // namespace

// The fixed layout checked and made uniform: texts cut or padded to their widths, INTEGERs
// kept within 16 bits. False when the record does not fit the layout.
bool normalise(const Table& table, const Record& record, std::string& out) {
  if (record.size() != table.fields.size()) {
    set_error("record has " + std::to_string(record.size()) + " fields, table " + table.table_name + " has " +
              std::to_string(table.fields.size()));
    return false;
  }
  out.assign(table.record_size, '\0');
  for (std::size_t i = 0; i < record.size(); ++i) {
    const FieldInfo& field = table.fields[i];
    const FieldValue& value = record[i];
    char* place = out.data() + field.offset;
    bool fits = false;
    switch (field.kind) {
      case FieldKind::text:
        if (const auto* text = std::get_if<std::string>(&value)) {
          put_fitted(place, *text, static_cast<std::size_t>(field.width));
          fits = true;
        }
        break;
      case FieldKind::integer:
      case FieldKind::long_value:
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
          put_number(place, clamp_to(*number, field.kind));
          fits = true;
        }
        break;
      case FieldKind::long_group:
        if (const auto* group = std::get_if<MonthGroup>(&value)) {
          std::memcpy(place, group->data(), sizeof *group);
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
int bind_field(sqlite3_stmt* statement, int parameter, const Table& table, std::size_t index, const char* record,
               std::string& converted) {
  const FieldInfo& field = table.fields[index];
  const char* place = record + field.offset;
  switch (field.kind) {
    case FieldKind::text: {
      const std::string_view text = stored_form({place, static_cast<std::size_t>(field.width)});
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
      sqlite3_bind_int64(statement, parameter++, number_in(place));
      break;
    case FieldKind::long_group:
      for (int month = 0; month < 12; ++month, place += 4) sqlite3_bind_int64(statement, parameter++, number_in(place));
      break;
  }
  return parameter;
}

// Binds a record's values from parameter 1 on; returns the next free parameter. The values
// are bound in place (the record and `converted` must outlive the statement's step).
int bind_record(sqlite3_stmt* statement, const Table& table, const char* record, std::vector<std::string>& converted) {
  converted.resize(table.fields.size());
  int parameter = 1;
  for (std::size_t i = 0; i < table.fields.size(); ++i)
    parameter = bind_field(statement, parameter, table, i, record, converted[i]);
  return parameter;
}

// Index key of a record: its key fields in the collation (texts as padded), one after the
// other. Each part delimits itself, so a key built from the first k values is a prefix of the
// keys of exactly the records whose first k key fields are equal to them.
bool append_key_part(std::string& key, const FieldInfo& field, const FieldValue& value) {
  switch (field.kind) {
    case FieldKind::text: {
      const auto* text = std::get_if<std::string>(&value);
      if (!text) return false;
      append_collation_key(key, fit_to_width(*text, field.width));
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

std::string index_key(const Table& table, const IndexInfo& index, const char* record) {
  std::string key;
  key_into(key, table, index, record);
  return key;
}

void key_into(std::string& key, const Table& table, const IndexInfo& index, const char* record) {
  key.clear();
  for (int position : index.fields) {
    const FieldInfo& field = table.fields[position];
    if (field.kind == FieldKind::text) {
      append_collation_key(key, {record + field.offset, static_cast<std::size_t>(field.width)});
    } else {
      append_number_key(key, number_in(record + field.offset));
    }
  }
}

// Makes the current index's order ready to be read: built when it never was, and every built
// order with its pending records sorted in. Every operation that goes by an order, or changes
// a record in place, comes here first.
void settle_orders_now(Table& table) {
  if (table.indexes.empty()) return;
  Order& wanted = table.orders[static_cast<std::size_t>(table.current_index)];
  if (!wanted.built) build_order(table, static_cast<std::size_t>(table.current_index));
  settle_pending(table);
  table.orders_settled = true;
}

std::size_t place_in_order(const Table& table, std::size_t i, Slot slot, std::size_t hint) {
  const Order& order = table.orders[i];
  if (hint < order.slots.size() && order.slots[hint] == slot) return hint;
  const auto found = std::lower_bound(order.slots.begin(), order.slots.end(), slot, OrderBefore{order, table.slot_rowids});
  return static_cast<std::size_t>(found - order.slots.begin());
}

std::size_t current_place(Table& table) {
  table.current_place =
      place_in_order(table, static_cast<std::size_t>(table.current_index), table.current, table.current_place);
  return table.current_place;
}

// Makes `rowid` the current record in the current index (none when it is gone or not given).
void place_current(Table& table, std::optional<std::int64_t> rowid) {
  table.current = kNoSlot;
  if (!rowid) return;
  settle_orders(table);
  table.current = slot_of(table, *rowid);
  if (table.current != kNoSlot && !table.indexes.empty()) current_place(table);
}

void remove_from_mirror(Table& table, Slot slot) {
  for (std::size_t i = 0; i < table.orders.size(); ++i) {
    Order& order = table.orders[i];
    if (!order.built) continue;
    const std::size_t hint = static_cast<int>(i) == table.current_index ? table.current_place : order.slots.size();
    const std::size_t at = place_in_order(table, i, slot, hint);
    if (at < order.slots.size() && order.slots[at] == slot) order.slots.erase(order.slots.begin() + static_cast<std::ptrdiff_t>(at));
    order.keys[slot].clear();
  }
  auto entry = std::lower_bound(table.by_rowid.begin(), table.by_rowid.end(), std::pair{table.slot_rowids[slot], Slot{0}});
  if (entry != table.by_rowid.end() && entry->second == slot) {
    entry->second = kNoSlot;
    // Deleted rowids are dropped once they are most of the list.
    if (++table.deleted_rowids > 64 && table.deleted_rowids > table.by_rowid.size() / 2) {
      std::erase_if(table.by_rowid, [](const auto& pair) { return pair.second == kNoSlot; });
      table.deleted_rowids = 0;
    }
  }
  if (table.current == slot) table.current = kNoSlot;
  table.free_slots.push_back(slot);
  --table.live_records;
}

void add_to_mirror(Table& table, std::int64_t rowid, const char* record) {
  if (const Slot stale = slot_of(table, rowid); stale != kNoSlot) {
    // SQLite gives every insert a rowid no record holds; one the mirror still has would mean
    // the mirror is out of step, so the old record makes way rather than linger in the orders.
    settle_pending(table);
    remove_from_mirror(table, stale);
  }
  Slot slot;
  if (!table.free_slots.empty()) {
    slot = table.free_slots.back();
    table.free_slots.pop_back();
  } else {
    slot = static_cast<Slot>(table.slot_rowids.size());
    table.slot_rowids.push_back(0);
    table.bytes.resize(table.bytes.size() + table.record_size);
  }
  std::memcpy(table.record_bytes(slot), record, table.record_size);
  table.slot_rowids[slot] = rowid;
  ++table.live_records;
  // Rowids grow with every insert: the new record's place is most often at the end.
  if (table.by_rowid.empty() || table.by_rowid.back().first < rowid) {
    table.by_rowid.emplace_back(rowid, slot);
  } else {
    auto at = std::lower_bound(table.by_rowid.begin(), table.by_rowid.end(), std::pair{rowid, Slot{0}});
    if (at != table.by_rowid.end() && at->first == rowid) {
      at->second = slot;  // a deleted record's rowid, given again
      --table.deleted_rowids;
    } else {
      table.by_rowid.insert(at, {rowid, slot});
    }
  }
  for (std::size_t i = 0; i < table.orders.size(); ++i) {
    Order& order = table.orders[i];
    if (!order.built) continue;
    order.set_key(slot, index_key(table, table.indexes[i], record));
    order.pending.push_back(slot);
    table.orders_settled = false;
  }
}

void change_in_mirror(Table& table, Slot slot, const char* record) {
  std::memcpy(table.record_bytes(slot), record, table.record_size);
  for (std::size_t i = 0; i < table.orders.size(); ++i) {
    Order& order = table.orders[i];
    if (!order.built) continue;
    std::string key = index_key(table, table.indexes[i], record);
    if (key == order.keys[slot]) continue;
    const bool current_order = static_cast<int>(i) == table.current_index;
    const std::size_t at = place_in_order(table, i, slot, current_order ? table.current_place : order.slots.size());
    const std::int64_t rowid = table.slot_rowids[slot];
    const std::uint64_t head = Order::head_of(key);
    const auto before_new = [&](Slot other) {
      const int by_key = order.compare_key(other, head, key);
      return by_key != 0 ? by_key < 0 : table.slot_rowids[other] < rowid;
    };
    // A key that still falls between its neighbours keeps its place (renumbering changes every
    // NUMBER but not their order).
    const bool stays = (at == 0 || before_new(order.slots[at - 1])) &&
                       (at + 1 >= order.slots.size() || !before_new(order.slots[at + 1]));
    order.set_key(slot, std::move(key));
    if (stays) continue;
    order.slots.erase(order.slots.begin() + static_cast<std::ptrdiff_t>(at));
    const auto to = std::upper_bound(order.slots.begin(), order.slots.end(), slot, OrderBefore{order, table.slot_rowids});
    const auto placed = order.slots.insert(to, slot);
    if (current_order) table.current_place = static_cast<std::size_t>(placed - order.slots.begin());
  }
}

namespace {

// While the records are read, SQLite's page cache of the file is kept small: the reading
// passes each page once, so a large cache would only fill with pages read already, memory the
// program would hold for the rest of its run. (Mapping the file instead made the whole file
// resident for the pass, for no gain in time.) The cache is set back, and the pages beyond it
// given back, when the reading ends.
class SmallCacheWhileReading {
 public:
  explicit SmallCacheWhileReading(const Table& table) : table_(table) { set_cache(kReadingPageCacheKib); }
  ~SmallCacheWhileReading() {
    set_cache(kPageCacheKib);
    sqlite3_db_release_memory(table_.db);
  }
  SmallCacheWhileReading(const SmallCacheWhileReading&) = delete;
  SmallCacheWhileReading& operator=(const SmallCacheWhileReading&) = delete;

 private:
  // A pragma that fails leaves the cache as it was: slower or larger, never wrong.
  void set_cache(int kib) const {
    const std::string sql = "PRAGMA " + quoted(table_.schema) + ".cache_size=-" + std::to_string(kib);
    sqlite3_exec(table_.db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  const Table& table_;
};

}  // namespace

// Reads every record of the file into the mirror; the current record is kept when it is
// still there. The orders are built again as they are used.
bool load_mirror(Table& table) {
  std::optional<std::int64_t> keep;
  if (table.current != kNoSlot) keep = current_rowid(table);
  table.current = kNoSlot;
  table.current_place = 0;
  lay_out_places(table);
  table.orders.assign(table.indexes.size(), Order{});
  table.orders_settled = false;
  table.bytes.clear();
  table.slot_rowids.clear();
  table.free_slots.clear();
  table.by_rowid.clear();
  table.live_records = table.deleted_rowids = 0;
  const std::vector<Column> columns = columns_of(table.fields);
  std::string sql = "SELECT ";
  sql += kTakeRow;
  sql += "(rowid";
  for (const Column& column : columns) sql += ", " + quoted(column.name);
  sql += ") FROM " + qualified_name(table) + " ORDER BY rowid";
  const SmallCacheWhileReading small_cache(table);
  // The function exists only while the records are read, and only for this statement's own
  // text: no view or trigger of a file can call it.
  MirrorReading reading{table, static_cast<int>(columns.size()), TextMemo(table.fields.size()),
                        std::string(table.record_size, ' ')};
  if (sqlite3_create_function_v2(table.db, kTakeRow, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, &reading, take_row, nullptr,
                                 nullptr, nullptr) != SQLITE_OK) {
    set_error(sqlite_message(table.db, "reading " + table.file_name));
    return false;
  }
  struct Unregister {
    sqlite3* db;
    ~Unregister() { sqlite3_create_function_v2(db, kTakeRow, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr, nullptr, nullptr, nullptr); }
  } unregister{table.db};
  Statement statement = prepare(table.db, sql);
  if (!statement) return false;
  // The arrays are made their full size at once: growing them step by step would copy them
  // and touch fresh memory again at every step.
  if (Statement count = prepare(table.db, "SELECT count(*) FROM " + qualified_name(table));
      count && sqlite3_step(count.get()) == SQLITE_ROW) {
    const auto records = static_cast<std::size_t>(std::max<sqlite3_int64>(sqlite3_column_int64(count.get(), 0), 0));
    table.bytes.reserve(records * table.record_size);
    table.slot_rowids.reserve(records);
    table.by_rowid.reserve(records);
  }
  // One read transaction, so that the kept sums are counted under the same shared lock as the
  // records and note the state the file was in.
  const bool own_transaction = table.kept_layout && sqlite3_get_autocommit(table.db) && exec(table.db, "BEGIN");
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
  }
  if (rc == SQLITE_DONE) note_records_read(table);
  statement.reset();
  if (own_transaction) exec(table.db, "COMMIT");
  if (rc != SQLITE_DONE) {
    set_error(sqlite_message(table.db, "reading " + table.file_name));
    return false;
  }
  place_current(table, keep);
  return true;
}

}  // namespace zumoka::store_detail

namespace zumoka {

Record RecordReader::record() const {
  Record values;
  values.reserve(count_);
  for (std::size_t i = 0; i < count_; ++i) {
    switch (fields_[i].kind) {
      case FieldKind::text:
        values.emplace_back(std::string(text(i)));
        break;
      case FieldKind::integer:
      case FieldKind::long_value:
        values.emplace_back(number(i));
        break;
      case FieldKind::long_group:
        values.emplace_back(group(i));
        break;
    }
  }
  return values;
}

}  // namespace zumoka
