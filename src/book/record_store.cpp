// The record store's operations on open tables: choosing an index, seeking and moving, reading
// and changing records, and the transactions of a StoreScope.
//
// What this file keeps true: the mirror always equals what the connection sees in the file.
// Every change goes to SQLite first (by itself, durable when the call returns, or inside the
// open StoreScope's transaction) and reaches the mirror only after SQLite took it; a change
// that fails leaves the mirror untouched, and a failed transaction is rolled back and the
// mirror read again from the file. Reads, seeks and moves are served from memory.
#include "book/record_store.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "book/record_store_table.h"

namespace zumoka {

namespace store_detail {

// ---------------------------------------------------------------------------------------
// The store's state.

std::vector<std::unique_ptr<Table>> g_tables;
sqlite3* g_writer = nullptr;
int g_scope_depth = 0;
bool g_scope_failed = false;
std::string g_last_error;
std::string g_failed_file;

void set_error(std::string text) { g_last_error = std::move(text); }

Table* registered(const Table* table) {
  for (auto& open : g_tables) {
    if (open.get() == table) return open.get();
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Transactions.
//
// Every table open for writing is a database of the one connection g_writer, so a StoreScope
// is one SQLite transaction however many files it changes. It begins at the scope's first
// change and takes each file's write lock as that file is first changed; SQLite's commit of
// several files writes a super-journal beside the main file first and deletes it as the one
// moment the transaction commits, so a crash at any point leaves every file before the scope
// or every file after it.

namespace {

// Ends the open transaction without keeping it, and reads again the files it had changed.
void roll_back() {
  if (g_writer && !sqlite3_get_autocommit(g_writer)) sqlite3_exec(g_writer, "ROLLBACK", nullptr, nullptr, nullptr);
  for (auto& table : g_tables) {
    if (!table->in_transaction) continue;
    table->in_transaction = false;
    kept_sums_ended(*table, false);
    // A mirror that took none of the transaction's changes is the file's still.
    if (table->mirror_changed) load_mirror(*table);
    table->mirror_changed = false;
  }
}

// A change inside a scope failed: the whole operation is undone on every file it touched,
// and the rest of the scope's changes are refused.
void fail_scope() {
  const std::string message = g_last_error;
  roll_back();
  g_scope_failed = true;
  g_last_error = message;
}

// Readies a file for one change: inside a scope the transaction is opened on first use.
bool open_change(Table& table) {
  if (table.read_only) {
    set_error(table.file_name + " is open for reading only");
    return false;
  }
  if (!table.db || !table.insert_statement) {
    set_error(table.file_name + " could not be opened again for writing");
    if (g_scope_depth > 0 && !g_scope_failed) fail_scope();
    return false;
  }
  if (g_scope_depth == 0) return true;
  if (g_scope_failed) {
    set_error("the operation was already undone after a failed change");
    return false;
  }
  if (table.in_transaction) return true;
  if (sqlite3_get_autocommit(table.db) && !exec(table.db, "BEGIN")) {
    fail_scope();
    return false;
  }
  table.in_transaction = true;
  note_transaction_start(table);
  return true;
}

bool begin_change(Table& table) {
  // A change refused because its operation failed before names the file that failed then.
  const bool failed_before = g_scope_depth > 0 && g_scope_failed;
  if (open_change(table)) return true;
  if (!failed_before) g_failed_file = table.file_name;
  return false;
}

// A statement of a change failed. Outside a scope SQLite has undone it already (the file is
// as it was); inside, the operation is undone.
void change_failed(Table& table, std::string_view what) {
  g_failed_file = table.file_name;
  set_error(sqlite_message(table.db, what));
  if (table.in_transaction) {
    fail_scope();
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

// A record that does not fit is a failed change like any other: inside a scope it undoes the
// operation.
bool normalise_change(Table& table, const Record& record, std::string& values) {
  if (normalise(table, record, values)) return true;
  if (g_scope_depth > 0 && !g_scope_failed) fail_scope();
  return false;
}

// A change of a table that keeps sums, made outside any StoreScope, is one transaction with
// its sums: it runs in a scope of its own, committed (durable) before it returns.
template <typename Change>
bool with_kept_sums(Table& table, Change change) {
  if (!table.kept_layout || g_scope_depth > 0) return change();
  StoreScope scope;
  const bool changed = change();
  return scope.commit() && changed;
}

// A table opened for its sums alone reads its records the first time they are asked for.
void ensure_records(Table& table) {
  if (table.records_read) return;
  table.records_read = true;
  load_mirror(table);
}

}  // namespace

bool begin_side_change(Table& table) { return begin_change(table); }
void side_change_failed(Table& table, std::string_view what) { change_failed(table, what); }

bool commit_changes() {
  const bool pending = std::any_of(g_tables.begin(), g_tables.end(), [](auto& table) { return table->in_transaction; });
  if (!pending) return true;
  // The sums a changed file keeps go into the same transaction as its records.
  bool sums_written = true;
  for (auto& table : g_tables) {
    if (!table->in_transaction || write_kept_sums(*table)) continue;
    sums_written = false;
    g_failed_file = table->file_name;
    break;
  }
  if (sums_written && exec(g_writer, "COMMIT")) {
    for (auto& table : g_tables) {
      if (!table->in_transaction) continue;
      table->in_transaction = false;
      table->mirror_changed = false;
      kept_sums_ended(*table, true);
    }
    return true;
  }
  if (!sums_written) {
    const std::string message = g_last_error;
    roll_back();
    g_last_error = message;
    return false;
  }
  // SQLite does not tell which file of the transaction refused it: the first one it changed,
  // in the order the tables were opened (the ledger before the others).
  for (auto& table : g_tables)
    if (table->in_transaction) {
      g_failed_file = table->file_name;
      break;
    }
  const std::string message = g_last_error;
  roll_back();
  g_last_error = message;
  return false;
}

// ---------------------------------------------------------------------------------------
// Updates of the changed fields.

namespace {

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
    statement = prepare(table.db, "UPDATE " + qualified_name(table) + " SET " + assignments +
                                      " WHERE rowid = ?" + std::to_string(parameter + 1));
  }
  return statement.get();
}

}  // namespace

}  // namespace store_detail

using namespace store_detail;

// ---------------------------------------------------------------------------------------
// The operations.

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
  if (!exec(table->db, create_index_sql(table->table_name, index_name, unique, fields, table->schema))) {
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

bool index_is(const Table* table, std::string_view index_name) {
  const Table* open = registered(table);
  return open && !open->indexes.empty() && open->indexes[open->current_index].name == index_name;
}

bool set_index(Table* table, std::string_view index_name) {
  if (!registered(table)) return false;
  auto found = std::find_if(table->indexes.begin(), table->indexes.end(),
                            [&](const IndexInfo& index) { return index.name == index_name; });
  if (found == table->indexes.end()) return false;
  const int wanted = static_cast<int>(found - table->indexes.begin());
  if (wanted == table->current_index) return true;
  std::optional<std::int64_t> rowid;
  if (table->current != kNoSlot) rowid = current_rowid(*table);
  table->current_index = wanted;
  if (!table->orders[static_cast<std::size_t>(wanted)].built) table->orders_settled = false;
  place_current(*table, rowid);
  return true;
}

namespace {

// Makes the record at `place` of the current order current; none past its end.
void make_current(Table& table, std::size_t place) {
  const Order& order = table.orders[static_cast<std::size_t>(table.current_index)];
  if (place < order.slots.size()) {
    table.current = order.slots[place];
    table.current_place = place;
  } else {
    table.current = kNoSlot;
  }
}

}  // namespace

void seek_equal(Table* table, const std::vector<FieldValue>& keys) {
  if (!registered(table)) return;
  ensure_records(*table);
  settle_orders(*table);
  table->current = kNoSlot;
  if (table->indexes.empty()) return;
  const IndexInfo& index = table->indexes[table->current_index];
  if (keys.empty() || keys.size() > index.fields.size()) return;
  std::string prefix;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!append_key_part(prefix, table->fields[index.fields[i]], keys[i])) return;
  }
  const Order& order = table->orders[table->current_index];
  // The first record whose key is not before the prefix; it matches when the prefix begins it.
  const auto found = std::partition_point(order.slots.begin(), order.slots.end(),
                                          [&](Slot slot) { return order.keys[slot] < prefix; });
  if (found != order.slots.end() && order.keys[*found].compare(0, prefix.size(), prefix) == 0)
    make_current(*table, static_cast<std::size_t>(found - order.slots.begin()));
}

void move_first(Table* table) {
  if (!registered(table) || table->indexes.empty()) return;
  ensure_records(*table);
  settle_orders(*table);
  make_current(*table, 0);
}

void move_last(Table* table) {
  if (!registered(table) || table->indexes.empty()) return;
  ensure_records(*table);
  settle_orders(*table);
  const std::size_t count = table->orders[table->current_index].slots.size();
  make_current(*table, count == 0 ? count : count - 1);
}

void move_next(Table* table) {
  if (!registered(table) || table->current == kNoSlot) return;
  settle_orders(*table);
  make_current(*table, current_place(*table) + 1);
}

void move_previous(Table* table) {
  if (!registered(table) || table->current == kNoSlot) return;
  settle_orders(*table);
  const std::size_t place = current_place(*table);
  if (place == 0) {
    table->current = kNoSlot;
  } else {
    make_current(*table, place - 1);
  }
}

bool end_of_table(const Table* table) {
  const Table* open = registered(table);
  return !open || open->current == kNoSlot;
}

bool retrieve(const Table* table, Record& record) {
  const RecordReader current = current_record(table);
  if (!current) return false;
  record = current.record();
  return true;
}

RecordReader current_record(const Table* table) {
  const Table* open = registered(table);
  if (!open || open->current == kNoSlot) return {};
  return open->reader(open->current);
}

bool insert(Table* table, const Record& record) {
  if (!registered(table)) return false;
  return with_kept_sums(*table, [&] {
    std::string values;
    if (!normalise_change(*table, record, values) || !begin_change(*table)) return false;
    std::vector<std::string> converted;
    bind_record(table->insert_statement.get(), *table, values.data(), converted);
    if (!run_change(*table, table->insert_statement.get(), "insert into " + table->file_name)) return false;
    add_to_mirror(*table, sqlite3_last_insert_rowid(table->db), values.data());
    adjust_kept_sums(*table, values.data(), 1);
    if (table->in_transaction) table->mirror_changed = true;
    return true;
  });
}

namespace store_detail {
namespace {

// Replaces the current record (there is one) with `record`, writing only the fields that
// changed.
bool update_current(Table& table_ref, const Record& record) {
  Table* table = &table_ref;
  std::string values;
  if (!normalise_change(*table, record, values)) return false;
  settle_orders(*table);
  const Slot slot = table->current;
  const char* stored = table->record_bytes(slot);
  std::uint32_t changed = 0;
  for (std::size_t i = 0; i + 1 <= table->fields.size(); ++i) {
    const std::size_t from = table->fields[i].offset;
    const std::size_t to = i + 1 < table->fields.size() ? table->fields[i + 1].offset : table->record_size;
    if (std::memcmp(values.data() + from, stored + from, to - from) != 0) changed |= 1u << i;
  }
  if (changed == 0) return true;  // the file already holds this record
  if (!begin_change(*table)) return false;
  const std::int64_t rowid = current_rowid(*table);
  sqlite3_stmt* statement = update_statement_for(*table, changed);
  if (statement == nullptr) {
    change_failed(*table, "preparing an update of " + table->file_name);
    return false;
  }
  std::vector<std::string> converted(table->fields.size());
  int next = 1;
  for (std::size_t i = 0; i < table->fields.size(); ++i)
    if (changed & (1u << i)) next = bind_field(statement, next, *table, i, values.data(), converted[i]);
  sqlite3_bind_int64(statement, next, rowid);
  if (!run_change(*table, statement, "update in " + table->file_name)) return false;
  // Orders whose key changed take the record at its new place; it stays current there. Orders
  // not built yet take it from its values when they are built.
  current_place(*table);
  adjust_kept_sums(*table, stored, -1);
  change_in_mirror(*table, slot, values.data());
  adjust_kept_sums(*table, values.data(), 1);
  if (table->in_transaction) table->mirror_changed = true;
  return true;
}

}  // namespace
}  // namespace store_detail

bool update(Table* table, const Record& record) {
  if (!registered(table)) return false;
  if (table->current == kNoSlot) {
    set_error("update without a current record");
    return false;
  }
  return with_kept_sums(*table, [&] { return update_current(*table, record); });
}


bool delete_current(Table* table) {
  if (!registered(table)) return false;
  if (table->current == kNoSlot) {
    set_error("delete without a current record");
    return false;
  }
  return with_kept_sums(*table, [&] {
    if (!begin_change(*table)) return false;
    settle_orders(*table);
    const std::int64_t rowid = current_rowid(*table);
    sqlite3_bind_int64(table->delete_statement.get(), 1, rowid);
    if (!run_change(*table, table->delete_statement.get(), "delete in " + table->file_name)) return false;
    // The next record takes the deleted one's place in the current order.
    const std::size_t place = current_place(*table);
    adjust_kept_sums(*table, table->record_bytes(table->current), -1);
    remove_from_mirror(*table, table->current);
    make_current(*table, place);
    if (table->in_transaction) table->mirror_changed = true;
    return true;
  });
}

int record_count(const Table* table) {
  const Table* open = registered(table);
  if (!open) return 0;
  return static_cast<int>(open->records_read ? open->live_records : open->file_record_count);
}

const std::vector<KeptCell>* kept_sums(const Table* table) {
  Table* open = registered(table);
  if (!open || !open->kept_layout) return nullptr;
  count_kept_sums(*open);
  return &open->kept;
}

bool sums_from_file(const Table* table) {
  const Table* open = registered(table);
  return open && open->kept_layout && !open->records_read;
}

bool flush_all_tables() {
  const bool ok = commit_changes();
  // Inside an operation a commit that failed undoes the rest of it too.
  if (!ok && g_scope_depth > 0) g_scope_failed = true;
  return ok;
}

std::string last_store_error() { return g_last_error; }
std::string last_failed_file() { return g_failed_file; }

StoreScope::StoreScope() { ++g_scope_depth; }

StoreScope::~StoreScope() {
  if (!ended_) commit();
}

void StoreScope::abandon() {
  if (ended_) return;
  if (!g_scope_failed) fail_scope();
  commit();
}

bool StoreScope::commit() {
  if (ended_) return committed_;
  ended_ = true;
  if (--g_scope_depth > 0) return committed_ = !g_scope_failed;
  bool ok = !g_scope_failed;
  if (ok) {
    ok = commit_changes();
  } else {
    roll_back();
  }
  g_scope_failed = false;
  return committed_ = ok;
}

}  // namespace zumoka
