// Reports reaching a real print spooler: the test's own CUPS daemon with a raw queue whose
// printer is a socket of the test, so the bytes the printer gets are compared; and what the
// user is told when the spooler is missing or refuses the job.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "print/print_book.h"
#include "print/printing.h"
#include "settings/settings.h"
#include "support/print_spooler.h"
#include "support/screen.h"
#include "support/temp_book.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

using testing::make_row;
using testing::screen_text;
using testing::sj;

const std::string esc_p_setup("\x1c\x53\x00\x0c", 4);

class SpoolerTest : public testing::PrintBook {
 protected:
  void SetUp() override {
    PrintBook::SetUp();
    std::vector<LedgerRow> rows;
    for (int n = 1; n <= 57; ++n) rows.push_back(make_row(n, "0201", "O", "消耗品費", "ﾃｽﾄ", n, 10, n));
    show_rows(rows);
    settings.youshi = "A4T";
  }

  // The answer "YES", then the screen as it waits for the next key (a message box, if any).
  static void print_view_until_it_waits() {
    testing::type_keys("{RET}");
    try {
      print_view();
    } catch (const ScriptExhausted&) {
    }
  }
};

// The row lines of each page (the bytes between form feeds).
std::vector<int> rows_per_page(const std::string& bytes) {
  std::vector<int> rows(1);
  const std::string row_mark = sj("ﾃｽﾄ");
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\f') rows.push_back(0);
    if (bytes.compare(at, row_mark.size(), row_mark) == 0) ++rows.back();
  }
  return rows;
}

TEST_F(SpoolerTest, ViewReportReachesTheQueueAsARawJobWithTheEscpSetupFirst) {
  testing::PrintSpooler spooler;
  if (!spooler.available()) GTEST_SKIP() << spooler.reason();
  settings.printer = "ESCP";
  settings.printqueue = testing::PrintSpooler::queue();
  testing::type_keys("{RET}");
  print_view();
  const std::optional<std::string> job = spooler.wait_for_job(1);
  ASSERT_TRUE(job.has_value()) << "no job reached the printer";
  ASSERT_TRUE(job->starts_with(esc_p_setup));
  EXPECT_EQ(rows_per_page(job->substr(esc_p_setup.size())), (std::vector<int>{56, 1, 0}))
      << "56 rows, then 1 and the totals";

  // The same report to a print file of the same page length: the printer got those bytes.
  settings.youshi = "FILE";
  settings.fline = "56";
  testing::type_keys("{RET}");
  print_view();
  EXPECT_EQ(job->substr(esc_p_setup.size()), book.read("表示DATA.ZUM"));
  EXPECT_EQ(screen_text(24, 1, 80), std::string(80, ' ')) << "no message after a delivered job";
}

TEST_F(SpoolerTest, PdfIsSentToTheQueueAsItsFileHoldsIt) {
  testing::PrintSpooler spooler;
  if (!spooler.available()) GTEST_SKIP() << spooler.reason();
  settings.printer = "PDF";
  settings.printqueue = testing::PrintSpooler::queue();
  testing::type_keys("{RET}");
  print_view();
  const std::optional<std::string> job = spooler.wait_for_job(1);
  ASSERT_TRUE(job.has_value()) << "no job reached the printer";
  EXPECT_EQ(*job, book.read("表示DATA.pdf"));
}

TEST_F(SpoolerTest, RefusedJobIsSaidOnOneLine) {
  testing::PrintSpooler spooler;
  if (!spooler.available()) GTEST_SKIP() << spooler.reason();
  settings.printqueue = "zumoka-no-such-queue";
  print_view_until_it_waits();
  EXPECT_NE(screen_text(24, 1, 80).find("印刷ｽﾌﾟｰﾗｰが印刷を受け付けませんでした."), std::string::npos)
      << testing::screen_dump();
}

TEST_F(SpoolerTest, MissingSpoolerIsSaidAndTheReportDoesNotRun) {
  const char* path = std::getenv("PATH");
  const std::string saved = path != nullptr ? path : "";
  testing::TempBook empty_folder;  // a PATH where no spooler client is found
  ::setenv("PATH", empty_folder.path().c_str(), 1);
  print_view_until_it_waits();
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_NE(screen_text(24, 1, 80).find("印刷ｽﾌﾟｰﾗｰ(lp)がありません. 用紙をFILEにすればﾌｧｲﾙに出力できます."),
            std::string::npos)
      << testing::screen_dump();
  testing::type_keys("{RET}");
}

}  // namespace
}  // namespace zumoka
