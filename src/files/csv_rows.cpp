// The exchange forms of a ledger row. Keeps true: a written line always reads back as the ten
// fields of its row; the texts need no escaping because they never hold a comma or a double
// quote (a row stored before both were kept out loses them here).
#include "files/csv_rows.h"

#include "ui/date_number.h"
#include "ui/field_editor.h"

namespace zumoka {

namespace {

std::string row_text(const LedgerRow& row, bool quoted_texts) {
  std::string line;
  line.reserve(112);
  auto number = [&line](std::int64_t value) { line += std::to_string(value); };
  auto text = [&line, quoted_texts](std::string_view field) {
    if (quoted_texts) line += '"';
    line += field;
    if (quoted_texts) line += '"';
  };
  number(row.number);
  line += ',';
  text(exchange_text(row.hizuke));
  line += ',';
  text(exchange_text(row.io));
  line += ',';
  // Trimmed after the drop, so that no blank is left at an end where a character was.
  text(trim_both(exchange_text(row.kamoku)));
  line += ',';
  text(trim_both(exchange_text(row.tekiyou)));
  line += ',';
  text(trim_both(exchange_text(row.bikou)));
  for (std::int32_t value : {row.motokin, row.wariai, row.kingaku, row.zankin}) {
    line += ',';
    number(value);
  }
  return line;
}

}  // namespace

std::string exchange_text(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text)
    if (refused_text_characters.find(c) == std::string_view::npos) kept += c;
  return kept;
}

std::string csv_row_text(const LedgerRow& row) { return row_text(row, false); }
std::string k3_row_text(const LedgerRow& row) { return row_text(row, true); }

}  // namespace zumoka
