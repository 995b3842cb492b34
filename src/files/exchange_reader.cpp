// The exchange-file reader. Keeps true: a file is either refused or read whole; every text it
// hands out is valid CP932 of exactly its field's width with no half character at its end, and
// holds neither a comma nor a double quote.
#include "files/exchange_reader.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "files/csv_rows.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/text_bytes.h"

namespace zumoka {

namespace {

constexpr int fields_per_row = 10;
constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// A field and whether the line it came from is valid CP932 throughout. The bytes a field ends
// at (blank, comma, double quote) are never the second byte of a CP932 character, so every
// field of such a line is whole CP932 too and needs no check of its own.
struct Field {
  std::string_view text;
  bool from_cp932_line;
};

// Splits one line into its fields: blanks before a field are skipped; a field opened by a
// double quote runs to the next one and whatever follows it up to the comma is dropped.
void split_fields(std::string_view line, bool cp932_line, std::vector<Field>& fields) {
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && line[at] == ' ') ++at;
    std::string_view field;
    std::size_t comma;
    if (at < line.size() && line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      const std::size_t end = close == std::string_view::npos ? line.size() : close;
      field = line.substr(at + 1, end - at - 1);
      comma = line.find(',', end);
    } else {
      comma = line.find(',', at);
      field = line.substr(at, (comma == std::string_view::npos ? line.size() : comma) - at);
    }
    fields.push_back({field, cp932_line});
    if (comma == std::string_view::npos) return;
    at = comma + 1;
  }
}

std::optional<std::int32_t> read_number(std::string_view field) {
  field = without_trailing_blanks(field);
  if (field.empty()) return 0;
  if (field.front() == '+') field.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

// NUMBER is thrown away: any decimal number will do, however long.
bool is_decimal(std::string_view field) {
  field = without_trailing_blanks(field);
  if (!field.empty() && (field.front() == '-' || field.front() == '+')) field.remove_prefix(1);
  for (char c : field)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::string> read_text(const Field& field, int width) {
  for (unsigned char byte : field.text)
    if (byte < 0x20 || byte == 0x7F) return std::nullopt;
  if (!field.from_cp932_line && !is_valid_cp932(field.text)) return std::nullopt;
  // A double quote inside a bare field, or a comma inside a quoted one, is dropped as the field
  // editor drops the key: the ledger then holds only texts a user could have typed, and every
  // row exports again as a line of ten fields.
  return fit_to_width(exchange_text(field.text), width);
}

bool fill_row(const std::vector<Field>& f, LedgerRow& row) {
  if (!is_decimal(f[0].text)) return false;
  const auto hizuke = read_text(f[1], 4), io = read_text(f[2], 1), kamoku = read_text(f[3], 10),
             tekiyou = read_text(f[4], 30), bikou = read_text(f[5], 30);
  const auto motokin = read_number(f[6].text), wariai = read_number(f[7].text), kingaku = read_number(f[8].text),
             zankin = read_number(f[9].text);
  if (!hizuke || !io || !kamoku || !tekiyou || !bikou || !motokin || !wariai || !kingaku || !zankin) return false;
  const auto number = read_number(f[0].text);
  row.number = number.value_or(0);
  row.hizuke = *hizuke;
  row.io = *io;
  row.kamoku = *kamoku;
  row.tekiyou = *tekiyou;
  row.bikou = *bikou;
  row.motokin = *motokin;
  row.wariai = *wariai;
  row.kingaku = *kingaku;
  row.zankin = *zankin;
  return true;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    int length;
    std::uint32_t code;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(length) > bytes.size()) return false;
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

ExchangeRead read_exchange_rows(std::string_view file_bytes) {
  ExchangeRead result;
  bool utf8 = false;
  if (file_bytes.starts_with(utf8_byte_order_mark)) {
    file_bytes.remove_prefix(utf8_byte_order_mark.size());
    utf8 = true;
  } else {
    // A CP932 file with any double-byte or kana text is almost never valid UTF-8 as well.
    utf8 = !all_ascii(file_bytes) && is_valid_utf8(file_bytes);
  }
  const std::vector<std::string> lines = split_text_lines(file_bytes);
  std::size_t first_commas = 0;
  if (!lines.empty())
    for (char c : lines.front()) first_commas += c == ',';
  if (first_commas != 9) {
    result.outcome = ExchangeRead::Outcome::wrong_form;
    return result;
  }

  std::vector<std::string> converted;
  if (utf8) {
    converted.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::optional<std::string> line = utf8_to_cp932(lines[i]);
      if (!line) {
        result.outcome = ExchangeRead::Outcome::not_cp932;
        result.line = static_cast<int>(i) + 1;
        return result;
      }
      converted.push_back(std::move(*line));
    }
  }
  const std::vector<std::string>& text_lines = utf8 ? converted : lines;

  result.rows.reserve(text_lines.size());
  std::vector<Field> fields;
  fields.reserve(2 * fields_per_row);
  std::vector<Field> line_fields;
  int row_start = 0;
  auto refuse = [&result](int line) {
    result.outcome = ExchangeRead::Outcome::bad_row;
    result.line = line;
    result.rows.clear();
    return result;
  };
  for (std::size_t i = 0; i < text_lines.size(); ++i) {
    // An empty line holds no field: the end of a file or a blank line between rows.
    if (text_lines[i].empty()) continue;
    line_fields.clear();
    // One check of the whole line instead of one per text; a line that fails it has its texts
    // checked one by one, since its broken bytes may lie in a part the reader drops.
    split_fields(text_lines[i], is_valid_cp932(text_lines[i]), line_fields);
    for (const Field& field : line_fields) {
      if (fields.empty()) row_start = static_cast<int>(i) + 1;
      fields.push_back(field);
      if (fields.size() < fields_per_row) continue;
      LedgerRow row;
      if (!fill_row(fields, row)) return refuse(row_start);
      result.rows.push_back(std::move(row));
      fields.clear();
    }
  }
  if (!fields.empty()) return refuse(row_start);
  return result;
}

}  // namespace zumoka
