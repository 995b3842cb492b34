// The operations of the macro commands. Keeps true: every command either does what its line
// says through the same operations the keys and menus use, or is refused with its message and
// changes nothing; an argument a command cannot take leaves the syntax error set.
#include "macro/macro_commands.h"

#include <cstdint>
#include <optional>
#include <string>

#include "book/data_files.h"
#include "book/learning.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/maintenance.h"
#include "core/program_state.h"
#include "core/view_builder.h"
#include "macro/macro_file.h"
#include "pickup/filters.h"
#include "print/printing.h"
#include "totals/monthly_totals.h"
#include "ui/date_number.h"
#include "ui/message_box.h"
#include "ui/platform/clock.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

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

// The arguments of a line from token 2 on, each as its command takes it.
struct Arguments {
  static constexpr std::size_t most = 4;
  std::string at[most];
};

// Reads the arguments `kinds` names, one letter each from token 2 on: 'T' a text that must not
// be empty, 'S' a side ("I", "O" or their names), read as "I" or "O". nullopt at the first
// that cannot be taken: the line is then a syntax error.
std::optional<Arguments> read_arguments(std::string_view kinds) {
  Arguments arguments;
  for (std::size_t i = 0; i < kinds.size() && i < Arguments::most; ++i) {
    const int token = 2 + static_cast<int>(i);
    std::optional<std::string> value = kinds[i] == 'S' ? side_argument(token) : required(token);
    if (!value) return std::nullopt;
    arguments.at[i] = std::move(*value);
  }
  return arguments;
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
void step_to(const Arguments& a, std::size_t date_bytes, std::string_view message) {
  if (skipped_on_empty_view()) return;
  const std::int64_t value = decimal_value(a.at[0]);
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
  build_view(screen_row::message);
  go_on();
}

// DISP_KAMOKU / DISP_TEKIYOU: the text filter takes the argument as it stands.
void filter_by_text(const Arguments& a, std::string PickupFilters::*filter) {
  accept();
  state.filters.*filter = a.at[0];
  show_filtered();
}

void reset_when(bool set, void (*clear)(), std::string_view message) {
  accept();
  if (!set) return refuse(message);
  clear();
  go_on();
}

// --- accounts and descriptions ------------------------------------------------------------

void report_write(bool written) {
  if (written) return go_on();
  ask_continue_macro(data_file_write_failure_message());
}

// A rename of a record and of the ledger rows that name it: one transaction, so that a failure
// or a crash leaves both renamed or neither. True when it was stored.
template <typename Rename>
bool renamed_together(Rename rename) {
  StoreScope scope;
  const bool written = rename();
  return scope.commit() && written;
}

// The commands on accounts and descriptions take the side, then one to three names: the
// account, and the description or the new name.
const std::string& side_of(const Arguments& a) { return a.at[0]; }
const std::string& name(const Arguments& a, int i) { return a.at[1 + i]; }

void learn_kamoku(const Arguments& a) {
  accept();
  if (!find_account(side_of(a), name(a, 0))) return refuse("指定した科目がありません."_sj);
  learn_account(side_of(a), align_left(name(a, 0), 10));
  go_on();
}

void learn_tekiyou(const Arguments& a) {
  accept();
  const auto account = find_account(side_of(a), name(a, 0));
  if (!account) return refuse("指定した科目がありません."_sj);
  if (!find_description(side_of(a), account->cd, name(a, 1))) return refuse("指定した摘要がありません."_sj);
  learn_description(side_of(a), account->cd, align_left(name(a, 1), 30));
  go_on();
}

// A full account table refuses INPUT_KAMOKU before its line is looked at.
bool account_table_full() {
  if (data_files.account_table != nullptr && free_account_code() != 0) return false;
  refuse("これ以上科目を登録できません."_sj);
  return true;
}

void input_kamoku(const Arguments& a) {
  accept();
  const AccountRegistration registration = register_account(side_of(a), name(a, 0));
  if (registration == AccountRegistration::name_taken) return refuse("同じ科目名が存在します."_sj);
  report_write(registration == AccountRegistration::registered);
}

void delete_kamoku(const Arguments& a) {
  accept();
  if (!find_account(side_of(a), name(a, 0))) return refuse("指定した科目がありません."_sj);
  report_write(delete_current(data_files.account_table));
}

void modify_kamoku(const Arguments& a) {
  accept();
  if (find_account(side_of(a), name(a, 1))) return refuse("科目が存在しています."_sj);
  std::optional<AccountRecord> account = find_account(side_of(a), name(a, 0));
  if (!account) return refuse("科目が存在しません."_sj);
  account->kname = align_left(name(a, 1), 10);
  report_write(renamed_together([&] {
    if (!update(data_files.account_table, to_record(*account))) return false;
    rename_account_in_ledger(side_of(a), align_left(name(a, 0), 10), account->kname);
    return true;
  }));
}

void input_tekiyou(const Arguments& a) {
  accept();
  const auto account = find_account(side_of(a), name(a, 0));
  if (!account) return refuse("科目が存在しません."_sj);
  if (find_description(side_of(a), account->cd, name(a, 1))) return refuse("既に登録されている摘要です."_sj);
  // As on the description screen: a 201st description would have no place in the pick lists.
  if (count_descriptions(side_of(a), account->cd) >= descriptions_per_account)
    return refuse("これ以上登録できません."_sj);
  DescriptionRecord description;
  description.ln = record_count(data_files.description_table) + 1;
  description.kcd = account->cd;
  description.io = side_of(a);
  description.cd = 0;
  description.tname = align_left(name(a, 1), 30);
  description.kingaku = 0;
  description.wariai = 10;
  report_write(insert(data_files.description_table, to_record(description)));
}

void delete_tekiyou(const Arguments& a) {
  accept();
  const auto account = find_account(side_of(a), name(a, 0));
  if (!account) return refuse("科目が存在しません."_sj);
  if (!find_description(side_of(a), account->cd, name(a, 1))) return refuse("指定した摘要がありません."_sj);
  report_write(delete_current(data_files.description_table));
}

void modify_tekiyou(const Arguments& a) {
  accept();
  const auto account = find_account(side_of(a), name(a, 0));
  if (!account) return refuse("科目が存在しません."_sj);
  if (find_description(side_of(a), account->cd, name(a, 2))) return refuse("既に登録されている摘要です."_sj);
  std::optional<DescriptionRecord> description = find_description(side_of(a), account->cd, name(a, 1));
  if (!description) return refuse("指定した摘要がありません."_sj);
  description->tname = align_left(name(a, 2), 30);
  report_write(renamed_together([&] {
    if (!update(data_files.description_table, to_record(*description))) return false;
    rename_description_in_ledger(side_of(a), account->kname, align_left(name(a, 1), 30), description->tname);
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
  show_wait_box("集計中"_sj, screen_row::message);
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
  clear_rows(screen_row::message, screen_row::message);
  print_at(screen_row::work, 2,
           "収入:"_sj + fit_amount(income, 10, 1) + "(" + fit_amount(income_count, 5, 0) + ")  " + "支出(元金):"_sj +
               fit_amount(expense_principal, 10, 1) + "(" + fit_amount(expense_count, 5, 0) + ")  " + "支出(事業):"_sj +
               fit_amount(expense, 10, 1));
  print_at(screen_row::message, 27,
           "差額      :"_sj + fit_amount(income - expense_principal, 10, 1) + std::string(9, ' ') + "差額      :"_sj +
               fit_amount(income - expense, 10, 1));
  go_on();
}

void auto_input_tekiyou(const Arguments& a) {
  if (skipped_on_empty_view()) return;
  // The count only guards the command: the registration runs from the cursor row to the end.
  const std::int64_t count = std::max<std::int64_t>(decimal_value(a.at[0]), 1);
  if (count > ledger_view.count()) return refuse("指定値が大きすぎます."_sj);
  register_descriptions_of_view();
  go_on();
}

// A command: its word, the arguments it takes (as read_arguments reads them), checked in order
// before it runs, and for some a refusal that comes before its arguments are read.
struct MacroCommand {
  std::string_view word;
  std::string_view arguments;
  void (*run)(const Arguments&);
  bool (*refused_first)() = nullptr;
};

const MacroCommand macro_commands[] = {
    {"/", "",
     [](const Arguments&) {
       accept();
       macro_block_prompt();
     }},
    {"FIRST_DATA", "", [](const Arguments&) { cursor_command(at_first_row, first_page, "既に先頭画面です."_sj); }},
    {"LAST_DATA", "",
     [](const Arguments&) {
       cursor_command([] { return current_position() == ledger_view.count(); }, last_page, "既に最終画面です."_sj);
     }},
    {"NEXT_DATA", "",
     [](const Arguments&) {
       cursor_command([] { return current_position() == ledger_view.count(); }, cursor_down, "最終データです."_sj);
     }},
    {"PREV_DATA", "", [](const Arguments&) { cursor_command(at_first_row, cursor_up, "先頭データです."_sj); }},
    {"NEXT_PAGE", "",
     [](const Arguments&) {
       cursor_command([] { return ledger_page.page_top + 16 >= ledger_view.count(); }, [] { next_page(); },
                      "最終ページです."_sj);
     }},
    {"PREV_PAGE", "",
     [](const Arguments&) {
       cursor_command([] { return ledger_page.page_top == 1; }, [] { previous_page(); }, "先頭ページです."_sj);
     }},
    {"NEXT_MONTH", "", [](const Arguments&) { month_step("12", next_month, "１２月です."_sj); }},
    {"PREV_MONTH", "", [](const Arguments&) { month_step("01", previous_month, "１月です."_sj); }},
    {"STEP_DAY", "T", [](const Arguments& a) { step_to(a, 4, "指定日のデータはありません."_sj); }},
    {"STEP_MONTH", "T", [](const Arguments& a) { step_to(a, 2, "指定月のデータはありません."_sj); }},
    {"DISP_TODAY", "",
     [](const Arguments&) {
       if (skipped_on_empty_view()) return;
       const DateTime now = current_date_time();
       state.filters.date_from = state.filters.date_to = zero_pad(now.month, 2) + zero_pad(now.day, 2);
       show_filtered();
     }},
    {"DISP_DAY", "TT",
     [](const Arguments& a) {
       if (skipped_on_empty_view()) return;
       state.filters.date_from = a.at[0];
       state.filters.date_to = a.at[1];
       show_filtered();
     }},
    {"DISP_SYUUSI", "S",
     [](const Arguments& a) {
       accept();
       state.filters.side = a.at[0];
       show_filtered();
     }},
    {"DISP_SYUUSI_RESET", "",
     [](const Arguments&) {
       reset_when(!state.filters.side.empty(), clear_side_filter, "収支指定されていません."_sj);
     }},
    {"DISP_MONTH", "T",
     [](const Arguments& a) {
       accept();
       const std::int64_t m = decimal_value(a.at[0]);
       if (m < 1 || m > 12) return refuse("月の指定が間違っています."_sj);
       show_month(static_cast<int>(m));
       go_on();
     }},
    {"DISP_MONTH_RESET", "",
     [](const Arguments&) {
       reset_when(!state.filters.date_from.empty() || !state.filters.date_to.empty(), clear_date_filter,
                  "月指定されていません."_sj);
     }},
    {"DISP_KAMOKU", "T", [](const Arguments& a) { filter_by_text(a, &PickupFilters::account); }},
    {"DISP_KAMOKU_RESET", "",
     [](const Arguments&) {
       reset_when(!state.filters.account.empty(), clear_account_filter, "科目指定されていません."_sj);
     }},
    {"DISP_TEKIYOU", "T", [](const Arguments& a) { filter_by_text(a, &PickupFilters::description); }},
    {"DISP_TEKIYOU_RESET", "",
     [](const Arguments&) {
       reset_when(!state.filters.description.empty(), clear_description_filter, "摘要指定されていません."_sj);
     }},
    {"DISP_KAKE", "T",
     [](const Arguments& a) {
       accept();
       const int mask = credit_mask_named(a.at[0]);
       if (mask == 0) return refuse("指定が間違っています."_sj);
       state.filters.credit_mask = mask;
       show_filtered();
     }},
    {"DISP_KAKE_RESET", "",
     [](const Arguments&) {
       reset_when(state.filters.credit_mask != 0, clear_credit_filter, "掛け指定されていません."_sj);
     }},
    {"DISP_ALL_RESET", "",
     [](const Arguments&) {
       reset_when(any_filter_set(state.filters), clear_all_filters, "表示指定されていません."_sj);
     }},
    {"CALC_MONTH", "",
     [](const Arguments&) {
       if (skipped_on_empty_view()) return;
       show_monthly_totals();
       go_on();
     }},
    {"CALC_TOTAL", "", [](const Arguments&) { calc_total(); }},
    {"INSATU", "",
     [](const Arguments&) {
       if (skipped_on_empty_view()) return;
       print_view();
       go_on();
     }},
    {"AUTO_INPUT_TEKIYOU", "T", auto_input_tekiyou},
    {"LEARN_KAMOKU", "ST", learn_kamoku},
    {"LEARN_TEKIYOU", "STT", learn_tekiyou},
    {"INPUT_KAMOKU", "ST", input_kamoku, account_table_full},
    {"DELETE_KAMOKU", "ST", delete_kamoku},
    {"MODIFY_KAMOKU", "STT", modify_kamoku},
    {"INPUT_TEKIYOU", "STT", input_tekiyou},
    {"DELETE_TEKIYOU", "STT", delete_tekiyou},
    {"MODIFY_TEKIYOU", "STTT", modify_tekiyou},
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
    if (command.refused_first && command.refused_first()) return true;
    // An argument the command cannot take leaves the line a syntax error, and it does not run.
    if (const std::optional<Arguments> arguments = read_arguments(command.arguments)) command.run(*arguments);
    return true;
  }
  return false;
}

void ask_continue_macro(std::string_view message) {
  show_message_line("11"_sj + std::string(message) + " [RET]続行 [ESC]中断"_sj, screen_row::title, 7, palette[4]);
  const std::string key = wait_for({&key_ret, &key_esc});
  clear_rows(screen_row::title, screen_row::title);
  macro_run.line_number = key == key_ret ? macro_run.line_number + 1 : 0;
}

void macro_block_prompt() {
  show_message_line("11ﾌﾞﾛｯｸ終了 [↑]1ﾌﾞﾛｯｸ戻る [RET]続行 [ESC]中断"_sj, screen_row::title, 7, palette[4]);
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
  clear_rows(screen_row::title, screen_row::title);
  show_message_line("11"_sj + title_text() + std::string(7, ' '), screen_row::title, 0, palette[6]);
}

}  // namespace zumoka
