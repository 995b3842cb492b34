// The shared fixture of the program's terminal tests; see book_in_tmux.h.
#include "support/book_in_tmux.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "book/record_store.h"

namespace zumoka::testing {

// Plays the user at a program running in tmux: each key helper sends a key and waits for the text
// it should bring up before sending the next, so that no key reaches a dialog not yet drawn.
// write_ledger goes round the screen and puts rows into a table through the record store. A failed
// ASSERT leaves only the helper it stands in, so the calling test runs on unless it checks for the
// failure.
void BookInTmuxTest::SetUp() {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
}

TmuxSession::Options BookInTmuxTest::in_book() const {
  TmuxSession::Options options;
  options.working_directory = book.path();
  return options;
}

void BookInTmuxTest::end_normally(TmuxSession& session) {
  session.send_keys({"Escape"});
  ASSERT_TRUE(session.wait_for_text("[終了]")) << session.capture();
  session.send_keys({"Enter"});
  EXPECT_EQ(session.wait_for_exit(), 0);
}

void BookInTmuxTest::print_rows_in_view(TmuxSession& session) {
  session.send_keys({"F3"});
  ASSERT_TRUE(session.wait_for_text("表示中の行の印刷")) << session.capture();
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for_text("印刷を開始してもいいですか.")) << session.capture();
  session.send_keys({"Enter"});
}

bool BookInTmuxTest::wait_for_file(const std::string& name) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(name)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool BookInTmuxTest::page_shows(const std::vector<std::string>& rows, std::string_view text) {
  for (int line = 3; line <= 19 && line <= static_cast<int>(rows.size()); ++line)
    if (rows[static_cast<std::size_t>(line - 1)].find(text) != std::string::npos) return true;
  return false;
}

void BookInTmuxTest::write_ledger(const std::vector<LedgerRow>& rows) {
  Table* ledger = open_table("ZUMOKA.95", ledger_table_layout());
  ASSERT_NE(ledger, nullptr) << last_store_error();
  for (const LedgerRow& row : rows) EXPECT_TRUE(insert(ledger, to_record(row))) << last_store_error();
  close_table(ledger);
}

}  // namespace zumoka::testing
