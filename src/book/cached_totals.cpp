// The cached totals of accounts and descriptions: principal and amount totals and the row
// count, for the year and per month, summed from the ledger and stored in their records.
//
// Keeps true: every way of summing here counts the same rows (row_counts_in_totals) into the
// same places, so one account recomputed alone and the whole book recomputed in one pass give
// the same records; sums are formed in 64 bits and a total beyond the record's 32 bits is
// stored at the nearest end. A record that is missing is answered with false and nothing is
// written.
#include "book/cached_totals.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

std::int32_t held(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Adds a row's counted fields, read from a typed row or where the store holds them.
void add_counted(CachedSums& sums, const CountedRow& row) {
  sums.principal += row.motokin;
  sums.amount += row.kingaku;
  sums.count += 1;
  if (const int month = month_of_date(row.hizuke)) {
    const auto m = static_cast<std::size_t>(month - 1);
    sums.month_principal[m] += row.motokin;
    sums.month_amount[m] += row.kingaku;
    sums.month_count[m] += 1;
  }
}

void add_row(CachedSums& sums, const LedgerRow& row) { add_counted(sums, CountedRow::of(row)); }

// Map keys: the texts padded to their widths, so that a trimmed name finds a padded one.
std::string account_key(std::string_view io, std::string_view kamoku) {
  return fit_to_width(io, 1) + fit_to_width(kamoku, 10);
}
std::string description_key(std::string_view io, std::string_view kamoku, std::string_view tekiyou) {
  return account_key(io, kamoku) + fit_to_width(tekiyou, 30);
}

const CachedSums& no_sums() {
  static const CachedSums none;
  return none;
}

template <typename Cached>
void store_cached(Cached& record, const CachedSums& sums) {
  record.mgoukei = held(sums.principal);
  record.jgoukei = held(sums.amount);
  record.kensuu = held(sums.count);
  for (std::size_t m = 0; m < 12; ++m) {
    record.tmgoukei[m] = held(sums.month_principal[m]);
    record.tjgoukei[m] = held(sums.month_amount[m]);
    record.tkensuu[m] = held(sums.month_count[m]);
  }
}

void report_write_failure() { report_data_file_write_failure(screen_row::message); }

template <typename Cached>
bool write_sums(Table* table, Cached& record, const CachedSums& sums) {
  store_sums(record, sums);
  if (update(table, to_record(record))) return true;
  report_write_failure();
  return false;
}

// Hands `add` each ledger row that counts in the totals, from the first row of `key` on the
// ledger index `index` on, for as long as the rows stay `in_range` (the rows of one key stand
// together in their index).
template <typename InRange, typename Add>
void add_counted_rows(std::string_view index, const std::vector<FieldValue>& key, InRange in_range, Add add) {
  select_ledger_index(index);
  seek_equal(data_files.ledger_table, key);
  LedgerRow row;
  for (; !end_of_table(data_files.ledger_table); move_next(data_files.ledger_table)) {
    retrieve_row(data_files.ledger_table, row);
    if (!in_range(row)) break;
    if (row_counts_in_totals(row)) add(row);
  }
}

// Writes the sums `sums_of` gives into every record of `table` that `wanted` picks, in one
// transaction; a record whose figures are already right is not written again.
template <typename Cached, typename Wanted, typename SumsOf>
bool store_in_table(Table* table, Wanted wanted, SumsOf sums_of) {
  bool written = true;
  {
    StoreScope scope;
    set_index(table, "LEARN");
    Cached record, updated;
    for (move_first(table); !end_of_table(table) && written; move_next(table)) {
      retrieve_row(table, record);
      if (!wanted(record)) continue;
      updated = record;
      store_sums(updated, sums_of(record));
      if (to_record(updated) != to_record(record)) written = update(table, to_record(updated));
    }
    written = scope.commit() && written;
  }
  if (!written) report_write_failure();
  return written;
}

}  // namespace

const CachedSums& LedgerSums::account(std::string_view io, std::string_view kamoku) const {
  const auto found = accounts.find(account_key(io, kamoku));
  return found == accounts.end() ? no_sums() : found->second;
}

const CachedSums& LedgerSums::description(std::string_view io, std::string_view kamoku,
                                          std::string_view tekiyou) const {
  const auto found = descriptions.find(description_key(io, kamoku, tekiyou));
  return found == descriptions.end() ? no_sums() : found->second;
}

LedgerSums sum_ledger(Table* ledger) {
  LedgerSums sums;
  if (ledger == nullptr) return sums;
  // Each row is read where the store holds it, its names already at their widths, so its map
  // keys are its own texts one after the other, made in one reused text.
  std::string key;
  for (move_first(ledger); !end_of_table(ledger); move_next(ledger)) {
    const RecordReader record = current_record(ledger);
    const CountedRow row = CountedRow::of(record);
    if (!row_counts_in_totals(row)) continue;
    key.assign(record.text(ledger_io));
    key.append(record.text(ledger_kamoku));
    add_counted(sums.accounts[key], row);
    key.append(record.text(ledger_tekiyou));
    add_counted(sums.descriptions[key], row);
  }
  return sums;
}

void store_sums(AccountRecord& account, const CachedSums& sums) { store_cached(account, sums); }
void store_sums(DescriptionRecord& description, const CachedSums& sums) { store_cached(description, sums); }

bool recompute_account_totals() {
  if (data_files.ledger_table == nullptr || data_files.account_table == nullptr) return false;
  const LedgerSums sums = sum_ledger(data_files.ledger_table);
  return store_in_table<AccountRecord>(
      data_files.account_table, [](const AccountRecord&) { return true; },
      [&sums](const AccountRecord& account) -> const CachedSums& { return sums.account(account.io, account.kname); });
}

bool recompute_description_totals(std::string_view side, std::int32_t account_code, std::string_view account_name) {
  if (data_files.ledger_table == nullptr || data_files.description_table == nullptr) return false;
  const std::string io = fit_to_width(side, 1);
  const std::string kamoku = fit_to_width(account_name, 10);
  std::unordered_map<std::string, CachedSums> by_description;
  add_counted_rows(
      "KAMOKUIDX", {FieldValue{io}, FieldValue{kamoku}},
      [&](const LedgerRow& row) { return row.io == io && row.kamoku == kamoku; },
      [&](const LedgerRow& row) { add_row(by_description[row.tekiyou], row); });
  return store_in_table<DescriptionRecord>(
      data_files.description_table,
      [&](const DescriptionRecord& d) { return d.io == io && d.kcd == account_code; },
      [&](const DescriptionRecord& d) -> const CachedSums& {
        const auto found = by_description.find(d.tname);
        return found == by_description.end() ? no_sums() : found->second;
      });
}

bool account_totals(std::string_view side, std::string_view account_name) {
  std::optional<AccountRecord> account = find_account(side, account_name);
  if (data_files.ledger_table == nullptr || !account) return false;

  const std::string io(side);
  const std::string kamoku = fit_to_width(account_name, 10);
  CachedSums sums;
  add_counted_rows(
      "KAMOKUIDX", {FieldValue{io}, FieldValue{kamoku}},
      [&](const LedgerRow& row) { return row.io == io && row.kamoku == kamoku; },
      [&](const LedgerRow& row) { add_row(sums, row); });
  // The ledger walk leaves the account table's current record alone.
  write_sums(data_files.account_table, *account, sums);
  return true;
}

bool description_totals(std::string_view side, std::string_view account_name, std::string_view description) {
  std::optional<AccountRecord> account = find_account(side, account_name);
  if (data_files.ledger_table == nullptr || !account) return false;
  std::optional<DescriptionRecord> record = find_description(side, account->cd, description);
  if (!record) return false;

  const std::string io(side);
  const std::string kamoku = fit_to_width(account_name, 10);
  const std::string tekiyou = fit_to_width(description, 30);
  CachedSums sums;
  // The index holds both sides' rows of the names; only the side's count.
  add_counted_rows(
      "KTIDX", {FieldValue{kamoku}, FieldValue{tekiyou}},
      [&](const LedgerRow& row) { return row.kamoku == kamoku && row.tekiyou == tekiyou; },
      [&](const LedgerRow& row) {
        if (row.io == io) add_row(sums, row);
      });
  write_sums(data_files.description_table, *record, sums);
  return true;
}

}  // namespace zumoka
