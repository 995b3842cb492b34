// The record store on real SQLite files: seeks and moves in index order, updates that move a
// record, deletes, transactions that fail, files that must be refused untouched, texts that
// are not CP932, and rows that survive a killed writer.
#include "book/record_store.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_model.h"
#include "support/file_size_limit.h"
#include "support/kill_at_write.h"
#include "support/temp_book.h"
#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

using testing::TempBook;

LedgerRow ledger_row(std::int32_t number, std::string hizuke = "0101", std::string kamoku = "A",
                     std::string tekiyou = "T", std::int32_t kingaku = 0) {
  LedgerRow row;
  row.number = number;
  row.hizuke = hizuke;
  row.io = "O";
  row.kamoku = kamoku;
  row.tekiyou = tekiyou;
  row.kingaku = kingaku;
  return row;
}

std::int32_t number_of(const Table* table) {
  LedgerRow row;
  if (!retrieve_row(table, row)) return -1;
  return row.number;
}

// NUMBERs in the order of the current index from the first record on.
std::vector<std::int32_t> walk(Table* table) {
  std::vector<std::int32_t> numbers;
  for (move_first(table); !end_of_table(table); move_next(table)) numbers.push_back(number_of(table));
  return numbers;
}

// Runs one SQL query on the file with a connection of its own and gives the first column of
// each row as text.
std::vector<std::string> query(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        rows.emplace_back(text ? text : "");
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return rows;
}

class RecordStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { close_all_tables(); }

  Table* open_ledger(const std::string& name = "LEDGER.26") {
    StoreStatus status = StoreStatus::io_error;
    Table* table = open_table(name, ledger_table_layout(), &status);
    EXPECT_EQ(status, StoreStatus::ok) << last_store_error();
    return table;
  }

  // A ledger whose rows have the given NUMBERs, in that insertion order.
  Table* ledger_with(const std::vector<std::int32_t>& numbers) {
    Table* table = open_ledger();
    for (std::int32_t number : numbers) EXPECT_TRUE(insert(table, to_record(ledger_row(number))));
    EXPECT_TRUE(set_index(table, "Hyouji"));
    return table;
  }

  // A closed ledger of 600 rows over several pages, for the tests that damage a file.
  void write_many_page_ledger(const std::string& name) {
    Table* table = open_ledger(name);
    StoreScope scope;
    for (std::int32_t number = 1; number <= 600; ++number)
      ASSERT_TRUE(insert(table, to_record(ledger_row(number, "0101", "通信費"_sj, "電話代"_sj, number))));
    ASSERT_TRUE(scope.commit());
    close_table(table);
  }

  TempBook book;
};

TEST_F(RecordStoreTest, NewFileCarriesTheLayoutMarkAndIndexesInOrder) {
  Table* table = open_ledger();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(record_count(table), 0);
  EXPECT_EQ(get_index(table), "Normal");
  close_table(table);
  EXPECT_EQ(query("LEDGER.26", "PRAGMA application_id"), std::vector<std::string>{"1515014977"});
  EXPECT_EQ(query("LEDGER.26", "PRAGMA user_version"), std::vector<std::string>{"1"});
  EXPECT_EQ(query("LEDGER.26", "PRAGMA journal_mode"), std::vector<std::string>{"delete"});
  EXPECT_EQ(query("LEDGER.26", "SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY rowid"),
            (std::vector<std::string>{"Normal", "Hyouji", "KAMOKUIDX", "KTIDX"}));
  EXPECT_EQ(query("LEDGER.26", "SELECT name || ' ' || type FROM pragma_table_info('KD')"),
            (std::vector<std::string>{"NUMBER INTEGER", "HIZUKE TEXT", "IO TEXT", "KAMOKU TEXT", "TEKIYOU TEXT",
                                      "MOTOKIN INTEGER", "WARIAI INTEGER", "KINGAKU INTEGER", "ZANKIN INTEGER",
                                      "MARK INTEGER", "BIKOU TEXT", "NENDO TEXT"}));
  const auto account_columns = [&] {
    ASSERT_NE(open_table("ZUMOKA.KAM", account_table_layout()), nullptr);
    close_all_tables();
  };
  account_columns();
  const auto columns = query("ZUMOKA.KAM", "SELECT name FROM pragma_table_info('KAM')");
  ASSERT_EQ(columns.size(), 7u + 36u);
  EXPECT_EQ(columns[7], "TMGOUKEI_01");
  EXPECT_EQ(columns[18], "TMGOUKEI_12");
  EXPECT_EQ(columns[42], "TKENSUU_12");
  // Nothing but the two tables is left in the directory.
  EXPECT_FALSE(book.exists("LEDGER.26-journal"));
  EXPECT_EQ(query("LEDGER.26", "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST_F(RecordStoreTest, TextsAreTrimmedInTheFileAndPaddedWhenRetrieved) {
  Table* table = open_ledger();
  LedgerRow row = ledger_row(1, "0315", "通信費"_sj, "電話代"_sj);  // shorter than their widths
  row.bikou = std::string(40, 'x');  // longer than its 30 bytes
  ASSERT_TRUE(insert(table, to_record(row)));
  close_table(table);
  EXPECT_EQ(query("LEDGER.26", "SELECT TEKIYOU || '|' || typeof(TEKIYOU) FROM KD"),
            std::vector<std::string>{cp932_to_utf8("電話代"_sj) + "|text"});
  EXPECT_EQ(query("LEDGER.26", "SELECT length(BIKOU) FROM KD"), std::vector<std::string>{"30"});

  table = open_ledger();
  move_first(table);
  LedgerRow back;
  ASSERT_TRUE(retrieve_row(table, back));
  EXPECT_EQ(back.tekiyou, fit_to_width("電話代"_sj, 30));
  EXPECT_EQ(back.tekiyou.size(), 30u);
  EXPECT_EQ(back.bikou, std::string(30, 'x'));
  EXPECT_EQ(back.hizuke, "0315");
}

// Every text is cut or padded exactly as fit_to_width does, on the way in and on the way out,
// whatever bytes end it: texts built from blanks, letters, half-width kana and the bytes of
// double-byte characters, of every length around the field's width.
TEST_F(RecordStoreTest, TextsAtTheirWidthEndAsFitToWidthMakesThem) {
  const char alphabet[] = {' ', 'A', '\xB1', '\x82', '\xA0', '\x81', '\x40', '\xE0'};
  std::vector<std::string> texts;
  std::uint32_t seed = 12345;
  for (std::size_t length = 0; length <= 34; ++length) {
    for (int variant = 0; variant < 6; ++variant) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += alphabet[(seed >> 16) % sizeof alphabet];
      }
      texts.push_back(text);
    }
  }
  Table* table = open_ledger();
  std::int32_t number = 0;
  for (const std::string& text : texts) {
    LedgerRow row = ledger_row(++number);
    row.tekiyou = text;
    Record record = to_record(row);
    record[10] = text;  // BIKOU straight into the store, without the typed row's fitting
    ASSERT_TRUE(insert(table, record));
  }
  // The same before and after the file is read again: what is held is what was written.
  for (const bool reopened : {false, true}) {
    if (reopened) {
      close_table(table);
      table = open_ledger();
    }
    set_index(table, "Hyouji");
    number = 0;
    for (const std::string& text : texts) {
      seek_equal(table, {++number});
      LedgerRow row;
      ASSERT_TRUE(retrieve_row(table, row));
      EXPECT_EQ(row.tekiyou, fit_to_width(text, 30)) << "row " << number << (reopened ? " reopened" : "");
      EXPECT_EQ(row.bikou, fit_to_width(text, 30)) << "row " << number << (reopened ? " reopened" : "");
    }
  }
  // A record that did not come from the store is fitted by the typed reader itself.
  LedgerRow row;
  for (const std::string& text : texts) {
    Record record = to_record(ledger_row(1));
    record[4] = text;
    from_record(record, row);
    EXPECT_EQ(row.tekiyou, fit_to_width(text, 30)) << cp932_to_utf8(text);
  }
}

TEST_F(RecordStoreTest, SeekEqualOnThreeKeysComparesPaddedTexts) {
  Table* table = open_table("ZUMOKA.TEK", description_table_layout());
  ASSERT_NE(table, nullptr);
  struct Entry {
    std::int32_t ln;
    const char* io;
    std::int32_t kcd;
    std::string tname;
  };
  const Entry entries[] = {
      {1, "O", 11, "電話代"_sj},   {2, "O", 11, "電話代金"_sj}, {3, "O", 12, "電話代"_sj},
      {4, "I", 11, "電話代"_sj},   {5, "O", 11, "電話"_sj},     {6, "O", 11, "電話代"_sj},
  };
  for (const Entry& entry : entries) {
    DescriptionRecord description;
    description.ln = entry.ln;
    description.io = entry.io;
    description.kcd = entry.kcd;
    description.tname = entry.tname;
    ASSERT_TRUE(insert(table, to_record(description)));
  }
  ASSERT_TRUE(set_index(table, "Normal"));
  struct Seek {
    std::string io;
    std::int32_t kcd;
    std::string tname;
    std::int32_t first_ln;  // -1: end of table
  };
  const Seek seeks[] = {
      {"O", 11, "電話代"_sj, 1},                         // trimmed key; the first of two equal
      {"O", 11, fit_to_width("電話代"_sj, 30), 1},       // padded key
      {"O", 11, "電話代金"_sj, 2},                       // not a prefix match of 電話代
      {"O", 11, "電話"_sj, 5},
      {"O", 12, "電話代"_sj, 3},
      {"I", 11, "電話代"_sj, 4},
      {"I", 12, "電話代"_sj, -1},
      {"O", 11, "電"_sj, -1},
      {"O", 11, "電話代 x"_sj, -1},
  };
  for (const Seek& seek : seeks) {
    seek_equal(table, {seek.io, seek.kcd, seek.tname});
    DescriptionRecord found;
    if (seek.first_ln < 0) {
      EXPECT_TRUE(end_of_table(table)) << cp932_to_utf8(seek.tname);
      EXPECT_FALSE(retrieve_row(table, found));
    } else {
      ASSERT_TRUE(retrieve_row(table, found)) << cp932_to_utf8(seek.tname);
      EXPECT_EQ(found.ln, seek.first_ln) << cp932_to_utf8(seek.tname);
    }
  }
  // The second of the two equal records follows the first; then the key changes.
  seek_equal(table, {std::string("O"), 11, "電話代"_sj});
  move_next(table);
  DescriptionRecord next;
  ASSERT_TRUE(retrieve_row(table, next));
  EXPECT_EQ(next.ln, 6);
  // A value of the wrong kind matches nothing rather than failing.
  seek_equal(table, {std::int32_t{11}, std::string("O"), "電話代"_sj});
  EXPECT_TRUE(end_of_table(table));
}

TEST_F(RecordStoreTest, MovesPastEitherEndGiveEndOfTable) {
  Table* empty = open_ledger("EMPTY.26");
  ASSERT_TRUE(set_index(empty, "Hyouji"));
  for (auto move : {move_first, move_last, move_next, move_previous}) {
    move(empty);
    EXPECT_TRUE(end_of_table(empty));
  }
  Record untouched{std::string("keep")};
  EXPECT_FALSE(retrieve(empty, untouched));
  EXPECT_EQ(untouched.size(), 1u);

  Table* table = ledger_with({3, 1, 2});
  EXPECT_EQ(walk(table), (std::vector<std::int32_t>{1, 2, 3}));
  move_first(table);
  move_previous(table);
  EXPECT_TRUE(end_of_table(table));
  move_last(table);
  EXPECT_EQ(number_of(table), 3);
  move_previous(table);
  EXPECT_EQ(number_of(table), 2);
  move_last(table);
  move_next(table);
  EXPECT_TRUE(end_of_table(table));
  move_next(table);
  EXPECT_TRUE(end_of_table(table));
}

TEST_F(RecordStoreTest, UpdateThatChangesTheKeyMovesTheRecordAndItStaysCurrent) {
  Table* table = ledger_with({1, 2, 3, 4, 5});
  seek_equal(table, {std::int32_t{2}});
  LedgerRow row;
  ASSERT_TRUE(retrieve_row(table, row));
  row.number = 10;
  ASSERT_TRUE(update(table, to_record(row)));
  EXPECT_EQ(number_of(table), 10);
  move_next(table);  // past the end from its new place, not to 3
  EXPECT_TRUE(end_of_table(table));

  seek_equal(table, {std::int32_t{5}});
  ASSERT_TRUE(retrieve_row(table, row));
  row.number = 0;  // to the front
  ASSERT_TRUE(update(table, to_record(row)));
  move_next(table);
  EXPECT_EQ(number_of(table), 1);
  EXPECT_EQ(walk(table), (std::vector<std::int32_t>{0, 1, 3, 4, 10}));

  // A change to a field outside the current index leaves the record where it is.
  seek_equal(table, {std::int32_t{3}});
  ASSERT_TRUE(retrieve_row(table, row));
  row.hizuke = "1231";
  ASSERT_TRUE(update(table, to_record(row)));
  move_next(table);
  EXPECT_EQ(number_of(table), 4);

  close_table(table);
  table = open_ledger();
  set_index(table, "Hyouji");
  EXPECT_EQ(walk(table), (std::vector<std::int32_t>{0, 1, 3, 4, 10}));
  // Without a current record there is nothing to replace.
  move_last(table);
  move_next(table);
  EXPECT_FALSE(update(table, to_record(ledger_row(99))));
  EXPECT_EQ(record_count(table), 5);
}

TEST_F(RecordStoreTest, AnUpdateWritesWhatChangedAndTheFileHoldsTheWholeRecord) {
  Table* table = ledger_with({1, 2});
  seek_equal(table, {std::int32_t{1}});
  LedgerRow row;
  ASSERT_TRUE(retrieve_row(table, row));
  row.tekiyou = "電話代"_sj;
  row.bikou = std::string("\x81", 1);  // a lone lead byte: kept as raw bytes
  ASSERT_TRUE(update(table, to_record(row)));
  // One field at a time, as a balance run writes them; and an update that changes nothing.
  for (std::int32_t balance : {-1500, 0, 2147483647}) {
    row.zankin = balance;
    ASSERT_TRUE(update(table, to_record(row)));
  }
  ASSERT_TRUE(update(table, to_record(row)));
  row.mark = mark_new;
  row.kamoku = "通信費"_sj;
  ASSERT_TRUE(update(table, to_record(row)));

  close_table(table);
  table = open_ledger();
  set_index(table, "Hyouji");
  seek_equal(table, {std::int32_t{1}});
  LedgerRow stored;
  ASSERT_TRUE(retrieve_row(table, stored));
  EXPECT_EQ(stored.tekiyou, fit_to_width("電話代"_sj, 30));
  EXPECT_EQ(stored.bikou, fit_to_width(std::string("\x81", 1), 30));
  EXPECT_EQ(stored.zankin, 2147483647);
  EXPECT_EQ(stored.mark, mark_new);
  EXPECT_EQ(stored.kamoku, fit_to_width("通信費"_sj, 10));
  EXPECT_EQ(stored.hizuke, "0101");
  EXPECT_EQ(query(book.path() + "/LEDGER.26", "SELECT ZANKIN FROM KD WHERE NUMBER = 1"),
            std::vector<std::string>{"2147483647"});
  EXPECT_EQ(query(book.path() + "/LEDGER.26", "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST_F(RecordStoreTest, DeleteMakesTheNextRecordCurrent) {
  Table* table = ledger_with({1, 2, 3, 4});
  seek_equal(table, {std::int32_t{2}});
  ASSERT_TRUE(delete_current(table));
  EXPECT_EQ(number_of(table), 3);
  // A loop that deletes goes on without a move.
  ASSERT_TRUE(delete_current(table));
  EXPECT_EQ(number_of(table), 4);
  ASSERT_TRUE(delete_current(table));  // the last one
  EXPECT_TRUE(end_of_table(table));
  EXPECT_FALSE(delete_current(table));
  EXPECT_EQ(record_count(table), 1);
  EXPECT_EQ(walk(table), (std::vector<std::int32_t>{1}));
  close_table(table);
  EXPECT_EQ(query("LEDGER.26", "SELECT NUMBER FROM KD"), std::vector<std::string>{"1"});
}

// An index first used after inserts, updates and deletes made in another order lists the
// records as they are now; switching to it keeps the current record current.
TEST_F(RecordStoreTest, AnIndexFirstUsedLateShowsEveryEarlierChange) {
  Table* table = open_ledger();
  const char* accounts[] = {"D", "B", "E", "A"};
  std::int32_t number = 0;
  for (const char* account : accounts) ASSERT_TRUE(insert(table, to_record(ledger_row(++number, "0101", account))));
  ASSERT_TRUE(set_index(table, "Hyouji"));
  seek_equal(table, {std::int32_t{2}});
  LedgerRow row;
  ASSERT_TRUE(retrieve_row(table, row));
  row.kamoku = "F";  // B becomes F
  ASSERT_TRUE(update(table, to_record(row)));
  seek_equal(table, {std::int32_t{3}});
  ASSERT_TRUE(delete_current(table));  // E goes
  ASSERT_TRUE(insert(table, to_record(ledger_row(5, "0101", "C"))));
  seek_equal(table, {std::int32_t{1}});

  ASSERT_TRUE(set_index(table, "KTIDX"));
  EXPECT_EQ(number_of(table), 1);  // still current, at its place in the new order
  move_next(table);
  EXPECT_EQ(number_of(table), 2);  // D, then F
  EXPECT_EQ(walk(table), (std::vector<std::int32_t>{4, 5, 1, 2}));  // A C D F

  // Once built, the order follows changes made while another index is current.
  ASSERT_TRUE(set_index(table, "Hyouji"));
  seek_equal(table, {std::int32_t{4}});
  ASSERT_TRUE(retrieve_row(table, row));
  row.kamoku = "G";
  ASSERT_TRUE(update(table, to_record(row)));
  ASSERT_TRUE(insert(table, to_record(ledger_row(6, "0101", "B"))));
  ASSERT_TRUE(set_index(table, "KTIDX"));
  EXPECT_EQ(walk(table), (std::vector<std::int32_t>{6, 5, 1, 2, 4}));  // B C D F G
  seek_equal(table, {std::string("F"), std::string("T")});
  EXPECT_EQ(number_of(table), 2);
}

TEST_F(RecordStoreTest, EqualKeysKeepInsertionOrderAcrossChangesAndReopening) {
  Table* table = open_ledger();
  // Same HIZUKE, KAMOKU, TEKIYOU and KINGAKU: equal on "Normal".
  for (std::int32_t number : {7, 3, 9, 1}) ASSERT_TRUE(insert(table, to_record(ledger_row(number))));
  ASSERT_TRUE(insert(table, to_record(ledger_row(5, "0102"))));
  ASSERT_TRUE(set_index(table, "Normal"));
  EXPECT_EQ(walk(table), (std::vector<std::int32_t>{7, 3, 9, 1, 5}));
  // Moving one of them away and back puts it where its insertion order says.
  seek_equal(table, {std::string("0101"), std::string("A"), std::string("T"), std::int32_t{0}});
  ASSERT_EQ(number_of(table), 7);
  LedgerRow row;
  retrieve_row(table, row);
  row.hizuke = "0201";
  ASSERT_TRUE(update(table, to_record(row)));
  EXPECT_EQ(walk(table), (std::vector<std::int32_t>{3, 9, 1, 5, 7}));
  seek_equal(table, {std::string("0201")});
  row.hizuke = "0101";
  ASSERT_TRUE(update(table, to_record(row)));
  EXPECT_EQ(walk(table), (std::vector<std::int32_t>{7, 3, 9, 1, 5}));
  close_table(table);
  table = open_ledger();
  set_index(table, "Normal");
  EXPECT_EQ(walk(table), (std::vector<std::int32_t>{7, 3, 9, 1, 5}));
}

// A long mix of inserts, updates that move a record or not, deletes, seeks and moves over two
// indexes, checked step by step against a plain list sorted the way each index sorts: the
// current record after every operation, and each whole order now and then and after reopening.
// Enough deletes and inserts that freed places and rowids are taken again.
TEST_F(RecordStoreTest, AnyMixOfChangesKeepsEveryOrderAndTheCurrentRecordRight) {
  struct Entry {
    int id;  // insertion order; kept in BIKOU
    std::int32_t number;
    std::string kamoku;
  };
  const std::vector<std::string> accounts = {"A", "B", "通信費"_sj, "ｱｲ"_sj, "あい"_sj, "AB"};
  std::vector<Entry> model;
  std::mt19937 random(20261220);
  const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  const auto before = [](bool by_account) {
    return [by_account](const Entry& a, const Entry& b) {
      if (by_account) {
        const int order = text_compare(fit_to_width(a.kamoku, 10), fit_to_width(b.kamoku, 10));
        if (order != 0) return order < 0;
      } else if (a.number != b.number) {
        return a.number < b.number;
      }
      return a.id < b.id;
    };
  };
  const auto ids_in_order = [&](bool by_account) {
    std::vector<Entry> sorted = model;
    std::sort(sorted.begin(), sorted.end(), before(by_account));
    std::vector<int> ids;
    for (const Entry& entry : sorted) ids.push_back(entry.id);
    return ids;
  };
  const auto id_of = [](const Table* table) {
    LedgerRow row;
    return retrieve_row(table, row) ? std::stoi(row.bikou) : -1;
  };
  const auto walked_ids = [&](Table* table) {
    std::vector<int> ids;
    for (move_first(table); !end_of_table(table); move_next(table)) ids.push_back(id_of(table));
    return ids;
  };

  Table* table = open_ledger();
  ASSERT_TRUE(set_index(table, "Hyouji"));
  bool by_account = false;
  int current = -1;  // id of the current record, -1 for none
  int next_id = 0;
  // The record after `id` in the current order, as the model has it (-1 past the end).
  const auto neighbour = [&](int id, int step) {
    const std::vector<int> ids = ids_in_order(by_account);
    const auto at = std::find(ids.begin(), ids.end(), id) - ids.begin() + step;
    return at >= 0 && at < static_cast<std::ptrdiff_t>(ids.size()) ? ids[static_cast<std::size_t>(at)] : -1;
  };
  StoreScope scope;
  for (int step = 0; step < 2500; ++step) {
    const int operation = model.size() < 20 ? 0 : pick(8);
    if (operation <= 1) {
      Entry entry{next_id++, static_cast<std::int32_t>(1 + pick(40)), accounts[static_cast<std::size_t>(pick(6))]};
      LedgerRow row = ledger_row(entry.number, "0101", entry.kamoku);
      row.bikou = std::to_string(entry.id);
      ASSERT_TRUE(insert(table, to_record(row)));
      model.push_back(entry);
    } else if (operation <= 3 && current >= 0) {
      auto entry = std::find_if(model.begin(), model.end(), [&](const Entry& e) { return e.id == current; });
      if (pick(2)) entry->number = static_cast<std::int32_t>(1 + pick(40));
      if (pick(2)) entry->kamoku = accounts[static_cast<std::size_t>(pick(6))];
      LedgerRow row = ledger_row(entry->number, "0101", entry->kamoku);
      row.bikou = std::to_string(entry->id);
      ASSERT_TRUE(update(table, to_record(row)));
    } else if (operation == 4 && current >= 0) {
      const int next = neighbour(current, 1);
      ASSERT_TRUE(delete_current(table));
      std::erase_if(model, [&](const Entry& e) { return e.id == current; });
      current = next;
    } else if (operation == 5) {
      const std::int32_t number = static_cast<std::int32_t>(1 + pick(40));
      const std::string& account = accounts[static_cast<std::size_t>(pick(6))];
      if (by_account) {
        seek_equal(table, {std::string("O"), account});
      } else {
        seek_equal(table, {number});
      }
      current = -1;
      for (int id : ids_in_order(by_account)) {
        const Entry& e = *std::find_if(model.begin(), model.end(), [&](const Entry& m) { return m.id == id; });
        if (by_account ? text_compare(fit_to_width(e.kamoku, 10), fit_to_width(account, 10)) == 0 : e.number == number) {
          current = id;
          break;
        }
      }
    } else if (operation == 6) {
      by_account = !by_account;
      ASSERT_TRUE(set_index(table, by_account ? "KAMOKUIDX" : "Hyouji"));
    } else if (current >= 0) {
      const int way = pick(2) ? 1 : -1;
      way > 0 ? move_next(table) : move_previous(table);
      current = neighbour(current, way);
    } else {
      move_first(table);
      current = model.empty() ? -1 : ids_in_order(by_account).front();
    }
    ASSERT_EQ(id_of(table), current) << "after step " << step << ", operation " << operation;
    if (step % 250 == 0) {
      ASSERT_EQ(walked_ids(table), ids_in_order(by_account)) << "after step " << step;
      move_first(table);
      current = model.empty() ? -1 : ids_in_order(by_account).front();
    }
  }
  // The newest record deleted, its rowid is given to the next insert: that record is found by
  // its rowid like any other when the index changes under it.
  for (int round = 0; round < 2; ++round) {
    LedgerRow row = ledger_row(99, "0101", "Z");
    row.bikou = std::to_string(next_id);
    ASSERT_TRUE(insert(table, to_record(row)));
    model.push_back({next_id++, 99, "Z"});
    ASSERT_TRUE(set_index(table, "Hyouji"));
    seek_equal(table, {std::int32_t{99}});
    ASSERT_EQ(id_of(table), next_id - 1);
    if (round == 0) {
      ASSERT_TRUE(delete_current(table));
      model.pop_back();
    }
  }
  ASSERT_TRUE(set_index(table, "KAMOKUIDX"));
  EXPECT_EQ(id_of(table), next_id - 1);
  ASSERT_TRUE(scope.commit());
  ASSERT_EQ(record_count(table), static_cast<int>(model.size()));
  close_table(table);
  table = open_ledger();
  for (bool account_order : {false, true}) {
    ASSERT_TRUE(set_index(table, account_order ? "KAMOKUIDX" : "Hyouji"));
    EXPECT_EQ(walked_ids(table), ids_in_order(account_order));
  }
}

TEST_F(RecordStoreTest, RecordsThatDoNotFitTheLayoutAreRefused) {
  Table* table = open_ledger();
  Record short_record = to_record(ledger_row(1));
  short_record.pop_back();
  EXPECT_FALSE(insert(table, short_record));
  Record wrong_kind = to_record(ledger_row(1));
  wrong_kind[1] = std::int32_t{101};  // HIZUKE is a text
  EXPECT_FALSE(insert(table, wrong_kind));
  EXPECT_EQ(record_count(table), 0);
  // INTEGER fields hold 16 bits: a larger value is clamped, never wrapped.
  LedgerRow big = ledger_row(70000);
  big.mark = -40000;
  ASSERT_TRUE(insert(table, to_record(big)));
  move_first(table);
  LedgerRow back;
  ASSERT_TRUE(retrieve_row(table, back));
  EXPECT_EQ(back.number, 32767);
  EXPECT_EQ(current_record(table).number(ledger_mark), -32768);
  EXPECT_EQ(back.mark, 0) << "a MARK the program never writes reads as no mark";
}

TEST_F(RecordStoreTest, TextsThatAreNotCp932SurviveTheRoundTrip) {
  const std::string texts[] = {
      std::string("A\x80\xA0" "B\xFD\xFE\xFF", 7),  // bytes that are no CP932 character
      std::string("\x82\xA0\x85\x40", 4),           // あ, then an unassigned code
      std::string("\xEE\xF9\x81\xCA", 4),           // two codes that share one Unicode character
      std::string("X\x00Y", 3),                     // a NUL inside
  };
  Table* table = open_ledger();
  std::int32_t number = 0;
  for (const std::string& text : texts) {
    LedgerRow row = ledger_row(++number);
    row.tekiyou = text;
    ASSERT_TRUE(insert(table, to_record(row)));
  }
  close_table(table);
  table = open_ledger();
  set_index(table, "Hyouji");
  number = 0;
  for (const std::string& text : texts) {
    seek_equal(table, {++number});
    LedgerRow row;
    ASSERT_TRUE(retrieve_row(table, row));
    EXPECT_EQ(row.tekiyou, fit_to_width(text, 30)) << "row " << number;
  }
  // The texts are findable by their own bytes.
  set_index(table, "KTIDX");
  seek_equal(table, {std::string("A"), texts[0]});
  EXPECT_EQ(number_of(table), 1);
}

TEST_F(RecordStoreTest, FilesThatAreNotTheTableAreRefusedAndLeftUntouched) {
  // A ledger of several pages to cut short.
  write_many_page_ledger("GOOD.26");
  ASSERT_NE(open_table("ZUMOKA.KAM", account_table_layout()), nullptr);
  close_all_tables();
  const std::string good = book.read("GOOD.26");
  ASSERT_GT(good.size(), 8u * 4096u);

  // SQLite of another program, with the very columns of a ledger.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("FOREIGN.26", &db), SQLITE_OK);
    sqlite3_exec(db,
                 "CREATE TABLE KD (NUMBER INTEGER, HIZUKE TEXT, IO TEXT, KAMOKU TEXT, TEKIYOU TEXT, "
                 "MOTOKIN INTEGER, WARIAI INTEGER, KINGAKU INTEGER, ZANKIN INTEGER, MARK INTEGER, "
                 "BIKOU TEXT, NENDO TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  std::string damaged = good;
  for (std::size_t i = 4096; i < 4096 + 12; ++i) damaged[i] = '\xFF';  // the table's root page header
  std::string other_version = good;
  other_version[63] = 2;  // user_version 2
  book.write("TEXT.26", "NUMBER,HIZUKE\r\n1,0101\r\n");
  book.write("EMPTY.26", "");
  book.write("DAMAGED.26", damaged);
  book.write("VERSION.26", other_version);
  ::mkdir("DIRECTORY.26", 0755);

  struct Case {
    std::string name;
    StoreStatus expected;
  };
  std::vector<Case> cases = {
      {"TEXT.26", StoreStatus::not_this_system},    {"EMPTY.26", StoreStatus::not_this_system},
      {"FOREIGN.26", StoreStatus::not_this_system}, {"ZUMOKA.KAM", StoreStatus::wrong_table},
      {"VERSION.26", StoreStatus::wrong_table},     {"DAMAGED.26", StoreStatus::damaged},
      {"DIRECTORY.26", StoreStatus::not_this_system},
  };
  for (std::size_t cut : {std::size_t{10}, std::size_t{99}, std::size_t{100}, std::size_t{1000}, std::size_t{4096},
                          std::size_t{4097}, good.size() / 2, good.size() - 4096, good.size() - 1}) {
    const std::string name = "CUT" + std::to_string(cut) + ".26";
    book.write(name, good.substr(0, cut));
    cases.push_back({name, cut < 16 ? StoreStatus::not_this_system : StoreStatus::damaged});
  }
  for (const Case& c : cases) {
    const std::string before = book.read(c.name);
    EXPECT_EQ(check_table_file(c.name, ledger_table_layout()), c.expected) << c.name;
    StoreStatus status = StoreStatus::ok;
    EXPECT_EQ(open_table(c.name, ledger_table_layout(), &status), nullptr) << c.name;
    EXPECT_EQ(status, c.expected) << c.name;
    EXPECT_EQ(book.read(c.name), before) << c.name;
    EXPECT_FALSE(book.exists(c.name + "-journal")) << c.name;
  }
  EXPECT_EQ(check_table_file("GOOD.26", ledger_table_layout()), StoreStatus::ok);
  EXPECT_EQ(check_table_file("NONE.26", ledger_table_layout()), StoreStatus::missing);
  EXPECT_FALSE(book.exists("NONE.26"));
  EXPECT_EQ(book.read("GOOD.26"), good);
}

// Start-up checks a file whole and opens it right after; a file that was replaced or changed
// between the two is checked whole again, so its damage is still found and it is refused.
TEST_F(RecordStoreTest, AFileChangedAfterItsCheckIsCheckedWholeWhenItOpens) {
  write_many_page_ledger("GOOD.26");
  const std::string good = book.read("GOOD.26");
  std::string damaged = good;
  for (std::size_t i = 4096; i < 4096 + 12; ++i) damaged[i] = '\xFF';  // the table's root page header

  const auto replace_with = [&](const std::string& bytes) {
    book.write("NEXT.26", bytes);
    ASSERT_EQ(::rename("NEXT.26", "GOOD.26"), 0);
  };
  ASSERT_EQ(check_table_file("GOOD.26", ledger_table_layout()), StoreStatus::ok);
  replace_with(damaged);
  StoreStatus status = StoreStatus::ok;
  EXPECT_EQ(open_table("GOOD.26", ledger_table_layout(), &status), nullptr);
  EXPECT_EQ(status, StoreStatus::damaged);
  EXPECT_EQ(book.read("GOOD.26"), damaged);

  // Checked, then opened as it was: the rows are all there.
  replace_with(good);
  ASSERT_EQ(check_table_file("GOOD.26", ledger_table_layout()), StoreStatus::ok);
  Table* table = open_ledger("GOOD.26");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(record_count(table), 600);
  EXPECT_EQ(walk(table).size(), 600u);
}

// A file still in the state it was left in at a normal end is spared SQLite's check of every
// page; in any other state it is checked whole. Damage the spared check cannot see is still
// refused when the records are read.
TEST_F(RecordStoreTest, AFileInItsKnownGoodStateIsSparedTheWholeCheck) {
  write_many_page_ledger("GOOD.26");
  std::string damaged = book.read("GOOD.26");
  for (std::size_t i = 4096; i < 4096 + 12; ++i) damaged[i] = '\xFF';  // the table's root page header
  book.write("GOOD.26", damaged);
  const std::optional<TableFileState> now = table_file_state("GOOD.26");
  ASSERT_TRUE(now.has_value());

  EXPECT_EQ(check_table_file("GOOD.26", ledger_table_layout()), StoreStatus::damaged);
  EXPECT_EQ(check_table_file("GOOD.26", ledger_table_layout(), std::nullopt), StoreStatus::damaged);
  TableFileState other = *now;
  other.size += 4096;
  EXPECT_EQ(check_table_file("GOOD.26", ledger_table_layout(), other), StoreStatus::damaged);
  other = *now;
  other.changed_ns = (other.changed_ns + 1) % 1'000'000'000;
  EXPECT_EQ(check_table_file("GOOD.26", ledger_table_layout(), other), StoreStatus::damaged);

  EXPECT_EQ(check_table_file("GOOD.26", ledger_table_layout(), now), StoreStatus::ok);
  StoreStatus status = StoreStatus::ok;
  EXPECT_EQ(open_table("GOOD.26", ledger_table_layout(), &status), nullptr);
  EXPECT_NE(status, StoreStatus::ok);
  EXPECT_EQ(book.read("GOOD.26"), damaged);
  // A foreign file is refused whatever state is claimed for it.
  book.write("PLAIN.26", "This is not a cash book.\r\n");
  EXPECT_EQ(check_table_file("PLAIN.26", ledger_table_layout(), table_file_state("PLAIN.26")),
            StoreStatus::not_this_system);
}

TEST_F(RecordStoreTest, MissingFileInAFolderThatCannotBeMadeIsReported) {
  StoreStatus status = StoreStatus::ok;
  EXPECT_EQ(open_table("NO/SUCH/FOLDER/LEDGER.26", ledger_table_layout(), &status), nullptr);
  EXPECT_EQ(status, StoreStatus::cannot_create);
  EXPECT_FALSE(last_store_error().empty());
}

using testing::FileSizeLimit;

TEST_F(RecordStoreTest, FailedWritesOnAFullDiskLeaveFileAndTableAsTheyWere) {
  Table* table = ledger_with({});
  ASSERT_TRUE(insert(table, to_record(ledger_row(1))));
  const auto size = static_cast<rlim_t>(book.read("LEDGER.26").size());
  int inserted = 1;
  bool refused = false;
  {
    FileSizeLimit full(size);
    for (std::int32_t number = 2; number < 3000 && !refused; ++number) {
      if (insert(table, to_record(ledger_row(number, "0101", "A", std::string(30, 'x'))))) {
        ++inserted;
      } else {
        refused = true;
      }
    }
  }
  ASSERT_TRUE(refused);
  EXPECT_FALSE(last_store_error().empty());
  EXPECT_EQ(record_count(table), inserted);
  move_last(table);
  EXPECT_EQ(number_of(table), inserted);

  // An operation over many records that does not fit: all of it is undone.
  const std::string before = book.read("LEDGER.26");
  bool all_inserted = true;
  bool committed = true;
  {
    FileSizeLimit full(static_cast<rlim_t>(before.size()));
    StoreScope scope;
    for (std::int32_t number = 5000; number < 5400; ++number) {
      all_inserted = insert(table, to_record(ledger_row(number, "0202", "B", std::string(30, 'y')))) && all_inserted;
    }
    committed = scope.commit();
  }
  EXPECT_FALSE(committed);
  EXPECT_EQ(record_count(table), inserted);
  seek_equal(table, {std::int32_t{5000}});
  EXPECT_TRUE(end_of_table(table));
  EXPECT_EQ(walk(table).back(), inserted);

  close_table(table);
  EXPECT_EQ(query("LEDGER.26", "SELECT count(*) FROM KD"), std::vector<std::string>{std::to_string(inserted)});
  EXPECT_EQ(query("LEDGER.26", "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// A change or an operation that cannot be written names the file that refused it, whichever
// file of the operation came first, so that the message can say which one it was.
TEST_F(RecordStoreTest, AFailedWriteNamesTheFileThatRefusedIt) {
  Table* ledger = ledger_with({1});
  Table* accounts = open_table("ZUMOKA.KAM", account_table_layout());
  ASSERT_NE(accounts, nullptr);
  AccountRecord account;
  account.ln = 1;
  account.kname = "雑費"_sj;
  // A directory where the account file's journal would go: no change of it can be written.
  ASSERT_EQ(::mkdir("ZUMOKA.KAM-journal", 0755), 0);
  EXPECT_FALSE(insert(accounts, to_record(account)));
  EXPECT_EQ(last_failed_file(), "ZUMOKA.KAM");
  EXPECT_TRUE(insert(ledger, to_record(ledger_row(2))));
  EXPECT_EQ(last_failed_file(), "ZUMOKA.KAM") << "a change that went through names nothing";
  {
    StoreScope scope;
    ASSERT_TRUE(insert(ledger, to_record(ledger_row(3))));
    EXPECT_FALSE(insert(accounts, to_record(account)));
    EXPECT_FALSE(insert(ledger, to_record(ledger_row(4))));  // refused after the failure
    EXPECT_FALSE(scope.commit());
  }
  EXPECT_EQ(last_failed_file(), "ZUMOKA.KAM");
  ASSERT_EQ(::rmdir("ZUMOKA.KAM-journal"), 0);
  ASSERT_EQ(::mkdir("LEDGER.26-journal", 0755), 0);
  EXPECT_FALSE(insert(ledger, to_record(ledger_row(5))));
  EXPECT_EQ(last_failed_file(), "LEDGER.26");
  ASSERT_EQ(::rmdir("LEDGER.26-journal"), 0);
}

TEST_F(RecordStoreTest, ScopeCommitsOnceAndARefusedChangeUndoesAllOfIt) {
  Table* ledger = ledger_with({1, 2});
  Table* accounts = open_table("ZUMOKA.KAM", account_table_layout());
  ASSERT_NE(accounts, nullptr);
  {
    StoreScope scope;
    seek_equal(ledger, {std::int32_t{1}});
    ASSERT_TRUE(delete_current(ledger));
    AccountRecord account;
    account.ln = 1;
    account.kname = "雑費"_sj;
    ASSERT_TRUE(insert(accounts, to_record(account)));
    // Outside readers see nothing of it until the scope ends.
    EXPECT_EQ(query("LEDGER.26", "SELECT count(*) FROM KD"), std::vector<std::string>{"2"});
    // A record of the wrong shape fails the operation: both files go back.
    EXPECT_FALSE(insert(ledger, Record{std::int32_t{3}}));
    EXPECT_FALSE(insert(ledger, to_record(ledger_row(4))));  // refused after the failure
    EXPECT_FALSE(scope.commit());
  }
  EXPECT_EQ(record_count(ledger), 2);
  EXPECT_EQ(record_count(accounts), 0);
  {
    StoreScope scope;
    ASSERT_TRUE(insert(ledger, to_record(ledger_row(3))));
    {
      StoreScope inner;
      ASSERT_TRUE(insert(ledger, to_record(ledger_row(4))));
    }
    EXPECT_EQ(query("LEDGER.26", "SELECT count(*) FROM KD"), std::vector<std::string>{"2"});
  }
  EXPECT_EQ(query("LEDGER.26", "SELECT count(*) FROM KD"), std::vector<std::string>{"4"});
  EXPECT_EQ(walk(ledger), (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST_F(RecordStoreTest, EveryCommittedRowSurvivesAKilledWriter) {
  close_all_tables();
  int acknowledgements[2];
  ASSERT_EQ(::pipe(acknowledgements), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(acknowledgements[0]);
    Table* table = open_table("LEDGER.26", ledger_table_layout());
    for (std::int32_t number = 1; table && number < 30000; ++number) {
      if (!insert(table, to_record(ledger_row(number, "0101", "A", std::string(30, 'z'))))) break;
      if (::write(acknowledgements[1], &number, sizeof number) != sizeof number) break;
    }
    ::_exit(0);
  }
  ::close(acknowledgements[1]);
  std::int32_t acknowledged = 0;
  std::int32_t number = 0;
  while (acknowledged < 40 && ::read(acknowledgements[0], &number, sizeof number) == sizeof number) {
    acknowledged = number;
  }
  ::kill(child, SIGKILL);
  while (::read(acknowledgements[0], &number, sizeof number) == sizeof number) acknowledged = number;
  ::close(acknowledgements[0]);
  int child_status = 0;
  ::waitpid(child, &child_status, 0);
  ASSERT_TRUE(WIFSIGNALED(child_status));
  ASSERT_GE(acknowledged, 40);

  // The check leaves a file that was cut off mid-write as it found it.
  const std::string before = book.read("LEDGER.26");
  EXPECT_EQ(check_table_file("LEDGER.26", ledger_table_layout()), StoreStatus::ok) << last_store_error();
  EXPECT_EQ(book.read("LEDGER.26"), before);

  Table* table = open_ledger();
  ASSERT_NE(table, nullptr);
  EXPECT_GE(record_count(table), acknowledged);
  EXPECT_LE(record_count(table), acknowledged + 1);
  set_index(table, "Hyouji");
  for (std::int32_t wanted = 1; wanted <= acknowledged; ++wanted) {
    seek_equal(table, {wanted});
    ASSERT_EQ(number_of(table), wanted);
  }
  close_table(table);
  EXPECT_EQ(query("LEDGER.26", "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// An operation over two files, killed at each write, sync and file removal of its changes and
// its commit in turn: after each kill the next open finds both files as they were or both
// changed, never one without the other.
TEST_F(RecordStoreTest, AnOperationOverTwoFilesKilledAnywhereLeavesBothOrNeither) {
  ledger_with({1, 2});
  Table* accounts = open_table("ZUMOKA.KAM", account_table_layout());
  ASSERT_NE(accounts, nullptr);
  AccountRecord account;
  account.ln = 1;
  account.io = "O";
  account.kname = "雑費"_sj;
  ASSERT_TRUE(insert(accounts, to_record(account)));
  close_all_tables();
  const std::string ledger_bytes = book.read("LEDGER.26"), account_bytes = book.read("ZUMOKA.KAM");

  // The ledger row's account and the account's name, as the next open finds them.
  auto book_state = [&]() -> std::pair<std::string, std::string> {
    Table* ledger = open_ledger();
    Table* accounts = open_table("ZUMOKA.KAM", account_table_layout());
    std::pair<std::string, std::string> state;
    LedgerRow row;
    AccountRecord account;
    if (ledger && accounts) {
      set_index(ledger, "Hyouji");
      seek_equal(ledger, {std::int32_t{1}});
      if (retrieve_row(ledger, row)) state.first = row.kamoku.substr(0, row.kamoku.find_last_not_of(' ') + 1);
      move_first(accounts);
      if (retrieve_row(accounts, account)) state.second = account.kname.substr(0, account.kname.find_last_not_of(' ') + 1);
    }
    close_all_tables();
    return state;
  };
  const std::pair<std::string, std::string> neither = {"A", "雑費"_sj}, both = {"雑収入"_sj, "雑収入"_sj};

  int kills = 0;
  std::set<std::pair<std::string, std::string>> found_states;
  const bool got_through = testing::kill_at_each_write(
      [&] {
        for (const auto& entry : std::filesystem::directory_iterator(book.path())) std::filesystem::remove(entry.path());
        book.write("LEDGER.26", ledger_bytes);
        book.write("ZUMOKA.KAM", account_bytes);
      },
      [](int write) {
        testing::kill_at_write(0);  // the files open on the killing file system, not yet armed
        Table* ledger = open_table("LEDGER.26", ledger_table_layout());
        Table* accounts = open_table("ZUMOKA.KAM", account_table_layout());
        if (!ledger || !accounts) return false;
        set_index(ledger, "Hyouji");
        seek_equal(ledger, {std::int32_t{1}});
        LedgerRow row;
        AccountRecord account;
        move_first(accounts);
        if (!retrieve_row(ledger, row) || !retrieve_row(accounts, account)) return false;
        row.kamoku = account.kname = "雑収入"_sj;
        testing::kill_at_write(write);
        StoreScope scope;
        return update(ledger, to_record(row)) && update(accounts, to_record(account)) && scope.commit();
      },
      [&] {
        const auto found = book_state();
        EXPECT_TRUE(found == neither || found == both)
            << "ledger " << cp932_to_utf8(found.first) << ", account " << cp932_to_utf8(found.second);
        EXPECT_EQ(query("LEDGER.26", "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        EXPECT_EQ(query("ZUMOKA.KAM", "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        found_states.insert(found);
      },
      400, &kills);
  EXPECT_TRUE(got_through);
  EXPECT_GT(kills, 5);
  // Kills before the moment of the commit and after it were both tried.
  EXPECT_EQ(found_states, (std::set<std::pair<std::string, std::string>>{neither, both}));
}

TEST_F(RecordStoreTest, OpeningAnOpenFileAgainGivesTheSameTable) {
  Table* first = ledger_with({1});
  Table* second = open_ledger();
  EXPECT_EQ(first, second);
  close_table(second);
  EXPECT_EQ(record_count(first), 1);  // still open for the first opener
  StoreStatus status = StoreStatus::ok;
  EXPECT_EQ(open_table("LEDGER.26", account_table_layout(), &status), nullptr);
  EXPECT_EQ(status, StoreStatus::wrong_table);
  close_table(first);
  EXPECT_EQ(record_count(first), 0);
  EXPECT_TRUE(end_of_table(first));
}

TEST(TextCompareTest, KanaFallIntoFiftySoundOrderAcrossScripts) {
  struct Case {
    std::string a, b;
    int expected;
  };
  const Case cases[] = {
      {"ABC", "ABD", -1},
      {"AB", "ABC", -1},
      {"0101", "0102", -1},
      {"カ"_sj, "き"_sj, -1},              // katakana before a later hiragana
      {"\xB6", "き"_sj, -1},               // half-width ｶ likewise
      {"いぬ"_sj, "\xB2\xC7", -1},         // いぬ against ｲﾇ: equal kana, hiragana bytes first
      {"ガ"_sj, "キ"_sj, -1},              // voicing is not primary: ガ is カ
      {"カ"_sj, "ガ"_sj, -1},              // then plain before voiced
      {"\xCA\xDF", "バ"_sj, 1},            // ﾊﾟ is semi-voiced: after バ
      {"\xCA\xDE", "バ"_sj, 1},            // ﾊﾞ equals バ up to the bytes
      {"ハ"_sj, "\xCA\xDE", -1},
      {"ッ"_sj, "ツ"_sj, -1},              // small as large, then bytes
      {"ツ"_sj, "テ"_sj, -1},
      {"ン"_sj, "ア"_sj, 1},
      {"ヴ"_sj, "エ"_sj, -1},              // ヴ is ウ
      {"カー"_sj, "カイ"_sj, -1},          // ー after カ is ア
      {"ZZZ", "ア"_sj, -1},                // ASCII first
      {"ア"_sj, "亜"_sj, -1},              // kana before kanji
      {"１２"_sj, "13", -1},               // full-width digits as their ASCII forms
      {"電話代"_sj, "電話代"_sj, 0},
      {std::string("\xFF"), "亜"_sj, 1},   // bytes that are not CP932 last
      {std::string("\x81"), std::string("\x81\x40"), 1},  // a lone lead byte is not CP932
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_compare(c.a, c.b), c.expected) << cp932_to_utf8(c.a) << " / " << cp932_to_utf8(c.b);
    EXPECT_EQ(text_compare(c.b, c.a), -c.expected) << cp932_to_utf8(c.a) << " / " << cp932_to_utf8(c.b);
  }
}

TEST_F(RecordStoreTest, TextIndexesListKeysInTheCollation) {
  Table* table = open_ledger();
  const std::string names[] = {"ﾂｳｼﾝﾋ"_sj, "あ"_sj, "ガス代"_sj, "カード"_sj, "ZZ", "亜"_sj};
  std::int32_t number = 0;
  for (const std::string& name : names) ASSERT_TRUE(insert(table, to_record(ledger_row(++number, "0101", name))));
  set_index(table, "KAMOKUIDX");
  std::vector<std::string> seen;
  for (move_first(table); !end_of_table(table); move_next(table)) {
    LedgerRow row;
    retrieve_row(table, row);
    seen.push_back(row.kamoku);
  }
  ASSERT_EQ(seen.size(), 6u);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(text_compare(seen[i - 1], seen[i]), 0) << i;
  EXPECT_EQ(seen.front(), fit_to_width("ZZ", 10));
  EXPECT_EQ(seen.back(), fit_to_width("亜"_sj, 10));
}

}  // namespace
}  // namespace zumoka
