// Making the statement: accounts onto lines, typed figures into theirs, then the sums in line
// order, the second page and the estimate. Keeps true: every counted account total lands on
// exactly one line of the form, so the expense total is the sum of every expense account and
// the income the sum of every income account; a line's figure is only ever a 64-bit sum.
#include "yearend/year_end_statement.h"

#include <algorithm>
#include <map>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "settings/settings.h"
#include "totals/monthly_totals.h"
#include "totals/tax_law_file.h"
#include "ui/date_number.h"
#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

std::string side_of(std::string_view io) { return io == "O" ? "O" : "I"; }

// Where an account goes: a line of the form by its index, or the own name of a blank line.
struct Placement {
  std::optional<std::size_t> line;
  std::string own_name;
  bool from_table = false;  // the table named the line; otherwise the account is said on screen
};

std::optional<std::size_t> line_taking(const std::vector<FormLine>& lines, std::string_view account_line) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].fill == LineFill::accounts && lines[i].account_line == account_line) return i;
  return std::nullopt;
}

Placement place(const std::vector<FormLine>& lines, const AccountLines& table, const std::string& side,
                const std::string& account) {
  const std::string named = table.line_of(side, account);
  if (side == "I") return {line_taking(lines, named == sales_line() ? sales_line() : other_income_line()), "", true};
  if (named.empty()) return {std::nullopt, account, false};
  if (const auto line = line_taking(lines, named)) return {line, "", true};
  return {std::nullopt, named, true};  // a name of the user's own, or a line this form lacks
}

void add_sums(CachedSums& to, const CachedSums& from) {
  to.amount += from.amount;
  for (std::size_t m = 0; m < 12; ++m) to.month_amount[m] += from.month_amount[m];
}

std::int64_t typed_figure(const TypedFigures& typed, std::string_view key) {
  const auto found = typed.find(key);
  return found == typed.end() ? 0 : found->second;
}

std::int64_t amount_of(const YearEndStatement& s, std::string_view id) {
  for (const StatementLine& line : s.lines)
    if (line.form_line->id == id) return line.amount.value_or(0);
  return 0;
}

}  // namespace

StatementBook read_statement_book() {
  StatementBook book;
  book.sums = sum_ledger(data_files.ledger_table);
  struct Registered {
    std::int32_t cd;
    std::string side, name;
  };
  std::vector<Registered> registered;
  if (Table* accounts = data_files.account_table) {
    set_index(accounts, "LEARN");
    AccountRecord account;
    for (move_first(accounts); !end_of_table(accounts); move_next(accounts)) {
      retrieve_row(accounts, account);
      registered.push_back({account.cd, side_of(account.io), trim_both(account.kname)});
    }
  }
  std::stable_sort(registered.begin(), registered.end(),
                   [](const Registered& a, const Registered& b) { return a.cd < b.cd; });
  auto has_rows = [&](const std::string& side, const std::string& name) { return book.sums.account(side, name).count != 0; };
  for (const Registered& r : registered)
    if (has_rows(r.side, r.name)) book.accounts.emplace_back(r.side, r.name);
  // Names only the ledger rows carry (an account deleted while its rows stayed), in name order.
  std::vector<std::pair<std::string, std::string>> unregistered;
  for (const auto& [key, sums] : book.sums.accounts) {
    if (sums.count == 0) continue;
    const std::string side = key.substr(0, 1) == "O" ? "O" : "I";
    const std::string name = trim_both(key.substr(1));
    const bool known = std::any_of(registered.begin(), registered.end(),
                                   [&](const Registered& r) { return r.side == side && r.name == name; });
    if (!known) unregistered.emplace_back(side, name);
  }
  std::sort(unregistered.begin(), unregistered.end());
  unregistered.erase(std::unique(unregistered.begin(), unregistered.end()), unregistered.end());
  book.accounts.insert(book.accounts.end(), unregistered.begin(), unregistered.end());

  book.table_message = load_account_lines(book.table, [&](std::string_view side, std::string_view name) {
    return std::any_of(registered.begin(), registered.end(),
                       [&](const Registered& r) { return r.side == side && r.name == name; });
  });
  book.typed = load_typed_figures(data_files.ledger_file);
  return book;
}

YearEndStatement make_statement(StatementForm form, const StatementBook& book, const TaxLaw& law, int year,
                                std::int64_t deductions) {
  const std::vector<FormLine>& lines = form_lines(form);
  YearEndStatement s;
  s.form = form;
  std::vector<CachedSums> line_sums(lines.size());
  for (const FormLine& line : lines) s.lines.push_back({&line, line.name, std::nullopt, {}});

  // The accounts, in their order: each onto its line, a blank line or 雑費.
  const std::optional<std::size_t> miscellaneous = line_taking(lines, miscellaneous_line());
  for (const auto& [side, account] : book.accounts) {
    const Placement placement = place(lines, book.table, side, account);
    std::optional<std::size_t> at = placement.line;
    if (!at) {
      for (std::size_t i = 0; i < lines.size() && !at; ++i) {
        if (lines[i].fill != LineFill::blank) continue;
        if (s.lines[i].name.empty()) s.lines[i].name = placement.own_name;
        if (s.lines[i].name == placement.own_name) at = i;
      }
      if (at && !placement.from_table) s.on_blank_lines.push_back(account);
      if (!at) {
        at = miscellaneous;
        s.on_miscellaneous.push_back(account);
      }
    }
    add_sums(line_sums[*at], book.sums.account(side, account));
    s.lines[*at].accounts.push_back(account);
  }

  // Figures of the lines filled from outside, then the sums in order.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    StatementLine& line = s.lines[i];
    switch (lines[i].fill) {
      case LineFill::accounts: line.amount = line_sums[i].amount; break;
      case LineFill::blank:
        if (!line.accounts.empty()) line.amount = line_sums[i].amount;
        break;
      case LineFill::typed: line.amount = typed_figure(book.typed, lines[i].id); break;
      default: break;
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const FormLine& form_line = lines[i];
    if (form_line.fill == LineFill::sum) {
      std::int64_t total = 0;
      for (const SumTerm& term : form_line.terms) total += term.sign * amount_of(s, term.id);
      s.lines[i].amount = total;
    } else if (form_line.fill == LineFill::typed && !form_line.capped_by.empty()) {
      // A deduction is never more than the income it is taken from.
      const std::int64_t room = std::max<std::int64_t>(amount_of(s, form_line.capped_by), 0);
      s.lines[i].amount = std::min(*s.lines[i].amount, room);
    }
  }

  // The second page: the sales and the purchases of each month, then 家事消費 and 雑収入.
  const std::string_view sales_id = form == StatementForm::white ? "sales" : "sales_accounts";
  auto sums_of = [&](std::string_view id) -> const CachedSums& {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].id == id) return line_sums[i];
    static const CachedSums none;
    return none;
  };
  const CachedSums& sales = sums_of(sales_id);
  const CachedSums& purchases = sums_of("purchases");
  for (std::size_t m = 0; m < 12; ++m)
    s.monthly.push_back({std::to_string(m + 1) + "月"_sj, sales.month_amount[m], purchases.month_amount[m]});
  const std::int64_t home_use = typed_figure(book.typed, "KAJISYOUHI");
  const std::int64_t other_income = sums_of("other").amount;
  s.monthly.push_back({"家事消費等"_sj, home_use, std::nullopt});
  s.monthly.push_back({"雑収入"_sj, other_income, std::nullopt});
  s.monthly.push_back({"計"_sj, sales.amount + home_use + other_income, purchases.amount});

  // The estimate under the return's own names.
  const std::int64_t income = amount_of(s, "result");
  const TaxEstimate tax = estimate_income_tax(law, income - deductions, year);
  const std::int64_t withheld = typed_figure(book.typed, withholding_key);
  s.estimate = {
      {"所得金額"_sj, income, ""},
      {"所得から差し引かれる金額"_sj, deductions, ""},
      {"課税される所得金額"_sj, tax.taxable, ""},
      {"所得税額"_sj, tax.tax - tax.reduction, ""},
      {"復興特別所得税額"_sj, tax.surtax, ""},
      {"所得税及び復興特別所得税の額"_sj, tax.total, ""},
      {"源泉徴収税額"_sj, withheld, withholding_key},
      {"申告納税額"_sj, remaining_tax(law, tax.total, withheld), ""},
  };
  return s;
}

YearEndStatement make_statement(StatementForm form, const StatementBook& book) {
  return make_statement(form, book, chosen_tax_law(), ledger_year_number(), deduction_total());
}

StatementForm configured_form() { return settings.kessan.value(); }

}  // namespace zumoka
