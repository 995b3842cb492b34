// Arbitrary bytes as a CSV or K3 import file. Checks that the reader either refuses the file
// (with a line inside it) or hands out rows whose texts are valid CP932 of their field widths
// without commas or double quotes, and that every row it reads, written out again as CSV and
// as K3, reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/csv_rows.h"
#include "files/exchange_reader.h"
#include "ui/platform/cp932.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool same_fields(const zumoka::LedgerRow& a, const zumoka::LedgerRow& b) {
  return a.number == b.number && a.hizuke == b.hizuke && a.io == b.io && a.kamoku == b.kamoku &&
         a.tekiyou == b.tekiyou && a.bikou == b.bikou && a.motokin == b.motokin && a.wariai == b.wariai &&
         a.kingaku == b.kingaku && a.zankin == b.zankin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zumoka::ExchangeRead;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ExchangeRead read = zumoka::read_exchange_rows(bytes);
  if (read.outcome != ExchangeRead::Outcome::rows) {
    check(read.rows.empty());
    check(read.outcome == ExchangeRead::Outcome::wrong_form || read.line >= 1);
    return 0;
  }
  std::string csv, k3;
  for (const zumoka::LedgerRow& row : read.rows) {
    check(row.hizuke.size() == 4 && row.io.size() == 1 && row.kamoku.size() == 10 && row.tekiyou.size() == 30 &&
          row.bikou.size() == 30);
    check(zumoka::is_valid_cp932(row.kamoku) && zumoka::is_valid_cp932(row.tekiyou) &&
          zumoka::is_valid_cp932(row.bikou));
    for (const std::string* text : {&row.hizuke, &row.io, &row.kamoku, &row.tekiyou, &row.bikou})
      check(text->find_first_of(",\"") == std::string::npos);
    csv += zumoka::csv_row_text(row) + "\r\n";
    k3 += zumoka::k3_row_text(row) + "\r\n";
  }
  // What the program writes comes back whole, unless a text starts with blanks (from a quoted
  // field; a bare one loses them), or the CP932 written happens to be valid UTF-8 as well (it
  // is then read as UTF-8, as such files are).
  for (const zumoka::LedgerRow& row : read.rows)
    for (const std::string* text : {&row.hizuke, &row.io, &row.kamoku, &row.tekiyou, &row.bikou})
      if (const std::size_t first = text->find_first_not_of(' '); first != std::string::npos && first > 0)
        return 0;
  for (const std::string& again : {csv, k3}) {
    const bool high = std::any_of(again.begin(), again.end(), [](char c) { return (c & 0x80) != 0; });
    if (high && zumoka::is_valid_utf8(again)) continue;
    const ExchangeRead back = zumoka::read_exchange_rows(again);
    check(back.outcome == ExchangeRead::Outcome::rows && back.rows.size() == read.rows.size());
    for (std::size_t i = 0; i < read.rows.size(); ++i) check(same_fields(back.rows[i], read.rows[i]));
  }
  return 0;
}
