// The book of real tables shared by the ledger, entry, maintenance, pickup, totals and deduction
// tests; see ledger_book.h.
#include "support/ledger_book.h"

#include <cstddef>
#include <cstdio>
#include <optional>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "core/ledger_page.h"
#include "core/menu_file.h"
#include "ui/platform/clock.h"

namespace zumoka::testing {
namespace {

// Gives a test an open ledger table and the program's global state pointing at it. SetUp opens the
// ledger, open_account_tables adds the other two tables on request, and TearDown closes them all
// and clears the pointers. Rows go in through insert_rows, while the view is a separate list of
// NUMBERs set by show_numbers, so stored rows stay out of view until one of the show helpers or
// view_all names them.
constexpr const char* ledger_name = "TEST.95";

// Hands the table back through a reference because ASSERT_NE needs a function returning void. A
// failure ends this function only, and the caller goes on with a null table.
void open_into(Table*& table, const char* file_name, const TableLayout& table_layout) {
  StoreStatus status = StoreStatus::ok;
  table = open_table(file_name, table_layout, &status);
  ASSERT_NE(table, nullptr) << file_name << ": " << last_store_error();
}

}  // namespace

LedgerRow make_row(std::int32_t number, std::string_view date, std::string_view io, std::string_view account,
                   std::string_view description, std::int32_t principal, std::int32_t rate, std::int32_t amount,
                   std::int32_t mark) {
  LedgerRow row;
  row.number = number;
  row.hizuke = date;
  row.io = io;
  row.kamoku = sj(account);
  row.tekiyou = sj(description);
  row.motokin = principal;
  row.wariai = rate;
  row.kingaku = amount;
  row.mark = mark;
  return row;
}

void set_menu_titles() {
  static const char* const titles[menu_count] = {"ﾌｧｲﾙ", "集計", "印刷", "ﾋﾟｯｸｱｯﾌﾟ", "ﾃﾞｰﾀ", "設定"};
  menu_tables = MenuTables();
  for (int m = 1; m <= menu_count; ++m) {
    // Menus are numbered from 1 and the titles from 0: menu 1 takes titles[0].
    menu_tables.menus[m].title = sj(titles[m - 1]);
    menu_tables.menus[m].item_count = 1;
  }
}

void set_menu_titles(const char* title) {
  menu_tables = MenuTables();
  for (int m = 1; m <= menu_count; ++m) {
    menu_tables.menus[m].title = sj(title);
    menu_tables.menus[m].item_count = 1;
  }
}

std::string trimmed_utf8(const std::string& cp932) {
  // Cutting at a byte cannot split a character, since the second byte of a CP932 character is
  // never a blank. "AB  " has its last non-blank at 1 and keeps 2 bytes.
  const std::size_t end = cp932.find_last_not_of(' ');
  return utf8(end == std::string::npos ? std::string() : cp932.substr(0, end + 1));
}

std::vector<std::string> list_names(const std::vector<std::string>& lines, std::size_t name_width) {
  std::vector<std::string> names;
  for (std::size_t k = 1; k < lines.size(); ++k) names.push_back(trimmed_utf8(lines[k].substr(0, name_width)));
  return names;
}

void LedgerBook::SetUp() {
  // Comes first because it resets the program state, which the lines below then fill in.
  HeadlessTest::SetUp();
  open_into(data_files.ledger_table, ledger_name, ledger_table_layout());
  data_files.ledger_year = "1995";
  data_files.ledger_file = ledger_name;
  data_files.account_file = "ZUMOKA.KAM";
  data_files.description_file = "ZUMOKA.TEK";
}

void LedgerBook::TearDown() {
  close_all_tables();
  data_files.ledger_table = data_files.account_table = data_files.description_table = nullptr;
  set_test_clock(std::nullopt);
  HeadlessTest::TearDown();
}

void LedgerBook::open_account_tables() {
  open_into(data_files.account_table, "ZUMOKA.KAM", account_table_layout());
  open_into(data_files.description_table, "ZUMOKA.TEK", description_table_layout());
  seed_default_accounts();
}

void LedgerBook::start_again() {
  // TearDown and SetUp are virtual, so a derived fixture's own versions run here. The tables have
  // to be closed before their files are removed, and the files gone before SetUp, or the old rows
  // would still be there. Removing a file that was never made just fails, and the result is
  // ignored.
  TearDown();
  for (const char* name : {ledger_name, "ZUMOKA.KAM", "ZUMOKA.TEK"}) std::remove(name);
  SetUp();
}

void LedgerBook::insert_rows(const std::vector<LedgerRow>& rows) {
  StoreScope scope;
  for (const LedgerRow& row : rows) ASSERT_TRUE(insert(data_files.ledger_table, to_record(row))) << last_store_error();
  ASSERT_TRUE(scope.commit()) << last_store_error();
}

void LedgerBook::show_rows(const std::vector<LedgerRow>& rows) {
  insert_rows(rows);
  std::vector<std::int32_t> numbers;
  for (const LedgerRow& row : rows) numbers.push_back(row.number);
  show_numbers(numbers);
}

void LedgerBook::show_numbers(const std::vector<std::int32_t>& numbers) { ledger_view.replace(numbers); }

void LedgerBook::view_all() {
  std::vector<std::int32_t> numbers;
  // The order comes from the index that rows() walks, not from insertion: rows put in as 3, 1, 2
  // are viewed as 1, 2, 3.
  for (const LedgerRow& row : rows()) numbers.push_back(row.number);
  show_numbers(numbers);
  ledger_page.page_top = 1;
  ledger_page.cursor_row = 1;
}

std::vector<LedgerRow> LedgerBook::rows() {
  std::vector<LedgerRow> all;
  // Works on the same open table as the code under test, so it changes that table's current index
  // and leaves its position past the last row.
  set_index(data_files.ledger_table, "Hyouji");
  LedgerRow row;
  for (move_first(data_files.ledger_table); !end_of_table(data_files.ledger_table); move_next(data_files.ledger_table))
    if (retrieve_row(data_files.ledger_table, row)) all.push_back(row);
  return all;
}

LedgerRow LedgerBook::row_numbered(std::int32_t number) {
  set_index(data_files.ledger_table, "Hyouji");
  seek_equal(data_files.ledger_table, {FieldValue{number}});
  LedgerRow row;
  EXPECT_TRUE(retrieve_row(data_files.ledger_table, row)) << "no row " << number;
  return row;
}

std::vector<std::int32_t> LedgerBook::view() {
  std::vector<std::int32_t> numbers;
  for (int i = 1; i <= ledger_view.count(); ++i) numbers.push_back(ledger_view.number_at(i));
  return numbers;
}

void LedgerBook::add_description(const char* io, std::int32_t kcd, const char* name, std::int32_t amount,
                                 std::int32_t rate, std::int32_t ln) {
  DescriptionRecord description;
  // A negative ln asks for the next number: with 3 descriptions stored it becomes 4. Zero is taken
  // as given.
  description.ln = ln >= 0 ? ln : record_count(data_files.description_table) + 1;
  description.io = io;
  description.kcd = kcd;
  description.tname = sj(name);
  description.kingaku = amount;
  description.wariai = rate;
  ASSERT_TRUE(insert(data_files.description_table, to_record(description))) << last_store_error();
}

}  // namespace zumoka::testing
