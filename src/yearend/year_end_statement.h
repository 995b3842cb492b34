// The year-end statement of the ledger's year: every line of the chosen form with its figure,
// the monthly sales and purchases of the form's second page, and the estimate of the return
// (the income, the deductions, the taxable income, the tax under the chosen law, the
// withholding and what remains to pay or comes back).
//
// The figures are the account totals of the whole ledger, counted as the account totals screen
// counts them (sum_ledger: no row with the delete mark, credit rows as URIKAKE / KAIKAKE say);
// each account goes to the line the account-to-line table names. An income account the table
// does not put on 売上(収入)金額 goes to その他の収入 (雑収入 on the blue form); an expense
// account it names on no line of the form goes to the first free blank line under its own name,
// and once those are full to 雑費; the statement lists the accounts so placed. Sums are 64-bit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/cached_totals.h"
#include "totals/income_tax.h"
#include "yearend/account_lines.h"
#include "yearend/statement_forms.h"
#include "yearend/typed_figures.h"

namespace zumoka {

struct StatementLine {
  const FormLine* form_line = nullptr;
  std::string name;                     // the form's name, or the own name on a blank line (CP932)
  std::optional<std::int64_t> amount;   // none: the line has no figure
  std::vector<std::string> accounts;    // the accounts it holds (CP932, trimmed)
};

// One row of the second page: 1月 .. 12月, 家事消費等, 雑収入, 計.
struct MonthlySalesRow {
  std::string label;  // CP932
  std::int64_t sales = 0;
  std::optional<std::int64_t> purchases;
};

struct EstimateLine {
  std::string name;             // the return's own name (CP932)
  std::int64_t amount = 0;
  std::string_view typed_key;   // the typed figure it shows, "" when computed
};

struct YearEndStatement {
  StatementForm form = StatementForm::white;
  std::vector<StatementLine> lines;
  std::vector<std::string> on_blank_lines;    // accounts the table names on no line, on a blank line
  std::vector<std::string> on_miscellaneous;  // accounts that found no free blank line
  std::vector<MonthlySalesRow> monthly;
  std::vector<EstimateLine> estimate;
};

// What a statement is made from, read from the book once.
struct StatementBook {
  LedgerSums sums;
  // Every account with counted rows, side "I" or "O" and trimmed name, in the order of their
  // codes (registered accounts first, then names only the ledger rows carry).
  std::vector<std::pair<std::string, std::string>> accounts;
  AccountLines table;
  std::string table_message;  // "" or why the book's table was refused (CP932)
  TypedFigures typed;
};

// Reads the program's open ledger and account tables, the book's ZUMOKA.KSN and the ledger's
// typed figures. Only reads.
StatementBook read_statement_book();

// The statement of `book` on `form`, the tax under `law` for `year`, `deductions` the sum of
// the deduction items. A pure computation.
YearEndStatement make_statement(StatementForm form, const StatementBook& book, const TaxLaw& law, int year,
                                std::int64_t deductions);

// The same with the chosen law, the ledger's year and the deduction items of this run.
YearEndStatement make_statement(StatementForm form, const StatementBook& book);

// The form KESSAN names (white when empty or unknown).
StatementForm configured_form();

}  // namespace zumoka
