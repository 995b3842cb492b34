// The digest table of the statement rows a ledger has taken. Keeps true: a digest is there
// exactly when the row it stands for was stored by the same transaction; the digests of one
// ledger are unique.
#include "statement/statement_digests.h"

#include <set>
#include <string>
#include <tuple>

#include "book/side_tables.h"

namespace zumoka {

namespace {

using DigestKey = std::tuple<std::string, std::string, std::int64_t, std::string, std::int64_t>;

// The fields stand in the order of the table's columns, as taken_before builds its keys from the
// query. With one fare recorded as count 1, a file holding two equal fares finds the first known
// and the second, count 2, new.
DigestKey key_of(const StatementRow& row) { return {row.hizuke, row.side, row.amount, row.text, row.occurrence}; }

}  // namespace

// Reads the whole table once into a set, then looks up each row; the result runs parallel to
// `rows`, so the caller must pair them by index before it sorts.
std::vector<bool> taken_before(const Table* ledger, const std::vector<StatementRow>& rows) {
  std::vector<bool> taken(rows.size(), false);
  if (ledger == nullptr || !has_side_table(ledger, statement_digest_table)) return taken;
  std::set<DigestKey> known;
  query_side_table(ledger, "SELECT HIZUKE, IO, KINGAKU, MEISAI, KAISUU FROM {}.MEISAI", {}, [&](const SideRow& row) {
    // The size is checked before row[4] is touched; a value of another type gives a null pointer
    // below, and that row is passed over.
    if (row.size() != 5) return;
    const std::string* hizuke = std::get_if<std::string>(&row[0]);
    const std::string* io = std::get_if<std::string>(&row[1]);
    const std::int64_t* kingaku = std::get_if<std::int64_t>(&row[2]);
    const std::string* text = std::get_if<std::string>(&row[3]);
    const std::int64_t* count = std::get_if<std::int64_t>(&row[4]);
    if (hizuke && io && kingaku && text && count) known.emplace(*hizuke, *io, *kingaku, *text, *count);
  });
  if (known.empty()) return taken;
  for (std::size_t i = 0; i < rows.size(); ++i) taken[i] = known.count(key_of(rows[i])) != 0;
  return taken;
}

bool record_taken(Table* ledger, const std::vector<const StatementRow*>& rows) {
  if (rows.empty()) return true;
  // Runs on each import that stores rows; a false here or below makes store_statement_lines
  // abandon its scope.
  if (!change_side_table(ledger,
                         "CREATE TABLE IF NOT EXISTS {}.MEISAI (HIZUKE TEXT NOT NULL, IO TEXT NOT NULL, "
                         "KINGAKU INTEGER NOT NULL, MEISAI TEXT NOT NULL, KAISUU INTEGER NOT NULL, "
                         "UNIQUE (HIZUKE, IO, KINGAKU, MEISAI, KAISUU))",
                         {}))
    return false;
  std::vector<SideRow> values;
  values.reserve(rows.size());
  for (const StatementRow* row : rows)
    values.push_back({row->hizuke, row->side, std::int64_t{row->amount}, row->text, std::int64_t{row->occurrence}});
  // Values go in by position, as no columns are named. A digest already there meets the UNIQUE
  // constraint and is ignored instead of failing the import.
  return change_side_table(ledger, "INSERT OR IGNORE INTO {}.MEISAI VALUES (?1, ?2, ?3, ?4, ?5)", values);
}

}  // namespace zumoka
