// The exchange forms of a ledger row. Keeps true: a written line always reads back as the ten
// fields of its row; the texts need no escaping because they never hold a comma or a double
// quote (a row stored before both were kept out loses them here).
#include "files/csv_rows.h"

#include <charconv>

#include "ui/date_number.h"
#include "ui/field_editor.h"

namespace zumoka {

namespace {

bool is_refused(char c) {
  for (char refused : refused_text_characters)
    if (c == refused) return true;
  return false;
}

bool holds_refused(std::string_view text) {
  for (char c : text)
    if (is_refused(c)) return true;
  return false;
}

void append_number(std::string& line, std::int64_t value) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  line.append(digits, static_cast<std::size_t>(end - digits));
}

// Appends the field as exchanged; `trimmed` fields lose their blanks at both ends after the
// drop, so that no blank is left at an end where a character was. Nearly every stored text
// holds no refused character, and is appended as it stands without a copy.
void append_text(std::string& line, std::string_view field, bool quoted, bool trimmed) {
  if (quoted) line += '"';
  if (!holds_refused(field)) {
    line += trimmed ? trimmed_view(field) : field;
  } else {
    const std::string kept = exchange_text(field);
    line += trimmed ? trimmed_view(kept) : std::string_view(kept);
  }
  if (quoted) line += '"';
}

void append_row(std::string& line, const LedgerRow& row, bool quoted_texts) {
  append_number(line, row.number);
  line += ',';
  append_text(line, row.hizuke, quoted_texts, false);
  line += ',';
  append_text(line, row.io, quoted_texts, false);
  line += ',';
  append_text(line, row.kamoku, quoted_texts, true);
  line += ',';
  append_text(line, row.tekiyou, quoted_texts, true);
  line += ',';
  append_text(line, row.bikou, quoted_texts, true);
  for (std::int32_t value : {row.motokin, row.wariai, row.kingaku, row.zankin}) {
    line += ',';
    append_number(line, value);
  }
}

std::string row_text(const LedgerRow& row, bool quoted_texts) {
  std::string line;
  line.reserve(112);
  append_row(line, row, quoted_texts);
  return line;
}

}  // namespace

std::string exchange_text(std::string_view text) {
  if (!holds_refused(text)) return std::string(text);
  std::string kept;
  kept.reserve(text.size());
  for (char c : text)
    if (!is_refused(c)) kept += c;
  return kept;
}

std::string csv_row_text(const LedgerRow& row) { return row_text(row, false); }
std::string k3_row_text(const LedgerRow& row) { return row_text(row, true); }
void append_csv_row(std::string& out, const LedgerRow& row) { append_row(out, row, false); }
void append_k3_row(std::string& out, const LedgerRow& row) { append_row(out, row, true); }

}  // namespace zumoka
