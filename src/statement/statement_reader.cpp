// The statement reader. Keeps true: every row handed out has a real date of the ledger's year
// as MMDD, a side, a sum above 0 that the ledger's amount column can show, and a valid CP932
// text; its occurrence counts the earlier rows equal to it in all four.
#include "statement/statement_reader.h"

#include <optional>
#include <unordered_map>

#include "files/exchange_reader.h"
#include "statement/statement_cells.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/text_bytes.h"

namespace zumoka {

namespace {

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view full_width_blank = "\x81\x40";

// The cells of a line. A cell opened by a double quote runs to the quote that closes it (two
// quotes inside stand for one) and may hold the separator. No byte a cell is split at is ever
// the second byte of a CP932 character.
void split_cells(std::string_view line, char separator, std::vector<std::string>& cells) {
  cells.clear();
  std::size_t at = 0;
  for (;;) {
    std::string cell;
    while (at < line.size() && line[at] == ' ') ++at;
    if (at < line.size() && line[at] == '"') {
      ++at;
      while (at < line.size()) {
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {
            cell += '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        cell += line[at++];
      }
      const std::size_t next = line.find(separator, at);
      at = next == std::string_view::npos ? line.size() : next;
    } else {
      const std::size_t next = line.find(separator, at);
      const std::size_t end = next == std::string_view::npos ? line.size() : next;
      cell.assign(line.substr(at, end - at));
      at = end;
    }
    cells.push_back(std::move(cell));
    if (at >= line.size()) return;
    ++at;  // past the separator
  }
}

// A cell without the blanks, half- or full-width, at either end.
std::string_view trimmed_cell(std::string_view cell) {
  for (;;) {
    const std::size_t before = cell.size();
    while (!cell.empty() && (cell.front() == ' ' || cell.front() == '\t')) cell.remove_prefix(1);
    if (cell.starts_with(full_width_blank)) cell.remove_prefix(2);
    while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\t')) cell.remove_suffix(1);
    // A full-width blank at the end only when its first byte starts a character.
    if (cell.ends_with(full_width_blank) && byte_class(cell, static_cast<int>(cell.size()) - 1) == "10")
      cell.remove_suffix(2);
    if (cell.size() == before) return cell;
  }
}

bool blank_line(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != ',' && c != ';' && c != '"') return false;
  return true;
}

std::string two_digits(int value) { return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10); }

class StatementReader {
 public:
  StatementReader(const StatementRules& rules, int ledger_year, int most_rows)
      : rules_(rules), ledger_year_(ledger_year), most_rows_(most_rows) {}

  StatementRead read(std::string_view bytes) {
    bool utf8 = false;
    const bool byte_order_mark = bytes.starts_with(utf8_byte_order_mark);
    switch (rules_.encoding) {
      case StatementEncoding::automatic:
        utf8 = byte_order_mark || (!all_ascii(bytes) && is_valid_utf8(bytes));
        break;
      case StatementEncoding::utf8:
        utf8 = true;
        break;
      case StatementEncoding::cp932:
        if (byte_order_mark) return refuse(1, "行目はUTF-8です. encoding の指定を確かめてください."_sj);
        break;
    }
    if (byte_order_mark && utf8) bytes.remove_prefix(utf8_byte_order_mark.size());

    const std::vector<std::string> lines = split_text_lines(bytes);
    // The lines that hold rows: after the heading, blank ones passed over, without the closing
    // lines at the end.
    std::vector<std::size_t> used;
    for (std::size_t i = static_cast<std::size_t>(rules_.skip); i < lines.size(); ++i)
      if (!blank_line(lines[i])) used.push_back(i);
    used.resize(used.size() > static_cast<std::size_t>(rules_.footer) ? used.size() - static_cast<std::size_t>(rules_.footer) : 0);
    if (used.empty()) return refuse(0, "明細に行がありません."_sj);

    std::vector<std::string> cells;
    for (std::size_t i : used) {
      const int line = static_cast<int>(i) + 1;
      std::string_view text = lines[i];
      if (text.size() > longest_statement_line) return refuse(line, "行目が長すぎます."_sj);
      std::string converted;
      if (utf8) {
        if (!is_valid_utf8(text)) return refuse(line, "行目はUTF-8として読めません."_sj);
        std::optional<std::string> cp932 = utf8_to_cp932(text);
        if (!cp932) return refuse(line, "行目にｼﾌﾄJISにない文字があります."_sj);
        converted = std::move(*cp932);
        text = converted;
      } else if (!is_valid_cp932(text)) {
        return refuse(line, "行目はｼﾌﾄJISとして読めません. encoding の指定を確かめてください."_sj);
      }
      for (unsigned char c : text)
        if ((c < 0x20 && c != '\t') || c == 0x7F) return refuse(line, "行目に制御文字があります."_sj);
      split_cells(text, rules_.separator, cells);
      if (!read_row(line, cells)) return result_;
    }
    number_equal_rows();
    result_.ok = true;
    return std::move(result_);
  }

 private:
  StatementRead refuse(int line, const std::string& reason) {
    result_ = StatementRead();
    result_.line = line;
    result_.message = line > 0 ? std::to_string(line) + reason : reason;
    return result_;
  }
  bool fail(int line, const std::string& reason) {
    refuse(line, reason);
    return false;
  }

  // The cell of column `column` (1-based), or nullptr when the line is too short.
  const std::string* cell(const std::vector<std::string>& cells, int column) {
    return column >= 1 && static_cast<std::size_t>(column) <= cells.size() ? &cells[static_cast<std::size_t>(column) - 1] : nullptr;
  }
  bool missing(int line, int column) {
    return fail(line, "行目に"_sj + std::to_string(column) + "列目がありません."_sj);
  }

  // The money of one column into `sum`; false (refused) when it cannot be read.
  bool read_money(int line, const std::vector<std::string>& cells, int column, std::int64_t& sum) {
    sum = 0;
    if (column == 0) return true;
    const std::string* text = cell(cells, column);
    if (!text) return missing(line, column);
    switch (read_statement_amount(*text, sum)) {
      case AmountRead::ok:
      case AmountRead::empty:
        return true;
      case AmountRead::too_large:
        return fail(line, "行目の金額が大きすぎます."_sj);
      case AmountRead::not_a_figure:
        break;
    }
    return fail(line, "行目の金額が読めません."_sj);
  }

  bool read_row(int line, const std::vector<std::string>& cells) {
    const std::string* date_cell = cell(cells, rules_.date_column);
    if (!date_cell) return missing(line, rules_.date_column);
    const std::optional<StatementDate> date = read_statement_date(*date_cell);
    if (!date) return fail(line, "行目の日付が読めません."_sj);

    std::int64_t value = 0;
    if (rules_.amount_column != 0) {
      if (!read_money(line, cells, rules_.amount_column, value)) return false;
    } else {
      std::int64_t out = 0, in = 0;
      if (!read_money(line, cells, rules_.out_column, out) || !read_money(line, cells, rules_.in_column, in)) return false;
      if (out != 0 && in != 0) return fail(line, "行目は出金と入金の両方に金額があります."_sj);
      value = in - out;
    }

    StatementRow row;
    row.line = line;
    for (int column : rules_.text_columns) {
      const std::string* text = cell(cells, column);
      if (!text) return missing(line, column);
      const std::string_view kept = trimmed_cell(*text);
      if (kept.empty()) continue;
      if (!row.text.empty()) row.text += ' ';
      row.text += kept;
    }
    if (date->year != ledger_year_) {
      ++result_.other_year;
      return true;
    }
    if (value == 0) {
      ++result_.without_money;
      return true;
    }
    if (static_cast<int>(result_.rows.size()) >= most_rows_)
      return fail(line, "行目で出納帳の行数の上限("_sj + std::to_string(most_rows_) + "行)を超えます."_sj);
    row.hizuke = two_digits(date->month) + two_digits(date->day);
    row.side = value < 0 ? "O" : "I";
    row.amount = static_cast<std::int32_t>(value < 0 ? -value : value);
    result_.rows.push_back(std::move(row));
    return true;
  }

  void number_equal_rows() {
    std::unordered_map<std::string, int> seen;
    seen.reserve(result_.rows.size());
    std::string key;
    for (StatementRow& row : result_.rows) {
      key = row.hizuke;
      key += row.side;
      key += std::to_string(row.amount);
      key += '\t';
      key += row.text;
      row.occurrence = ++seen[key];
    }
  }

  const StatementRules& rules_;
  int ledger_year_;
  int most_rows_;
  StatementRead result_;
};

}  // namespace

StatementRead read_statement(std::string_view file_bytes, const StatementRules& rules, int ledger_year,
                             int most_rows) {
  return StatementReader(rules, ledger_year, most_rows).read(file_bytes);
}

}  // namespace zumoka
