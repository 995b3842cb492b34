// The record store's files: checking a table file without writing to it, making a missing one,
// and opening and closing a table on its file.
//
// What this file keeps true: a file is checked before it is opened, and a file that fails is
// refused untouched (a journal beside it is played back only on a private copy); a missing file
// is built whole under a temporary name and given its name at the end, so a half-made file
// never carries the real name; one file open twice is one table; every table open for writing
// is a database of the one writing connection, the others have connections of their own.
#include "book/record_store_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "ui/platform/file_system.h"

namespace zumoka {

using namespace store_detail;

// ---------------------------------------------------------------------------------------
// Checking and making files.

namespace {

// Tables closed at the end of a run: their files are closed, their records in memory are kept
// for the process to give back as it ends (freeing a year's records one by one is most of the
// time an end takes). Released when another table opens, so a process that goes on (the
// tests) does not hold on to them.
std::vector<std::unique_ptr<Table>>* g_retired_tables = new std::vector<std::unique_ptr<Table>>;

// The mark in every file of this system ("ZMKA") and the version of its layout.
constexpr std::int32_t kApplicationId = 0x5A4D4B41;
constexpr int kLayoutVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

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
    // Another program's lock outlasted the busy timeout: the file may be perfectly sound.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StoreStatus::in_use;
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
StoreStatus check_connection(sqlite3* db, const TableLayout& table_layout, const std::vector<FieldInfo>& fields,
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

StoreStatus check_database(const std::string& path, const TableLayout& table_layout, const std::vector<FieldInfo>& fields,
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
StoreStatus check_with_journal(const std::string& path, const TableLayout& table_layout, const std::vector<FieldInfo>& fields) {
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
StoreStatus check_path(const std::string& path, const TableLayout& table_layout, const std::vector<FieldInfo>& fields,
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
StoreStatus create_file(const std::string& path, const TableLayout& table_layout, const std::vector<FieldInfo>& fields) {
  const std::string temporary = path + ".new-" + std::to_string(::getpid());
  ::unlink(temporary.c_str());
  ::unlink(journal_of(temporary).c_str());
  sqlite3* db = nullptr;
  bool made = sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  if (!made) set_error(sqlite_message(db, "creating " + path));
  std::string sql = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN; PRAGMA application_id=" +
                    std::to_string(kApplicationId) + "; PRAGMA user_version=" + std::to_string(kLayoutVersion) + "; " +
                    create_table_sql(table_layout, fields) + "; ";
  for (const IndexLayout& index : table_layout.indexes) {
    sql += create_index_sql(table_layout.table_name, index.name, false, index.fields) + "; ";
  }
  if (table_layout.kept_sums) sql += create_kept_sums_sql(*table_layout.kept_sums, {}) + "; ";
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

// The table's statements on its connection, under its schema.
bool prepare_statements(Table& table) {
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
  const std::string name = qualified_name(table);
  table.update_statements.clear();
  table.insert_statement = prepare(table.db, "INSERT INTO " + name + " (" + names + ") VALUES (" + marks + ")");
  table.delete_statement = prepare(table.db, "DELETE FROM " + name + " WHERE rowid = ?1");
  return table.insert_statement && table.delete_statement;
}

void finalize_statements(Table& table) {
  finalize_kept_sums(table);
  table.insert_statement.reset();
  table.update_statements.clear();
  table.delete_statement.reset();
}

// One thread runs the whole program: a connection needs no locking of its own. A reader
// neither writes the file nor plays back a journal left beside it.
sqlite3* connect(const std::string& path, bool read_only) {
  sqlite3* db = nullptr;
  const int flags = (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    set_error(sqlite_message(db, "opening " + path));
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return db;
}

// Makes a file of a table open for writing one database of the writing connection: its main
// one when there is none yet, else attached under a name of its own. The settings are the
// file's own: journal kept beside it and deleted at commit, every commit synced. A cache that
// holds a whole ledger keeps a long transaction from spilling pages early.
bool join_writer(Table& table) {
  static int attached = 0;
  if (!g_writer) {
    g_writer = connect(table.path, false);
    if (!g_writer) return false;
    table.schema = "main";
  } else {
    // SQLite attaches a file only between transactions.
    if (!sqlite3_get_autocommit(g_writer)) {
      set_error(table.path + " cannot be opened for writing inside an operation on other files");
      return false;
    }
    table.schema = "t" + std::to_string(++attached);
    Statement attach = prepare(g_writer, "ATTACH DATABASE ?1 AS " + quoted(table.schema));
    if (!attach) return false;
    sqlite3_bind_text(attach.get(), 1, table.path.data(), static_cast<int>(table.path.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(attach.get()) != SQLITE_DONE) {
      set_error(sqlite_message(g_writer, "opening " + table.path));
      return false;
    }
  }
  table.db = g_writer;
  const std::string schema = quoted(table.schema);
  return exec(g_writer, "PRAGMA " + schema + ".journal_mode=DELETE; PRAGMA " + schema + ".synchronous=FULL; PRAGMA " +
                            schema + ".cache_size=-" + std::to_string(kPageCacheKib));
}

bool open_connection(Table& table) {
  if (table.read_only) {
    table.db = connect(table.path, true);
    if (!table.db || !exec(table.db, "PRAGMA cache_size=-" + std::to_string(kPageCacheKib))) return false;
  } else if (!join_writer(table)) {
    return false;
  }
  return prepare_statements(table);
}

// The writing connection built again on the tables still open for writing, when `leaving`, the
// file that was its main database, closes. A table that cannot join again has no connection:
// each of its later changes fails.
void rebuild_writer(const Table& leaving) {
  for (auto& table : g_tables) {
    if (!table->read_only && table.get() != &leaving) finalize_statements(*table);
  }
  sqlite3_close(g_writer);
  g_writer = nullptr;
  for (auto& table : g_tables) {
    if (table->read_only || table.get() == &leaving) continue;
    table->db = nullptr;
    if (!join_writer(*table) || !prepare_statements(*table)) {
      finalize_statements(*table);
      table->db = nullptr;
    }
  }
}

void close_connection(Table& table) {
  finalize_statements(table);
  if (!table.db) return;
  if (table.db != g_writer) {
    sqlite3_close(table.db);
  } else if (table.schema != "main") {
    exec(g_writer, "DETACH DATABASE " + quoted(table.schema));
  } else {
    rebuild_writer(table);
  }
  table.db = nullptr;
}

bool holds_nul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Checking, opening and closing tables.

namespace {

TableFileState state_of(const struct stat& info) {
  TableFileState state;
  state.device = static_cast<std::uint64_t>(info.st_dev);
  state.inode = static_cast<std::uint64_t>(info.st_ino);
  state.size = static_cast<std::uint64_t>(info.st_size);
  state.modified_s = info.st_mtim.tv_sec;
  state.modified_ns = info.st_mtim.tv_nsec;
  state.changed_s = info.st_ctim.tv_sec;
  state.changed_ns = info.st_ctim.tv_nsec;
  return state;
}

}  // namespace

std::optional<TableFileState> table_file_state(std::string_view file_name) {
  if (file_name.empty() || holds_nul(file_name)) return std::nullopt;
  const std::string path = os_name(file_name);
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || hot_journal_beside(path)) return std::nullopt;
  return state_of(info);
}

StoreStatus check_table_file(std::string_view file_name, const TableLayout& table_layout) {
  return check_table_file(file_name, table_layout, std::nullopt);
}

StoreStatus check_table_file(std::string_view file_name, const TableLayout& table_layout,
                             const std::optional<TableFileState>& known_good) {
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
  const bool unchanged = known && !journal && known_good && state_of(before) == *known_good;
  const StoreStatus status = check_path(path, table_layout, fields, unchanged ? CheckDepth::layout : CheckDepth::whole);
  if (status == StoreStatus::ok && known && !journal) remember_checked(path, create_table_sql(table_layout, fields), before);
  return status;
}

namespace {

Table* open_table_as(std::string_view file_name, const TableLayout& table_layout, StoreStatus* status, bool read_only,
                     bool sums_only) {
  g_retired_tables->clear();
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
  table->kept_layout = table_layout.kept_sums;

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
  if (!open_connection(*table)) {
    close_connection(*table);
    result = StoreStatus::io_error;
    return nullptr;
  }
  // A file that holds sums it can be trusted with is read only as far as asked.
  if (read_only && sums_only && take_trusted_file_sums(*table)) {
    table->orders.assign(table->indexes.size(), Order{});
    table->orders_settled = false;
    table->records_read = false;
  } else if (!load_mirror(*table)) {
    // A lock taken by another program between the check and the reading of the records.
    const bool locked = table->db && status_of_sqlite_error(sqlite3_errcode(table->db)) == StoreStatus::in_use;
    close_connection(*table);
    result = locked ? StoreStatus::in_use : StoreStatus::io_error;
    return nullptr;
  }
  result = StoreStatus::ok;
  g_tables.push_back(std::move(table));
  return g_tables.back().get();
}

}  // namespace

Table* open_table(std::string_view file_name, const TableLayout& table_layout, StoreStatus* status) {
  return open_table_as(file_name, table_layout, status, false, false);
}

Table* open_table_for_reading(std::string_view file_name, const TableLayout& table_layout, StoreStatus* status,
                              bool sums_only) {
  return open_table_as(file_name, table_layout, status, true, sums_only);
}

void close_table(Table* table) {
  Table* open = registered(table);
  if (!open) return;
  if (--open->open_count > 0) return;
  commit_changes();
  close_connection(*open);
  g_tables.erase(std::find_if(g_tables.begin(), g_tables.end(), [&](auto& entry) { return entry.get() == open; }));
}

void close_all_tables() {
  while (!g_tables.empty()) {
    g_tables.back()->open_count = 1;
    close_table(g_tables.back().get());
  }
}

void close_all_tables_at_end() {
  commit_changes();
  // Every file closes at once: the writing connection goes whole, not one attached file after
  // another.
  for (auto& table : g_tables) {
    finalize_statements(*table);
    if (table->db && table->db != g_writer) sqlite3_close(table->db);
    table->db = nullptr;
  }
  if (g_writer) sqlite3_close(g_writer);
  g_writer = nullptr;
  for (auto& table : g_tables) g_retired_tables->push_back(std::move(table));
  g_tables.clear();
}

}  // namespace zumoka
