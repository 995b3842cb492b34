// Maintenance of the registered names through the ledger: renaming an account or a
// description in every row that carries it, registering descriptions (one at a time or those of
// the whole view), the free account code, and removing an account's descriptions.
//
// Each operation over many records runs in one StoreScope (one transaction); a failed write is
// said on line 24 and leaves nothing half done.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zumoka {

// Every ledger row of `side` whose KAMOKU is `old_name` gets `new_name`, with the wait box; the
// marks and the cached totals are not touched.
void rename_account_in_ledger(std::string_view side, std::string_view old_name, std::string_view new_name);
// The same for the rows of the account whose TEKIYOU is `old_description`.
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
// Deletes every registered description of the account `account_code`, in one transaction.
void delete_descriptions_of_account(std::int32_t account_code);
// Menu 5.3: from the cursor row down, offers each row's description for registration when its
// account is registered and the description is not; ESC or the view's last row ends it, the
// cursor staying where it stopped.
void register_descriptions_of_view();

}  // namespace zumoka
