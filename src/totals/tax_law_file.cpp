// Reading the tax law file. One table names the keys of a law block and what each fills; a
// line is either a comment, a blank, or one of them. Keeps true: a law that is taken has a
// table whose upper bounds rise and end in one unbounded row, rates of 0-100 and units of at
// least 1, so the computation over it is defined for every amount; anything else gives the
// built-in laws and the line that was refused.
#include "totals/tax_law_file.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/file_helpers.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"

namespace zumoka {

// Starts with the built-in laws so that a lookup made before load_tax_laws has run still finds
// one. load_tax_laws replaces the whole list and never adds to it.
std::vector<TaxLaw> tax_laws = built_in_tax_laws();

namespace {

// Longer lines are not a law's: a 100 KB line is refused at once, not parsed.
constexpr std::size_t longest_line = 200;
// Amounts of a law: whole yen up to a trillion, far beyond any bracket.
constexpr std::int64_t largest_amount = 1'000'000'000'000;
// In bytes; the LAW line is refused when its name is longer.
constexpr std::size_t longest_name = 8;

// Takes plain digits only: a sign, a thousands separator, a decimal point or an empty text gives
// no value, which the callers turn into a refusal.
std::optional<std::int64_t> amount_of(std::string_view text) {
  text = trimmed_view(text);
  // Thirteen digits are the length of largest_amount, so the loop below cannot overflow 64 bits.
  // Leading zeros count towards the thirteen.
  if (text.empty() || text.size() > 13) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // Still needed after the length check, since thirteen digits reach up to 9,999,999,999,999.
  if (value > largest_amount) return std::nullopt;
  return value;
}

// A percent with at most one decimal, as tenths of a percent: "2.1" is 21.
std::optional<std::int64_t> permille_of(std::string_view text) {
  // Works in whole tenths, so no rounding of fractions arises: "10.5" gives 10 * 10 + 5 = 105, and
  // "2" gives 20. Exactly one digit must follow the point, and a number must stand before it, so
  // "2.", "2.15" and ".5" are refused.
  text = trimmed_view(text);
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    const auto whole = amount_of(text);
    if (!whole) return std::nullopt;
    return *whole * 10;
  }
  const auto whole = amount_of(text.substr(0, dot));
  const std::string_view tenth = text.substr(dot + 1);
  if (!whole || tenth.size() != 1 || tenth[0] < '0' || tenth[0] > '9') return std::nullopt;
  return *whole * 10 + (tenth[0] - '0');
}

// Splits at every comma and keeps empty fields: "5,,0" gives three fields and an empty value gives
// one. The callers can therefore check the exact count, and an empty field then fails as a number.
// The fields are views into the line and must not outlive it.
std::vector<std::string_view> fields_of(std::string_view value) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = value.find(',', start);
    fields.push_back(trimmed_view(value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Why a line was refused; "" when it was taken. At most 26 bytes, so that with the file's name,
// a line number up to 999 and the words that follow it the message fits the message row
// without cutting the name.
using Reason = std::string;

Reason bad_number() { return "数字が読めません"_sj; }

// Builds the row aside and appends it only when every check has passed. Each row is compared with
// the one before it, which is enough to keep the whole table rising.
Reason take_bracket(TaxLaw& law, std::string_view value) {
  const auto fields = fields_of(value);
  if (fields.size() != 3) return "上限,税率,控除額の3つです"_sj;
  TaxBracket bracket;
  if (fields[0] == "*") {
    bracket.unbounded = true;
  } else {
    const auto upper = amount_of(fields[0]);
    if (!upper) return bad_number();
    bracket.upper = *upper;
  }
  // The rate goes through amount_of, so it is a whole percent; "5.5" is refused here, unlike in
  // SURTAX.
  const auto rate = amount_of(fields[1]);
  const auto subtracted = amount_of(fields[2]);
  if (!rate || !subtracted) return bad_number();
  if (*rate > 100) return "税率が100を超えます"_sj;
  bracket.rate = *rate;
  bracket.subtracted = *subtracted;
  if (!law.brackets.empty()) {
    const TaxBracket& last = law.brackets.back();
    if (last.unbounded) return "上限*の後に行があります"_sj;
    // An equal bound is refused too: after 1949000 the next row must start at 1949001 or more, or
    // be "*". The unbounded row has no upper bound to compare.
    if (!bracket.unbounded && bracket.upper <= last.upper) return "上限が昇順ではありません"_sj;
  }
  law.brackets.push_back(bracket);
  return "";
}

// Shared by TAXABLE_UNIT and PAYABLE_UNIT. Zero is refused because amounts are cut down to a
// multiple of the unit, which has no meaning for zero.
Reason take_unit(std::int64_t& unit, std::string_view value) {
  const auto amount = amount_of(value);
  if (!amount) return bad_number();
  if (*amount < 1) return "単位は1以上です"_sj;
  unit = *amount;
  return "";
}

Reason take_reduction(TaxLaw& law, std::string_view value) {
  const auto fields = fields_of(value);
  if (fields.size() != 2) return "率,上限の2つです"_sj;
  const auto percent = amount_of(fields[0]);
  const auto cap = amount_of(fields[1]);
  if (!percent || !cap) return bad_number();
  if (*percent > 100) return "率が100を超えます"_sj;
  law.reduction_percent = *percent;
  law.reduction_cap = *cap;
  return "";
}

// Two forms are taken: a lone zero, which switches the surtax off and leaves the years as they
// were, or a rate with its first and last year. A lone rate other than zero is refused, since it
// lacks the years.
Reason take_surtax(TaxLaw& law, std::string_view value) {
  const auto fields = fields_of(value);
  if (fields.size() == 1) {
    const auto permille = permille_of(fields[0]);
    if (!permille) return bad_number();
    if (*permille != 0) return "率,最初と最後の年の3つです"_sj;
    law.surtax_permille = 0;
    return "";
  }
  if (fields.size() != 3) return "率,最初と最後の年の3つです"_sj;
  const auto permille = permille_of(fields[0]);
  const auto from = amount_of(fields[1]);
  const auto to = amount_of(fields[2]);
  if (!permille || !from || !to) return bad_number();
  // Compared in tenths of a percent, so 1000 stands for 100.0 percent.
  if (*permille > 1000) return "率が100を超えます"_sj;
  // The limit of 9999 also makes the casts to int below lossless. Equal years are accepted and
  // mean a single year.
  if (*from > 9999 || *to > 9999 || *from > *to) return "年が逆か4桁を超えます"_sj;
  law.surtax_permille = *permille;
  law.surtax_from = static_cast<int>(*from);
  law.surtax_to = static_cast<int>(*to);
  return "";
}

Reason take_label(TaxLaw& law, std::string_view value) {
  // Quotes let a label keep its leading or trailing blanks, which the trimming of the value would
  // otherwise remove. The size check stops a single quote from counting as both the opening and
  // the closing one.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  if (value.size() > static_cast<std::size_t>(tax_law_label_width)) return "見出しは9桁までです"_sj;
  if (!is_valid_cp932(value)) return "読めない文字があります"_sj;
  law.label = fit_to_width(value, tax_law_label_width);
  return "";
}

Reason take_title(TaxLaw& law, std::string_view value) {
  if (!is_valid_cp932(value)) return "読めない文字があります"_sj;
  law.title = std::string(value);
  return "";
}

// One key of a law block; `take` checks the value, stores it in the law and answers a Reason.
struct LawKey {
  std::string_view key;
  bool repeats;  // BRACKET may stand more than once
  std::function<Reason(TaxLaw&, std::string_view)> take;
};

// LAW and END are absent because they open and close a block and are handled by the reader itself.
// A new key needs only a row here.
const std::vector<LawKey>& law_keys() {
  static const std::vector<LawKey> keys = {
      {"TITLE", false, take_title},
      {"LABEL", false, take_label},
      {"TAXABLE_UNIT", false, [](TaxLaw& l, std::string_view v) { return take_unit(l.taxable_unit, v); }},
      {"BRACKET", true, take_bracket},
      {"REDUCTION", false, take_reduction},
      {"SURTAX", false, take_surtax},
      {"PAYABLE_UNIT", false, [](TaxLaw& l, std::string_view v) { return take_unit(l.payable_unit, v); }},
  };
  return keys;
}

bool valid_law_name(std::string_view name) {
  if (name.empty() || name.size() > longest_name) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  });
}

// Drops every law already read from the file, so the result never mixes the file's laws with the
// built-in ones.
TaxLawReading refused(int line, Reason reason) {
  TaxLawReading reading;
  reading.laws = built_in_tax_laws();
  reading.refused_line = line;
  reading.reason = std::move(reason);
  return reading;
}

}  // namespace

const std::vector<TaxLaw>& built_in_tax_laws() {
  static const std::vector<TaxLaw> laws = {law_h07(), law_r07()};
  return laws;
}

// Goes through the lines once, holding at most one open block in `law`. LAW opens it, table keys
// fill it, and END checks it and moves it to the result. The first bad line ends the reading.
TaxLawReading read_tax_law_lines(const std::vector<std::string>& lines) {
  TaxLawReading reading;
  std::optional<TaxLaw> law;  // the block being read
  // Holds the keys of the open block that may stand only once. The views point into the static key
  // table, so they stay valid from line to line.
  std::vector<std::string_view> keys_seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const std::string& line = lines[i];
    if (line.size() > longest_line) return refused(number, "行が長すぎます"_sj);
    const std::string_view text = trimmed_view(line);
    if (text.empty() || text.front() == ';' || text.front() == '\'') continue;
    // Splits at the first "=", so a title may itself contain one.
    const std::size_t equals = text.find('=');
    const std::string_view key = trimmed_view(text.substr(0, equals));
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : trimmed_view(text.substr(equals + 1));
    // Only a bare END closes a block; "END = 1" falls through to the key lookup and is refused as
    // unknown.
    if (key == "END" && equals == std::string_view::npos) {
      if (!law) return refused(number, "LAWのないENDです"_sj);
      if (law->brackets.empty()) return refused(number, "BRACKETの行がありません"_sj);
      if (!law->brackets.back().unbounded) return refused(number, "最後のBRACKETの上限は*です"_sj);
      reading.laws.push_back(std::move(*law));
      // Moving the law out leaves the optional still holding a value, so without this reset the
      // next LAW would be refused as standing inside an open block.
      law.reset();
      continue;
    }
    if (equals == std::string_view::npos) return refused(number, "「=」のない行です"_sj);
    if (key == "LAW") {
      if (law) return refused(number, "前の税法にENDがありません"_sj);
      if (!valid_law_name(value)) return refused(number, "名前は英数字8字までです"_sj);
      // Compares with the laws of this file only, so a file may define its own R07. Case matters:
      // "r07" and "R07" are two names.
      for (const TaxLaw& taken : reading.laws)
        if (taken.name == value) return refused(number, "同じ名前の税法があります"_sj);
      law.emplace();
      law->name = std::string(value);
      // A block without a LABEL line thus still has a label of full width.
      law->label = std::string(tax_law_label_width, ' ');
      keys_seen.clear();
      continue;
    }
    const auto found = std::find_if(law_keys().begin(), law_keys().end(), [&](const LawKey& k) { return k.key == key; });
    if (found == law_keys().end()) return refused(number, "知らない項目です"_sj);
    if (!law) return refused(number, "LAWの行の前です"_sj);
    if (!found->repeats) {
      if (std::find(keys_seen.begin(), keys_seen.end(), found->key) != keys_seen.end())
        return refused(number, "同じ項目が2つあります"_sj);
      keys_seen.push_back(found->key);
    }
    Reason reason = found->take(*law, value);
    if (!reason.empty()) return refused(number, std::move(reason));
  }
  const int after_last = static_cast<int>(lines.size()) + 1;
  if (law) return refused(after_last, "ENDがありません"_sj);
  if (reading.laws.empty()) return refused(after_last, "税法がありません"_sj);
  return reading;
}

std::string load_tax_laws() {
  // Set first, so that the early returns for a missing or unreadable file leave the built-in laws
  // in force, also on a repeated call.
  tax_laws = built_in_tax_laws();
  if (!path_exists(tax_law_file)) return "";
  const auto lines = read_text_lines(tax_law_file);
  if (!lines) return unreadable_file_message(tax_law_file);
  TaxLawReading reading = read_tax_law_lines(*lines);
  // Right for a refused file as well, since the reading then holds the built-in laws.
  tax_laws = std::move(reading.laws);
  if (reading.refused_line == 0) return "";
  const std::string instead = " 内蔵の表で計算します."_sj;
  return file_line_message(tax_law_file, reading.refused_line, reading.reason, static_cast<int>(instead.size())) + instead;
}

// Reads the setting at each call, so a changed ZEIHOU takes effect without loading the file again.
const TaxLaw& chosen_tax_law() { return law_named(tax_laws, settings.zeihou); }

}  // namespace zumoka
