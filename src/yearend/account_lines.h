// The account-to-line table of the year-end statement: which line of the form each account's
// year total goes to, by account name, in the text file ZUMOKA.KSN of the book folder that the
// user may edit. A file that is missing gives the built-in table silently; a file with a line
// the table cannot take gives the built-in table and a message naming the file and the line.
//
// The file (CP932, CR LF or LF; ";" or "'" begins a comment; blank lines are skipped) holds
// one line per account: "ACCOUNT = LINE". LINE is a line name of the forms
// (account_line_names: 売上(収入)金額 and その他の収入 take income accounts, the others
// expense accounts) or a name of the user's own, which puts the expense account on a blank
// line of the form under that name. Every account named must be registered on the line's side,
// and no account may stand twice.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zumoka {

inline constexpr std::string_view account_lines_file = "ZUMOKA.KSN";
// The longest line name of the user's own: what a blank line of the forms has room for.
inline constexpr std::size_t longest_own_line_name = 16;

struct AccountLine {
  std::string side;     // "I" or "O"
  std::string account;  // CP932, without trailing blanks
  std::string line;     // CP932
  bool operator==(const AccountLine&) const = default;
};

struct AccountLines {
  std::vector<AccountLine> entries;
  // The line an account of a side is put on; "" when the table names none.
  std::string line_of(std::string_view side, std::string_view account) const;
  bool operator==(const AccountLines&) const = default;
};

// The table for the 24 accounts of a new book.
const AccountLines& built_in_account_lines();

// Whether an account of that side and name (trimmed, CP932) is registered.
using AccountExists = std::function<bool(std::string_view side, std::string_view name)>;

struct AccountLinesReading {
  AccountLines table;    // the built-in one when the lines were refused
  int refused_line = 0;  // 1-based; 0 when read
  std::string reason;    // CP932; "" when read
};
AccountLinesReading read_account_lines(const std::vector<std::string>& lines, const AccountExists& exists);

// Reads ZUMOKA.KSN from the current folder, checking the names against the registered
// accounts. "" when it was read or is missing (then the built-in table), else the message
// 「ZUMOKA.KSN」N行目:REASON and that the built-in table is used.
std::string load_account_lines(AccountLines& table, const AccountExists& exists);

}  // namespace zumoka
