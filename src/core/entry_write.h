// Writing what entry built: a new row after the duplicate check, an edited row in place, the
// offer to register a description that is not registered, and the amount rule.
//
// A row reaches the view, the counts and the totals only after the store has taken it; a
// failed write is said on line 24 and changes nothing else.
#pragma once

#include <cstdint>
#include <optional>

#include "book/data_model.h"

namespace zumoka {

// The amount of a principal at a rate in tenths: principal x rate / 10, the quotient truncated
// toward zero, formed in 64 bits. nullopt when it does not fit a LONG field.
std::optional<std::int32_t> amount_from_principal(std::int64_t principal, std::int64_t rate);

// Earlier rows equal to `row` in HIZUKE, KAMOKU, TEKIYOU, KINGAKU, WARIAI and MOTOKIN (side,
// remark and marks are not compared), found through the "Normal" index.
int count_duplicates(const LedgerRow& row);

enum class WriteResult {
  written,  // in the table, appended to the view, counted in the totals, page on its last page
  refused,  // the user declined to write a duplicate
  failed,   // the store did not take it; said on line 24
};

// With 2JYUU "YES" asks before writing a duplicate (line 25). Appends the row as the ledger's
// next (append_ledger_rows: the next NUMBER, MARK N, the year and balance of the highest-numbered
// row), which puts it in the view (whatever the filters) with its contribution to the totals (to
// the view's own sums while rows are selected, so they stay exact); on return `row` is the row
// as stored. Sets new_rows_flag and shows the last page.
WriteResult write_new_row(LedgerRow& row);

// Replaces the stored row entered.number with the entered fields, keeping its ZANKIN, NENDO and
// marks and adding M. The totals move by the row's old and new contribution on each side, so
// they stay exact when the side changes and while rows are selected. False (said on line 24)
// when the store refused the change.
bool write_edited_row(const LedgerRow& entered);

// After a row is written: when its description is not registered for the account (and the
// account has fewer than 200), offers the four ways to register it in the one list window.
void offer_description_registration(const LedgerRow& row, std::int32_t account_code);

}  // namespace zumoka
