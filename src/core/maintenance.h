// Bulk ledger maintenance: the three row marks set from the page, deleting, renumbering with
// the balances, the learning orders, the cached account and description totals, names carried
// through the ledger, and registering the descriptions of the view.
//
// A mark set or cleared here reaches the view's sums and counts (ledger_view) once the row is
// written. Each operation over many records runs in one StoreScope (one transaction); a failed
// write is said on line 24 and leaves nothing half done.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zumoka {

void toggle_delete_mark();
void toggle_selection();
void toggle_credit_mark();
void delete_rows();
void renumber_rows();
void recalc_balances();
// The record becomes LN 1 and all others keep their order, numbered 1, 2, ... without gaps
// (nothing when KAMOKU_LEARN / TEKIYOU_LEARN is "OFF"). A missing record ends the program
// (report_search_failure, then FatalEnd): callers name a record they have just picked.
void learn_account(std::string_view side, std::string_view account_name);
void learn_description(std::string_view side, std::int32_t account_code, std::string_view description);
// Store the cached totals of one account / description. False when its record is missing
// (description_totals: a description not registered for the account) — the caller reports it.
bool account_totals(std::string_view side, std::string_view account_name);
bool description_totals(std::string_view side, std::string_view account_name, std::string_view description);
void rename_account_in_ledger(std::string_view side, std::string_view old_name, std::string_view new_name);
void rename_description_in_ledger(std::string_view side, std::string_view account_name,
                                  std::string_view old_description, std::string_view new_description);
// Registers a description of the account `account_code` with the next learning number (the
// table's record count + 1), CD 0 and all totals 0; the amount and rate come from the
// description box's texts (registered_amount, registered_rate). False, said on line 24, when
// it could not be written.
bool insert_description(std::string_view side, std::int32_t account_code, std::string_view name,
                        const std::string& amount_text, const std::string& rate_text);
// The smallest account code 1-99 not in use, or 0.
int free_account_code();
void delete_descriptions_of_account(std::int32_t account_code);
void register_descriptions_of_view();

}  // namespace zumoka
