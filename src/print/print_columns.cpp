// The column table of INSATU. Every piece is fixed in width, so the heading and the rows line
// up whatever letters the user chooses.
#include "print/print_columns.h"

#include <array>

#include "core/ledger_view.h"
#include "ui/date_number.h"
#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

struct RowContext {
  const LedgerRow& row;
  bool principal_shown;  // false for an income row while MOTOIN is "OFF"
  std::string_view remark_separator;
};

std::string amount_text(std::int64_t value, int width) { return fit_amount(value, width, 1); }

std::string number_piece(const RowContext& c) { return fit_number(c.row.number, 4) + ". "; }
std::string date_piece(const RowContext& c) { return c.row.hizuke + " "; }
std::string account_piece(const RowContext& c) { return fit_to_width(c.row.kamoku, 10) + " "; }
std::string description_piece(const RowContext& c) {
  return join_description_and_remark(c.row.tekiyou, c.row.bikou, c.remark_separator) + " ";
}
std::string principal_piece(const RowContext& c) {
  return c.principal_shown ? amount_text(c.row.motokin, 9) + " " : std::string(11, ' ');
}
std::string rate_piece(const RowContext& c) {
  if (!c.principal_shown) return std::string(3, ' ');
  if (c.row.wariai == 10) return " x ";
  return fit_number(c.row.wariai, 2) + " ";
}
std::string amount_piece(const RowContext& c) {
  const std::string amount = amount_text(c.row.kingaku, 9);
  return is_totals_income(c.row) ? "[" + amount + "]" : " " + amount + " ";
}
std::string balance_piece(const RowContext& c) { return amount_text(c.row.zankin, 10) + " "; }

struct Column {
  char letter;
  std::string_view heading;
  std::string (*piece)(const RowContext&);
};

const std::array<Column, 8>& columns() {
  static const std::array<Column, 8> table = {{
      {'N', " Num. ", number_piece},
      {'D', "Date ", date_piece},
      {'K', "   科目    "_sj, account_piece},
      {'T', "          摘要:備考            "_sj, description_piece},
      {'M', "   元金   "_sj, principal_piece},
      {'W', "割 "_sj, rate_piece},
      {'G', "    金額    "_sj, amount_piece},
      {'Z', "    残高    "_sj, balance_piece},
  }};
  return table;
}

const Column* column_of(char letter) {
  for (const Column& column : columns())
    if (column.letter == letter) return &column;
  return nullptr;
}

}  // namespace

std::string print_heading(std::string_view column_letters) {
  std::string heading = " ";
  for (char letter : column_letters)
    if (const Column* column = column_of(letter)) heading += column->heading;
  return heading;
}

std::string print_row(const LedgerRow& row, std::string_view column_letters, std::string_view motoin,
                      std::string_view remark_separator) {
  const RowContext context{row, !(is_balance_income(row) && motoin == "OFF"), remark_separator};
  std::string text = " ";
  for (char letter : column_letters)
    if (const Column* column = column_of(letter)) text += column->piece(context);
  return text;
}

}  // namespace zumoka
