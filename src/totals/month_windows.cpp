// The monthly totals windows of one account or one description, and their ledger-page keys.
//
// Keeps true: a window is drawn only over the rectangle it saved and that rectangle is put
// back before it returns; the ledger's current row buffer is the same after the keys as
// before; a row naming an unregistered account or description never ends the program.
#include "totals/month_windows.h"

#include <string>

#include "book/cached_totals.h"
#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "ui/date_number.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr int window_height = 16, window_width = 38;  // bottom = top + 16, right = left + 38
constexpr int cursor_row_top = 3, cursor_row_left = 21;

// The figures a window shows, as an account or a description record holds them.
struct MonthFigures {
  std::int32_t mgoukei = 0, jgoukei = 0, kensuu = 0;
  MonthGroup tmgoukei{}, tjgoukei{}, tkensuu{};
};

template <typename Cached>
MonthFigures figures_of(const Cached& record) {
  return {record.mgoukei, record.jgoukei, record.kensuu, record.tmgoukei, record.tjgoukei, record.tkensuu};
}

// "12月:" and "合計:" lines: principal, amount, (count).
std::string figures_line(std::string_view label, std::int64_t principal, std::int64_t amount, std::int64_t count) {
  return std::string(label) + fit_amount(principal, 10, 1) + " " + fit_amount(amount, 10, 1) + "(" +
         fit_amount(count, 5, 0) + ")";
}

void print_at(int row, int column, int fg, int bg, const std::string& text) {
  set_text_colour(fg, bg);
  place_cursor(row, column);
  print_text(text);
}

void show_months_window(const std::string& title, const MonthFigures& f, int top, int left) {
  if (f.kensuu == 0) return;
  const SavedRect saved = save_screen_rect(top, left, top + window_height, left + window_width);
  draw_frame(top, left, top + window_height, left + window_width, title, "01ESC:戻る "_sj);
  print_at(top + 1, left + 1, 0, palette[6], "  月      元金        金額     件数  "_sj);
  for (int m = 1; m <= 12; ++m) {
    const auto k = static_cast<std::size_t>(m - 1);
    print_at(top + m + 1, left + 2, m % 2 == 1 ? 7 : palette[3], 0,
             figures_line(align_right(std::to_string(m), 2) + "月:"_sj, f.tmgoukei[k], f.tjgoukei[k], f.tkensuu[k]));
  }
  print_at(top + 14, left + 2, 7, 0, std::string(35, '-'));
  print_at(top + 15, left + 2, 7, 0, figures_line("合計:"_sj, f.mgoukei, f.jgoukei, f.kensuu));
  while (wait_key() != key_esc) {
  }
  restore_screen_rect(saved);
}

// The cursor row as the page shows it, or false on an empty view.
bool fetch_cursor_row(LedgerRow& row) {
  if (ledger_view.empty()) return false;
  draw_cursor_row();
  row = data_files.current_row;
  return true;
}

}  // namespace

void show_account_months(std::string_view side, std::string_view name, int top, int left) {
  const std::optional<AccountRecord> account = find_account(side, name);
  if (!account) end_on_search_failure();
  show_months_window("10 月別集計【"_sj + std::string(name) + "】"_sj, figures_of(*account), top, left);
}

void show_description_months(std::string_view side, std::string_view /*account_name*/, std::int32_t account_code,
                             std::string_view description, int top, int left) {
  const std::optional<DescriptionRecord> record = find_description(side, account_code, description);
  if (!record) end_on_search_failure();
  show_months_window("10 摘要別集計【"_sj + fit_to_width(description, 20) + "】"_sj, figures_of(*record), top, left);
}

void show_cursor_row_account_months() {
  LedgerRow row;
  if (!fetch_cursor_row(row)) return;
  if (!account_totals(row.io, row.kamoku)) {
    show_confirm_box("未登録の科目です."_sj, screen_row::message);
    return;
  }
  show_account_months(row.io, row.kamoku, cursor_row_top, cursor_row_left);
}

void show_cursor_row_description_months() {
  LedgerRow row;
  if (!fetch_cursor_row(row)) return;
  const std::optional<AccountRecord> account = find_account(row.io, row.kamoku);
  if (!account) {
    show_confirm_box("未登録の科目です."_sj, screen_row::message);
    return;
  }
  if (!description_totals(row.io, row.kamoku, row.tekiyou)) {
    show_confirm_box("未登録の摘要です."_sj, screen_row::message);
    return;
  }
  show_description_months(row.io, row.kamoku, account->cd, row.tekiyou, cursor_row_top, cursor_row_left);
}

}  // namespace zumoka
