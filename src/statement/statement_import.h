// A statement import from its two files to the ledger: the statement read through its rules,
// each row given the account, description, rate and remark of the rule it matched (or none),
// the rows the ledger took before marked as already there; then, once the user (or a script)
// has had its say, the rows stored.
//
// Storing is all or nothing: the accounts and descriptions not yet registered are registered
// as entry registers them (and move to the front of the learning orders), the rows are
// appended with MARK N after the highest NUMBER through the book's one row append, and their
// digests recorded, all in one transaction over the three files. Nothing is stored when any
// row would not fit the ledger.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "statement/statement_reader.h"

namespace zumoka {

// One statement row in an import, and what it becomes.
struct ImportLine {
  StatementRow row;
  int rule_line = 0;           // the rules file's line of the rule that matched; 0 for none
  bool set_by_hand = false;    // the user chose its account and description in the review
  bool skipped = false;        // the user's D mark: not stored
  bool already_there = false;  // taken from a statement before: never stored again
  std::string account;         // CP932, no blanks at the ends; "" while no rule or user set it
  std::string description;
  std::int32_t rate = 10;
  std::string remark;
};

// Whether storing takes the line: it has an account and a description, and is neither skipped
// nor already there.
bool is_stored(const ImportLine& line);

struct PreparedImport {
  bool ok = false;
  std::string message;          // CP932: why the files were refused, naming the file and line
  std::vector<ImportLine> lines;  // in date order (the order of the file within a day)
  int other_year = 0;           // statement lines dated outside the ledger's year
  int without_money = 0;        // statement lines with no sum
};

// Reads both files (names as typed, CP932) for the open ledger and matches each row.
PreparedImport prepare_statement_import(std::string_view statement_file, std::string_view rules_file);
// The same from the files' bytes.
PreparedImport prepare_statement_lines(std::string_view statement_bytes, std::string_view rules_bytes);

struct StoredImport {
  bool ok = false;
  int stored = 0;
  std::string message;  // CP932, when nothing was stored: why
};

// Stores the lines that is_stored takes, as the header says. The view takes the rows at its
// end; new_rows_flag is set when any row was stored.
StoredImport store_statement_lines(const std::vector<ImportLine>& lines);

}  // namespace zumoka
