// Arbitrary bytes as the account-to-line file: reading never fails; a refused file gives the
// built-in table and names a line of the file; a table that is taken names each account once,
// only accounts that exist on the line's side, with line names a blank line can show, and a
// statement over it puts every account on exactly one line of either form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/platform/file_system.h"
#include "yearend/account_lines.h"
#include "yearend/statement_forms.h"
#include "yearend/year_end_statement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zumoka;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = split_text_lines(bytes);
  // The accounts of a new book, and one of the user's own on each side.
  const auto exists = [](std::string_view side, std::string_view name) {
    return !built_in_account_lines().line_of(side, name).empty() || name == "X";
  };
  const AccountLinesReading reading = read_account_lines(lines, exists);
  if (reading.refused_line != 0) {
    if (reading.table != built_in_account_lines() || reading.reason.empty()) std::abort();
    if (static_cast<std::size_t>(reading.refused_line) > lines.size()) std::abort();
  }
  const AccountLines& table = reading.table;
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const AccountLine& entry = table.entries[i];
    if (reading.refused_line == 0 && !exists(entry.side, entry.account)) std::abort();
    if (entry.line.empty() || entry.line.size() > longest_own_line_name) std::abort();
    for (std::size_t j = 0; j < i; ++j)
      if (table.entries[j].side == entry.side && table.entries[j].account == entry.account) std::abort();
  }
  // Every account lands on exactly one line of either form, whatever line the table names.
  StatementBook book;
  book.table = table;
  for (const AccountLine& entry : built_in_account_lines().entries) book.accounts.emplace_back(entry.side, entry.account);
  book.accounts.emplace_back("O", "X");
  book.accounts.emplace_back("I", "X");
  for (StatementForm form : {StatementForm::white, StatementForm::blue}) {
    const YearEndStatement s = make_statement(form, book, law_r07(), 2026, 0);
    std::size_t placed = 0;
    for (const StatementLine& line : s.lines) placed += line.accounts.size();
    if (placed != book.accounts.size()) std::abort();
  }
  return 0;
}
