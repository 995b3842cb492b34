// Row exchange: CSV and K3 exports read back by the import, the reader's judgement of UTF-8,
// CP932 and malformed files, commas and double quotes kept out of texts, the limits an import
// stops at, and the name box's questions.
#include "files/row_exchange.h"

#include <gtest/gtest.h>

#include <string>

#include "book/data_files.h"
#include "book/ledger_view.h"
#include "core/program_state.h"
#include "files/csv_rows.h"
#include "files/exchange_reader.h"
#include "support/file_size_limit.h"
#include "support/ledger_book.h"
#include "support/screen.h"
#include "ui/platform/file_system.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::LedgerBook;
using testing::make_row;
using testing::sj;
using testing::trimmed_utf8;
using testing::type_keys;
using testing::utf8;

// Drives export and import through typed keys and real files, and tests the reader and the line
// writers directly on strings. An exported view is read back by import_rows, which gives the rows
// new numbers, appends them to ledger and view and sets a flag. The reader decides on the whole
// text before a row is stored, so a refused file changes nothing. Keys are queued before each
// call, and a script that runs out leaves a waiting box on the screen to be checked.
std::string file_text(const std::string& name) { return read_file_bytes(name).value_or("<missing>"); }
// A failed write ends just this helper, not the test that called it, so the test then fails again
// on the missing file.
void put_file(const std::string& name, std::string_view bytes) { ASSERT_TRUE(write_file_bytes(name, bytes)); }

class RowExchangeTest : public LedgerBook {
 protected:
  // The rows cover what a round trip could lose: a changed mark, a negative balance, a remark, a
  // negative amount and a gap in the numbers, 12, 13, 20.
  void show_three_rows() {
    LedgerRow expense = make_row(12, "0401", "O", "材料費", "釘", 12000, 10, 12000, mark_changed);
    // make_row is given no balance here, so it is set by hand; -5000 then shows up as the tenth
    // field of the first exported line.
    expense.zankin = -5000;
    LedgerRow income = make_row(13, "0402", "I", "売上", "工事代", 50000, 10, 50000);
    income.bikou = sj("山田様");
    show_rows({expense, income, make_row(20, "1231", "O", "雑費", "切手", -80, 10, -80)});
  }
};

TEST_F(RowExchangeTest, AnExportReadBackAppendsTheSameRowsWithNewNumbersAndTheNewMark) {
  struct Case {
    ExportKind kind;
    const char* typed_name;
    const char* first_line;
  };
  const Case cases[] = {
      {ExportKind::csv, "OUT.CSV", "12,0401,O,材料費,釘,,12000,10,12000,-5000\r\n"},
      {ExportKind::k3, "OUT.K3", "12,\"0401\",\"O\",\"材料費\",\"釘\",\"\",12000,10,12000,-5000\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed_name);
    start_again();
    show_three_rows();
    const std::vector<LedgerRow> before = rows();
    type_keys(std::string("{HOME}") + c.typed_name + "{RET}");
    export_rows(c.kind);
    const std::string written = file_text(c.typed_name);
    EXPECT_EQ(utf8(written.substr(0, written.find('\n') + 1)), c.first_line);

    state.new_rows_flag = 0;
    type_keys(std::string("{HOME}") + c.typed_name + "{RET}");
    import_rows();
    const std::vector<LedgerRow> after = rows();
    ASSERT_EQ(after.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
      const LedgerRow& old = before[i];
      const LedgerRow& back = after[i + 3];
      EXPECT_EQ(back.number, 21 + static_cast<int>(i)) << "numbered on from the highest";
      EXPECT_EQ(back.mark, mark_new);
      EXPECT_EQ(back.hizuke, old.hizuke);
      EXPECT_EQ(back.io, old.io);
      EXPECT_EQ(back.kamoku, old.kamoku);
      EXPECT_EQ(back.tekiyou, old.tekiyou);
      EXPECT_EQ(back.bikou, old.bikou);
      EXPECT_EQ(back.motokin, old.motokin);
      EXPECT_EQ(back.wariai, old.wariai);
      EXPECT_EQ(back.kingaku, old.kingaku);
      EXPECT_EQ(back.zankin, old.zankin);
    }
    EXPECT_EQ(view(), (std::vector<std::int32_t>{12, 13, 20, 21, 22, 23})) << "the view is appended";
    EXPECT_EQ(ledger_record_count(), 6);
    EXPECT_EQ(state.new_rows_flag, 1);
  }
}

TEST_F(RowExchangeTest, ExportsOfAnEmptyViewAndOfTheShownFormAndTheirQuestions) {
  show_numbers({});
  type_keys("{HOME}EMPTY.CSV{RET}");
  export_rows(ExportKind::csv);
  // An empty view still makes a file. file_text gives "<missing>" for an absent one, so the two
  // cases cannot be confused.
  EXPECT_EQ(file_text("EMPTY.CSV"), "");

  show_three_rows();
  type_keys("{HOME}PAGE.PRT{RET}");
  export_rows(ExportKind::shown);
  const std::string shown = file_text("PAGE.PRT");
  ASSERT_EQ(shown.size(), 3u * 82u) << "three page lines of 80 bytes with CR LF";
  EXPECT_NE(utf8(shown.substr(0, 80)).find("材料費"), std::string::npos);

  // An existing file: "NO" asks the name again, and ESC then leaves the file as it was.
  put_file("OLD.CSV", "kept");
  // The first ESC answers the overwrite question with NO, and the second leaves the name box that
  // comes back.
  type_keys("{HOME}OLD.CSV{RET}{ESC}{ESC}");
  export_rows(ExportKind::csv);
  EXPECT_EQ(file_text("OLD.CSV"), "kept");
  // Here the second RET accepts the overwriting, so the file now begins with the first row's
  // number.
  type_keys("{HOME}OLD.CSV{RET}{RET}");
  export_rows(ExportKind::csv);
  EXPECT_EQ(file_text("OLD.CSV").substr(0, 3), "12,");

  // The book's own ledger file is never written over.
  const std::string ledger = file_text(data_files.ledger_file);
  // The same RET that let OLD.CSV be replaced has no such effect on the ledger in use; its bytes
  // are compared before and after.
  type_keys("{HOME}" + data_files.ledger_file + "{RET}{RET}{ESC}");
  export_rows(ExportKind::csv);
  EXPECT_EQ(file_text(data_files.ledger_file), ledger);
}

// An export the disk cannot take keeps the file it was to replace and names it.
TEST_F(RowExchangeTest, AnExportTheDiskCannotTakeKeepsTheOldFileAndNamesIt) {
  show_three_rows();
  put_file("OLD.CSV", "kept");
  type_keys("{HOME}OLD.CSV{RET}{RET}");
  {
    testing::FileSizeLimit full(16);
    EXPECT_THROW(export_rows(ExportKind::csv), ScriptExhausted);  // the message waits for RET
  }
  EXPECT_TRUE(testing::find_on_screen("ﾌｧｲﾙ「OLD.CSV」への書き込みに失敗しました.")) << testing::screen_dump();
  EXPECT_EQ(file_text("OLD.CSV"), "kept");
}

// The search for the dot starts after the last slash, so the one in the folder a.b is not cut at.
// A file name without a dot gives an empty default rather than a guessed one.
TEST_F(RowExchangeTest, DefaultNamesTakeTheFirstDotOfTheLedgerFilesOwnName) {
  EXPECT_EQ(exchange_default_name("/BOOKS/ZUMOKA.95", "CSV"), "/BOOKS/ZUMOKA.CSV");
  EXPECT_EQ(exchange_default_name("/BOOKS/ZUMOKA.95", "PRT"), "/BOOKS/ZUMOKA.PRT");
  EXPECT_EQ(exchange_default_name("/home/a.b/ZUMOKA.95", "K3"), "/home/a.b/ZUMOKA.K3");
  EXPECT_EQ(exchange_default_name("/a.b/ZUMOKA", "CSV"), "");
}

// The box offers the name from the book folder, so that in a folder of any length RET writes
// the file beside the ledger; a name too long for the field is said and never offered cut.
TEST_F(RowExchangeTest, TheOfferedNameIsFromTheBookFolderAndNeverCut) {
  show_three_rows();
  const std::string here = current_directory();
  data_files.ledger_file = here + "/TEST.95";
  type_keys("{RET}");
  export_rows(ExportKind::csv);
  EXPECT_EQ(file_text("TEST.CSV").substr(0, 3), "12,") << "RET writes beside the ledger";

  const std::string far_folder = "/" + std::string(45, 'f');
  struct Case {
    std::string ledger;
    const char* keys;     // up to where the screen is read
    const char* shown;    // on the screen then
    const char* absent;   // not on the screen then
  };
  const std::vector<Case> cases = {
      {here + "/TEST.95", "", "TEST.CSV", "/TEST.CSV"},
      {"/ZUMOKA.95", "", "/ZUMOKA.CSV", nullptr},
      {far_folder + "/ZUMOKA.95", "", "」は欄に入りません.", nullptr},
      {far_folder + "/ZUMOKA.95", "{RET}", "ﾌｧｲﾙ名(CSV)", "fff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ledger + " " + c.keys);
    testing::reset_headless();
    data_files.ledger_file = c.ledger;
    type_keys(c.keys);
    EXPECT_THROW(export_rows(ExportKind::csv), ScriptExhausted);
    EXPECT_TRUE(testing::find_on_screen(c.shown)) << testing::screen_dump();
    if (c.absent) {
      EXPECT_FALSE(testing::find_on_screen(c.absent)) << testing::screen_dump();
    }
  }
}

// Any outcome but rows returns no rows at all, even when good lines came first. The line number
// counts from 1 and names the offending line for bad_row and not_cp932; it stays 0 for success and
// for wrong_form.
TEST(ExchangeReaderTest, EncodingsAndMalformedFilesAreJudgedWhole) {
  using Outcome = ExchangeRead::Outcome;
  // Ten fields, so nine commas; the empty sixth field is the remark.
  const std::string good = "1,0401,O,材料費,釘,,12000,10,12000,0\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    Outcome outcome;
    int line;
    std::size_t rows;
  };
  // The first line decides the form: eight commas there give wrong_form, while a later fault gives
  // bad_row. A line end also ends a field, so a row split after its third field still gathers ten.
  // The text with a NUL is built with its length, 26, because a plain literal would end at the
  // NUL. In the lone lead byte case the comma after \x88 cannot be its second byte.
  const Case cases[] = {
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + good + good, Outcome::rows, 0, 2},
      {"UTF-8 without one", good + "2,0402,I,売上,ﾃﾞｰﾀ,,1,10,1,0\n", Outcome::rows, 0, 2},
      {"CP932", sj(good) + sj(good), Outcome::rows, 0, 2},
      {"a UTF-8 line CP932 cannot hold", good + "2,0402,I,売上,😀,,1,10,1,0\n", Outcome::not_cp932, 2, 0},
      {"first line of 8 commas", "1,0401,O,a,b,12000,10,12000,0\r\n" + good, Outcome::wrong_form, 0, 0},
      {"an empty file", "", Outcome::wrong_form, 0, 0},
      {"text in a number field", good + good + "3,0401,O,a,b,,12千,10,1,0\r\n", Outcome::bad_row, 3, 0},
      {"a number beyond 32 bits", good + "3,0401,O,a,b,,4294967296,10,1,0\r\n", Outcome::bad_row, 2, 0},
      {"a row cut short at the end", good + "3,0401,O,a\r\n", Outcome::bad_row, 2, 0},
      {"a NUL byte in a text", good + std::string("3,0401,O,a\0b,c,,1,10,1,0\r\n", 26), Outcome::bad_row, 2, 0},
      {"a lone lead byte", sj(good) + "3,0401,O,\x88,c,,1,10,1,0\r\n", Outcome::bad_row, 2, 0},
      {"a row over two lines", "1,0401,O,a,b,,1,10,1,0\r\n2,0402,I\r\nc,d,,2,10,2,0\r\n", Outcome::rows, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ExchangeRead read = read_exchange_rows(c.bytes);
    EXPECT_EQ(read.outcome, c.outcome);
    EXPECT_EQ(read.line, c.line);
    EXPECT_EQ(read.rows.size(), c.rows);
  }

  const ExchangeRead utf8_read = read_exchange_rows("\xEF\xBB\xBF" + good);
  ASSERT_EQ(utf8_read.rows.size(), 1u);
  // The three characters take 6 bytes in CP932 and are padded with 4 blanks to the field's 10. The
  // byte-order mark must not reach the first field, where it would spoil the number.
  EXPECT_EQ(utf8_read.rows[0].kamoku, sj("材料費    "));
  // Quotes, blanks before a field and a text longer than its field.
  const ExchangeRead k3 = read_exchange_rows(
      " 7,  \"0401\", \"O\",\"" + std::string(12, 'A') + "\",\"x\",\"\", -5 ,10,2147483647,-2147483648\r\n");
  ASSERT_EQ(k3.rows.size(), 1u);
  EXPECT_EQ(k3.rows[0].hizuke, "0401");
  // Twelve letters are cut to the field's 10 bytes; a long text is shortened, not refused.
  EXPECT_EQ(k3.rows[0].kamoku, std::string(10, 'A'));
  EXPECT_EQ(k3.rows[0].bikou, std::string(30, ' '));
  EXPECT_EQ(k3.rows[0].motokin, -5);
  EXPECT_EQ(k3.rows[0].kingaku, 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // an int constant. Both ends of the 32-bit range must be accepted.
  EXPECT_EQ(k3.rows[0].zankin, -2147483647 - 1);
}

// A comma or a double quote never stays in a text: an import drops them as the field editor
// drops their keys, and an export of a row stored with them writes a line of ten fields still.
TEST(ExchangeReaderTest, CommasAndDoubleQuotesInTextsAreDropped) {
  // The first row has quotes inside unquoted fields; the second has commas inside quoted ones,
  // which must not split the field: "A,B" is one text and becomes AB.
  const ExchangeRead read = read_exchange_rows(
      sj("1,0401,O,Q\"R,材\"料,,1,10,1,0\r\n"
         "2,\"0402\",\"I\",\"売上\",\"A,B\",\",山田様\",2,10,2,0\r\n"));
  ASSERT_EQ(read.outcome, ExchangeRead::Outcome::rows);
  ASSERT_EQ(read.rows.size(), 2u);
  EXPECT_EQ(trimmed_utf8(read.rows[0].kamoku), "QR");
  EXPECT_EQ(trimmed_utf8(read.rows[0].tekiyou), "材料") << "the characters around the quote stay whole";
  EXPECT_EQ(trimmed_utf8(read.rows[1].tekiyou), "AB");
  EXPECT_EQ(trimmed_utf8(read.rows[1].bikou), "山田様");

  // Builds a row the reader would not produce, to show that the writers drop the characters
  // themselves. The blank left at the end of 釘 is trimmed as well.
  LedgerRow stored = make_row(5, "0401", "O", "Q\"R", "釘 ,", 1, 10, 1);
  stored.bikou = sj("\"山田様\"");
  EXPECT_EQ(utf8(csv_row_text(stored)), "5,0401,O,QR,釘,山田様,1,10,1,0");
  EXPECT_EQ(utf8(k3_row_text(stored)), "5,\"0401\",\"O\",\"QR\",\"釘\",\"山田様\",1,10,1,0");
  for (const std::string& line : {csv_row_text(stored), k3_row_text(stored)}) {
    const ExchangeRead back = read_exchange_rows(line + "\r\n");
    ASSERT_EQ(back.rows.size(), 1u) << utf8(line);
    EXPECT_EQ(trimmed_utf8(back.rows[0].kamoku), "QR");
    // One stray comma in a text would shift the numbers behind it, and the amount would no longer
    // be found in the ninth field.
    EXPECT_EQ(back.rows[0].kingaku, 1) << "every field after the texts is where it belongs";
  }
}

TEST_F(RowExchangeTest, ARefusedFileStoresNothingAndTheNameIsAskedAgain) {
  show_three_rows();
  // The first line is good and the second has x as its principal, so a reader that stored rows as
  // it went would leave one behind.
  put_file("BAD.CSV", "1,0401,O,a,b,,1,10,1,0\r\n2,0401,O,a,b,,x,10,1,0\r\n");
  put_file("EIGHT.CSV", "1,0401,O,a,b,1,10,1,0\r\n");
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"NONE.CSV", "ﾌｧｲﾙが存在しません."},
      {"BAD.CSV", "2行目のﾃﾞｰﾀが読めません."},
      {"EIGHT.CSV", "ﾌｧｲﾙの形式が違います."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The message waits for RET and the name box comes back: the script runs out there.
    type_keys(std::string("{HOME}") + c.name + "{RET}{RET}");
    EXPECT_THROW(import_rows(), ScriptExhausted);
    EXPECT_TRUE(testing::find_on_screen("ﾌｧｲﾙ名").has_value()) << testing::screen_dump();
    // Without the last RET the script ends while the message box is waiting, so its text can be
    // found; the run above had already closed it.
    type_keys(std::string("{HOME}") + c.name + "{RET}");
    EXPECT_THROW(import_rows(), ScriptExhausted);
    EXPECT_TRUE(testing::find_on_screen(c.message).has_value()) << testing::screen_dump();
    // Checked after two refused runs of the same file, so neither may have left a row, a view
    // entry or the flag behind.
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(ledger_view.count(), 3);
    EXPECT_EQ(state.new_rows_flag, 0);
  }
}

// Both limits keep the rows that fit, taken from the start of the file, instead of refusing the
// whole import.
TEST_F(RowExchangeTest, ImportStopsAtTheRowLimitAndAtTheHighestNumber) {
  put_file("IN.CSV", "1,0401,O,a,b,,1,10,1,0\r\n2,0402,O,a,b,,2,10,2,0\r\n3,0403,O,a,b,,3,10,3,0\r\n");
  // A ledger one row short of its limit takes one row and drops the rest without a word.
  show_rows({make_row(1, "0101", "O", "a", "b", 1, 10, 1), make_row(2, "0101", "O", "a", "b", 1, 10, 1)});
  data_files.row_limit = 3;
  type_keys("{HOME}IN.CSV{RET}");
  import_rows();
  EXPECT_EQ(view(), (std::vector<std::int32_t>{1, 2, 3}));
  // Row 3 has the date of the file's first line, not of the line numbered 3 there (0403), so it is
  // the first line that was taken and renumbered.
  EXPECT_EQ(row_numbered(3).hizuke, "0401");

  // A ledger whose highest NUMBER is 9998 gives 9999 to one row and says why the rest stay out.
  start_again();
  show_rows({make_row(9998, "0101", "O", "a", "b", 1, 10, 1)});
  // The second RET closes the box about the highest number; the row limit above needed no such
  // key.
  type_keys("{HOME}IN.CSV{RET}{RET}");
  import_rows();
  EXPECT_EQ(view(), (std::vector<std::int32_t>{9998, 9999}));
  // One stored row is enough to set the flag, even though the other two were left out.
  EXPECT_EQ(state.new_rows_flag, 1);
}

}  // namespace
}  // namespace zumoka
