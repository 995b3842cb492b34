// The cached totals of one account or one description: principal and amount totals and the
// row count, for the year and per month, stored in its record.
//
// Keeps true: the totals count the ledger rows of the account (or of the account and
// description) on its side that count in any total (no D, credit rows only when their setting
// is "ON"); sums are formed in 64 bits and a total beyond the record's 32 bits is stored at the
// nearest end. A record that is missing is answered with false and nothing is written.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "core/data_files.h"
#include "core/maintenance.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "totals/view_totals.h"
#include "ui/platform/cp932.h"
#include "ui/date_number.h"
#include "ui/message_box.h"

namespace zumoka {

namespace {

struct Sums {
  std::int64_t principal = 0, amount = 0, count = 0;
};

struct YearSums {
  Sums year;
  std::array<Sums, 12> months{};
};

std::int32_t held(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Month 1-12 from the first two bytes of HIZUKE; 0 when they are not such a month.
int month_of(const std::string& hizuke) {
  if (hizuke.size() < 2 || hizuke[0] < '0' || hizuke[0] > '9' || hizuke[1] < '0' || hizuke[1] > '9') return 0;
  const int month = (hizuke[0] - '0') * 10 + (hizuke[1] - '0');
  return month >= 1 && month <= 12 ? month : 0;
}

void add_row(YearSums& sums, const LedgerRow& row) {
  if (!row_counts_in_totals(row)) return;
  auto add = [&row](Sums& s) {
    s.principal += row.motokin;
    s.amount += row.kingaku;
    s.count += 1;
  };
  add(sums.year);
  if (const int month = month_of(row.hizuke)) add(sums.months[static_cast<std::size_t>(month - 1)]);
}

// Stores the sums in an account or description record (both carry the same totals).
template <typename Cached>
void store_sums(Cached& record, const YearSums& sums) {
  record.mgoukei = held(sums.year.principal);
  record.jgoukei = held(sums.year.amount);
  record.kensuu = held(sums.year.count);
  for (std::size_t m = 0; m < 12; ++m) {
    record.tmgoukei[m] = held(sums.months[m].principal);
    record.tjgoukei[m] = held(sums.months[m].amount);
    record.tkensuu[m] = held(sums.months[m].count);
  }
}

template <typename Cached>
void write_sums(Table* table, Cached& record, const YearSums& sums) {
  store_sums(record, sums);
  if (!update(table, to_record(record))) show_confirm_box("ﾃﾞｰﾀﾌｧｲﾙへの書き込みに失敗しました."_sj, 24);
}

// The account record of (side, name) made current on "Normal"; false when there is none.
bool find_account(std::string_view side, std::string_view name, AccountRecord& account) {
  if (state.account_table == nullptr) return false;
  set_index(state.account_table, "Normal");
  seek_equal(state.account_table, {FieldValue{std::string(side)}, FieldValue{std::string(name)}});
  return retrieve_row(state.account_table, account);
}

}  // namespace

bool account_totals(std::string_view side, std::string_view account_name) {
  AccountRecord account;
  if (state.ledger_table == nullptr || !find_account(side, account_name, account)) return false;

  const std::string io(side);
  const std::string kamoku = fit_to_width(account_name, 10);
  YearSums sums;
  select_ledger_index("KAMOKUIDX");
  seek_equal(state.ledger_table, {FieldValue{io}, FieldValue{kamoku}});
  LedgerRow row;
  for (; !end_of_table(state.ledger_table); move_next(state.ledger_table)) {
    retrieve_row(state.ledger_table, row);
    if (row.mark & mark_delete) continue;
    if (row.io != io || row.kamoku != kamoku) break;
    add_row(sums, row);
  }
  // The ledger walk leaves the account table's current record alone.
  write_sums(state.account_table, account, sums);
  return true;
}

bool description_totals(std::string_view side, std::string_view account_name, std::string_view description) {
  AccountRecord account;
  if (state.ledger_table == nullptr || state.description_table == nullptr ||
      !find_account(side, account_name, account))
    return false;
  DescriptionRecord record;
  set_index(state.description_table, "Normal");
  seek_equal(state.description_table,
             {FieldValue{std::string(side)}, FieldValue{account.cd}, FieldValue{std::string(description)}});
  if (!retrieve_row(state.description_table, record)) return false;

  const std::string io(side);
  const std::string kamoku = fit_to_width(account_name, 10);
  const std::string tekiyou = fit_to_width(description, 30);
  YearSums sums;
  select_ledger_index("KTIDX");
  seek_equal(state.ledger_table, {FieldValue{kamoku}, FieldValue{tekiyou}});
  LedgerRow row;
  for (; !end_of_table(state.ledger_table); move_next(state.ledger_table)) {
    retrieve_row(state.ledger_table, row);
    if (row.kamoku != kamoku || row.tekiyou != tekiyou) break;
    if (row.io != io) continue;
    add_row(sums, row);
  }
  write_sums(state.description_table, record, sums);
  return true;
}

}  // namespace zumoka
