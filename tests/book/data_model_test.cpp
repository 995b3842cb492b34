// The three table layouts as the files have them, and the converters between typed rows and
// store records.
#include "book/data_model.h"

#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

// Names are taken in layout order, so comparing the lists checks the order of the fields as well
// as their names.
std::vector<std::string> field_names(const TableLayout& table_layout) {
  std::vector<std::string> names;
  for (const FieldLayout& field : table_layout.fields) names.emplace_back(field.name);
  return names;
}

// The size of one record is the sum of its field widths, so a changed width in any single field
// shows up as a wrong total.
int record_bytes(const TableLayout& table_layout) {
  return std::accumulate(table_layout.fields.begin(), table_layout.fields.end(), 0,
                         [](int sum, const FieldLayout& field) { return sum + field.width; });
}

// Writes each index as its name, a colon and its key fields in key order, each after a blank: the
// index LEARN on the field LN becomes "LEARN: LN".
std::vector<std::string> index_line(const TableLayout& table_layout) {
  std::vector<std::string> lines;
  for (const IndexLayout& index : table_layout.indexes) {
    std::string line(index.name);
    line += ":";
    for (std::string_view field : index.fields) line += " " + std::string(field);
    lines.push_back(line);
  }
  return lines;
}

TEST(DataModelTest, LayoutsHaveTheFieldsWidthsAndIndexesOfTheFiles) {
  struct Case {
    const TableLayout& table_layout;
    const char* table;
    int bytes;
    std::vector<std::string> fields;
    std::vector<std::string> indexes;
  };
  const Case cases[] = {
      {ledger_table_layout(), "KD", 99,
       {"NUMBER", "HIZUKE", "IO", "KAMOKU", "TEKIYOU", "MOTOKIN", "WARIAI", "KINGAKU", "ZANKIN", "MARK", "BIKOU",
        "NENDO"},
       {"Normal: HIZUKE KAMOKU TEKIYOU KINGAKU", "Hyouji: NUMBER", "KAMOKUIDX: IO KAMOKU", "KTIDX: KAMOKU TEKIYOU"}},
      {account_table_layout(), "KAM", 175,
       {"LN", "IO", "CD", "KNAME", "MGOUKEI", "JGOUKEI", "KENSUU", "TMGOUKEI", "TJGOUKEI", "TKENSUU"},
       {"LEARN: LN", "Normal: IO KNAME"}},
      {description_table_layout(), "TEK", 207,
       {"LN", "KCD", "IO", "CD", "TNAME", "KINGAKU", "WARIAI", "MGOUKEI", "JGOUKEI", "KENSUU", "TMGOUKEI", "TJGOUKEI",
        "TKENSUU"},
       {"LEARN: LN", "Normal: IO KCD TNAME"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.table_layout.table_name, c.table);
    EXPECT_EQ(record_bytes(c.table_layout), c.bytes) << c.table;
    EXPECT_EQ(field_names(c.table_layout), c.fields) << c.table;
    EXPECT_EQ(index_line(c.table_layout), c.indexes) << c.table;
  }
  // Kinds that decide how a field is stored.
  const auto& ledger = ledger_table_layout().fields;
  // Fields are picked by position from 0, which is sound because the loop above has compared the
  // order of the names. Position 4 is TEKIYOU, and position 7 of the account table is TMGOUKEI.
  EXPECT_EQ(ledger[0].kind, FieldKind::integer);     // NUMBER
  EXPECT_EQ(ledger[9].kind, FieldKind::integer);     // MARK
  EXPECT_EQ(ledger[7].kind, FieldKind::long_value);  // KINGAKU
  EXPECT_EQ(ledger[4].kind, FieldKind::text);
  EXPECT_EQ(ledger[4].width, 30);
  EXPECT_EQ(account_table_layout().fields[7].kind, FieldKind::long_group);
}

TEST(DataModelTest, ConvertersRoundTripAndKeepTextsAtTheirWidths) {
  LedgerRow row;
  row.number = 12;
  row.hizuke = "0401";
  row.io = "I";
  row.kamoku = "売上高"_sj;
  row.tekiyou = std::string(29, 'a') + "売"_sj;  // the double-byte character would cross byte 30
  // The lowest 32-bit value, written as a subtraction because 2147483648 does not fit an int. With
  // the highest value in kingaku, both ends of the range go through the converters.
  row.motokin = -2147483647 - 1;
  row.wariai = 10;
  row.kingaku = 2147483647;
  row.mark = mark_new | mark_credit_sale;
  row.bikou = "";
  row.nendo = "2026";
  const Record record = to_record(row);
  // One value for each of the twelve fields of the ledger layout.
  ASSERT_EQ(record.size(), 12u);
  LedgerRow back;
  from_record(record, back);
  EXPECT_EQ(back.number, 12);
  // Texts come back padded to the width of their field: three double-byte characters take 6 bytes,
  // so 4 blanks follow to make 10.
  EXPECT_EQ(back.kamoku, fit_to_width("売上高"_sj, 10));
  EXPECT_EQ(back.tekiyou, std::string(29, 'a') + " ");  // no half character is left
  EXPECT_EQ(back.motokin, row.motokin);
  EXPECT_EQ(back.kingaku, row.kingaku);
  // Two marks at once survive the trip as one number, 130.
  EXPECT_EQ(back.mark, 130);
  // An empty text comes back as 30 blanks, so after a round trip it cannot be told from a blank
  // one.
  EXPECT_EQ(back.bikou, std::string(30, ' '));
  EXPECT_EQ(back.nendo, "2026");

  DescriptionRecord description;
  description.ln = 3;
  description.kcd = 11;
  description.io = "O";
  description.tname = "電話代"_sj;
  description.kingaku = 5000;
  description.wariai = 5;
  // Each month gets its own value, 1 to 12 in one group and 100 down to 89 in the other. No value
  // occurs twice, so a shifted month or two swapped groups would fail the comparison.
  for (int month = 0; month < 12; ++month) {
    description.tmgoukei[month] = month + 1;
    description.tkensuu[month] = 100 - month;
  }
  DescriptionRecord description_back;
  from_record(to_record(description), description_back);
  EXPECT_EQ(description_back.tname, fit_to_width("電話代"_sj, 30));
  EXPECT_EQ(description_back.kcd, 11);
  EXPECT_EQ(description_back.wariai, 5);
  EXPECT_EQ(description_back.tmgoukei, description.tmgoukei);
  EXPECT_EQ(description_back.tkensuu, description.tkensuu);

  AccountRecord account;
  account.ln = 7;
  account.cd = 20;
  account.io = "I";
  account.kname = "売上高"_sj;
  // The last of the twelve months, which a group cut short by one would lose.
  account.tjgoukei[11] = 42;
  AccountRecord account_back;
  from_record(to_record(account), account_back);
  EXPECT_EQ(account_back.cd, 20);
  EXPECT_EQ(account_back.kname, fit_to_width("売上高"_sj, 10));
  EXPECT_EQ(account_back.tjgoukei[11], 42);
}

TEST(DataModelTest, RecordOfTheWrongShapeReadsAsBlanksAndZeros) {
  // Nothing is converted between kinds: the text "5" does not become the number 5, nor 401 a date.
  // Only two of the twelve values are there, and the missing ones read as blanks or zeros too.
  Record record{std::string("5"), std::int32_t{401}};  // kinds swapped, fields missing
  LedgerRow row;
  // A value set beforehand shows that from_record overwrites the field with zero instead of
  // leaving the old content.
  row.number = 77;
  from_record(record, row);
  EXPECT_EQ(row.number, 0);
  EXPECT_EQ(row.hizuke, "    ");
  EXPECT_EQ(row.bikou, std::string(30, ' '));
  AccountRecord account;
  // Even with no values at all, the name is blank at its full width of 10 and the month groups are
  // zero.
  from_record(Record{}, account);
  EXPECT_EQ(account.kname, std::string(10, ' '));
  EXPECT_EQ(account.tmgoukei, MonthGroup{});
}

}  // namespace
}  // namespace zumoka
