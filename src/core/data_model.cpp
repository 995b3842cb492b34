// The three table layouts of the book and the converters between typed rows and store records.
//
// The layouts are the files' own: field names, order and widths, and the indexes in the order
// they are created. A converter never fails: a record of the wrong shape (too few fields, a
// value of another kind) leaves the typed member at its blank or zero value, and every text
// handed out is padded or cut to its field width.
#include "core/data_model.h"

#include <cstddef>
#include <utility>

#include "ui/platform/cp932.h"

namespace zumoka {

const TableLayout& ledger_table_layout() {
  static const TableLayout table_layout{
      "KD",
      {
          {"NUMBER", FieldKind::integer, 2},
          {"HIZUKE", FieldKind::text, 4},
          {"IO", FieldKind::text, 1},
          {"KAMOKU", FieldKind::text, 10},
          {"TEKIYOU", FieldKind::text, 30},
          {"MOTOKIN", FieldKind::long_value, 4},
          {"WARIAI", FieldKind::long_value, 4},
          {"KINGAKU", FieldKind::long_value, 4},
          {"ZANKIN", FieldKind::long_value, 4},
          {"MARK", FieldKind::integer, 2},
          {"BIKOU", FieldKind::text, 30},
          {"NENDO", FieldKind::text, 4},
      },
      {
          {"Normal", {"HIZUKE", "KAMOKU", "TEKIYOU", "KINGAKU"}},
          {"Hyouji", {"NUMBER"}},
          {"KAMOKUIDX", {"IO", "KAMOKU"}},
          {"KTIDX", {"KAMOKU", "TEKIYOU"}},
      },
  };
  return table_layout;
}

const TableLayout& account_table_layout() {
  static const TableLayout table_layout{
      "KAM",
      {
          {"LN", FieldKind::long_value, 4},
          {"IO", FieldKind::text, 1},
          {"CD", FieldKind::long_value, 4},
          {"KNAME", FieldKind::text, 10},
          {"MGOUKEI", FieldKind::long_value, 4},
          {"JGOUKEI", FieldKind::long_value, 4},
          {"KENSUU", FieldKind::long_value, 4},
          {"TMGOUKEI", FieldKind::long_group, 48},
          {"TJGOUKEI", FieldKind::long_group, 48},
          {"TKENSUU", FieldKind::long_group, 48},
      },
      {
          {"LEARN", {"LN"}},
          {"Normal", {"IO", "KNAME"}},
      },
  };
  return table_layout;
}

const TableLayout& description_table_layout() {
  static const TableLayout table_layout{
      "TEK",
      {
          {"LN", FieldKind::long_value, 4},
          {"KCD", FieldKind::long_value, 4},
          {"IO", FieldKind::text, 1},
          {"CD", FieldKind::long_value, 4},
          {"TNAME", FieldKind::text, 30},
          {"KINGAKU", FieldKind::long_value, 4},
          {"WARIAI", FieldKind::long_value, 4},
          {"MGOUKEI", FieldKind::long_value, 4},
          {"JGOUKEI", FieldKind::long_value, 4},
          {"KENSUU", FieldKind::long_value, 4},
          {"TMGOUKEI", FieldKind::long_group, 48},
          {"TJGOUKEI", FieldKind::long_group, 48},
          {"TKENSUU", FieldKind::long_group, 48},
      },
      {
          {"LEARN", {"LN"}},
          {"Normal", {"IO", "KCD", "TNAME"}},
      },
  };
  return table_layout;
}

namespace {

// Readers for one field of a record; a missing field or a value of another kind reads as
// blank text or zero, so a damaged record never throws.

constexpr bool is_lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// True when fit_to_width would hand the text back unchanged: exactly the width, and no
// double-byte character cut at its end. Only a text whose last byte could be a lead byte needs
// walking; texts from the store always fit.
bool fits_width(const std::string& text, int width) {
  if (text.size() != static_cast<std::size_t>(width)) return false;
  if (text.empty() || !is_lead(static_cast<unsigned char>(text.back()))) return true;
  std::size_t i = 0;
  while (i < text.size()) i += is_lead(static_cast<unsigned char>(text[i])) ? 2 : 1;
  return i == text.size();
}

// Sets a typed member from a text field; a text that already fits is copied into the
// member's own storage, so reading row after row allocates nothing.
void set_text(std::string& member, const Record& record, std::size_t index, int width) {
  if (index < record.size()) {
    if (const auto* text = std::get_if<std::string>(&record[index])) {
      if (fits_width(*text, width)) {
        member.assign(*text);
      } else {
        member = fit_to_width(*text, width);
      }
      return;
    }
  }
  member.assign(static_cast<std::size_t>(width), ' ');
}

std::int32_t number_at(const Record& record, std::size_t index) {
  if (index < record.size()) {
    if (const auto* number = std::get_if<std::int32_t>(&record[index])) return *number;
  }
  return 0;
}

MonthGroup group_at(const Record& record, std::size_t index) {
  if (index < record.size()) {
    if (const auto* group = std::get_if<MonthGroup>(&record[index])) return *group;
  }
  return MonthGroup{};
}

}  // namespace

Record to_record(const LedgerRow& row) {
  return Record{row.number,
                fit_to_width(row.hizuke, 4),
                fit_to_width(row.io, 1),
                fit_to_width(row.kamoku, 10),
                fit_to_width(row.tekiyou, 30),
                row.motokin,
                row.wariai,
                row.kingaku,
                row.zankin,
                row.mark,
                fit_to_width(row.bikou, 30),
                fit_to_width(row.nendo, 4)};
}

Record to_record(const AccountRecord& account) {
  return Record{account.ln,      fit_to_width(account.io, 1), account.cd,
                fit_to_width(account.kname, 10), account.mgoukei, account.jgoukei,
                account.kensuu,  account.tmgoukei, account.tjgoukei,
                account.tkensuu};
}

Record to_record(const DescriptionRecord& description) {
  return Record{description.ln,       description.kcd,
                fit_to_width(description.io, 1), description.cd,
                fit_to_width(description.tname, 30), description.kingaku,
                description.wariai,   description.mgoukei,
                description.jgoukei,  description.kensuu,
                description.tmgoukei, description.tjgoukei,
                description.tkensuu};
}

void from_record(const Record& record, LedgerRow& row) {
  row.number = number_at(record, 0);
  set_text(row.hizuke, record, 1, 4);
  set_text(row.io, record, 2, 1);
  set_text(row.kamoku, record, 3, 10);
  set_text(row.tekiyou, record, 4, 30);
  row.motokin = number_at(record, 5);
  row.wariai = number_at(record, 6);
  row.kingaku = number_at(record, 7);
  row.zankin = number_at(record, 8);
  row.mark = number_at(record, 9);
  set_text(row.bikou, record, 10, 30);
  set_text(row.nendo, record, 11, 4);
}

void from_record(const Record& record, AccountRecord& account) {
  account.ln = number_at(record, 0);
  set_text(account.io, record, 1, 1);
  account.cd = number_at(record, 2);
  set_text(account.kname, record, 3, 10);
  account.mgoukei = number_at(record, 4);
  account.jgoukei = number_at(record, 5);
  account.kensuu = number_at(record, 6);
  account.tmgoukei = group_at(record, 7);
  account.tjgoukei = group_at(record, 8);
  account.tkensuu = group_at(record, 9);
}

void from_record(const Record& record, DescriptionRecord& description) {
  description.ln = number_at(record, 0);
  description.kcd = number_at(record, 1);
  set_text(description.io, record, 2, 1);
  description.cd = number_at(record, 3);
  set_text(description.tname, record, 4, 30);
  description.kingaku = number_at(record, 5);
  description.wariai = number_at(record, 6);
  description.mgoukei = number_at(record, 7);
  description.jgoukei = number_at(record, 8);
  description.kensuu = number_at(record, 9);
  description.tmgoukei = group_at(record, 10);
  description.tjgoukei = group_at(record, 11);
  description.tkensuu = group_at(record, 12);
}

std::string other_side(std::string_view side) { return side == "I" ? "O" : "I"; }

}  // namespace zumoka
