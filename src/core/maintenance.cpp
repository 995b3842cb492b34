// Names carried through the ledger, the free account code, dropping an account's
// descriptions, and registering the descriptions of the view that are not registered yet.
//
// Keeps true: a rename touches only the rows of its side whose names match exactly, and is one
// transaction with all of its rows or none; registering asks for each unregistered description
// from the cursor row on and stops on ESC between rows.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/description_box.h"
#include "core/ledger_page.h"
#include "core/maintenance.h"
#include "ui/date_number.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

void report_write_failure() { report_data_file_write_failure(screen_row::message); }

// Walks the ledger in NUMBER order and lets `change` rewrite each row it wants to (it answers
// true then); one transaction, with a wait box on line 24.
template <typename Change>
void rewrite_ledger_rows(const std::string& wait_text, Change change) {
  if (data_files.ledger_table == nullptr) return;
  show_wait_box(wait_text, screen_row::message);
  bool written = true;
  {
    StoreScope scope;
    rewind_ledger("Hyouji");
    LedgerRow row;
    for (; !end_of_table(data_files.ledger_table) && written; move_next(data_files.ledger_table)) {
      retrieve_row(data_files.ledger_table, row);
      if (change(row)) written = update(data_files.ledger_table, to_record(row));
    }
    written = scope.commit() && written;
  }
  clear_rows(screen_row::message, screen_row::message);
  if (!written) report_write_failure();
}

// The cursor row's description when its account is registered and the description is not:
// asks, opens the description box, and registers what it gives. A row without a description is
// passed over: the box takes no blank name, so the row's own description could never be
// registered and the question would only stop the walk.
void offer_registration(const LedgerRow& row) {
  if (all_blanks(row.tekiyou)) return;
  const std::optional<AccountRecord> found = find_account(row.io, row.kamoku);
  if (!found) return;
  const AccountRecord& account = *found;
  if (find_description(row.io, account.cd, row.tekiyou)) return;
  // A full account is not offered, as entry does not offer it.
  if (count_descriptions(row.io, account.cd) >= descriptions_per_account) return;

  if (ask_yes_no("未登録摘要です. 登録しますか."_sj, screen_row::work) != Answer::yes) return;
  std::string name = row.tekiyou;
  std::string amount(7, ' ');
  std::string rate(2, ' ');
  edit_description(name, amount, rate);
  if (all_blanks(name)) return;
  // The box may come back with another text, one the account already has.
  if (find_description(row.io, account.cd, name)) {
    show_confirm_box("既に登録されている摘要です."_sj, screen_row::message);
    return;
  }
  insert_description(row.io, account.cd, name, amount, rate);
}

}  // namespace

void rename_account_in_ledger(std::string_view side, std::string_view old_name, std::string_view new_name) {
  const std::string io(side);
  const std::string from = fit_to_width(old_name, 10);
  const std::string to = fit_to_width(new_name, 10);
  rewrite_ledger_rows("出納データの科目を書換えています."_sj, [&](LedgerRow& row) {
    if (row.io != io || row.kamoku != from) return false;
    row.kamoku = to;
    return true;
  });
}

void rename_description_in_ledger(std::string_view side, std::string_view account_name,
                                  std::string_view old_description, std::string_view new_description) {
  const std::string io(side);
  const std::string kamoku = fit_to_width(account_name, 10);
  const std::string from = fit_to_width(old_description, 30);
  const std::string to = fit_to_width(new_description, 30);
  rewrite_ledger_rows("出納データの摘要を書換えています."_sj, [&](LedgerRow& row) {
    if (row.io != io || row.kamoku != kamoku || row.tekiyou != from) return false;
    row.tekiyou = to;
    return true;
  });
}

bool insert_description(std::string_view side, std::int32_t account_code, std::string_view name,
                        const std::string& amount_text, const std::string& rate_text) {
  if (data_files.description_table == nullptr) return false;
  DescriptionRecord description;
  description.ln = record_count(data_files.description_table) + 1;
  description.io = std::string(side);
  description.kcd = account_code;
  description.cd = 0;
  description.tname = fit_to_width(name, 30);
  description.kingaku = registered_amount(amount_text);
  description.wariai = registered_rate(rate_text);
  if (insert(data_files.description_table, to_record(description))) return true;
  report_write_failure();
  return false;
}

int free_account_code() {
  std::array<bool, 100> used{};
  if (data_files.account_table != nullptr) {
    AccountRecord account;
    for (move_first(data_files.account_table); !end_of_table(data_files.account_table); move_next(data_files.account_table)) {
      retrieve_row(data_files.account_table, account);
      if (account.cd >= 1 && account.cd <= 99) used[static_cast<std::size_t>(account.cd)] = true;
    }
  }
  for (int code = 1; code <= 99; ++code)
    if (!used[static_cast<std::size_t>(code)]) return code;
  return 0;
}

void delete_descriptions_of_account(std::int32_t account_code) {
  Table* table = data_files.description_table;
  if (table == nullptr) return;
  bool written = true;
  {
    StoreScope scope;
    set_index(table, "LEARN");
    move_first(table);
    DescriptionRecord description;
    while (!end_of_table(table) && written) {
      retrieve_row(table, description);
      if (description.kcd == account_code)
        written = delete_current(table);  // the next record becomes current
      else
        move_next(table);
    }
    written = scope.commit() && written;
  }
  if (!written) report_write_failure();
}

void register_descriptions_of_view() {
  if (ledger_view.empty() || data_files.account_table == nullptr || data_files.description_table == nullptr) return;
  show_message_line("11[摘要自動登録中]  ESC:中断"_sj, screen_row::message, 7, palette[4]);
  for (;;) {
    draw_cursor_row();
    offer_registration(data_files.current_row);
    if (read_key() == key_esc) break;
    if (ledger_page.page_top + ledger_page.cursor_row - 1 >= ledger_view.count()) break;
    cursor_down();
  }
  clear_rows(screen_row::message, screen_row::message);
  alarm_beep();
}

}  // namespace zumoka
