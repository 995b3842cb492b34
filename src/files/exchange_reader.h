// Reading the rows of a CSV or K3 exchange file: ten fields per row, commas and line breaks
// alike ending a field, a field possibly in double quotes. A file of UTF-8 (with or without a
// byte-order mark) is read as its CP932 form; any other file is taken as CP932.
//
// The reader judges the whole file before any row is handed out, so that a caller writes all of
// its rows or none: a row whose number fields are not decimal numbers of 32 bits, whose texts
// hold control bytes or broken CP932, or that ends before its tenth field refuses the file and
// names the line where that row begins.
//
// Texts come without the commas and double quotes a text field refuses (a double quote inside
// a bare field, a comma inside a quoted one); the rest of the text is kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "book/data_model.h"

namespace zumoka {

struct ExchangeRead {
  enum class Outcome {
    rows,        // every row of the file in `rows`
    wrong_form,  // the first line does not hold exactly nine commas
    bad_row,     // the row starting at `line` cannot be read as a ledger row
    not_cp932,   // UTF-8 line `line` holds a character CP932 lacks
  };
  Outcome outcome = Outcome::rows;
  int line = 0;  // 1-based, for bad_row and not_cp932
  // HIZUKE, IO, KAMOKU, TEKIYOU, BIKOU padded or cut to their widths, the four amounts, and
  // the NUMBER the file gave (callers give the row a number of their own).
  std::vector<LedgerRow> rows;
};

ExchangeRead read_exchange_rows(std::string_view file_bytes);

// Whether the bytes are UTF-8 throughout (an empty text is).
bool is_valid_utf8(std::string_view bytes);

}  // namespace zumoka
