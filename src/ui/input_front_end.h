// Switching the Japanese input front end around text fields. A terminal program reaches no
// input-method switch, so the commands keep their order and the cursor move and switch nothing.
//
// The front end's type is decided once per run, by the first command; on this platform it is
// always "none", and every command then reaches nothing. front_end_record tells what was asked.
#pragma once

#include <string>
#include <string_view>

namespace zumoka {

// The front end's copy of the setting FEP: true when FEP is "ON". The settings module keeps it
// equal to FEP (copy_settings_to_toolkit); the front end never reads the settings themselves.
extern bool front_end_wanted;

void front_end_on();    // cursor to row 1, column 1; "ON" only when front_end_wanted
void front_end_off();   // "OFF" whatever FEP says
void front_end_command(std::string_view command);  // "ON" / "OFF"; other texts do nothing

enum class FrontEndType { undecided, none };

// What the front-end control has done this run: the type found, how often detection ran (at
// most once), and the commands that were sent ("ON"/"OFF").
struct FrontEndRecord {
  FrontEndType type = FrontEndType::undecided;
  int detections = 0;
  int commands_sent = 0;
  std::string last_command;
};
const FrontEndRecord& front_end_record();
// Forgets the detected type, as at the start of a run (tests).
void reset_front_end();

}  // namespace zumoka
