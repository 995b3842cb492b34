// The column table of INSATU. Every piece is fixed in width, so the heading and the rows line
// up whatever letters the user chooses.
#include "print/print_columns.h"

#include <array>

#include "book/ledger_view.h"
#include "ui/date_number.h"
#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

// Lives for one append_print_row call only: it refers to the caller's row and separator and copies
// neither.
struct RowContext {
  const LedgerRow& row;
  bool principal_shown;  // false for an income row while MOTOIN is "OFF"
  std::string_view remark_separator;
};

void append_amount(std::string& out, std::int64_t value, int width) { out += fit_amount(value, width, 1); }

// Each piece appends its column to the row's text.
void number_piece(std::string& out, const RowContext& c) {
  out += fit_number(c.row.number, 4);
  out += ". ";
}
// HIZUKE goes out as stored, neither cut nor padded, so what follows lines up only while each date
// fills the four places under "Date".
void date_piece(std::string& out, const RowContext& c) {
  out += c.row.hizuke;
  out += ' ';
}
void account_piece(std::string& out, const RowContext& c) {
  out += fit_to_width(c.row.kamoku, 10);
  out += ' ';
}
// Nothing is fitted here: the 30 columns under the heading depend on the width
// join_description_and_remark returns.
void description_piece(std::string& out, const RowContext& c) {
  out += join_description_and_remark(c.row.tekiyou, c.row.bikou, c.remark_separator);
  out += ' ';
}
void principal_piece(std::string& out, const RowContext& c) {
  if (!c.principal_shown) {
    out.append(11, ' ');
    return;
  }
  append_amount(out, c.row.motokin, 9);
  out += ' ';
}
// Each branch must add three bytes: a rate of 5 takes two places and a blank, 10 becomes " x ",
// and a hidden principal hides its rate too.
void rate_piece(std::string& out, const RowContext& c) {
  if (!c.principal_shown) {
    out.append(3, ' ');
  } else if (c.row.wariai == 10) {
    out += " x ";
  } else {
    out += fit_number(c.row.wariai, 2);
    out += ' ';
  }
}
// The brackets follow is_totals_income and not principal_shown, so an income row whose principal
// is blanked still shows its amount.
void amount_piece(std::string& out, const RowContext& c) {
  const bool income = is_totals_income(c.row);
  out += income ? '[' : ' ';
  append_amount(out, c.row.kingaku, 9);
  out += income ? ']' : ' ';
}
void balance_piece(std::string& out, const RowContext& c) {
  append_amount(out, c.row.zankin, 10);
  out += ' ';
}

// A heading and its piece belong together: change the width of one and the other must follow.
struct Column {
  std::string_view heading;
  void (*piece)(std::string& out, const RowContext&);
};

// In the order of PrintColumn.
const std::array<Column, 8>& columns() {
  // The enum's value is the index, so a new PrintColumn needs its entry at the same position and a
  // larger array size.
  static const std::array<Column, 8> table = {{
      {" Num. ", number_piece},
      {"Date ", date_piece},
      {"   科目    "_sj, account_piece},
      {"          摘要:備考            "_sj, description_piece},
      {"   元金   "_sj, principal_piece},
      {"割 "_sj, rate_piece},
      {"    金額    "_sj, amount_piece},
      {"    残高    "_sj, balance_piece},
  }};
  return table;
}

// The index is not checked, so `which` must be one of the eight listed columns. The callers need
// this helper because their parameter `columns` hides the function of that name.
const Column& column(PrintColumn which) { return columns()[static_cast<std::size_t>(which)]; }

}  // namespace

// The first blank matches the one append_print_row puts before its pieces.
std::string print_heading(const std::vector<PrintColumn>& columns) {
  std::string heading = " ";
  for (PrintColumn which : columns) heading += column(which).heading;
  return heading;
}

// Adds to `out` without clearing it, which lets a report put its margin there first.
void append_print_row(std::string& out, const LedgerRow& row, const std::vector<PrintColumn>& columns,
                      IncomePrincipal motoin, std::string_view remark_separator) {
  // Both conditions are needed to hide the principal: an expense row keeps it whatever MOTOIN
  // says.
  const RowContext context{row, !(is_balance_income(row) && motoin == IncomePrincipal::left_out), remark_separator};
  out += ' ';
  for (PrintColumn which : columns) column(which).piece(out, context);
}

std::string print_heading(std::string_view column_letters) {
  return print_heading(print_column_letters.meaning(column_letters));
}

std::string print_row(const LedgerRow& row, std::string_view column_letters, std::string_view motoin,
                      std::string_view remark_separator) {
  std::string text;
  append_print_row(text, row, print_column_letters.meaning(column_letters), income_principal_words.meaning(motoin),
                   remark_separator);
  return text;
}

}  // namespace zumoka
