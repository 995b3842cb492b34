// Leftover super-journals: removed when no journal names them, kept while one does, and a
// commit over two files killed at every write point ends with both files before or after it
// and no super-journal left, even when the clean-up runs before the files are opened.
#include "book/super_journals.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "support/kill_at_write.h"
#include "support/temp_book.h"
#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> book_files = {"ZUMOKA.95", "ZUMOKA.KAM", "ZUMOKA.TEK"};

// The super-journals beside the book's files, by name.
std::set<std::string> super_journals(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find("-mj") != std::string::npos) names.insert(entry.path().filename().string());
  return names;
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class SuperJournalsTest : public testing::TempBookTest {
 protected:
  void TearDown() override { close_all_tables(); }
  std::string at(const std::string& name) const { return book.path() + "/" + name; }
};

TEST_F(SuperJournalsTest, OnlyASuperJournalNoJournalNamesIsRemoved) {
  // What each super-journal lists, and the journal files that stand beside it.
  const std::string named = "ZUMOKA.95-mj0A1B2C9D3", orphan = "ZUMOKA.95-mjFFFFFF900", empty = "ZUMOKA.KAM-mj1234569AB",
                    elsewhere = "ZUMOKA.95-mj0000009EE";
  write_bytes(at(named), at("ZUMOKA.95-journal") + '\0' + at("ZUMOKA.KAM-journal") + '\0');
  // The account file's journal ends with the name of the super-journal it belongs to.
  write_bytes(at("ZUMOKA.KAM-journal"), std::string(512, 'p') + at(named) + std::string(16, '\x01'));
  // Its journals are gone, or were never written: the crash came before any named it.
  write_bytes(at(orphan), at("ZUMOKA.95-journal") + '\0' + at("ZUMOKA.TEK-journal") + '\0');
  write_bytes(at(empty), "");
  // It lists a journal that names another super-journal.
  write_bytes(at(elsewhere), at("ZUMOKA.KAM-journal") + '\0');
  // Its journal names it, but its header is still zeroed: SQLite never plays that journal back.
  const std::string stale = "ZUMOKA.95-mj5555559AA";
  write_bytes(at(stale), at("ZUMOKA.TEK-journal") + '\0');
  write_bytes(at("ZUMOKA.TEK-journal"), std::string(512, '\0') + at(stale) + std::string(16, '\x01'));
  // Not SQLite's names of super-journals: never touched.
  write_bytes(at("ZUMOKA.95-mjNOTES"), "");
  write_bytes(at("ZUMOKA.95-mj0A1B2C8D3"), "");

  const std::vector<std::string> removed = remove_leftover_super_journals(book_files);
  EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()),
            (std::set<std::string>{at(orphan), at(empty), at(elsewhere), at(stale)}));
  EXPECT_EQ(super_journals(book.path()), (std::set<std::string>{named, "ZUMOKA.95-mjNOTES", "ZUMOKA.95-mj0A1B2C8D3"}));
  EXPECT_TRUE(fs::exists(at("ZUMOKA.KAM-journal")));
}

// A renaming over the ledger and the account file, committed by a forked child killed at its
// Nth write, sync, truncation or removal, N = 1, 2, ... until it gets through. After each kill
// the clean-up runs first with the files still closed (their journals not yet played back,
// as for a file this run has not opened), then the files are opened and it runs again, as
// start-up runs it.
TEST_F(SuperJournalsTest, ACommitOverTwoFilesKilledAnywhereLeavesBothOrNeitherAndNoSuperJournal) {
  ASSERT_TRUE(create_ledger_file("ZUMOKA.95", 25));
  ASSERT_TRUE(create_account_file("ZUMOKA.KAM", 25));
  {
    Table* ledger = open_table("ZUMOKA.95", ledger_table_layout());
    Table* accounts = open_table("ZUMOKA.KAM", account_table_layout());
    ASSERT_TRUE(ledger && accounts);
    StoreScope scope;
    // Rows over several pages, so that the commit writes the ledger in more than one place.
    for (std::int32_t number = 1; number <= 200; ++number) {
      LedgerRow row;
      row.number = number;
      row.hizuke = "0101";
      row.io = "O";
      row.kamoku = "雑費"_sj;
      row.tekiyou = "振込手数料"_sj;
      ASSERT_TRUE(insert(ledger, to_record(row)));
    }
    AccountRecord account;
    account.ln = 1;
    account.io = "O";
    account.kname = "雑費"_sj;
    ASSERT_TRUE(insert(accounts, to_record(account)));
    ASSERT_TRUE(scope.commit());
    close_all_tables();
  }
  const std::string ledger_bytes = book.read("ZUMOKA.95"), account_bytes = book.read("ZUMOKA.KAM");

  // The names of every ledger row and of the account, as an open finds them.
  auto book_state = [&]() -> std::pair<std::set<std::string>, std::string> {
    std::pair<std::set<std::string>, std::string> state;
    Table* ledger = open_table("ZUMOKA.95", ledger_table_layout());
    Table* accounts = open_table("ZUMOKA.KAM", account_table_layout());
    if (!ledger || !accounts) return state;
    LedgerRow row;
    for (move_first(ledger); !end_of_table(ledger); move_next(ledger))
      if (retrieve_row(ledger, row)) state.first.insert(row.kamoku);
    AccountRecord account;
    move_first(accounts);
    if (retrieve_row(accounts, account)) state.second = account.kname;
    return state;
  };
  const std::string old_name = fit_to_width("雑費"_sj, 10), new_name = fit_to_width("諸経費"_sj, 10);
  const std::pair<std::set<std::string>, std::string> neither = {{old_name}, old_name}, both = {{new_name}, new_name};

  int kept_while_named = 0, removed_after_open = 0;
  std::set<std::pair<std::set<std::string>, std::string>> found_states;
  const bool got_through = testing::kill_at_each_write(
      [&] {
        for (const auto& entry : fs::directory_iterator(book.path())) fs::remove(entry.path());
        book.write("ZUMOKA.95", ledger_bytes);
        book.write("ZUMOKA.KAM", account_bytes);
      },
      [&](int write) {
        testing::kill_at_write(0);  // the files open on the killing file system, not yet armed
        Table* ledger = open_table("ZUMOKA.95", ledger_table_layout());
        Table* accounts = open_table("ZUMOKA.KAM", account_table_layout());
        if (!ledger || !accounts) return false;
        testing::kill_at_write(write);
        StoreScope scope;
        bool changed = true;
        LedgerRow row;
        set_index(ledger, "Hyouji");  // NUMBER order, which the rename does not change
        for (move_first(ledger); changed && !end_of_table(ledger); move_next(ledger)) {
          changed = retrieve_row(ledger, row);
          row.kamoku = new_name;
          changed = changed && update(ledger, to_record(row));
        }
        AccountRecord account;
        move_first(accounts);
        changed = changed && retrieve_row(accounts, account);
        account.kname = new_name;
        return changed && update(accounts, to_record(account)) && scope.commit();
      },
      [&] {
        // With the journals still hot: whatever a journal names must stay.
        remove_leftover_super_journals(book_files);
        kept_while_named += static_cast<int>(super_journals(book.path()).size());

        const auto found = book_state();
        EXPECT_TRUE(found == neither || found == both) << "the ledger and the account file disagree";
        found_states.insert(found);
        if (!super_journals(book.path()).empty()) ++removed_after_open;
        remove_leftover_super_journals(book_files);
        EXPECT_EQ(super_journals(book.path()), std::set<std::string>{}) << "left after the files were opened";
        close_all_tables();
      },
      2000);
  EXPECT_TRUE(got_through);
  EXPECT_EQ(found_states, (std::set<std::pair<std::set<std::string>, std::string>>{neither, both}));
  // Both kinds were met: a super-journal a hot journal named (kept by the early clean-up), and
  // one no journal named, left behind by the crash even after the files were opened.
  EXPECT_GT(kept_while_named, 0);
  EXPECT_GT(removed_after_open, 0);
}

}  // namespace
}  // namespace zumoka
