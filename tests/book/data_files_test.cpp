// The files-in-use test and the search-failure screen of the book's data files.
#include "book/data_files.h"

#include <gtest/gtest.h>

#include <string>

#include "app/program_reset.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "settings/settings.h"
#include "support/headless.h"
#include "support/screen.h"
#include "support/temp_book.h"
#include "ui/file_helpers.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"

namespace zumoka {
namespace {

using testing::sj;

using DataFiles = testing::TempBookTest;
using SearchFailure = testing::HeadlessTest;

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// The files in use come from two globals, the data file names and the settings, and each name is
// tried both bare and as a full path. Both globals are reset before the test and again after it.
TEST_F(DataFiles, NameIsFreeAgainstTheFilesInUse) {
  reset_program();
  reset_settings();
  data_files.ledger_file = full_path("ZUMOKA.95");
  data_files.account_file = full_path("ZUMOKA.KAM");
  data_files.description_file = full_path("ZUMOKA.TEK");
  settings.koujyofile = "ZUMOKA.KOU";  // a bare name names the same file as its full path
  settings.hikifile = full_path("ZUMOKA.HIK");
  for (const char* used : {"ZUMOKA.95", "ZUMOKA.KAM", "ZUMOKA.TEK", "ZUMOKA.KOU", "ZUMOKA.HIK"}) {
    EXPECT_FALSE(name_is_free(used)) << used;
    EXPECT_FALSE(name_is_free(full_path(used))) << used;
  }
  // An empty name counts as not free, although no file in use has it.
  EXPECT_FALSE(name_is_free(""));
  EXPECT_TRUE(name_is_free("ZUMOKA.96"));
  EXPECT_TRUE(name_is_free("zumoka.95"));  // another file on a case-sensitive file system
  // The directory counts too: the same last part in another directory is another file.
  EXPECT_TRUE(name_is_free("/elsewhere/ZUMOKA.95"));
  reset_program();
  reset_settings();
}

TEST_F(SearchFailure, NamesBothTablesWhenNeitherHasACurrentRecord) {
  // ALARM is off and copied to the toolkit before the report, so the single beep counted below
  // cannot come from that setting.
  settings.alarm = "OFF";
  copy_settings_to_toolkit();
  // The row of z shows how much the report overwrites. Its third line ends at the full stop and
  // the z follow directly, so the rest of the row is left as it was.
  show_message_line("10" + repeat('z', 80), 3, 7, 0);
  report_search_failure();
  EXPECT_EQ(screen.beeps, 1) << "beeps whatever ALARM says";
  EXPECT_TRUE(screen_row_utf8(1).starts_with("検索異常が発生して強制終了しました. 再度起動して下さい. "));
  EXPECT_TRUE(screen_row_utf8(2).starts_with("科目ﾃﾞｰﾀﾌｧｲﾙ異常. "));
  EXPECT_TRUE(screen_row_utf8(3).starts_with("摘要ﾃﾞｰﾀﾌｧｲﾙ異常.zzz")) << screen_row_utf8(3);
}

TEST_F(SearchFailure, NamesOnlyTheTableWithoutACurrentRecord) {
  testing::TempBook book;
  Table* accounts = open_table("ZUMOKA.KAM", account_table_layout());
  Table* descriptions = open_table("ZUMOKA.TEK", description_table_layout());
  ASSERT_NE(accounts, nullptr);
  ASSERT_NE(descriptions, nullptr);
  AccountRecord account;
  account.io = "I";
  account.cd = 1;
  // Ten bytes, the full width of the name: two double-byte characters and six blanks.
  account.kname = "売上      "_sj;
  ASSERT_TRUE(insert(accounts, to_record(account)));
  // Makes the inserted row the current record, which is what keeps the account table out of the
  // report.
  move_first(accounts);
  move_first(descriptions);  // an empty table: no current record
  data_files.account_table = accounts;
  data_files.description_table = descriptions;
  report_search_failure();
  EXPECT_TRUE(screen_row_utf8(2).starts_with("摘要ﾃﾞｰﾀﾌｧｲﾙ異常. ")) << screen_row_utf8(2);
  // The description message moved up to the second row because no account message came before it,
  // so the third row stays blank.
  EXPECT_EQ(screen_row_utf8(3), blanks(80));
  close_table(accounts);
  close_table(descriptions);
  reset_program();
}

}  // namespace
}  // namespace zumoka
