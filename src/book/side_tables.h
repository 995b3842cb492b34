// Tables of a subsystem's own kept inside the file of an open store table, beside the table's
// records: plain SQL rows that no record layout holds (the digests of the statement rows a
// ledger has taken). The store's table, its columns, its indexes and its checks are untouched,
// so a file with such a table is the store's file as before, and one without it too.
//
// SQL here is the program's own constant text, never built from input: "{}" in it stands for
// the database of the table's file ({}.NAME names the side table) and values are bound to ?1,
// ?2, ... in order. Texts go in and come out CP932 (UTF-8 in the file). A change joins the open
// StoreScope's transaction as the table's own changes do, and fails as they do: inside a scope
// a failed change undoes the whole operation. Tables open for reading take no change.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "book/record_store.h"

namespace zumoka {

using SideValue = std::variant<std::int64_t, std::string>;
using SideRow = std::vector<SideValue>;

// Whether the file of `table` holds the side table `name`.
bool has_side_table(const Table* table, std::string_view name);
// Runs a query; each row of its result is handed to `row` (a NULL as an empty text). False when
// SQLite refused it.
bool query_side_table(const Table* table, std::string_view sql, const SideRow& values,
                      const std::function<void(const SideRow&)>& row);
// Runs a change once for each row of values (once without values when there are none).
bool change_side_table(Table* table, std::string_view sql, const std::vector<SideRow>& rows_of_values);

}  // namespace zumoka
