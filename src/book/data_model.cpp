// The three table layouts of the book and the converters between typed rows and store records.
//
// The layouts are the files' own: field names, order and widths, and the indexes in the order
// they are created. A converter never fails: a record of the wrong shape (too few fields, a
// value of another kind) leaves the typed member at its blank or zero value, and every text
// handed out is padded or cut to its field width.
#include "book/data_model.h"

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "book/ledger_sums.h"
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
      &ledger_kept_sums(),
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

// The fields of a record of values, read as a RecordReader reads a record in place: a missing
// field or a value of another kind reads as blank text or zero, so a damaged record never throws.
class ValuesReader {
 public:
  explicit ValuesReader(const Record& record) : record_(record) {}
  std::string_view text(std::size_t index) const {
    if (index < record_.size()) {
      if (const auto* text = std::get_if<std::string>(&record_[index])) return *text;
    }
    return {};
  }
  std::int32_t number(std::size_t index) const {
    if (index < record_.size()) {
      if (const auto* number = std::get_if<std::int32_t>(&record_[index])) return *number;
    }
    return 0;
  }
  MonthGroup group(std::size_t index) const {
    if (index < record_.size()) {
      if (const auto* group = std::get_if<MonthGroup>(&record_[index])) return *group;
    }
    return MonthGroup{};
  }

 private:
  const Record& record_;
};

constexpr bool is_lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// True when fit_to_width would hand the text back unchanged: exactly the width, and no
// double-byte character cut at its end. Only a text whose last byte could be a lead byte needs
// walking; texts from the store always fit.
bool fits_width(std::string_view text, int width) {
  if (text.size() != static_cast<std::size_t>(width)) return false;
  if (text.empty() || !is_lead(static_cast<unsigned char>(text.back()))) return true;
  std::size_t i = 0;
  while (i < text.size()) i += is_lead(static_cast<unsigned char>(text[i])) ? 2 : 1;
  return i == text.size();
}

// Sets a typed member from a text field; a text that already fits is copied into the
// member's own storage, so reading row after row allocates nothing. The store hands out its
// texts fitted to the field's width, so only values from elsewhere are checked.
template <int width, typename Reader>
void set_text(std::string& member, const Reader& record, std::size_t index) {
  const std::string_view text = record.text(index);
  const bool fitted = std::is_same_v<Reader, RecordReader> ? text.size() == std::size_t{width} : fits_width(text, width);
  if (!fitted) {
    member = fit_to_width(text, width);
  } else if (member.size() == std::size_t{width}) {
    std::memcpy(member.data(), text.data(), std::size_t{width});
  } else {
    member.assign(text);
  }
}

// A member as a record takes it: a text that already fits its width as it is, any other
// fitted to it.
std::string fitted(const std::string& text, int width) {
  return fits_width(text, width) ? text : fit_to_width(text, width);
}

template <typename Reader>
void read_ledger_row(const Reader& record, LedgerRow& row) {
  row.number = record.number(ledger_number);
  set_text<4>(row.hizuke, record, ledger_hizuke);
  set_text<1>(row.io, record, ledger_io);
  set_text<10>(row.kamoku, record, ledger_kamoku);
  set_text<30>(row.tekiyou, record, ledger_tekiyou);
  row.motokin = record.number(ledger_motokin);
  row.wariai = record.number(ledger_wariai);
  row.kingaku = record.number(ledger_kingaku);
  row.zankin = record.number(ledger_zankin);
  row.mark = marks_of_stored(record.number(ledger_mark));
  set_text<30>(row.bikou, record, ledger_bikou);
  set_text<4>(row.nendo, record, ledger_nendo);
}

template <typename Reader>
void read_account(const Reader& record, AccountRecord& account) {
  account.ln = record.number(0);
  set_text<1>(account.io, record, 1);
  account.cd = record.number(2);
  set_text<10>(account.kname, record, 3);
  account.mgoukei = record.number(4);
  account.jgoukei = record.number(5);
  account.kensuu = record.number(6);
  account.tmgoukei = record.group(7);
  account.tjgoukei = record.group(8);
  account.tkensuu = record.group(9);
}

template <typename Reader>
void read_description(const Reader& record, DescriptionRecord& description) {
  description.ln = record.number(0);
  description.kcd = record.number(1);
  set_text<1>(description.io, record, 2);
  description.cd = record.number(3);
  set_text<30>(description.tname, record, 4);
  description.kingaku = record.number(5);
  description.wariai = record.number(6);
  description.mgoukei = record.number(7);
  description.jgoukei = record.number(8);
  description.kensuu = record.number(9);
  description.tmgoukei = record.group(10);
  description.tjgoukei = record.group(11);
  description.tkensuu = record.group(12);
}

}  // namespace

Record to_record(const LedgerRow& row) {
  return Record{row.number,
                fitted(row.hizuke, 4),
                fitted(row.io, 1),
                fitted(row.kamoku, 10),
                fitted(row.tekiyou, 30),
                row.motokin,
                row.wariai,
                row.kingaku,
                row.zankin,
                row.mark,
                fitted(row.bikou, 30),
                fitted(row.nendo, 4)};
}

Record to_record(const AccountRecord& account) {
  return Record{account.ln,      fitted(account.io, 1), account.cd,
                fitted(account.kname, 10), account.mgoukei, account.jgoukei,
                account.kensuu,  account.tmgoukei, account.tjgoukei,
                account.tkensuu};
}

Record to_record(const DescriptionRecord& description) {
  return Record{description.ln,       description.kcd,
                fitted(description.io, 1), description.cd,
                fitted(description.tname, 30), description.kingaku,
                description.wariai,   description.mgoukei,
                description.jgoukei,  description.kensuu,
                description.tmgoukei, description.tjgoukei,
                description.tkensuu};
}

void from_record(const Record& record, LedgerRow& row) { read_ledger_row(ValuesReader(record), row); }
void from_record(const Record& record, AccountRecord& account) { read_account(ValuesReader(record), account); }
void from_record(const Record& record, DescriptionRecord& description) {
  read_description(ValuesReader(record), description);
}
void from_record(const RecordReader& record, LedgerRow& row) { read_ledger_row(record, row); }
void from_record(const RecordReader& record, AccountRecord& account) { read_account(record, account); }
void from_record(const RecordReader& record, DescriptionRecord& description) { read_description(record, description); }

std::string other_side(std::string_view side) { return side == "I" ? "O" : "I"; }

}  // namespace zumoka
