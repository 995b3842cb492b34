// The operations of the macro commands. Keeps true: every command either does what its line
// says through the same operations the keys and menus use, or is refused with its message and
// changes nothing; an argument a command cannot take leaves the syntax error set.
#include "macro/macro_commands.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/data_files.h"
#include "core/ledger_page.h"
#include "core/learning.h"
#include "core/ledger_view.h"
#include "core/maintenance.h"
#include "core/program_state.h"
#include "core/record_store.h"
#include "macro/macro_file.h"
#include "pickup/filters.h"
#include "pickup/view_builder.h"
#include "print/printing.h"
#include "totals/monthly_totals.h"
#include "ui/date_number.h"
#include "ui/message_box.h"
#include "ui/platform/clock.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"

namespace zumoka {

namespace {

constexpr int filter_message_row = 24;

void go_on() { ++macro_run.line_number; }
void accept() { macro_run.syntax_error = false; }
void refuse(std::string_view message) {
  accept();
  ask_continue_macro(message);
}
// Accepts the line; true when the view is empty, and the command is then skipped.
bool skipped_on_empty_view() {
  accept();
  if (!ledger_view.empty()) return false;
  go_on();
  return true;
}

std::string argument(int k) { return macro_argument(macro_run.line, k); }
// A required argument: nullopt (a syntax error) when it is an empty token.
std::optional<std::string> required(int k) {
  std::string text = argument(k);
  if (text.empty()) return std::nullopt;
  return text;
}
std::optional<std::string> side_argument(int k) {
  const std::string text = argument(k);
  if (text == "I" || text == "収入"_sj) return std::string("I");
  if (text == "O" || text == "支出"_sj) return std::string("O");
  return std::nullopt;
}

// The value a decimal number at the start of the text has: blanks skipped, a sign, the digits
// up to the first other byte; 0 when there are none.
std::int64_t decimal_value(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  bool negative = false;
  if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    if (value < 1'000'000'000'000) value = value * 10 + (text[at] - '0');
  return negative ? -value : value;
}

int current_position() { return ledger_page.page_top + ledger_page.cursor_row - 1; }
bool at_first_row() { return ledger_page.page_top == 1 && ledger_page.cursor_row == 1; }

void cursor_command(bool (*refused)(), void (*move)(), std::string_view message) {
  if (skipped_on_empty_view()) return;
  if (refused()) return refuse(message);
  move();
  go_on();
}

void month_step(const char* last_month, void (*move)(), std::string_view message) {
  if (skipped_on_empty_view()) return;
  LedgerRow row;
  fetch_view_row(current_position(), row);
  if (row.hizuke.starts_with(last_month)) return refuse(message);
  move();
  go_on();
}

// STEP_DAY / STEP_MONTH: the page moves to the first row of the view whose date (or month)
// has the argument's value.
void step_to(std::size_t date_bytes, std::string_view message) {
  const std::optional<std::string> wanted = required(2);
  if (!wanted) return;
  if (skipped_on_empty_view()) return;
  const std::int64_t value = decimal_value(*wanted);
  int found = 0;
  walk_view([&](const ViewRow& r) {
    if (decimal_value(std::string_view(r.row.hizuke).substr(0, date_bytes)) != value) return true;
    found = r.position;
    return false;
  });
  if (found == 0) return refuse(message);
  ledger_page.page_top = found;
  ledger_page.cursor_row = 1;
  draw_page();
  go_on();
}

void show_filtered() {
  build_view(filter_message_row);
  go_on();
}

// DISP_KAMOKU / DISP_TEKIYOU: the text filter takes the required argument as it stands.
void filter_by_text(std::string PickupFilters::*filter) {
  const auto text = required(2);
  if (!text) return;
  accept();
  state.filters.*filter = *text;
  show_filtered();
}

void reset_when(bool set, void (*clear)(), std::string_view message) {
  accept();
  if (!set) return refuse(message);
  clear();
  go_on();
}

bool any_filter_set() {
  const PickupFilters& f = state.filters;
  return !f.date_from.empty() || !f.date_to.empty() || !f.side.empty() || !f.account.empty() ||
         !f.description.empty() || f.credit_mask != 0;
}

// --- accounts and descriptions ------------------------------------------------------------

std::optional<AccountRecord> find_account(const std::string& side, std::string_view name) {
  Table* table = data_files.account_table;
  if (table == nullptr) return std::nullopt;
  set_index(table, "Normal");
  seek_equal(table, {FieldValue{side}, FieldValue{align_left(name, 10)}});
  AccountRecord account;
  if (end_of_table(table) || !retrieve_row(table, account)) return std::nullopt;
  return account;
}

std::optional<DescriptionRecord> find_description(const std::string& side, std::int32_t account_code,
                                                  std::string_view text) {
  Table* table = data_files.description_table;
  if (table == nullptr) return std::nullopt;
  set_index(table, "Normal");
  seek_equal(table, {FieldValue{side}, FieldValue{account_code}, FieldValue{align_left(text, 30)}});
  DescriptionRecord description;
  if (end_of_table(table) || !retrieve_row(table, description)) return std::nullopt;
  return description;
}

void report_write(bool written) {
  if (written) return go_on();
  ask_continue_macro("ﾃﾞｰﾀﾌｧｲﾙへの書き込みに失敗しました."_sj);
}

// A rename of a record and of the ledger rows that name it: one transaction, so that a failure
// or a crash leaves both renamed or neither. True when it was stored.
template <typename Rename>
bool renamed_together(Rename rename) {
  StoreScope scope;
  const bool written = rename();
  return scope.commit() && written;
}

// The side and the names of a line: side in token 2, then `names` required texts.
struct AccountLine {
  std::string side;
  std::string names[3];
};
std::optional<AccountLine> account_line(int names) {
  AccountLine line;
  const std::optional<std::string> side = side_argument(2);
  if (!side) return std::nullopt;
  line.side = *side;
  for (int i = 0; i < names; ++i) {
    const std::optional<std::string> text = required(3 + i);
    if (!text) return std::nullopt;
    line.names[i] = *text;
  }
  return line;
}

void learn_kamoku() {
  const auto line = account_line(1);
  if (!line) return;
  accept();
  if (!find_account(line->side, line->names[0])) return refuse("指定した科目がありません."_sj);
  learn_account(line->side, align_left(line->names[0], 10));
  go_on();
}

void learn_tekiyou() {
  const auto line = account_line(2);
  if (!line) return;
  accept();
  const auto account = find_account(line->side, line->names[0]);
  if (!account) return refuse("指定した科目がありません."_sj);
  if (!find_description(line->side, account->cd, line->names[1])) return refuse("指定した摘要がありません."_sj);
  learn_description(line->side, account->cd, align_left(line->names[1], 30));
  go_on();
}

void input_kamoku() {
  // A full account table refuses before the line is looked at.
  if (data_files.account_table == nullptr || free_account_code() == 0) {
    accept();
    return refuse("これ以上科目を登録できません."_sj);
  }
  const auto line = account_line(1);
  if (!line) return;
  accept();
  const std::string answer = register_account(line->side, line->names[0]);
  if (answer == "ARI") return refuse("同じ科目名が存在します."_sj);
  report_write(answer == "OK");
}

void delete_kamoku() {
  const auto line = account_line(1);
  if (!line) return;
  accept();
  if (!find_account(line->side, line->names[0])) return refuse("指定した科目がありません."_sj);
  report_write(delete_current(data_files.account_table));
}

void modify_kamoku() {
  const auto line = account_line(2);
  if (!line) return;
  accept();
  if (find_account(line->side, line->names[1])) return refuse("科目が存在しています."_sj);
  std::optional<AccountRecord> account = find_account(line->side, line->names[0]);
  if (!account) return refuse("科目が存在しません."_sj);
  account->kname = align_left(line->names[1], 10);
  report_write(renamed_together([&] {
    if (!update(data_files.account_table, to_record(*account))) return false;
    rename_account_in_ledger(line->side, align_left(line->names[0], 10), account->kname);
    return true;
  }));
}

void input_tekiyou() {
  const auto line = account_line(2);
  if (!line) return;
  accept();
  const auto account = find_account(line->side, line->names[0]);
  if (!account) return refuse("科目が存在しません."_sj);
  if (find_description(line->side, account->cd, line->names[1])) return refuse("既に登録されている摘要です."_sj);
  DescriptionRecord description;
  description.ln = record_count(data_files.description_table) + 1;
  description.kcd = account->cd;
  description.io = line->side;
  description.cd = 0;
  description.tname = align_left(line->names[1], 30);
  description.kingaku = 0;
  description.wariai = 10;
  report_write(insert(data_files.description_table, to_record(description)));
}

void delete_tekiyou() {
  const auto line = account_line(2);
  if (!line) return;
  accept();
  const auto account = find_account(line->side, line->names[0]);
  if (!account) return refuse("科目が存在しません."_sj);
  if (!find_description(line->side, account->cd, line->names[1])) return refuse("指定した摘要がありません."_sj);
  report_write(delete_current(data_files.description_table));
}

void modify_tekiyou() {
  const auto line = account_line(3);
  if (!line) return;
  accept();
  const auto account = find_account(line->side, line->names[0]);
  if (!account) return refuse("科目が存在しません."_sj);
  if (find_description(line->side, account->cd, line->names[2])) return refuse("既に登録されている摘要です."_sj);
  std::optional<DescriptionRecord> description = find_description(line->side, account->cd, line->names[1]);
  if (!description) return refuse("指定した摘要がありません."_sj);
  description->tname = align_left(line->names[2], 30);
  report_write(renamed_together([&] {
    if (!update(data_files.description_table, to_record(*description))) return false;
    rename_description_in_ledger(line->side, account->kname, align_left(line->names[1], 30), description->tname);
    return true;
  }));
}

// --- totals ---------------------------------------------------------------------------------

void print_at(int row, int column, const std::string& text) {
  set_text_colour(7, 0);
  place_cursor(row, column);
  print_text(text);
}

void calc_total() {
  accept();
  if (ledger_view.empty()) return refuse("データが存在しません."_sj);
  show_wait_box("集計中"_sj, 24);
  std::int64_t income = 0, expense_principal = 0, expense = 0;
  int income_count = 0, expense_count = 0;
  walk_view([&](const ViewRow& r) {
    if (!row_counts_in_totals(r.row)) return true;
    if (is_totals_income(r.row)) {
      income += r.row.kingaku;
      ++income_count;
    } else {
      expense_principal += r.row.motokin;
      expense += r.row.kingaku;
      ++expense_count;
    }
    return true;
  });
  clear_rows(24, 24);
  print_at(23, 2, "収入:"_sj + fit_amount(income, 10, 1) + "(" + fit_amount(income_count, 5, 0) + ")  " +
                      "支出(元金):"_sj + fit_amount(expense_principal, 10, 1) + "(" +
                      fit_amount(expense_count, 5, 0) + ")  " + "支出(事業):"_sj + fit_amount(expense, 10, 1));
  print_at(24, 27, "差額      :"_sj + fit_amount(income - expense_principal, 10, 1) + std::string(9, ' ') +
                       "差額      :"_sj + fit_amount(income - expense, 10, 1));
  go_on();
}

void auto_input_tekiyou() {
  const std::optional<std::string> n = required(2);
  if (!n) return;
  if (skipped_on_empty_view()) return;
  // The count only guards the command: the registration runs from the cursor row to the end.
  const std::int64_t count = std::max<std::int64_t>(decimal_value(*n), 1);
  if (count > ledger_view.count()) return refuse("指定値が大きすぎます."_sj);
  register_descriptions_of_view();
  go_on();
}

struct MacroCommand {
  std::string_view word;
  void (*run)();
};

const MacroCommand macro_commands[] = {
    {"/", [] {
       accept();
       macro_block_prompt();
     }},
    {"FIRST_DATA", [] { cursor_command(at_first_row, first_page, "既に先頭画面です."_sj); }},
    {"LAST_DATA",
     [] { cursor_command([] { return current_position() == ledger_view.count(); }, last_page, "既に最終画面です."_sj); }},
    {"NEXT_DATA",
     [] { cursor_command([] { return current_position() == ledger_view.count(); }, cursor_down, "最終データです."_sj); }},
    {"PREV_DATA", [] { cursor_command(at_first_row, cursor_up, "先頭データです."_sj); }},
    {"NEXT_PAGE",
     [] {
       cursor_command([] { return ledger_page.page_top + 16 >= ledger_view.count(); }, [] { next_page(); },
                      "最終ページです."_sj);
     }},
    {"PREV_PAGE",
     [] { cursor_command([] { return ledger_page.page_top == 1; }, [] { previous_page(); }, "先頭ページです."_sj); }},
    {"NEXT_MONTH", [] { month_step("12", next_month, "１２月です."_sj); }},
    {"PREV_MONTH", [] { month_step("01", previous_month, "１月です."_sj); }},
    {"STEP_DAY", [] { step_to(4, "指定日のデータはありません."_sj); }},
    {"STEP_MONTH", [] { step_to(2, "指定月のデータはありません."_sj); }},
    {"DISP_TODAY",
     [] {
       if (skipped_on_empty_view()) return;
       const DateTime now = current_date_time();
       state.filters.date_from = state.filters.date_to = zero_pad(now.month, 2) + zero_pad(now.day, 2);
       show_filtered();
     }},
    {"DISP_DAY",
     [] {
       const auto from = required(2), to = required(3);
       if (!from || !to) return;
       if (skipped_on_empty_view()) return;
       state.filters.date_from = *from;
       state.filters.date_to = *to;
       show_filtered();
     }},
    {"DISP_SYUUSI",
     [] {
       const auto side = side_argument(2);
       if (!side) return;
       accept();
       state.filters.side = *side;
       show_filtered();
     }},
    {"DISP_SYUUSI_RESET",
     [] { reset_when(!state.filters.side.empty(), clear_side_filter, "収支指定されていません."_sj); }},
    {"DISP_MONTH",
     [] {
       const auto month = required(2);
       if (!month) return;
       accept();
       const std::int64_t m = decimal_value(*month);
       if (m < 1 || m > 12) return refuse("月の指定が間違っています."_sj);
       show_month(static_cast<int>(m));
       go_on();
     }},
    {"DISP_MONTH_RESET",
     [] {
       reset_when(!state.filters.date_from.empty() || !state.filters.date_to.empty(), clear_date_filter,
                  "月指定されていません."_sj);
     }},
    {"DISP_KAMOKU", [] { filter_by_text(&PickupFilters::account); }},
    {"DISP_KAMOKU_RESET",
     [] { reset_when(!state.filters.account.empty(), clear_account_filter, "科目指定されていません."_sj); }},
    {"DISP_TEKIYOU", [] { filter_by_text(&PickupFilters::description); }},
    {"DISP_TEKIYOU_RESET",
     [] { reset_when(!state.filters.description.empty(), clear_description_filter, "摘要指定されていません."_sj); }},
    {"DISP_KAKE",
     [] {
       const auto kind = required(2);
       if (!kind) return;
       accept();
       int mask = 0;
       if (*kind == "買掛"_sj) mask = 64;
       if (*kind == "売掛"_sj) mask = 128;
       if (*kind == "両方"_sj) mask = 192;
       if (mask == 0) return refuse("指定が間違っています."_sj);
       state.filters.credit_mask = mask;
       show_filtered();
     }},
    {"DISP_KAKE_RESET",
     [] { reset_when(state.filters.credit_mask != 0, clear_credit_filter, "掛け指定されていません."_sj); }},
    {"DISP_ALL_RESET", [] { reset_when(any_filter_set(), clear_all_filters, "表示指定されていません."_sj); }},
    {"CALC_MONTH",
     [] {
       if (skipped_on_empty_view()) return;
       show_monthly_totals();
       go_on();
     }},
    {"CALC_TOTAL", calc_total},
    {"INSATU",
     [] {
       if (skipped_on_empty_view()) return;
       print_view();
       go_on();
     }},
    {"AUTO_INPUT_TEKIYOU", auto_input_tekiyou},
    {"LEARN_KAMOKU", learn_kamoku},
    {"LEARN_TEKIYOU", learn_tekiyou},
    {"INPUT_KAMOKU", input_kamoku},
    {"DELETE_KAMOKU", delete_kamoku},
    {"MODIFY_KAMOKU", modify_kamoku},
    {"INPUT_TEKIYOU", input_tekiyou},
    {"DELETE_TEKIYOU", delete_tekiyou},
    {"MODIFY_TEKIYOU", modify_tekiyou},
};

// Reads keys until one of the wanted ones.
std::string wait_for(std::initializer_list<const std::string*> wanted) {
  for (;;) {
    const std::string key = wait_key();
    for (const std::string* k : wanted)
      if (key == *k) return key;
  }
}

}  // namespace

bool run_macro_command(std::string_view command_word) {
  for (const MacroCommand& command : macro_commands) {
    if (command.word != command_word) continue;
    command.run();
    return true;
  }
  return false;
}

void ask_continue_macro(std::string_view message) {
  show_message_line("11"_sj + std::string(message) + " [RET]続行 [ESC]中断"_sj, 25, 7, palette[4]);
  const std::string key = wait_for({&key_ret, &key_esc});
  clear_rows(25, 25);
  macro_run.line_number = key == key_ret ? macro_run.line_number + 1 : 0;
}

void macro_block_prompt() {
  show_message_line("11ﾌﾞﾛｯｸ終了 [↑]1ﾌﾞﾛｯｸ戻る [RET]続行 [ESC]中断"_sj, 25, 7, palette[4]);
  const std::string key = wait_for({&key_up, &key_ret, &key_esc});
  if (key == key_ret) {
    ++macro_run.line_number;
  } else if (key == key_esc) {
    macro_run.line_number = 0;
  } else {
    // Back to the line after the "/" that ends the block before this one, or to line 1.
    auto slash_before = [](int from) {
      for (int i = from; i >= 1; --i)
        if (macro_run.lines[static_cast<std::size_t>(i)] == "/") return i;
      return 0;
    };
    const int b = slash_before(macro_run.line_number - 1);
    const int c = b > 0 ? slash_before(b - 1) : 0;
    macro_run.line_number = c > 0 ? c + 1 : 1;
  }
  clear_rows(25, 25);
  show_message_line("11"_sj + title_text() + std::string(7, ' '), 25, 0, palette[6]);
}

}  // namespace zumoka
