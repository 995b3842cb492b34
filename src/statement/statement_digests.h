// Which statement rows a ledger has already taken. Each row taken leaves its digest in a table
// of its own inside the ledger file, "MEISAI": the date HIZUKE (MMDD), the side IO, the sum
// KINGAKU, the statement's text MEISAI and KAISUU, the row's count among the lines of its file
// equal to it in the other four. A statement that overlaps one imported before brings in only
// the rows the ledger has not seen, and two equal fares of one day come in once each.
//
// The ledger's own table and columns are untouched: a file without MEISAI is a ledger like any
// other, and one with it opens in every program that reads ledgers.
#pragma once

#include <vector>

#include "book/record_store.h"
#include "statement/statement_reader.h"

namespace zumoka {

inline constexpr const char* statement_digest_table = "MEISAI";

// For each row, whether the ledger holds its digest. Reads only.
std::vector<bool> taken_before(const Table* ledger, const std::vector<StatementRow>& rows);
// Records the digests of the rows, making the table when the file has none; inside the import's
// StoreScope, so that the digests and the rows they stand for are one transaction.
bool record_taken(Table* ledger, const std::vector<const StatementRow*>& rows);

}  // namespace zumoka
