// Side tables in the store's files. Keeps true: a change to a side table is in the same
// transaction as the changes of the scope around it, on the same connection, so a crash leaves
// both or neither; nothing here touches the store's own table or its mirror.
#include "book/side_tables.h"

#include <optional>

#include "book/record_store_table.h"
#include "ui/platform/cp932.h"

namespace zumoka {

using store_detail::Statement;

namespace {

// The SQL with "{}" standing for the table's database.
std::string in_database(const Table& table, std::string_view sql) {
  std::string text;
  const std::string schema = store_detail::quoted(table.schema);
  for (std::size_t at = 0; at < sql.size(); ++at) {
    if (sql.substr(at, 2) == "{}") {
      text += schema;
      ++at;
    } else {
      text += sql[at];
    }
  }
  return text;
}

void bind_values(sqlite3_stmt* statement, const SideRow& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int parameter = static_cast<int>(i) + 1;
    if (const std::int64_t* number = std::get_if<std::int64_t>(&values[i])) {
      sqlite3_bind_int64(statement, parameter, *number);
    } else {
      const std::string utf8 = cp932_to_utf8(std::get<std::string>(values[i]));
      sqlite3_bind_text(statement, parameter, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
  }
}

SideRow row_of(sqlite3_stmt* statement) {
  SideRow row;
  const int columns = sqlite3_column_count(statement);
  for (int column = 0; column < columns; ++column) {
    if (sqlite3_column_type(statement, column) == SQLITE_INTEGER) {
      row.emplace_back(std::int64_t{sqlite3_column_int64(statement, column)});
      continue;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const std::string utf8(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    row.emplace_back(utf8_to_cp932(utf8).value_or(utf8));
  }
  return row;
}

}  // namespace

bool has_side_table(const Table* handle, std::string_view name) {
  bool found = false;
  query_side_table(handle, "SELECT 1 FROM {}.sqlite_schema WHERE type = 'table' AND name = ?1", {std::string(name)},
                   [&found](const SideRow&) { found = true; });
  return found;
}

bool query_side_table(const Table* handle, std::string_view sql, const SideRow& values,
                      const std::function<void(const SideRow&)>& row) {
  const Table* table = store_detail::registered(handle);
  if (table == nullptr || table->db == nullptr) return false;
  Statement statement = store_detail::prepare(table->db, in_database(*table, sql));
  if (!statement) return false;
  bind_values(statement.get(), values);
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) row(row_of(statement.get()));
  return rc == SQLITE_DONE;
}

namespace {

bool change_in_transaction(Table* table, std::string_view sql, const std::vector<SideRow>& rows_of_values) {
  if (!store_detail::begin_side_change(*table)) return false;
  Statement statement = store_detail::prepare(table->db, in_database(*table, sql));
  if (!statement) {
    store_detail::side_change_failed(*table, "preparing a side table change");
    return false;
  }
  const std::vector<SideRow> once(1);
  for (const SideRow& values : rows_of_values.empty() ? once : rows_of_values) {
    bind_values(statement.get(), values);
    const int rc = sqlite3_step(statement.get());
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    if (rc != SQLITE_DONE) {
      store_detail::side_change_failed(*table, "changing a side table");
      return false;
    }
  }
  return true;
}

}  // namespace

bool change_side_table(Table* handle, std::string_view sql, const std::vector<SideRow>& rows_of_values) {
  Table* table = store_detail::registered(handle);
  if (table == nullptr) return false;
  if (store_detail::g_scope_depth > 0) return change_in_transaction(table, sql, rows_of_values);
  // Outside an operation the change is one transaction of its own, which also carries the sums
  // the file keeps with the state it is left in.
  StoreScope own;
  const bool changed = change_in_transaction(table, sql, rows_of_values);
  return own.commit() && changed;
}

}  // namespace zumoka
