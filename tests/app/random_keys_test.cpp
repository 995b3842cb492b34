// The whole program fed long streams of random keys: start-up on a small book, then the main
// loop until the stream is spent and the program is ended normally. Whatever is pressed, the
// program neither crashes nor stops early, the view only names rows the ledger has, the counts
// agree with the table, the totals line matches a fresh recount, the data files stay sound and
// the run marker says "OFF" after the end.
//
// The keys are chosen one at a time as the program waits for them (the console backend is asked
// whether the console is usable exactly once before each scripted key is taken), so the stream
// can answer the exit dialog with ESC until the last keys. The exit dialog is also the moment to
// check the book: the main loop (or the file menu) is between commands there.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/start_up.h"
#include "book/data_files.h"
#include "book/data_model.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "core/ledger_page.h"
#include "core/menu_file.h"
#include "core/program_state.h"
#include "core/row_marks.h"
#include "core/view_builder.h"
#include "core/view_totals.h"
#include "deduct/deduction_file.h"
#include "support/headless.h"
#include "support/ledger_book.h"
#include "support/temp_book.h"
#include "ui/platform/clock.h"
#include "ui/platform/console.h"
#include "ui/platform/fatal_end.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::sj;

// --- the key stream ---

// One choice of the generator: a key or a short run of keys (in script notation) that gets a
// screen somewhere, with its weight.
struct KeyChoice {
  std::vector<std::string> keys;
  int weight;
};

std::vector<KeyChoice> key_choices() {
  std::vector<KeyChoice> choices;
  auto add = [&](std::vector<std::string> keys, int weight) { choices.push_back({std::move(keys), weight}); };
  for (int f = 1; f <= 10; ++f) {
    add({"{F" + std::to_string(f) + "}"}, 2);
    add({"{S-F" + std::to_string(f) + "}"}, 1);
  }
  for (const char* name : {"UP", "DOWN", "LEFT", "RIGHT", "ROLLUP", "ROLLDOWN"}) {
    add({std::string("{") + name + "}"}, 4);
    add({std::string("{S-") + name + "}"}, 2);
  }
  for (const char* name : {"{INS}", "{DEL}", "{HOME}", "{HELP}", "{TAB}", "{BS}", "{C-K}", "{C-T}", "{GRPH}",
                           "{A-x}", "{SPACE}"})
    add({name}, 2);
  add({"{RET}"}, 14);
  add({"{ESC}"}, 14);
  for (char c = 'a'; c <= 'z'; ++c) {
    add({std::string(1, c)}, 1);
    add({std::string(1, static_cast<char>(c - 'a' + 'A'))}, 1);
  }
  for (char c = '0'; c <= '9'; ++c) add({std::string(1, c)}, 3);
  for (const char* text : {"-", "^", "/", " ", "ｱ", "ｶ", "ﾉ", "ﾂ", "ｯ", "ﾞ", "日", "雑", "費", "€", "😀", "\x01",
                           "\x1f", "\x7f", "~", "\\"})
    add({text}, 1);
  // Runs that reach the screens: a new row with a date, an amount given, every menu item.
  add({"{INS}", "0", "3", "1", "5", "{RET}", "{RET}", "{RET}", "1", "2", "0", "0", "{RET}", "{RET}"}, 4);
  add({"{RET}", "{RET}", "4", "5", "6", "{RET}", "{RET}"}, 3);
  const int items[] = {5, 3, 2, 11, 8, 6};
  for (int menu = 1; menu <= 6; ++menu)
    for (int item = 1; item <= items[menu - 1]; ++item) {
      std::vector<std::string> keys = {"{F" + std::to_string(menu) + "}"};
      for (int down = 1; down < item; ++down) keys.push_back("{DOWN}");
      keys.push_back("{RET}");
      add(std::move(keys), 1);
    }
  return choices;
}

// A deterministic stream: the same seed gives the same keys on every platform (no standard
// distribution, whose results the library may choose).
class KeyStream {
 public:
  explicit KeyStream(std::uint32_t seed) : random_(seed), choices_(key_choices()) {
    for (const KeyChoice& choice : choices_) total_weight_ += static_cast<std::uint32_t>(choice.weight);
  }
  std::string next() {
    if (planned_.empty()) {
      std::uint32_t pick = static_cast<std::uint32_t>(random_()) % total_weight_;
      for (const KeyChoice& choice : choices_) {
        if (pick < static_cast<std::uint32_t>(choice.weight)) {
          planned_.assign(choice.keys.rbegin(), choice.keys.rend());
          break;
        }
        pick -= static_cast<std::uint32_t>(choice.weight);
      }
    }
    std::string key = planned_.back();
    planned_.pop_back();
    return key;
  }
  void drop_plan() { planned_.clear(); }

 private:
  std::mt19937 random_;
  std::vector<KeyChoice> choices_;
  std::uint32_t total_weight_ = 0;
  std::vector<std::string> planned_;
};

// --- checks over the book ---

bool screen_shows(std::string_view utf8_text) {
  for (int row = 1; row <= 25; ++row)
    if (screen_row_utf8(row).find(utf8_text) != std::string::npos) return true;
  return false;
}

bool exit_dialog_open() { return screen_shows("終了しない") || screen_shows("終 了 し な い"); }

// Reads a data file on a connection of its own: the integrity check's answer, and the NUMBERs
// of the ledger rows when `numbers` is given.
std::string check_file(const std::string& path, std::set<std::int32_t>* numbers = nullptr) {
  sqlite3* db = nullptr;
  // The program names files in CP932; the operating system knows them by their UTF-8 names.
  if (sqlite3_open_v2(os_name(path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open " + path;
  }
  std::string answer;
  auto each = [&](const std::string& sql, auto on_row) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      answer = std::string("cannot read ") + path + ": " + sqlite3_errmsg(db);
      return;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) on_row(statement);
    sqlite3_finalize(statement);
  };
  std::string integrity;
  each("PRAGMA integrity_check", [&](sqlite3_stmt* row) {
    integrity += reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
  });
  if (answer.empty() && integrity != "ok") answer = path + ": " + integrity;
  if (answer.empty() && numbers != nullptr) {
    std::string table;
    each("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' LIMIT 1",
         [&](sqlite3_stmt* row) { table = reinterpret_cast<const char*>(sqlite3_column_text(row, 0)); });
    each("SELECT NUMBER FROM \"" + table + "\"",
         [&](sqlite3_stmt* row) { numbers->insert(sqlite3_column_int(row, 0)); });
  }
  sqlite3_close(db);
  return answer;
}

// What is wrong with the book while the program is between commands; "" when nothing is.
std::string check_book() {
  std::ostringstream fault;
  std::set<std::int32_t> numbers;
  if (std::string answer = check_file(data_files.ledger_file, &numbers); !answer.empty()) return answer;
  for (const std::string* file : {&data_files.account_file, &data_files.description_file})
    if (std::string answer = check_file(*file); !answer.empty()) return answer;
  const int table_count = record_count(data_files.ledger_table);
  if (table_count != static_cast<int>(numbers.size()))
    fault << "record_count " << table_count << ", rows read " << numbers.size() << "; ";
  if (ledger_view.count() < 0 || ledger_view.count() > table_count)
    fault << "display_count " << ledger_view.count() << " of " << table_count << "; ";
  for (int i = 1; i <= ledger_view.count() && i <= data_files.row_limit; ++i)
    if (numbers.count(ledger_view.number_at(static_cast<std::size_t>(i))) == 0) {
      fault << "view row " << i << " names NUMBER " << ledger_view.number_at(static_cast<std::size_t>(i))
            << " that the ledger lacks; ";
      break;
    }
  if (ledger_view.selection_count() == 0) {
    // A fresh recount, leaving the screen, the index and the program's buffers as they were.
    const Totals shown = ledger_view.totals();
    const Screen picture = screen;
    const std::string index = get_index(data_files.ledger_table);
    const LedgerRow current = data_files.current_row;
    LedgerView recounted_view = ledger_view;
    recounted_view.recount();
    const Totals recounted = recounted_view.totals();
    if (!(recounted == shown))
      fault << "totals shown " << shown.income_principal << "/" << shown.expense_principal << "/"
            << shown.income_amount << "/" << shown.expense_amount << ", recounted " << recounted.income_principal
            << "/" << recounted.expense_principal << "/" << recounted.income_amount << "/"
            << recounted.expense_amount << "; ";
    screen = picture;
    set_index(data_files.ledger_table, index);
    data_files.current_row = current;
  }
  return fault.str();
}

// Checks that hold at every wait for a key, without touching a table.
std::string check_state() {
  std::ostringstream fault;
  if (ledger_view.count() < 0 || ledger_view.count() > data_files.row_limit ||
      ledger_view.count() > ledger_record_count())
    fault << "display_count " << ledger_view.count() << " of " << ledger_record_count() << "; ";
  if (ledger_page.cursor_row < 0 || ledger_page.cursor_row > 17) fault << "cursor_row " << ledger_page.cursor_row << "; ";
  if (ledger_page.page_top < 1) fault << "page_top " << ledger_page.page_top << "; ";
  return fault.str();
}

// --- the run ---

// The console backend that chooses the next key as the program waits for it.
class MonkeyBackend : public ConsoleBackend {
 public:
  MonkeyBackend(std::uint32_t seed, int key_budget) : stream_(seed), budget_(key_budget) {}

  void present(const Screen&) override {}
  void bell() override {}
  // Asked once before each scripted key is taken: the next key goes into the script here.
  bool usable() override {
    if (!fault_.empty()) return true;  // no key follows: the script runs out and the run stops
    ++waits_;
    if (std::string found = check_state(); !found.empty()) return stop(found);
    const bool dialog = exit_dialog_open();
    if (dialog) {
      ++checkpoints_;
      if (std::string found = check_book(); !found.empty()) return stop(found);
    }
    std::string key;
    if (waits_ <= budget_) {
      key = dialog ? "{ESC}" : stream_.next();
      if (dialog) stream_.drop_plan();
    } else if (waits_ <= budget_ + ending_allowance) {
      // The last keys leave every screen; the exit dialog's first choice ends the program.
      const int ending = waits_ - budget_;
      key = dialog ? "{RET}" : ending % 7 == 0 ? "{RET}" : "{ESC}";
    } else {
      return stop("the program could not be ended within " + std::to_string(ending_allowance) + " keys");
    }
    give(key);
    // A character the program cannot hold is no key at all: a real key follows it.
    while (!delivers_a_key(key)) give(key = stream_.next());
    return true;
  }

  const std::string& fault() const { return fault_; }
  int checkpoints() const { return checkpoints_; }
  // Where the run stood: the key count and the keys just before.
  std::string where() const {
    std::string keys;
    for (const std::string& key : last_keys_) keys += key;
    return "after " + std::to_string(waits_) + " keys, the last: " + keys;
  }

 private:
  static constexpr int ending_allowance = 200;
  static bool delivers_a_key(const std::string& key) {
    for (const DecodedKey& decoded : parse_key_script(key))
      if (!decoded.refused) return true;
    return false;
  }
  void give(const std::string& key) {
    last_keys_.push_back(key);
    if (last_keys_.size() > 40) last_keys_.erase(last_keys_.begin());
    append_scripted_input(key);
  }
  bool stop(const std::string& found) {
    fault_ = found;
    return true;
  }
  KeyStream stream_;
  int budget_;
  int waits_ = 0;
  int checkpoints_ = 0;
  std::string fault_;
  std::vector<std::string> last_keys_;
};

class RandomKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::reset_headless();
    set_test_clock(DateTime{2026, 3, 15, 9, 0, 0});
    make_book();
  }
  void TearDown() override {
    set_console_backend(nullptr);
    close_all_tables();
    data_files.ledger_table = data_files.account_table = data_files.description_table = nullptr;
    set_test_clock(std::nullopt);
    testing::reset_headless();
  }

  static void start(std::string_view keys) {
    testing::reset_headless();
    menu_tables = MenuTables();
    deductions = DeductionItems();
    testing::type_keys(keys);
    start_up("");
  }

  // A new book with rows over six months on both sides, some marks and a few registered
  // descriptions, ended normally so the run starts the way a working day does.
  void make_book() {
    ASSERT_NO_THROW(start(""));
    {
      StoreScope scope;
      const char* expense[] = {"消耗品費", "旅費交通費", "通信費", "雑費"};
      for (int i = 1; i <= 36; ++i) {
        const int month = 1 + (i - 1) / 6;
        const std::string date = (month < 10 ? "0" : "") + std::to_string(month) + (i % 2 ? "10" : "25");
        const bool income = i % 4 == 0;
        const std::int32_t principal = 1000 * i;
        const std::int32_t rate = income ? 10 : (i % 3 == 0 ? 5 : 10);  // tenths
        std::int32_t mark = 0;
        if (i % 7 == 0) mark = income ? mark_credit_sale : mark_credit_purchase;
        if (i % 11 == 0) mark |= mark_delete;
        LedgerRow row = testing::make_row(i, date, income ? "I" : "O", income ? "売上" : expense[i % 4],
                                          "ROW " + std::to_string(i), principal, rate, principal * rate / 10, mark);
        row.nendo = "2026";
        ASSERT_TRUE(insert(data_files.ledger_table, to_record(row))) << last_store_error();
      }
      const struct {
        const char* io;
        std::int32_t kcd;
        const char* name;
        std::int32_t amount;
      } descriptions[] = {{"O", 1, "文具", 500}, {"O", 2, "電車", 300}, {"I", 20, "工事代", 50000}};
      std::int32_t ln = 0;
      for (const auto& d : descriptions) {
        DescriptionRecord description;
        description.ln = ++ln;
        description.io = d.io;
        description.kcd = d.kcd;
        description.tname = sj(d.name);
        description.kingaku = d.amount;
        description.wariai = 10;
        ASSERT_TRUE(insert(data_files.description_table, to_record(description))) << last_store_error();
      }
      ASSERT_TRUE(scope.commit()) << last_store_error();
    }
    testing::type_keys("{RET}");
    EXPECT_THROW(exit_dialog(), NormalEnd);
  }

  // Starts the book, runs the main loop on the seed's keys and ends it; every fault found is a
  // failure naming the seed and the keys that led to it.
  void run_seed(std::uint32_t seed, int keys) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_NO_THROW(start(""));
    ASSERT_EQ(book.read("ZUMOKA.PWR").substr(0, 2), "ON");
    MonkeyBackend monkey(seed, keys);
    set_console_backend(&monkey);
    testing::type_keys("");
    bool ended = false;
    std::string thrown;
    try {
      main_loop();
    } catch (const NormalEnd&) {
      ended = true;
    } catch (const ScriptExhausted&) {
      thrown = "the keys ran out";
    } catch (const FatalEnd& fatal) {
      thrown = "a fatal end, status " + std::to_string(fatal.exit_status);
    } catch (const std::exception& error) {
      thrown = std::string("an exception: ") + error.what();
    }
    set_console_backend(nullptr);
    EXPECT_EQ(monkey.fault(), "") << monkey.where();
    EXPECT_TRUE(ended) << thrown << "; " << monkey.where();
    EXPECT_GT(monkey.checkpoints(), 0);
    if (!ended) close_all_tables();
    data_files.ledger_table = data_files.account_table = data_files.description_table = nullptr;
    EXPECT_EQ(book.read("ZUMOKA.PWR").substr(0, 3), "OFF");
    for (const std::string* file : {&data_files.ledger_file, &data_files.account_file, &data_files.description_file})
      EXPECT_EQ(check_file(*file), "");
  }

  testing::TempBook book;
};

TEST_F(RandomKeys, FiveSeedsOfThreeThousandKeys) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    run_seed(seed, 3000);
    if (HasFailure()) return;  // the book of a failed run is no start for the next
  }
}

// --- faults the random keys found ---

// Seeds 100-109 one after another on one book: the first run that ended a selection after the
// view had been rebuilt.
TEST_F(RandomKeys, SeedsOneHundredToOneHundredNineOnOneBook) {
  for (std::uint32_t seed = 100; seed < 110; ++seed) {
    run_seed(seed, 3000);
    if (HasFailure()) return;
  }
}

// Rows selected, the view rebuilt by a filter, the selection ended: the totals line must show
// the sums of the new view, not those of the view the selection began in (first shown by seeds
// 100-109 run one after another on one book).
class SelectionAcrossViews : public testing::LedgerBook {};

TEST_F(SelectionAcrossViews, EndingASelectionShowsTheSumsOfTheViewRebuiltMeanwhile) {
  show_rows({testing::make_row(1, "0110", "O", "雑費", "A", 100, 10, 100),
             testing::make_row(2, "0120", "I", "売上", "B", 5000, 10, 5000),
             testing::make_row(3, "0210", "O", "雑費", "C", 300, 10, 300)});
  recalc_list_totals(24);
  first_page();
  toggle_selection();  // row 1 selected
  state.filters.side = "O";
  build_view(24);
  ASSERT_EQ(ledger_view.count(), 2);
  EXPECT_EQ(ledger_view.totals().expense_amount, 100);  // still the selection's sums
  first_page();
  toggle_selection();  // row 1 no longer selected: the selection ends
  ASSERT_EQ(ledger_view.selection_count(), 0);
  const Totals shown = ledger_view.totals();
  recalc_list_totals(24);
  EXPECT_EQ(shown, ledger_view.totals());
  EXPECT_EQ(shown.expense_amount, 400);
  EXPECT_EQ(shown.income_amount, 0);
}

}  // namespace
}  // namespace zumoka
