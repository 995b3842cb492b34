// The book's three tables: the ledger rows ("KD"), the account titles ("KAM") and the
// registered descriptions ("TEK"), their record layouts and indexes, and the typed records the
// program works with.
//
// Text members are CP932 and, once retrieved, padded with blanks to their field widths; the
// store trims them on the way in and cuts a longer value to the width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/record_store.h"

namespace zumoka {

// MARK bits of a ledger row.
enum LedgerMark : std::int32_t {
  mark_delete = 1,      // D  pending deletion
  mark_new = 2,         // N
  mark_changed = 4,     // M
  mark_selected = 32,   // *  totalling selection
  mark_credit_purchase = 64,  // K  expense rows only
  mark_credit_sale = 128,     // U  income rows only
};

// The marks a stored MARK gives. The program only ever stores bits of 1 to 128; any other value
// (negative, or above 255, put into the file from outside) carries no mark it knows and reads
// as none: the row is neither shown nor counted as deleted, selected or on credit, and so is
// left as it stands in the file until the user changes it.
constexpr std::int32_t marks_of_stored(std::int32_t stored) { return stored >= 0 && stored <= 255 ? stored : 0; }

// The highest NUMBER a row is given. The page, the entry line and the printed ledger show a
// NUMBER in four digits; a new row that would need a higher one waits until the user has
// renumbered the ledger (HOME/CLR), which closes the gaps deleted rows left.
inline constexpr std::int32_t highest_row_number = 9999;

// IO of income is "I", of expenses "O"; an account and its descriptions keep their side.
std::string other_side(std::string_view side);  // "O" for "I", "I" for anything else

// Where each field of a ledger row lies in the ledger table's records (ledger_table_layout), for
// reading a record in place.
enum LedgerField : std::size_t {
  ledger_number, ledger_hizuke, ledger_io, ledger_kamoku, ledger_tekiyou, ledger_motokin,
  ledger_wariai, ledger_kingaku, ledger_zankin, ledger_mark, ledger_bikou, ledger_nendo,
};

struct LedgerRow {
  std::int32_t number = 0;           // NUMBER (INTEGER)
  std::string hizuke = "    ";       // HIZUKE 4: MMDD
  std::string io = " ";              // IO 1: "I" or "O"
  std::string kamoku = std::string(10, ' ');   // KAMOKU 10
  std::string tekiyou = std::string(30, ' ');  // TEKIYOU 30
  std::int32_t motokin = 0;          // MOTOKIN
  std::int32_t wariai = 0;           // WARIAI, tenths 0-10
  std::int32_t kingaku = 0;          // KINGAKU
  std::int32_t zankin = 0;           // ZANKIN, balance
  std::int32_t mark = 0;             // MARK (INTEGER)
  std::string bikou = std::string(30, ' ');    // BIKOU 30
  std::string nendo = "    ";        // NENDO 4
};

// The month 1..12 of a date MMDD, or 0 when its first two bytes are not a month. Inline: the
// totals ask it of every row they sum.
inline int month_of_date(std::string_view hizuke) {
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  if (hizuke.size() < 2 || !is_digit(hizuke[0]) || !is_digit(hizuke[1])) return 0;
  const int month = (hizuke[0] - '0') * 10 + (hizuke[1] - '0');
  return month >= 1 && month <= 12 ? month : 0;
}

struct AccountRecord {
  std::int32_t ln = 0;               // LN learning number
  std::string io = " ";              // IO 1
  std::int32_t cd = 0;               // CD code 1-99
  std::string kname = std::string(10, ' ');    // KNAME 10
  std::int32_t mgoukei = 0, jgoukei = 0, kensuu = 0;
  MonthGroup tmgoukei{}, tjgoukei{}, tkensuu{};
};

struct DescriptionRecord {
  std::int32_t ln = 0;               // LN
  std::int32_t kcd = 0;              // KCD: CD of the account
  std::string io = " ";              // IO 1
  std::int32_t cd = 0;               // CD, reserved: always 0
  std::string tname = std::string(30, ' ');    // TNAME 30
  std::int32_t kingaku = 0;          // registered amount
  std::int32_t wariai = 0;           // registered rate
  std::int32_t mgoukei = 0, jgoukei = 0, kensuu = 0;
  MonthGroup tmgoukei{}, tjgoukei{}, tkensuu{};
};

// Layouts: field names and order, index names and order, exactly as the files have them.
const TableLayout& ledger_table_layout();       // "KD": Normal, Hyouji, KAMOKUIDX, KTIDX
const TableLayout& account_table_layout();      // "KAM": LEARN, Normal
const TableLayout& description_table_layout();  // "TEK": LEARN, Normal

Record to_record(const LedgerRow& row);
Record to_record(const AccountRecord& account);
Record to_record(const DescriptionRecord& description);
void from_record(const Record& record, LedgerRow& row);
void from_record(const Record& record, AccountRecord& account);
void from_record(const Record& record, DescriptionRecord& description);
// The same from a record read in place: a row read again and again (a walk) allocates nothing.
void from_record(const RecordReader& record, LedgerRow& row);
void from_record(const RecordReader& record, AccountRecord& account);
void from_record(const RecordReader& record, DescriptionRecord& description);

// Typed retrieve: false (record untouched) when the table has no current record.
template <typename Row>
bool retrieve_row(const Table* table, Row& row) {
  const RecordReader record = current_record(table);
  if (!record) return false;
  from_record(record, row);
  return true;
}

}  // namespace zumoka
