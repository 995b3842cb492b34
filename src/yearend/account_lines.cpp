// Reading the account-to-line table. Keeps true: a table that is taken names each registered
// account at most once, on a line of its own side, with a line name a blank line can show;
// anything else gives the built-in table and the line that was refused.
#include "yearend/account_lines.h"

#include <algorithm>

#include "ui/date_number.h"
#include "ui/file_helpers.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "yearend/statement_forms.h"

namespace zumoka {

namespace {

constexpr std::size_t longest_line = 200;
constexpr std::size_t longest_account = 10;

std::string_view side_of_line(std::string_view line) {
  for (const AccountLineName& known : account_line_names())
    if (known.name == line) return known.side;
  return "O";
}

// A reason is at most 28 bytes, so that with the file's name, a line number up to 999 and
// the words that follow it the message fits the message row without cutting the name.
AccountLinesReading refused(int line, std::string reason) {
  AccountLinesReading reading;
  reading.table = built_in_account_lines();
  reading.refused_line = line;
  reading.reason = std::move(reason);
  return reading;
}

}  // namespace

std::string AccountLines::line_of(std::string_view side, std::string_view account) const {
  const std::string_view name = trimmed_view(account);
  for (const AccountLine& entry : entries)
    if (entry.side == side && entry.account == name) return entry.line;
  return "";
}

const AccountLines& built_in_account_lines() {
  static const AccountLines table = [] {
    AccountLines lines;
    auto add = [&](const char* account, const std::string& line) {
      lines.entries.push_back({std::string(side_of_line(line)), cp932_literal(account), line});
    };
    add("売上高", "売上(収入)金額"_sj);
    for (const char* account : {"アルバイト", "原稿料", "印税", "その他収入"}) add(account, other_income_line());
    add("給与賃金", "給料賃金"_sj);
    for (const char* account : {"外注工賃", "減価償却費", "貸倒金", "地代家賃", "利子割引料", "租税公課", "荷造運賃",
                                "水道光熱費", "旅費交通費", "通信費", "広告宣伝費", "接待交際費", "損害保険料",
                                "修繕費", "消耗品費", "福利厚生費", "雑費"})
      add(account, cp932_literal(account));
    add("その他支出", miscellaneous_line());
    return lines;
  }();
  return table;
}

AccountLinesReading read_account_lines(const std::vector<std::string>& lines, const AccountExists& exists) {
  AccountLinesReading reading;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    if (lines[i].size() > longest_line) return refused(number, "行が長すぎます"_sj);
    const std::string_view text = trimmed_view(lines[i]);
    if (text.empty() || text.front() == ';' || text.front() == '\'') continue;
    if (!is_valid_cp932(text)) return refused(number, "読めない文字があります"_sj);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return refused(number, "「科目 = 行」ではありません"_sj);
    const std::string account(trimmed_view(text.substr(0, equals)));
    const std::string line(trimmed_view(text.substr(equals + 1)));
    if (account.empty() || line.empty()) return refused(number, "科目か行の名前がありません"_sj);
    if (account.size() > longest_account) return refused(number, "科目名は10桁までです"_sj);
    if (line.size() > longest_own_line_name) return refused(number, "行の名前は16桁までです"_sj);
    const std::string side(side_of_line(line));
    if (!exists(side, account)) {
      // An account of the other side is registered, on a line it cannot go to: say that.
      if (exists(side == "I" ? "O" : "I", account))
        return refused(number, side == "I" ? "収入の行に支出科目があります"_sj : "支出の行に収入科目があります"_sj);
      return refused(number, "科目が登録されていません"_sj);
    }
    if (!reading.table.line_of(side, account).empty()) return refused(number, "同じ科目が2回あります"_sj);
    reading.table.entries.push_back({side, account, line});
  }
  return reading;
}

std::string load_account_lines(AccountLines& table, const AccountExists& exists) {
  table = built_in_account_lines();
  if (!path_exists(account_lines_file)) return "";
  const auto lines = read_text_lines(account_lines_file);
  if (!lines) return unreadable_file_message(account_lines_file);
  AccountLinesReading reading = read_account_lines(*lines, exists);
  table = std::move(reading.table);
  if (reading.refused_line == 0) return "";
  const std::string instead = " 内蔵の表を使います."_sj;
  return file_line_message(account_lines_file, reading.refused_line, reading.reason, static_cast<int>(instead.size())) +
         instead;
}

}  // namespace zumoka
