// The printer streams deliver every byte or say that they did not.
#include "ui/platform/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST_F(PrinterStreams, CommandGetsTheBytesOnItsInputAndItsArgumentsAsTheyStand) {
  // Characters a shell would act on reach the program as plain text of its one argument.
  const std::string name = "OUT; rm -rf x $(touch Y) `touch Z` > W";
  auto command = open_printer_command({"tee", name});
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->write("line\r\n\f"));
  EXPECT_TRUE(command->close());
  EXPECT_EQ(book.read(name), "line\r\n\f");
  EXPECT_FALSE(book.exists("Y"));
  EXPECT_FALSE(book.exists("Z"));
  EXPECT_FALSE(book.exists("W"));
}

TEST_F(PrinterStreams, CommandFailuresAreReported) {
  EXPECT_EQ(open_printer_command({"zumoka-no-such-program"}), nullptr);
  EXPECT_EQ(open_printer_command({}), nullptr);

  // The test's own program to end with a status: a shell here, never in the product.
  auto failing = open_printer_command({"sh", "-c", "cat > /dev/null; exit 3"});
  ASSERT_NE(failing, nullptr);
  EXPECT_TRUE(failing->write("x"));
  EXPECT_FALSE(failing->close());

  // A program that stops reading: the writes fail with this program still running.
  auto deaf = open_printer_command({"true"});
  ASSERT_NE(deaf, nullptr);
  const std::string block(1 << 16, 'x');
  bool all_written = true;
  for (int i = 0; i < 64 && all_written; ++i) all_written = deaf->write(block);
  EXPECT_FALSE(all_written);
  EXPECT_FALSE(deaf->close());
}

TEST(SpoolerJobArguments, QueueRawAndTitleAreSeparateArguments) {
  using Args = std::vector<std::string>;
  EXPECT_EQ(spooler_job_arguments("", true, "zumoka"), (Args{"lp", "-o", "raw", "-t", "zumoka"}));
  EXPECT_EQ(spooler_job_arguments("office ink; x", false, "t"), (Args{"lp", "-d", "office ink; x", "-t", "t"}));
}

}  // namespace
}  // namespace zumoka
