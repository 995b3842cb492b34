// The CSV form of a ledger row. The field editor never lets a comma or a double quote into a
// text, so the fields need no quoting.
#include "files/csv_rows.h"

#include "ui/date_number.h"

namespace zumoka {

std::string csv_row_text(const LedgerRow& row) {
  std::string line;
  line.reserve(96);
  auto number = [&line](std::int64_t value) { line += std::to_string(value); };
  auto text = [&line](const std::string& field) { line += trim_both(field); };
  number(row.number);
  line += ',';
  line += row.hizuke;
  line += ',';
  line += row.io;
  line += ',';
  text(row.kamoku);
  line += ',';
  text(row.tekiyou);
  line += ',';
  text(row.bikou);
  for (std::int32_t value : {row.motokin, row.wariai, row.kingaku, row.zankin}) {
    line += ',';
    number(value);
  }
  return line;
}

}  // namespace zumoka
