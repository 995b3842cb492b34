// Reading a bank's or card company's statement (a CSV download) through its rules: the lines
// after the heading and before the closing lines, each giving a date, the way the money went,
// the sum, and the text the rules match.
//
// A statement is read whole or refused: a line that is too long, does not read in the
// statement's encoding, lacks a column the rules name, or holds a date or a sum that cannot be
// read refuses the file, naming that line. Blank lines are passed over; lines dated outside
// the ledger's year and lines without money are left out and counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "statement/statement_rules.h"

namespace zumoka {

struct StatementRow {
  int line = 0;              // 1-based, in the statement file
  std::string hizuke;        // MMDD
  std::string side;          // "I" money in, "O" money out
  std::int32_t amount = 0;   // yen, above 0
  std::string text;          // CP932: the text columns joined by one blank
  // 1 for the first line of the file with this date, side, sum and text, 2 for the second...:
  // two equal fares on one day are two rows, told apart by this count.
  int occurrence = 1;
};

struct StatementRead {
  bool ok = false;
  int line = 0;             // the line at fault (0: the file as a whole)
  std::string message;      // CP932, naming the line
  std::vector<StatementRow> rows;  // in the order of the file
  int other_year = 0;       // lines dated outside the ledger's year
  int without_money = 0;    // lines whose sum is 0 or empty
};

// The longest line a statement may have, in bytes.
inline constexpr std::size_t longest_statement_line = 4096;

// `ledger_year`: the Western year of the ledger. More than `most_rows` rows of that year refuse
// the file at the line of the first one too many.
StatementRead read_statement(std::string_view file_bytes, const StatementRules& rules, int ledger_year,
                             int most_rows);

}  // namespace zumoka
