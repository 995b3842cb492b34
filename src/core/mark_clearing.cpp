// Mark clearing: bulk changes of the MARK bits over the rows of the view or the whole table.
//
// Keeps true: a walk that writes rows is one transaction; after every walk of the view its sums
// and its D and * counts are recounted from the table, so they follow what was committed and
// nothing else. While rows are selected for a total the line keeps the selection's sums, and
// the view's sums it gives back when the selection ends are recounted too, so that marks set or
// cleared in bulk are never counted wrong.
#include "core/mark_clearing.h"

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/view_totals.h"
#include "ui/exit_keys.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr int all_bits = 0xFFFF;

// Every record keeps only the bits of the mask. Rows the mask leaves unchanged are not
// rewritten: the table ends the same, with less to write.
void clear_marks_in_table(int mask) {
  StoreScope scope;
  rewind_ledger("Hyouji");
  LedgerRow row;
  for (; !end_of_table(data_files.ledger_table); move_next(data_files.ledger_table)) {
    retrieve_row(data_files.ledger_table, row);
    std::int32_t kept = row.mark & mask & all_bits;
    if (kept == row.mark) continue;
    row.mark = kept;
    update(data_files.ledger_table, to_record(row));
  }
  scope.commit();
}

// Walks the rows of the view in one transaction; `change` alters a row and says whether it
// is to be written. True when every write was committed; on false nothing was changed.
template <typename Change>
bool change_view_rows(Change change) {
  StoreScope scope;
  bool written = true;
  walk_view([&](const ViewRow& r) {
    if (change(r.row)) written = update(data_files.ledger_table, to_record(r.row));
    return written;
  });
  const bool committed = scope.commit();
  return written && committed;
}

void report_write_failure() { report_data_file_write_failure(screen_row::message); }

void finish_view_walk() {
  recount_view_totals(screen_row::message);
  clear_rows(screen_row::message, screen_row::message);
  draw_page();
}

// D on (`set` true) or off on every row of the view.
void change_delete_marks(bool set) {
  if (data_files.ledger_table == nullptr) return;
  show_wait_box(set ? "削除マーク設定中"_sj : "削除マーク解除中"_sj, screen_row::message);
  const bool done = change_view_rows([&](LedgerRow& row) {
    if (((row.mark & mark_delete) != 0) == set) return false;
    row.mark ^= mark_delete;
    return true;
  });
  if (!done) report_write_failure();
  finish_view_walk();
}

}  // namespace

const std::vector<MarkClearingChoice>& mark_clearing_choices() {
  static const std::vector<MarkClearingChoice> choices = {
      {" 削除マーククリア<D>   "_sj, "削除"_sj, all_bits & ~mark_delete},
      {" 新規マーククリア<N>   "_sj, "新規"_sj, all_bits & ~mark_new},
      {" 変更マーククリア<M>   "_sj, "変更"_sj, all_bits & ~mark_changed},
      {" 売掛マーククリア<U>   "_sj, "売掛"_sj, all_bits & ~mark_credit_sale},
      {" 買掛マーククリア<K>   "_sj, "買掛"_sj, all_bits & ~mark_credit_purchase},
      {" 集計マーククリア<*>   "_sj, "集計"_sj, all_bits & ~mark_selected},
      {" 全マーククリア<DNMUK*> "_sj, "削除・新規・変更・売掛・買掛・集計"_sj, 0},
  };
  return choices;
}

void clear_marks(int choice) {
  if (data_files.ledger_table == nullptr) return;
  if (choice < 0) {
    clear_marks_in_table(choice);
    return;
  }
  const auto& choices = mark_clearing_choices();
  if (choice < 1 || choice > static_cast<int>(choices.size())) return;
  const MarkClearingChoice& chosen = choices[static_cast<std::size_t>(choice - 1)];
  show_wait_box(chosen.name + "マーククリア中"_sj, screen_row::message);
  // Rows that keep every bit are left as they are: the table ends the same as if each row of
  // the view had been written.
  const bool done = change_view_rows([&](LedgerRow& row) {
    const std::int32_t kept = row.mark & chosen.mask;
    if (kept == row.mark) return false;
    row.mark = kept;
    return true;
  });
  if (!done) report_write_failure();
  finish_view_walk();
}

void clear_all_marks() { clear_marks(7); }

void mark_all_deleted() { change_delete_marks(true); }

void unmark_all_deleted() { change_delete_marks(false); }

void mark_clearing_dialog() {
  alarm_beep();
  const auto& choices = mark_clearing_choices();
  std::vector<std::string> items(choices.size() + 1);
  for (std::size_t i = 0; i < choices.size(); ++i) items[i + 1] = choices[i].item;
  open_list_window(static_cast<int>(choices.size()), 6, 0, static_cast<int>(items[1].size()), 1, "ze", 0, 12);
  std::string exit_key;
  const int chosen = run_list_selector(items, {}, exit_key, "10 マーククリア"_sj, "01ESC:戻る "_sj);
  close_list_window();
  if (exit_key == exit_key::ret) clear_marks(chosen);
}

}  // namespace zumoka
