// The withdrawal insert. Keeps true: a run is all in the ledger or none of it; a row joins the
// view, its sums and the record count only once the store has committed it; no NUMBER passes
// highest_row_number and the ledger never passes row_limit rows.
#include "deduct/withdrawal_insert.h"

#include <string>
#include <vector>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/program_state.h"
#include "deduct/withdrawal_file.h"
#include "ui/date_number.h"
#include "ui/message_box.h"
#include "ui/platform/clock.h"
#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

constexpr int menu_message_row = 24;

std::string today_text() {
  const DateTime now = current_date_time();
  return zero_pad(now.year, 4) + zero_pad(now.month, 2) + zero_pad(now.day, 2);
}

// The highest-numbered row (a blank row numbered 0 in an empty ledger): the next NUMBER
// follows it and the new rows take its balance as the record buffer does.
LedgerRow highest_numbered_row() {
  LedgerRow last;
  select_ledger_index("Hyouji");
  move_last(data_files.ledger_table);
  if (!end_of_table(data_files.ledger_table)) retrieve_row(data_files.ledger_table, last);
  return last;
}

// A template is used only while its account is an expense account of the account table: a
// row under an account that was deleted would be counted under no account at all.
bool is_expense_account(const std::string& account) {
  if (data_files.account_table == nullptr) return true;
  set_index(data_files.account_table, "Normal");
  seek_equal(data_files.account_table, {FieldValue{std::string("O")}, FieldValue{account}});
  return !end_of_table(data_files.account_table);
}

bool in_ledger(const LedgerRow& row) {
  select_ledger_index("Normal");
  seek_equal(data_files.ledger_table, {FieldValue{row.hizuke}, FieldValue{row.kamoku}, FieldValue{row.tekiyou},
                                  FieldValue{row.kingaku}});
  return !end_of_table(data_files.ledger_table);
}

enum class RunEnd { finished, ledger_full, numbers_used_up, write_failed };

}  // namespace

int insert_due_withdrawals(int row) {
  if (data_files.ledger_table == nullptr) return 0;
  const std::vector<std::string> lines = load_withdrawal_lines();
  std::vector<LedgerRow> inserted;
  RunEnd end = RunEnd::finished;
  if (!lines.empty()) {
    show_wait_box("口座引落ﾃﾞｰﾀ挿入中"_sj, row);
    const LedgerRow last = highest_numbered_row();
    std::int32_t number = last.number;
    int count_in_ledger = record_count(data_files.ledger_table);
    const std::string today = today_text();
    StoreScope scope;
    for (const std::string& line : lines) {
      if (end != RunEnd::finished) break;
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
        new_row.mark = mark_new;
        new_row.nendo = "0000";
        new_row.zankin = last.zankin;
        if (in_ledger(new_row)) continue;
        if (count_in_ledger >= data_files.row_limit) {
          end = RunEnd::ledger_full;
          break;
        }
        if (number >= highest_row_number) {
          end = RunEnd::numbers_used_up;
          break;
        }
        new_row.number = number + 1;
        if (!insert(data_files.ledger_table, to_record(new_row))) {
          end = RunEnd::write_failed;
          break;
        }
        number = new_row.number;
        ++count_in_ledger;
        inserted.push_back(new_row);
      }
    }
    const bool committed = scope.commit();  // refused, and rolled back, after a failed write
    if (!committed) {
      end = RunEnd::write_failed;
      inserted.clear();
    }
    data_files.record_count = record_count(data_files.ledger_table);
  }
  for (const LedgerRow& new_row : inserted) ledger_view.append(new_row);
  if (!inserted.empty()) state.changed_flag = 1;

  if (end == RunEnd::write_failed) report_data_file_write_failure(row);
  if (end == RunEnd::numbers_used_up) show_confirm_box("番号が9999を超えます. HOME/CLRで番号を整理してください."_sj, row);
  if (row == menu_message_row) {
    last_page();
    if (!inserted.empty())
      show_confirm_box(" " + std::to_string(inserted.size()) + "件の口座引落ﾃﾞｰﾀを挿入しました."_sj, row);
    else
      show_confirm_box("口座引落ﾃﾞｰﾀは挿入されませんでした."_sj, row);
  }
  clear_rows(row, row);
  return static_cast<int>(inserted.size());
}

void insert_due_withdrawals_from_menu() { insert_due_withdrawals(menu_message_row); }

}  // namespace zumoka
