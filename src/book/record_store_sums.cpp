// The sums a table keeps of its records, in a table of its own file: counted from the records,
// kept up with every change, written in the same transaction as the change, and read back
// only from a file in the state they were written for.
//
// What this file keeps true: `kept` is the sum over the mirror's records whenever the mirror
// holds them; the file's sums table holds, beside the cells, a state row naming the SQLite
// change counter the file has once the transaction that wrote them has committed, and sums
// are taken from a file only when its counter is that one. SQLite adds one to a file's change
// counter in every transaction that writes it, whoever writes, so any write by another
// program, and any write of the records without the sums, leaves sums that are never read.
// A write this program cannot vouch for (the file changed under it since its records were
// read) gets a state that matches no counter.
#include <algorithm>
#include <cstring>

#include "book/record_store_table.h"

namespace zumoka::store_detail {

namespace {

// The state row's cell, beside cells 0 .. cells - 1: RECORDS holds the change counter the
// file has once the sums are committed, FIRST the layout's version, SECOND the record count.
constexpr std::int64_t kStateCell = -1;
// A state counter no file has: its sums are never read.
constexpr std::int64_t kNoCounter = -1;

std::string sums_name(const Table& table) { return quoted(table.schema) + "." + quoted(table.kept_layout->table_name); }

// The file's change counter (bytes 24-27 of its header, big-endian), read through SQLite's own
// open file; nullopt when it cannot be read.
std::optional<std::uint32_t> change_counter(const Table& table) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(table.db, table.schema.c_str(), SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
      file == nullptr || file->pMethods == nullptr)
    return std::nullopt;
  unsigned char bytes[4];
  if (file->pMethods->xRead(file, bytes, sizeof bytes, 24) != SQLITE_OK) return std::nullopt;
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

void clear_changed(Table& table) { std::fill(table.kept_changed.begin(), table.kept_changed.end(), false); }

}  // namespace

std::string create_kept_sums_sql(const KeptSumsLayout& layout, std::string_view schema) {
  std::string sql = "CREATE TABLE IF NOT EXISTS ";
  if (!schema.empty()) sql += quoted(schema) + ".";
  return sql + quoted(layout.table_name) +
         " (\"CELL\" INTEGER PRIMARY KEY, \"RECORDS\" INTEGER, \"FIRST\" INTEGER, \"SECOND\" INTEGER)";
}

void note_records_read(Table& table) {
  if (!table.kept_layout) return;
  table.kept_counted = false;
  table.kept_in_file = false;
  table.counter_known = change_counter(table);
}

void count_kept_sums(Table& table) {
  if (!table.kept_layout || table.kept_counted) return;
  table.kept_counted = true;
  const auto cells = static_cast<std::size_t>(table.kept_layout->cells);
  table.kept.assign(cells, KeptCell{});
  table.kept_changed.assign(cells, false);
  table.kept_in_file = false;
  std::vector<bool> free(table.slot_rowids.size(), false);
  for (Slot slot : table.free_slots) free[slot] = true;
  for (Slot slot = 0; slot < table.slot_rowids.size(); ++slot)
    if (!free[slot]) adjust_kept_sums(table, table.record_bytes(slot), 1);
  clear_changed(table);
}

void adjust_kept_sums(Table& table, const char* record, int sign) {
  if (!table.kept_layout || !table.kept_counted) return;
  int cell = 0;
  std::int64_t first = 0, second = 0;
  table.kept_layout->cell_of(table.reader_of(record), cell, first, second);
  if (cell < 0 || cell >= table.kept_layout->cells) return;
  KeptCell& sums = table.kept[static_cast<std::size_t>(cell)];
  sums.count += sign;
  sums.first += sign * first;
  sums.second += sign * second;
  table.kept_changed[static_cast<std::size_t>(cell)] = true;
}

void note_transaction_start(Table& table) {
  if (table.kept_layout) table.counter_at_start = change_counter(table);
}

bool write_kept_sums(Table& table) {
  if (!table.kept_layout) return true;
  count_kept_sums(table);
  if (!table.kept_in_file && !exec(table.db, create_kept_sums_sql(*table.kept_layout, table.schema))) return false;
  if (!table.kept_write_statement) {
    table.kept_write_statement = prepare(table.db, "INSERT OR REPLACE INTO " + sums_name(table) +
                                                       " (\"CELL\", \"RECORDS\", \"FIRST\", \"SECOND\") VALUES (?1, ?2, ?3, ?4)");
    if (!table.kept_write_statement) return false;
  }
  sqlite3_stmt* statement = table.kept_write_statement.get();
  auto write = [&](std::int64_t cell, std::int64_t records, std::int64_t first, std::int64_t second) {
    sqlite3_bind_int64(statement, 1, cell);
    sqlite3_bind_int64(statement, 2, records);
    sqlite3_bind_int64(statement, 3, first);
    sqlite3_bind_int64(statement, 4, second);
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE) return true;
    set_error(sqlite_message(table.db, "writing the sums of " + table.file_name));
    return false;
  };
  for (std::size_t cell = 0; cell < table.kept.size(); ++cell) {
    if (table.kept_in_file && !table.kept_changed[cell]) continue;
    const KeptCell& sums = table.kept[cell];
    if (!write(static_cast<std::int64_t>(cell), sums.count, sums.first, sums.second)) return false;
  }
  // The records are the file's only when nobody else has committed to it since they were
  // read or last committed here.
  const bool vouched = table.counter_known && table.counter_at_start && *table.counter_known == *table.counter_at_start;
  const std::int64_t after_commit = vouched ? static_cast<std::int64_t>(std::uint32_t(*table.counter_at_start + 1)) : kNoCounter;
  return write(kStateCell, after_commit, table.kept_layout->version, static_cast<std::int64_t>(table.live_records));
}

void kept_sums_ended(Table& table, bool committed) {
  if (!table.kept_layout) return;
  if (committed) {
    table.kept_in_file = true;
    clear_changed(table);
    // What the state row says the file now is; a counter that came out otherwise only makes
    // the sums untrusted.
    if (table.counter_known && table.counter_at_start && *table.counter_known == *table.counter_at_start)
      table.counter_known = *table.counter_at_start + 1;
    else
      table.counter_known.reset();
  }
  table.counter_at_start.reset();
}

bool take_trusted_file_sums(Table& table) {
  if (!table.kept_layout || !sqlite3_get_autocommit(table.db)) return false;
  // One read transaction: the counter is read under the same shared lock as the sums.
  if (!exec(table.db, "BEGIN")) return false;
  Statement statement = prepare(table.db, "SELECT \"CELL\", \"RECORDS\", \"FIRST\", \"SECOND\" FROM " + sums_name(table));
  std::vector<KeptCell> cells(static_cast<std::size_t>(table.kept_layout->cells));
  std::vector<bool> seen(cells.size(), false);
  std::optional<std::int64_t> state_counter, state_version, state_records;
  bool sound = statement != nullptr;
  int rc = SQLITE_DONE;
  while (sound && (rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const std::int64_t cell = sqlite3_column_int64(statement.get(), 0);
    const KeptCell sums{sqlite3_column_int64(statement.get(), 1), sqlite3_column_int64(statement.get(), 2),
                        sqlite3_column_int64(statement.get(), 3)};
    if (cell == kStateCell) {
      state_counter = sums.count;
      state_version = sums.first;
      state_records = sums.second;
    } else if (cell >= 0 && cell < static_cast<std::int64_t>(cells.size())) {
      cells[static_cast<std::size_t>(cell)] = sums;
      seen[static_cast<std::size_t>(cell)] = true;
    } else {
      sound = false;  // a cell this layout does not have
    }
  }
  sound = sound && rc == SQLITE_DONE;
  const std::optional<std::uint32_t> counter = sound ? change_counter(table) : std::nullopt;
  statement.reset();
  exec(table.db, "COMMIT");
  const bool trusted = sound && counter && state_counter && *state_counter == std::int64_t{*counter} &&
                       state_version == table.kept_layout->version && state_records && *state_records >= 0 &&
                       std::all_of(seen.begin(), seen.end(), [](bool cell) { return cell; });
  if (!trusted) return false;
  table.kept = std::move(cells);
  table.kept_counted = true;
  table.kept_changed.assign(table.kept.size(), false);
  table.file_record_count = static_cast<std::size_t>(*state_records);
  table.counter_known = counter;
  return true;
}

void finalize_kept_sums(Table& table) { table.kept_write_statement.reset(); }

}  // namespace zumoka::store_detail
