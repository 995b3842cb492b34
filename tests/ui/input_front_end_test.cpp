// The input front-end switch: its cursor move, which commands reach the front end, and the
// one detection per run.
#include "ui/input_front_end.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "ui/platform/console.h"

namespace zumoka {
namespace {

// Switches the input front end on and off on the headless console and reads the outcome back from
// front_end_record. The tests compare absolute counts, such as one command or none, so they need a
// record that starts from zero. With front_end_wanted false, switching on sends nothing but still
// moves the cursor.
class InputFrontEndTest : public testing::HeadlessTest {};

TEST_F(InputFrontEndTest, FepOffStillMovesTheCursorAndStillSwitchesOff) {
  front_end_wanted = false;
  place_cursor(12, 40);
  front_end_on();
  EXPECT_EQ(screen.cursor_row, 1);
  EXPECT_EQ(screen.cursor_column, 1);
  EXPECT_EQ(front_end_record().commands_sent, 0) << "with FEP OFF nothing is switched on";
  front_end_off();
  EXPECT_EQ(front_end_record().commands_sent, 1);
  EXPECT_EQ(front_end_record().last_command, "OFF");
}

TEST_F(InputFrontEndTest, CommandsKeepTheirOrderAndDetectionRunsOnce) {
  front_end_wanted = true;
  EXPECT_EQ(front_end_record().type, FrontEndType::undecided);
  front_end_on();
  EXPECT_EQ(front_end_record().last_command, "ON");
  front_end_off();
  EXPECT_EQ(front_end_record().last_command, "OFF");
  front_end_command("on");  // only "ON" and "OFF" are commands
  front_end_command("");
  front_end_command("TOGGLE");
  for (int field = 0; field < 5; ++field) {
    front_end_on();
    front_end_off();
  }
  // The first pair sends 2 commands and the five pairs in the loop send 10, which makes 12. The
  // three texts before the loop must add nothing to that.
  EXPECT_EQ(front_end_record().commands_sent, 12);
  EXPECT_EQ(front_end_record().last_command, "OFF");
  EXPECT_EQ(front_end_record().type, FrontEndType::none);
  EXPECT_EQ(front_end_record().detections, 1);
}

TEST_F(InputFrontEndTest, AnUnknownTextDoesNotStartDetection) {
  front_end_command("KANJI");
  EXPECT_EQ(front_end_record().detections, 0);
  EXPECT_EQ(front_end_record().commands_sent, 0);
}

}  // namespace
}  // namespace zumoka
