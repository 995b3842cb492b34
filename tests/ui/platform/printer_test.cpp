// The printer streams deliver every byte or say that they did not.
#include "ui/platform/printer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_book.h"

namespace zumoka {
namespace {

using PrinterStreams = testing::TempBookTest;

TEST_F(PrinterStreams, PathReplacesOrAppends) {
  book.write("PRN.TXT", "old\r\n");
  auto replace = open_printer_path("PRN.TXT", false);
  ASSERT_NE(replace, nullptr);
  EXPECT_TRUE(replace->write("page 1\r\n\f"));
  EXPECT_TRUE(replace->close());
  EXPECT_EQ(book.read("PRN.TXT"), "page 1\r\n\f");

  auto append = open_printer_path("PRN.TXT", true);
  ASSERT_NE(append, nullptr);
  EXPECT_TRUE(append->write("page 2\r\n"));
  EXPECT_TRUE(append->close());
  EXPECT_EQ(book.read("PRN.TXT"), "page 1\r\n\fpage 2\r\n");
  EXPECT_FALSE(append->write("after close"));
}

TEST_F(PrinterStreams, PathFailuresAreReported) {
  book.write("FILE", "");
  EXPECT_EQ(open_printer_path("FILE/PRN", false), nullptr);
  EXPECT_EQ(open_printer_path("", false), nullptr);
  // A device that takes nothing: the write fails and stays failed.
  auto full = open_printer_path("/dev/full", false);
  ASSERT_NE(full, nullptr);
  EXPECT_FALSE(full->write("x"));
  EXPECT_FALSE(full->close());
}

TEST_F(PrinterStreams, CommandGetsTheBytesOnItsInput) {
  auto command = open_printer_command("cat > OUT");
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->write("line\r\n\f"));
  EXPECT_TRUE(command->close());
  EXPECT_EQ(book.read("OUT"), "line\r\n\f");
}

TEST_F(PrinterStreams, CommandFailuresAreReported) {
  auto failing = open_printer_command("cat > /dev/null; exit 3");
  ASSERT_NE(failing, nullptr);
  EXPECT_TRUE(failing->write("x"));
  EXPECT_FALSE(failing->close());

  // A command that stops reading: the writes fail with the program still running.
  auto deaf = open_printer_command("exit 0");
  ASSERT_NE(deaf, nullptr);
  const std::string block(1 << 16, 'x');
  bool all_written = true;
  for (int i = 0; i < 64 && all_written; ++i) all_written = deaf->write(block);
  EXPECT_FALSE(all_written);
  EXPECT_FALSE(deaf->close());
}

}  // namespace
}  // namespace zumoka
