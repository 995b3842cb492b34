// The statement screen. Keeps true: the book is read once when the screen opens and the
// figures are made again from it after every change, so what the screen shows is what the
// print and the report give for the same book; every window it opens is closed before it
// returns, and the ledger page is drawn again.
#include "yearend/statement_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "book/data_files.h"
#include "core/ledger_page.h"
#include "settings/settings.h"
#include "totals/tax_law_file.h"
#include "ui/date_number.h"
#include "ui/exit_keys.h"
#include "ui/field_editor.h"
#include "ui/file_helpers.h"
#include "ui/list_selector.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/key_values.h"
#include "ui/platform/keyboard.h"
#include "ui/screen_rows.h"
#include "yearend/statement_print.h"
#include "yearend/statement_text.h"

namespace zumoka {

namespace {

constexpr int heading_row = 3;
constexpr int list_top_row = 4;
constexpr int list_rows = 16;
constexpr int placement_row = screen_row::filter;
constexpr int keys_row = screen_row::work;
constexpr int info_row = screen_row::message;
constexpr std::string_view list_exit_keys = "zet15";

// One item of the list: a line of the form, the rule, or a line of the estimate.
struct ListItem {
  std::string text;
  std::string info;             // coded text for the info row
  std::string_view typed_key;   // the figure RET edits; "" when the line is not typed
  std::string typed_name;
};

std::string accounts_info(const StatementLine& line) {
  if (line.accounts.empty()) return "10"_sj;
  std::string text = "10 科目:"_sj;
  for (std::size_t i = 0; i < line.accounts.size(); ++i) text += (i ? "," : "") + line.accounts[i];
  return text;
}

std::vector<ListItem> list_items(const YearEndStatement& statement) {
  std::vector<ListItem> items(1);  // the list is 1-based
  for (const StatementLine& line : statement.lines) {
    ListItem item{statement_line_text(line.form_line->mark, line.name, line.amount), accounts_info(line), "", ""};
    if (line.form_line->fill == LineFill::typed) {
      item.typed_key = line.form_line->id;
      item.typed_name = line.name;
      item.info = "10 RET:金額を入力します(帳簿にない金額)."_sj;
      if (!line.form_line->capped_by.empty()) item.info = "10 RET:金額を入力します(控除前の所得金額まで)."_sj;
    }
    items.push_back(std::move(item));
  }
  const TaxLaw& law = chosen_tax_law();
  items.push_back({std::string(statement_line_width, '-'), "10 所得税の見込み 税法:"_sj + law.name + " " + law.title, "", ""});
  for (const EstimateLine& line : statement.estimate) {
    ListItem item{statement_line_text("", shown_estimate_name(line, statement), line.amount), "10"_sj, line.typed_key,
                  line.name};
    if (!line.typed_key.empty()) item.info = "10 RET:源泉徴収された税額を入力します(原稿料,印税など)."_sj;
    items.push_back(std::move(item));
  }
  return items;
}

// "空欄の行へ:A,B 雑費へ:C" on its row, as much as the row holds.
void show_placements(const YearEndStatement& statement) {
  clear_rows(placement_row, placement_row);
  std::string text;
  auto list = [&](const char* label, const std::vector<std::string>& accounts) {
    if (accounts.empty()) return;
    text += cp932_literal(label);
    for (std::size_t i = 0; i < accounts.size(); ++i) text += (i ? "," : "") + accounts[i];
    text += " ";
  };
  list(" 表にない科目を空欄の行へ:", statement.on_blank_lines);
  list(" 空欄がなく雑費へ:", statement.on_miscellaneous);
  if (!text.empty()) show_message_line("10"_sj + fit_to_width(text, 78), placement_row, yellow, black);
}

// The year, the form and the law's name between the sides of the title's frame; the law's
// title, which the law file may make long, is the info of the estimate's first line.
void show_heading(const YearEndStatement& statement) {
  constexpr int frame_inner_width = 74;
  show_message_line("11"_sj + fit_to_width(" "_sj + data_files.ledger_year + "年分"_sj + statement_print_title(statement) +
                                                " 税法:"_sj + chosen_tax_law().name,
                                            frame_inner_width),
                    heading_row, black, palette[6]);
  show_placements(statement);
  show_message_line("11↑↓:移動 RET:入力 TAB:白色/青色 F1:月別 F5:印刷"_sj, keys_row, white, palette[1]);
}

// The digit editor in a small box over the list; the figure is kept when RET ends it.
bool edit_typed_figure(const std::string& name, std::int64_t& amount) {
  constexpr int top = 10, left = 20, bottom = 12, right = 60;
  const SavedRect under = save_screen_rect(top, left, bottom, right);
  draw_frame(top, left, bottom, right, "10 "_sj + name, "01RET:決定 ESC:戻る "_sj);
  std::string text = amount == 0 ? std::string(typed_figure_width, ' ') : std::to_string(amount);
  int position = 1, insert_mode = 1;
  NumberFieldOpening opening{.offered = true};
  set_text_colour(white, black);
  place_cursor(top + 1, left + 2);
  print_text("金額:"_sj);
  const std::string key = edit_number_field(top + 1, left + 8, typed_figure_width, position, insert_mode, black,
                                            yellow, text, "ze", opening);
  restore_screen_rect(under);
  if (key != exit_key::ret) return false;
  amount = std::clamp<std::int64_t>(leading_number(text), 0, largest_typed_figure);
  return true;
}

// F1: the second page of the form in a window of its own, until ESC.
void show_monthly_sales(const YearEndStatement& statement) {
  constexpr int top = 4, left = 14;
  const int bottom = top + static_cast<int>(statement.monthly.size()) + 2, right = 66;
  const SavedRect under = save_screen_rect(top, left, bottom, right);
  draw_frame(top, left, bottom, right, "10 月別売上(収入)金額及び仕入金額"_sj, "01ESC:戻る "_sj);
  set_text_colour(black, palette[6]);
  place_cursor(top + 1, left + 1);
  print_text(fit_to_width("  月         売上(収入)金額        仕入金額"_sj, right - left - 1));
  int row = top + 2;
  for (const MonthlySalesRow& line : statement.monthly) {
    set_text_colour(row % 2 ? white : palette[3], black);
    place_cursor(row++, left + 2);
    print_text(fit_to_width(line.label, 10) + fit_amount(line.sales, 14, 1) +
               (line.purchases ? fit_amount(*line.purchases, 14, 1) : std::string(15, ' ')));
  }
  while (wait_key() != key_esc) {
  }
  restore_screen_rect(under);
}

}  // namespace

void year_end_statement_screen() {
  show_title("[年末集計]"_sj);
  show_wait_box("集計中"_sj, info_row);
  StatementBook book = read_statement_book();
  clear_rows(info_row, info_row);
  if (!book.table_message.empty()) show_confirm_box(book.table_message, info_row);
  StatementForm form = configured_form();
  bool open = false;
  for (;;) {
    const YearEndStatement statement = make_statement(form, book);
    const std::vector<ListItem> items = list_items(statement);
    std::vector<std::string> texts, infos;
    for (const ListItem& item : items) {
      texts.push_back(item.text);
      infos.push_back(item.info);
    }
    const int count = static_cast<int>(items.size()) - 1;
    if (!open) {
      show_heading(statement);
      open_list_window(count, list_top_row, 0, statement_line_width, 0, list_exit_keys, info_row, list_rows);
      open = true;
    }
    std::string exit_key;
    const int chosen = run_list_selector(texts, infos, exit_key, "10 "_sj + form_title(form),
                                         "01ESC:戻る "_sj);
    const ListItem& item = items[static_cast<std::size_t>(std::clamp(chosen, 1, count))];
    if (exit_key == exit_key::esc) break;
    if (exit_key == exit_key::tab) {
      form = form == StatementForm::white ? StatementForm::blue : StatementForm::white;
      settings.kessan.set(form);
      close_list_window();
      open = false;
    } else if (exit_key == exit_key::ret && !item.typed_key.empty()) {
      std::int64_t amount = book.typed[std::string(item.typed_key)];
      if (edit_typed_figure(item.typed_name, amount)) {
        book.typed[std::string(item.typed_key)] = amount;
        if (!save_typed_figures(data_files.ledger_file, book.typed))
          show_confirm_box(unwritable_file_message(typed_figures_file(data_files.ledger_file)), info_row);
      }
    } else if (exit_key == "1") {
      show_monthly_sales(statement);
    } else if (exit_key == "5") {
      close_list_window();
      open = false;
      print_year_end_statement(statement);
    }
  }
  close_list_window();
  clear_rows(1, screen_row::message);
  draw_page();
}

}  // namespace zumoka
