// Import and export of ledger rows. Keeps true: an import leaves the ledger with all the rows
// it took from the file or with none of them, and the view, the record count and new_rows_flag
// always describe what the ledger holds; NUMBERs given to imported rows follow the highest one
// in the ledger and never pass the highest a row may have.
#include "files/row_exchange.h"

#include <optional>
#include <string>
#include <vector>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/new_rows.h"
#include "core/ledger_page.h"
#include "core/program_state.h"
#include "files/csv_rows.h"
#include "files/exchange_reader.h"
#include "ui/date_number.h"
#include "ui/field_editor.h"
#include "ui/file_helpers.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr int name_row = 10, name_column = 20, name_box_width = 42, name_width = 40;

// The name box of both directions; false on ESC or a blank name.
bool ask_file_name(std::string& name, const std::string& title) {
  int position = 0;
  if (edit_field_in_box(name_row, name_column, name_box_width, name_width, position, name, title,
                        "ESC:戻る"_sj) == "e")
    return false;
  return !trim_both(name).empty();
}

// The name the box offers first: the ledger's name with the form's extension, from the book
// folder, so that it fits the field in any ordinary folder. A name longer than the field is
// never offered cut (it would name another file): it is said, and the box opens empty.
std::string offered_name(std::string_view extension) {
  const std::string name = book_relative_path(exchange_default_name(data_files.ledger_file, extension));
  if (static_cast<int>(name.size()) <= name_width) return align_left(name, name_width);
  const std::string before = "ﾌｧｲﾙ名「"_sj, after = "」は欄に入りません."_sj;
  // A confirmation box holds 70 bytes of text beside its "[RET:確認]".
  show_confirm_box(before + name_for_message(name, 70 - static_cast<int>(before.size() + after.size())) + after,
                   screen_row::message);
  return std::string(static_cast<std::size_t>(name_width), ' ');
}

std::string line_message(int line, std::string_view text) { return std::to_string(line) + std::string(text); }

// Stores the rows in one transaction, numbered on from the highest NUMBER with MARK N and the
// record buffer's year; the rows past the ledger's row limit are dropped, as are those a NUMBER
// above the highest would be needed for (said once).
void append_rows(std::vector<LedgerRow>& rows) {
  NewRowPolicy policy;
  policy.year = NewRowPolicy::From::year_text;
  policy.year_text = data_files.current_row.nendo;
  report_append_stop(append_ledger_rows(rows, policy).stop, screen_row::message);
}

// One try with a name: true when the import is over (rows stored or not), false to ask again.
bool import_file(const std::string& file) {
  if (!is_regular_file(file)) {
    show_confirm_box("ﾌｧｲﾙが存在しません."_sj, screen_row::message);
    return false;
  }
  const std::optional<std::string> bytes = read_file_bytes(file);
  if (!bytes) {
    show_confirm_box(unreadable_file_message(file), screen_row::message);
    return false;
  }
  show_wait_box("ﾃﾞｰﾀ入力中"_sj, screen_row::message);
  ExchangeRead read = read_exchange_rows(*bytes);
  switch (read.outcome) {
    case ExchangeRead::Outcome::wrong_form:
      show_confirm_box("ﾌｧｲﾙの形式が違います."_sj, screen_row::message);
      return false;
    case ExchangeRead::Outcome::bad_row:
      show_confirm_box(line_message(read.line, "行目のﾃﾞｰﾀが読めません."_sj), screen_row::message);
      return false;
    case ExchangeRead::Outcome::not_cp932:
      show_confirm_box(line_message(read.line, "行目にｼﾌﾄJISにない文字があります."_sj), screen_row::message);
      return false;
    case ExchangeRead::Outcome::rows:
      break;
  }
  append_rows(read.rows);
  return true;
}

struct ExportForm {
  ExportKind kind;
  const char* label;  // UTF-8
  const char* extension;
  void (*append_line)(std::string& out, const LedgerRow&);  // without the line end
};
const ExportForm export_forms[] = {
    {ExportKind::csv, "CSV", "CSV", append_csv_row},
    {ExportKind::k3, "K3", "K3", append_k3_row},
    {ExportKind::shown, "表示", "PRT", [](std::string& out, const LedgerRow& row) { out += format_row(row); }},
};

const ExportForm& form_of(ExportKind kind) {
  for (const ExportForm& form : export_forms)
    if (form.kind == kind) return form;
  return export_forms[0];
}

}  // namespace

std::string exchange_default_name(std::string_view ledger_file, std::string_view extension) {
  const std::size_t slash = ledger_file.rfind('/');
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = ledger_file.find('.', name_start);
  if (dot == std::string_view::npos) return "";
  return std::string(ledger_file.substr(0, dot + 1)) + std::string(extension);
}

std::string exported_text(ExportKind kind) {
  const ExportForm& form = form_of(kind);
  std::string text;
  if (data_files.ledger_table == nullptr) return text;
  // A line of a full row is some 60 to 100 bytes; one reservation covers most views whole.
  constexpr std::size_t usual_line_bytes = 104;
  text.reserve(static_cast<std::size_t>(ledger_view.count()) * usual_line_bytes);
  walk_view([&](const ViewRow& r) {
    form.append_line(text, r.row);
    text += "\r\n";
    return true;
  });
  return text;
}

void import_rows() {
  const int count_before = ledger_record_count();
  show_title("[CSV/K3形式ﾃﾞｰﾀ入力]"_sj);
  std::string name = offered_name("CSV");
  while (data_files.ledger_table != nullptr && ask_file_name(name, "ﾌｧｲﾙ名"_sj))
    if (import_file(trim_both(name))) break;
  if (ledger_record_count() != count_before) state.new_rows_flag = 1;
  clear_rows(1, screen_row::message);
  draw_menu_bar();
  last_page();
}

void export_rows(ExportKind kind) {
  const ExportForm& form = form_of(kind);
  const std::string label = cp932_literal(form.label);
  show_title("[" + label + "形式ﾃﾞｰﾀ出力]"_sj);
  std::string name = offered_name(form.extension);
  while (ask_file_name(name, "ﾌｧｲﾙ名("_sj + label + ")")) {
    const std::string file = trim_both(name);
    // A file of the book itself is never overwritten with rows of text.
    if (!name_is_free(file)) {
      show_confirm_box("使用中のﾌｧｲﾙには出力できません."_sj, screen_row::message);
      continue;
    }
    if (path_exists(file) && ask_yes_no("同名ﾌｧｲﾙ有. 上書きしてもいいですか."_sj, screen_row::message) == Answer::no)
      continue;
    show_wait_box(label + "形式ﾃﾞｰﾀ出力中"_sj, screen_row::message);
    if (!write_file_bytes(file, exported_text(kind)))
      show_confirm_box(message_naming("ﾌｧｲﾙ「"_sj, file, "」への書き込みに失敗しました."_sj), screen_row::message);
    break;
  }
  clear_rows(1, screen_row::message);
  draw_page();
}

void export_rows_csv() { export_rows(ExportKind::csv); }
void export_rows_k3() { export_rows(ExportKind::k3); }
void export_shown_form() { export_rows(ExportKind::shown); }

}  // namespace zumoka
