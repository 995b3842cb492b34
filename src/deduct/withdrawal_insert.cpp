// The withdrawal insert: the due rows of the templates, appended as new ledger rows in one run
// (append_ledger_rows), which keeps the limits and joins them to the view once stored.
#include "deduct/withdrawal_insert.h"

#include <string>
#include <vector>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/new_rows.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/program_state.h"
#include "deduct/withdrawal_file.h"
#include "ui/date_number.h"
#include "ui/message_box.h"
#include "ui/platform/clock.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

std::string today_text() {
  const DateTime now = current_date_time();
  return zero_pad(now.year, 4) + zero_pad(now.month, 2) + zero_pad(now.day, 2);
}

// A template is used only while its account is an expense account of the account table: a
// row under an account that was deleted would be counted under no account at all.
bool is_expense_account(const std::string& account) {
  if (data_files.account_table == nullptr) return true;
  return find_account("O", account).has_value();
}

bool in_ledger(const LedgerRow& row) {
  select_ledger_index("Normal");
  seek_equal(data_files.ledger_table, {FieldValue{row.hizuke}, FieldValue{row.kamoku}, FieldValue{row.tekiyou},
                                  FieldValue{row.kingaku}});
  return !end_of_table(data_files.ledger_table);
}

}  // namespace

int insert_due_withdrawals(int row) {
  if (data_files.ledger_table == nullptr) return 0;
  const std::vector<std::string> lines = load_withdrawal_lines();
  std::vector<LedgerRow> inserted;  // the rows due; after the append, those the ledger took
  AppendStop stop = AppendStop::none;
  if (!lines.empty()) {
    show_wait_box("口座引落ﾃﾞｰﾀ挿入中"_sj, row);
    const std::string today = today_text();
    for (const std::string& line : lines) {
      const WithdrawalTemplate withdrawal = withdrawal_from_line(line);
      if (!is_expense_account(withdrawal.account)) continue;
      for (const DueWithdrawal& due : due_withdrawals(withdrawal, data_files.ledger_year, today)) {
        LedgerRow new_row;
        new_row.hizuke = due.hizuke;
        new_row.io = "O";
        new_row.kamoku = withdrawal.account;
        new_row.tekiyou = withdrawal.description;
        new_row.motokin = due.principal;
        new_row.wariai = due.rate;
        new_row.kingaku = due.amount;
        inserted.push_back(new_row);
      }
    }
    NewRowPolicy policy;
    policy.year = NewRowPolicy::From::year_text;
    policy.year_text = "0000";
    policy.balance = NewRowPolicy::From::highest_row;
    policy.passed_over = in_ledger;
    stop = append_ledger_rows(inserted, policy).stop;
  }
  if (!inserted.empty()) state.changed_flag = 1;

  report_append_stop(stop, row);
  if (row == screen_row::message) {
    last_page();
    if (!inserted.empty())
      show_confirm_box(" " + std::to_string(inserted.size()) + "件の口座引落ﾃﾞｰﾀを挿入しました."_sj, row);
    else
      show_confirm_box("口座引落ﾃﾞｰﾀは挿入されませんでした."_sj, row);
  }
  clear_rows(row, row);
  return static_cast<int>(inserted.size());
}

void insert_due_withdrawals_from_menu() { insert_due_withdrawals(screen_row::message); }

}  // namespace zumoka
