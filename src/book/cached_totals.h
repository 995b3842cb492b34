// The cached totals of the accounts and descriptions, computed from the ledger: the principal
// total MGOUKEI, the amount total JGOUKEI and the row count KENSUU, for the year and for each
// month (TMGOUKEI, TJGOUKEI, TKENSUU).
//
// A row counts when it counts in any total of the book (row_counts_in_totals: never with the
// delete mark D, credit rows only when URIKAKE / KAIKAKE is "ON"); a row whose date does not
// begin with a month 01-12 counts in the year figures and in no month. Sums are 64-bit; a
// record stores each sum held to its 32 bits (the nearest end).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "book/data_model.h"
#include "book/record_store.h"

namespace zumoka {

// The figures of one account or one description. Months are 0-based here: [0] is January.
struct CachedSums {
  std::int64_t principal = 0, amount = 0, count = 0;
  std::array<std::int64_t, 12> month_principal{}, month_amount{}, month_count{};
};

// The sums of every account and every description that ledger rows name, whether or not the
// account or description is registered.
struct LedgerSums {
  std::unordered_map<std::string, CachedSums> accounts;      // by (IO, KAMOKU)
  std::unordered_map<std::string, CachedSums> descriptions;  // by (IO, KAMOKU, TEKIYOU)

  // The sums of a side's account / description; all zero when no row names it. Names are
  // compared padded to their widths (10 and 30), as the ledger holds them.
  const CachedSums& account(std::string_view io, std::string_view kamoku) const;
  const CachedSums& description(std::string_view io, std::string_view kamoku, std::string_view tekiyou) const;
};

// Reads every row of `ledger` once, front to back in whatever index is current, with no seek
// per row, and sums the rows that count. Only moves the table's current record; nothing is
// written, so a book opened read-only can be summed. An empty or null table gives no sums.
LedgerSums sum_ledger(Table* ledger);

// Puts the sums into a record's cached fields (the record is not written).
void store_sums(AccountRecord& account, const CachedSums& sums);
void store_sums(DescriptionRecord& description, const CachedSums& sums);

// Recomputes the cached totals of every account of both sides from one pass over the
// program's ledger (an account no row names gets zeros) and writes each changed record, all in
// one transaction. False, said on line 24, when the account table could not be written; then
// no record changed. The ledger keeps its index; the account table is left on "LEARN".
bool recompute_account_totals();

// The same for every description registered for the account `account_code` of `side`, whose
// name is `account_name`: one pass over that account's ledger rows (a seek on "KAMOKUIDX", then
// forward while side and account match) and one transaction on the description table.
bool recompute_description_totals(std::string_view side, std::int32_t account_code, std::string_view account_name);

// Store the cached totals of one account / description, counted the same way. False when its
// record is missing (description_totals: a description not registered for the account) — the
// caller reports it.
bool account_totals(std::string_view side, std::string_view account_name);
bool description_totals(std::string_view side, std::string_view account_name, std::string_view description);

}  // namespace zumoka
