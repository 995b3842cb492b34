// The exchange forms of a ledger row. The field editor never lets a comma or a double quote
// into a text, so the fields need no escaping.
#include "files/csv_rows.h"

#include "ui/date_number.h"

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
  text(row.hizuke);
  line += ',';
  text(row.io);
  line += ',';
  text(trim_both(row.kamoku));
  line += ',';
  text(trim_both(row.tekiyou));
  line += ',';
  text(trim_both(row.bikou));
  for (std::int32_t value : {row.motokin, row.wariai, row.kingaku, row.zankin}) {
    line += ',';
    number(value);
  }
  return line;
}

}  // namespace

std::string csv_row_text(const LedgerRow& row) { return row_text(row, false); }
std::string k3_row_text(const LedgerRow& row) { return row_text(row, true); }

}  // namespace zumoka
