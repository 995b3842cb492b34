// A clean headless screen for a test: the console model blank, scripted keys, default settings
// and program state, the key code table filled and the colours set as start-up leaves them.
//
// reset_headless() may be called at any point of a test to start over; HeadlessTest calls it
// before each test and drops the script after it. Keys are given in the script notation of
// keyboard.h ({RET}, {F5}, UTF-8 text).
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace zumoka::testing {

// Blank console without a backend; empty script, type-ahead off; reset settings, program state
// and front end; init_key_codes("MSB") then apply_display_mode() (DISPLAY "MONO").
void reset_headless();
// Replaces the scripted keys: the keys the user types while the program waits.
void type_keys(std::string_view script);
// The same keys, already typed before the program asks (read_key sees them, a flush drops them).
void type_ahead(std::string_view script);
// Types the keys and runs the screen on them, when they end before the screen does: the keys
// run out inside it (which must happen, or the test fails), so the screen stays as they leave
// it; its open list windows are dropped so that the next run starts clean.
void run_and_stay(void (*screen)(), std::string_view script);
// A UTF-8 text in the program's CP932 (a test's fixture texts are written in UTF-8).
std::string sj(std::string_view utf8);
// CP932 back to UTF-8 for comparisons.
std::string utf8(std::string_view cp932);

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace zumoka::testing
