// Reading and extending a statement rules file. Keeps true: a file that reads gives a date
// column, a way to read the money, and rules whose texts fit the ledger's fields; a file that
// does not is refused with its first faulty line, and adding a rule never loses what was there.
#include "statement/statement_rules.h"

#include <algorithm>
#include <optional>

#include "files/exchange_reader.h"
#include "statement/matching_text.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/text_bytes.h"

namespace zumoka {

namespace {

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";
// Counted in CP932 bytes, after the lines of a UTF-8 file have been converted.
constexpr std::size_t longest_line = 1000;
constexpr int highest_column = 256;
constexpr std::size_t longest_regex = 256;
// Widths are in CP932 bytes, not characters: an account of 10 has room for five full-width
// characters.
constexpr int account_width = 10, description_width = 30, remark_width = 30;

// `at` must stand on the first byte of a character. A lead byte that ends the text counts as one
// byte, so a caller adding this length never steps past the end.
std::size_t character_length(std::string_view text, std::size_t at) {
  return is_lead_byte_value(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}
// The bytes 0x81 0x40 are the full-width blank. Ask this at the first byte of a character, because
// 0x81 can also be the second byte of another one.
bool is_blank_at(std::string_view text, std::size_t at) {
  return text[at] == ' ' || text[at] == '\t' || text.substr(at, 2) == "\x81\x40";
}

// The line's fields, split at blanks outside double quotes. nullopt for a quote left open.
std::optional<std::vector<std::string>> split_fields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    if (is_blank_at(line, at)) {
      at += character_length(line, at);
      continue;
    }
    std::string field;
    // A quote opens a quoted field only where the field starts, and nothing escapes a quote inside
    // it. The closing quote ends the field, so "a"b gives two fields, a and b, while "" gives one
    // empty field. 0x22 is never the second byte of a CP932 character, so the search cannot stop
    // inside one.
    if (line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      if (close == std::string_view::npos) return std::nullopt;
      field = line.substr(at + 1, close - at - 1);
      at = close + 1;
    } else {
      while (at < line.size() && !is_blank_at(line, at)) {
        const std::size_t length = character_length(line, at);
        field += line.substr(at, length);
        at += length;
      }
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

// A count or column number: decimal digits, full-width ones too.
std::optional<int> read_count(std::string_view field, int highest) {
  const std::wstring folded = folded_for_matching(field);
  // Six digits at most keep the value below 1,000,000, so the sum below cannot overflow. Leading
  // zeros count towards the six.
  if (folded.empty() || folded.size() > 6) return std::nullopt;
  int value = 0;
  for (wchar_t c : folded) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
  }
  if (value > highest) return std::nullopt;
  return value;
}

// Works on bytes, so a second byte in the range of A to Z changes too. Use the result to compare
// with ASCII words, not as text to keep.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::optional<std::string> read_side(std::string_view field) {
  if (field == "収入"_sj || ascii_lower(field) == "i") return "I";
  if (field == "支出"_sj || ascii_lower(field) == "o") return "O";
  return std::nullopt;
}

bool blank_text(std::string_view text) { return folded_for_matching(text).empty(); }

// Where the pattern of a match line ends and its ledger fields begin: the first "->" after a
// words pattern, or the first one after the closing "/" of a regex. Neither "-" nor ">" is
// ever the second byte of a CP932 character.
struct MatchParts {
  std::string_view pattern;
  std::string_view fields;
  bool regex = false;
};
std::optional<MatchParts> split_match(std::string_view rest) {
  std::size_t start = 0;
  while (start < rest.size() && is_blank_at(rest, start)) start += character_length(rest, start);
  rest.remove_prefix(start);
  const bool regex = !rest.empty() && rest.front() == '/';
  for (std::size_t arrow = rest.find("->"); arrow != std::string_view::npos; arrow = rest.find("->", arrow + 1)) {
    std::string_view before = without_trailing_blanks(rest.substr(0, arrow));
    while (!before.empty() && before.back() == '\t') before.remove_suffix(1);
    if (regex) {
      // In "/a->b/ -> ..." the text before the first arrow is "/a", which does not end in a slash,
      // so the search goes on to the second arrow and the pattern is a->b. The size test keeps a
      // lone "/" from serving as both the opening and the closing slash.
      if (before.size() < 2 || before.back() != '/') continue;
      return MatchParts{before.substr(1, before.size() - 2), rest.substr(arrow + 2), true};
    }
    return MatchParts{before, rest.substr(arrow + 2), false};
  }
  // A regex whose closing slash is not found ends here too; read_match reports both cases as a
  // missing "->".
  return std::nullopt;
}

// Whether the numbers of a regex stay small: each repeat count ({n}, {n,m}) at most 100, all of
// them together (as if nested) at most 10,000, and a back-reference (\n) of at most two digits.
// The regex library builds states for every repeat and does not guard its own reading of long
// numbers, so larger ones are refused as unreadable.
bool regex_numbers_small(std::wstring_view pattern) {
  constexpr int largest_repeat = 100;
  constexpr std::int64_t largest_repeats = 10'000;
  // The counts are multiplied even where the repeats stand side by side: {20} and {30} give 600,
  // and another {20} makes 12,000, which is refused.
  std::int64_t repeats = 1;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at] == L'\\') {
      std::size_t digits = 0;
      while (at + 1 + digits < pattern.size() && pattern[at + 1 + digits] >= L'0' && pattern[at + 1 + digits] <= L'9') ++digits;
      if (digits > 2) return false;
      // Steps over the escaped character, so the brace in "\{" does not start a repeat, or over
      // the digits of a back-reference.
      at += digits > 0 ? digits : 1;
      continue;
    }
    if (pattern[at] != L'{') continue;
    int value = 0, largest = 0;
    for (std::size_t next = at + 1; next < pattern.size(); ++next) {
      const wchar_t c = pattern[next];
      if (c >= L'0' && c <= L'9') {
        value = value * 10 + (c - L'0');
        // Tested after each digit, so a number of any length is refused before value can overflow.
        if (value > largest_repeat) return false;
        largest = std::max(largest, value);
      } else if (c == L',') {
        value = 0;
      } else {
        break;
      }
    }
    // {2,5} counts as 5. A count of 0 is taken as 1, since a product of 0 would let any later
    // repeats through.
    repeats *= std::max(largest, 1);
    if (repeats > largest_repeats) return false;
  }
  return true;
}

// One reader serves one file: the settings and rules gather in result_ line by line, and read
// moves them out at the end. A handler reports a fault through fail, whose false goes back through
// read_line and stops read at that line.
class RulesReader {
 public:
  RulesRead read(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      line_ = static_cast<int>(i) + 1;
      if (!read_line(lines[i])) return result_;
    }
    line_ = 0;
    const StatementRules& rules = result_.rules;
    if (rules.date_column == 0) return refuse("date の指定がありません."_sj);
    if (rules.amount_column == 0 && rules.out_column == 0 && rules.in_column == 0)
      return refuse("amount か out / in の指定がありません."_sj);
    result_.ok = true;
    return std::move(result_);
  }

  void set_utf8(bool utf8) { result_.utf8 = utf8; }
  RulesRead refuse_line(int line, const std::string& reason) {
    line_ = line;
    return refuse(reason);
  }

 private:
  // Drops the rules gathered so far, so a refused result carries none, but keeps the utf8 mark.
  RulesRead refuse(const std::string& reason) {
    result_.ok = false;
    result_.line = line_;
    result_.message = line_ > 0 ? "ﾙｰﾙﾌｧｲﾙ"_sj + std::to_string(line_) + "行目: "_sj + reason : "ﾙｰﾙﾌｧｲﾙ: "_sj + reason;
    result_.rules = StatementRules();
    return result_;
  }
  bool fail(const std::string& reason) {
    refuse(reason);
    return false;
  }

  bool read_line(std::string_view line) {
    // The checks on length, control characters and encoding come before the test for comments, so
    // a comment line must pass them as well.
    if (line.size() > longest_line) return fail("行が長すぎます."_sj);
    for (unsigned char c : line)
      if ((c < 0x20 && c != '\t') || c == 0x7F) return fail("制御文字があります."_sj);
    if (!is_valid_cp932(line)) return fail("ｼﾌﾄJISとして読めない文字があります."_sj);
    std::size_t start = 0;
    while (start < line.size() && is_blank_at(line, start)) start += character_length(line, start);
    if (start == line.size() || line[start] == ';' || line[start] == '\'') return true;
    std::size_t word_end = start;
    while (word_end < line.size() && !is_blank_at(line, word_end)) word_end += character_length(line, word_end);
    const std::string directive = ascii_lower(line.substr(start, word_end - start));
    const std::string_view rest = line.substr(word_end);
    // The pattern may hold a single double quote, which split_fields would refuse as left open, so
    // read_match gets the raw rest of the line and splits only what follows the arrow.
    if (directive == "match") return read_match(rest);
    const std::optional<std::vector<std::string>> fields = split_fields(rest);
    if (!fields) return fail("引用符が閉じていません."_sj);
    for (const Directive& known : directives)
      if (directive == known.word) return (this->*known.read)(*fields);
    return fail("指定の名前が違います."_sj);
  }

  bool read_one_count(const std::vector<std::string>& fields, int highest, int& into, const std::string& what) {
    if (fields.size() != 1) return fail(what + "を一つ書いてください."_sj);
    const std::optional<int> value = read_count(fields[0], highest);
    if (!value) return fail(what + "が読めません."_sj);
    into = *value;
    return true;
  }
  bool read_column(const std::vector<std::string>& fields, int& into) {
    if (!read_one_count(fields, highest_column, into, "列の番号"_sj)) return false;
    if (into == 0) return fail("列の番号は1からです."_sj);
    return true;
  }

  bool read_skip(const std::vector<std::string>& fields) {
    return read_one_count(fields, 1000000, result_.rules.skip, "行数"_sj);
  }
  bool read_footer(const std::vector<std::string>& fields) {
    return read_one_count(fields, 1000000, result_.rules.footer, "行数"_sj);
  }
  bool read_encoding(const std::vector<std::string>& fields) {
    const std::string value = fields.size() == 1 ? ascii_lower(fields[0]) : "";
    if (value == "auto") result_.rules.encoding = StatementEncoding::automatic;
    else if (value == "cp932" || value == "shift_jis" || value == "sjis") result_.rules.encoding = StatementEncoding::cp932;
    else if (value == "utf-8" || value == "utf8") result_.rules.encoding = StatementEncoding::utf8;
    else return fail("encoding は auto, cp932, utf-8 のどれかです."_sj);
    return true;
  }
  bool read_separator(const std::vector<std::string>& fields) {
    const std::string value = fields.size() == 1 ? ascii_lower(fields[0]) : "";
    if (value == "comma" || value == ",") result_.rules.separator = ',';
    else if (value == "tab") result_.rules.separator = '\t';
    else if (value == "semicolon" || value == ";") result_.rules.separator = ';';
    else return fail("separator は comma, tab, semicolon のどれかです."_sj);
    return true;
  }
  bool read_date(const std::vector<std::string>& fields) { return read_column(fields, result_.rules.date_column); }
  // The money comes either from one amount column or from out and in. Each of the three handlers
  // checks for the other way, so a mix is refused whichever line comes first. Either out or in
  // alone satisfies the final check in read.
  bool read_amount(const std::vector<std::string>& fields) {
    if (result_.rules.out_column != 0 || result_.rules.in_column != 0)
      return fail("amount と out / in は一緒に使えません."_sj);
    return read_column(fields, result_.rules.amount_column);
  }
  bool read_out(const std::vector<std::string>& fields) {
    if (result_.rules.amount_column != 0) return fail("amount と out / in は一緒に使えません."_sj);
    return read_column(fields, result_.rules.out_column);
  }
  bool read_in(const std::vector<std::string>& fields) {
    if (result_.rules.amount_column != 0) return fail("amount と out / in は一緒に使えません."_sj);
    return read_column(fields, result_.rules.in_column);
  }
  bool read_text(const std::vector<std::string>& fields) {
    if (fields.empty()) return fail("列の番号を書いてください."_sj);
    // A second text line replaces the columns of the first instead of adding to them.
    result_.rules.text_columns.clear();
    for (const std::string& field : fields) {
      int column = 0;
      if (!read_column({field}, column)) return false;
      result_.rules.text_columns.push_back(column);
    }
    return true;
  }

  // A ledger text of a rule: neither a comma nor a double quote (the exchange files' separator
  // and quote, which a text field never takes) and no more bytes than its field holds.
  bool read_ledger_text(const std::string& field, int width, const std::string& what, std::string& into) {
    if (field.find_first_of(",\"") != std::string::npos) return fail(what + "に「,」や「\"」は使えません."_sj);
    // The width is measured after trimming, so blanks at either end inside quotes do not count.
    into = trim_blanks(field);
    if (static_cast<int>(into.size()) > width)
      return fail(what + "が長すぎます("_sj + std::to_string(width) + "ﾊﾞｲﾄまで)."_sj);
    return true;
  }
  static std::string trim_blanks(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && is_blank_at(text, start)) start += character_length(text, start);
    text.remove_prefix(start);
    // A trailing blank is never the second byte of a character: 0x20 and 0x09 are not trail
    // bytes, and a full-width blank is judged from its own lead byte.
    for (;;) {
      // A round takes off the trailing blanks, then tabs, then at most one full-width blank. Mixed
      // endings need several rounds, and the loop ends with the first round that removes nothing.
      const std::string_view kept = without_trailing_blanks(text);
      std::string_view shorter = kept;
      while (!shorter.empty() && shorter.back() == '\t') shorter.remove_suffix(1);
      // The same two bytes can end a text without being a blank: "メ@" is 0x83 0x81 0x40, where
      // 0x81 belongs to メ. Cutting there would leave half a character.
      if (shorter.size() >= 2 && shorter.substr(shorter.size() - 2) == "\x81\x40" &&
          (shorter.size() == 2 || byte_class(shorter, static_cast<int>(shorter.size()) - 1) == "10"))
        shorter.remove_suffix(2);
      if (shorter.size() == text.size()) return std::string(text);
      text = shorter;
    }
  }

  bool read_match(std::string_view rest) {
    const std::optional<MatchParts> parts = split_match(rest);
    if (!parts) return fail("「->」がありません."_sj);
    MatchRule rule;
    rule.line = line_;
    if (parts->regex) {
      if (parts->pattern.empty()) return fail("ﾊﾟﾀｰﾝがありません."_sj);
      // The limits apply to the folded pattern, the one that is compiled, and must be checked
      // before the regex is built.
      const std::wstring pattern = folded_regex_pattern(parts->pattern);
      if (pattern.size() > longest_regex) return fail("正規表現が長すぎます."_sj);
      if (!regex_numbers_small(pattern)) return fail("正規表現が読めません."_sj);
      try {
        // Copies of a rule share this one compiled regex, as when save_rule copies the rule it has
        // just added.
        rule.regex = std::make_shared<const std::wregex>(pattern, std::regex::ECMAScript | std::regex::icase);
      } catch (const std::regex_error&) {
        return fail("正規表現が読めません."_sj);
      }
    } else {
      const std::wstring folded = folded_for_matching(parts->pattern);
      // Cuts at each blank: in "abc def" the first word runs from 0 to 3, the next starts at 4,
      // and at becomes 8, past the end, which stops the loop.
      for (std::size_t at = 0; at < folded.size();) {
        std::size_t end = folded.find(L' ', at);
        if (end == std::wstring::npos) end = folded.size();
        rule.words.push_back(folded.substr(at, end - at));
        at = end + 1;
      }
      if (rule.words.empty()) return fail("ﾊﾟﾀｰﾝがありません."_sj);
    }
    const std::optional<std::vector<std::string>> fields = split_fields(parts->fields);
    if (!fields) return fail("引用符が閉じていません."_sj);
    if (fields->size() < 3) return fail("「->」の後に収支, 科目, 摘要を書いてください."_sj);
    if (fields->size() > 5) return fail("項目が多すぎます."_sj);
    const std::optional<std::string> side = read_side((*fields)[0]);
    if (!side) return fail("収支は 収入 か 支出 (I か O) です."_sj);
    rule.side = *side;
    if (!read_ledger_text((*fields)[1], account_width, "科目"_sj, rule.account)) return false;
    if (!read_ledger_text((*fields)[2], description_width, "摘要"_sj, rule.description)) return false;
    if (rule.account.empty()) return fail("科目がありません."_sj);
    if (rule.description.empty()) return fail("摘要がありません."_sj);
    std::size_t next = 3;
    // A fourth field of digits is the rate; anything else there is the remark.
    if (next < fields->size() && read_count((*fields)[next], 1000)) {
      // 11 to 1000 is refused as a rate, but read_count gives nothing above 1000, so 2024 becomes
      // the remark. Quotes make no difference, as split_fields has already removed them.
      const int rate = *read_count((*fields)[next], 1000);
      if (rate > 10) return fail("割合は0から10です."_sj);
      rule.rate = rate;
      ++next;
    }
    if (next < fields->size()) {
      if (!read_ledger_text((*fields)[next], remark_width, "備考"_sj, rule.remark)) return false;
      ++next;
    }
    // Five fields can still be one too many: in 支出 交通費 電車 定期 5 the fourth is not a number and
    // becomes the remark, which leaves the 5 over.
    if (next < fields->size()) return fail("項目が多すぎます."_sj);
    // The rules keep the order of the file; save_rule relies on this when it takes the last one as
    // the rule it has just appended.
    result_.rules.rules.push_back(std::move(rule));
    return true;
  }

  struct Directive {
    std::string_view word;
    bool (RulesReader::*read)(const std::vector<std::string>&);
  };
  // The words must be in lower case, since read_line lowers the directive before comparing. match
  // is not listed because it needs the unsplit line.
  static constexpr Directive directives[] = {
      {"skip", &RulesReader::read_skip},         {"footer", &RulesReader::read_footer},
      {"encoding", &RulesReader::read_encoding}, {"separator", &RulesReader::read_separator},
      {"date", &RulesReader::read_date},         {"amount", &RulesReader::read_amount},
      {"out", &RulesReader::read_out},           {"in", &RulesReader::read_in},
      {"text", &RulesReader::read_text},
  };

  RulesRead result_;
  int line_ = 0;
};

// A file of ASCII alone without the mark is not counted as UTF-8; its bytes are the same either
// way.
bool is_utf8_file(std::string_view bytes) {
  return bytes.starts_with(utf8_byte_order_mark) || (!all_ascii(bytes) && is_valid_utf8(bytes));
}

// A field of a rule line as the reader takes it back: in double quotes when it holds a blank or
// would otherwise read as something else (empty, a quote of its own).
std::string rule_field(std::string_view text) {
  // The byte search can also hit a text such as "メ@", which then gets quotes it does not need and
  // reads back unchanged.
  const bool plain = !text.empty() && text.find_first_of(" \t\"") == std::string_view::npos &&
                     text.find("\x81\x40") == std::string_view::npos;
  if (plain) return std::string(text);
  std::string quoted = "\"";
  for (char c : text)
    if (c != '"') quoted += c;
  return quoted + "\"";
}

}  // namespace

RulesRead read_rules(std::string_view file_bytes) {
  RulesReader reader;
  const bool utf8 = is_utf8_file(file_bytes);
  reader.set_utf8(utf8);
  if (file_bytes.starts_with(utf8_byte_order_mark)) file_bytes.remove_prefix(utf8_byte_order_mark.size());
  std::vector<std::string> lines = split_text_lines(file_bytes);
  if (utf8) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Converted one line at a time, so a character that CP932 lacks can be reported with its
      // line number.
      std::optional<std::string> line = utf8_to_cp932(lines[i]);
      if (!line) return reader.refuse_line(static_cast<int>(i) + 1, "ｼﾌﾄJISにない文字があります."_sj);
      lines[i] = std::move(*line);
    }
  }
  return reader.read(lines);
}

std::string rule_line_for(std::string_view text, std::string_view side, std::string_view account,
                          std::string_view description, std::int32_t rate, std::string_view remark) {
  // The words of the text; "->" would end the pattern early, and a leading "/" would make it a
  // regex.
  std::string words(text);
  // Putting a blank in place of the arrow cannot form a new one, so searching again from the start
  // comes to an end.
  for (std::size_t arrow = words.find("->"); arrow != std::string::npos; arrow = words.find("->"))
    words.replace(arrow, 2, " ");
  std::size_t start = words.find_first_not_of(" \t/");
  words = start == std::string::npos ? std::string() : words.substr(start);
  // The rate is written even when it is 10. Without it, a remark such as 5 would stand in the
  // fourth field and be read back as the rate.
  std::string line = "match " + std::string(without_trailing_blanks(words)) + " -> " +
                     (side == "I" ? "収入"_sj : "支出"_sj) + " " + rule_field(without_trailing_blanks(account)) + " " +
                     rule_field(without_trailing_blanks(description)) + " " + std::to_string(rate);
  const std::string_view kept_remark = without_trailing_blanks(remark);
  if (!blank_text(kept_remark)) line += " " + rule_field(kept_remark);
  return line;
}

// The whole file is read, extended in memory and written back; if it cannot be read, nothing is
// written.
bool append_rule(std::string_view rules_file, std::string_view rule_line) {
  const std::optional<std::string> bytes = read_file_bytes(rules_file);
  if (!bytes) return false;
  std::string text = *bytes;
  std::string line(rule_line);
  // The new line must be in the file's own encoding, or the file would no longer read as one. A
  // file of ASCII alone takes the rule in CP932.
  if (is_utf8_file(text)) line = cp932_to_utf8(line);
  // The file's own line end: CR LF unless its lines end in LF alone.
  const std::size_t first_end = text.find('\n');
  // The first line end decides for the whole file. The test for 0 avoids looking before the start
  // of the text, and a file without a line end gets CR LF.
  const std::string line_end = first_end != std::string::npos && (first_end == 0 || text[first_end - 1] != '\r') ? "\n" : "\r\n";
  // Without this, a last line that has no line end would run into the new rule.
  if (!text.empty() && text.back() != '\n') text += line_end;
  text += line + line_end;
  return write_file_bytes(rules_file, text);
}

}  // namespace zumoka
