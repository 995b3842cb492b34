// The rules file of a statement import (*.RUL in the book folder): how to read a bank's or a
// card company's statement, and which ledger row each of its lines becomes.
//
// One directive a line; a line whose first character (after blanks) is ";" or "'" is a
// comment. Fields are separated by blanks; a field with blanks in it stands in double quotes.
//   skip N                  heading lines before the first row
//   footer N                closing lines after the last row (totals a card statement adds)
//   encoding auto|cp932|utf-8   of the statement (auto: UTF-8 when it reads as UTF-8, else CP932)
//   separator comma|tab|semicolon   between the statement's columns (default comma)
//   date COL                the column (from 1) of the date
//   amount COL              one signed column, negative for money out; or
//   out COL / in COL        money out and money in, an empty cell counting as 0
//   text COL [COL ...]      the columns whose cells, joined by one blank, the rules match
//   match PATTERN -> SIDE ACCOUNT DESCRIPTION [RATE] [REMARK]
// PATTERN is words that must all occur in the text (folded as matching_text.h says), or
// /regex/ (ECMAScript, on the folded text). SIDE is 収入 or 支出 (I or O), RATE 0-10
// (default 10). Rules are tried in the order of the file; a rule whose SIDE is not the way the
// row's money goes does not match it.
//
// The file is CP932 or UTF-8 (with or without a byte-order mark); every text handed out is
// CP932. A file is read whole or refused with the number of the line at fault.
#pragma once

#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

enum class StatementEncoding { automatic, cp932, utf8 };

struct MatchRule {
  int line = 0;                       // where the rule stands in the rules file
  std::vector<std::wstring> words;    // folded; empty for a regex rule
  std::shared_ptr<const std::wregex> regex;  // nullptr for a words rule
  std::string side;                   // "I" or "O"
  std::string account;                // CP932, at most 10 bytes, no blanks at the ends
  std::string description;            // CP932, at most 30 bytes
  std::int32_t rate = 10;
  std::string remark;                 // CP932, at most 30 bytes
};

struct StatementRules {
  int skip = 0;
  int footer = 0;
  StatementEncoding encoding = StatementEncoding::automatic;
  char separator = ',';
  int date_column = 0;     // 1-based
  int amount_column = 0;   // the signed column, or 0
  int out_column = 0;      // money out, or 0
  int in_column = 0;       // money in, or 0
  std::vector<int> text_columns;
  std::vector<MatchRule> rules;
};

struct RulesRead {
  bool ok = false;
  int line = 0;          // the line at fault; 0 when a directive is missing from the whole file
  std::string message;   // CP932: what is wrong, naming the line
  StatementRules rules;
  bool utf8 = false;     // the file is UTF-8, so a rule added to it is written in UTF-8
};

RulesRead read_rules(std::string_view file_bytes);

// The rule line that makes a row with this text match as the user set it: the text's words as
// the pattern (without any "->"), then the side as 収入 or 支出 and the fields, quoted where they
// hold blanks. The remark is left out when blank; the rate always stands. CP932.
std::string rule_line_for(std::string_view text, std::string_view side, std::string_view account,
                          std::string_view description, std::int32_t rate, std::string_view remark);

// Appends `rule_line` (CP932) at the end of the rules file, in the file's own encoding and line
// ends, replacing the file in one step. False when the file could not be read or written (it
// then stays as it was).
bool append_rule(std::string_view rules_file, std::string_view rule_line);

}  // namespace zumoka
