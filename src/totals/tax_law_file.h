// The tax law file ZUMOKA.ZEI of the book folder: the laws the setting ZEIHOU chooses from, as
// text the user can read and extend. A file that is missing or that any line of spoils gives
// the two built-in laws instead, and a message naming the file and the line.
//
// The file (CP932, CR LF or LF; ";" or "'" begins a comment; blank lines are skipped) holds
// blocks of "KEY = value" lines, each law from LAW to END:
//   LAW = R07                        the name ZEIHOU gives (up to 8 letters or digits)
//   TITLE = ...                      what the law is
//   LABEL = " 復興税込"              the 9 bytes over the bracketed tax of the monthly totals
//   TAXABLE_UNIT = 1000              the taxable amount is cut down to a multiple of it
//   BRACKET = 1949000, 5, 0          upper bound (inclusive, "*" for none), rate %, subtracted
//   REDUCTION = 15, 50000            special reduction: percent of the tax, at most the cap
//   SURTAX = 2.1, 2013, 2037         surtax percent of the tax and its years ("0": none)
//   PAYABLE_UNIT = 100               what remains to pay is cut down to a multiple of it
//   END
// Upper bounds rise from row to row and only the last row has none; rates are 0 to 100.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "totals/income_tax.h"

namespace zumoka {

inline constexpr std::string_view tax_law_file = "ZUMOKA.ZEI";

struct TaxLawReading {
  std::vector<TaxLaw> laws;  // the built-in two when the lines were refused
  int refused_line = 0;      // 1-based line that spoilt the file; 0 when it was read
  std::string reason;        // why, in CP932; "" when read
};

// The built-in laws, H07 then R07: what a book without a good law file uses.
const std::vector<TaxLaw>& built_in_tax_laws();

// Reads the lines of a law file. Any line that is not a law's line refuses the whole file.
TaxLawReading read_tax_law_lines(const std::vector<std::string>& lines);

// The laws of this run, read from the book folder by load_tax_laws.
extern std::vector<TaxLaw> tax_laws;

// Reads ZUMOKA.ZEI from the current folder into tax_laws. Returns "" when the file was read or
// is missing (the built-in laws then apply silently), else the message for the user:
// 「ZUMOKA.ZEI」 N行目:REASON, and that the built-in table is used.
std::string load_tax_laws();

// The law ZEIHOU chooses among tax_laws (H07 when ZEIHOU is empty or names no law).
const TaxLaw& chosen_tax_law();

}  // namespace zumoka
