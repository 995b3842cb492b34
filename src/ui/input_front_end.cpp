// The input front-end switch around Japanese text fields. Keeps true: detection runs at most
// once per run, and the commands keep their calls and order while reaching no input method,
// since a terminal program has none it can switch.
#include "ui/input_front_end.h"

#include "ui/platform/console.h"

namespace zumoka {

bool front_end_wanted = true;

namespace {

FrontEndRecord record;

// The user's input method lives in the terminal, outside the program's reach: the type found
// is always "none". Tried once; a failed search is not reported.
void detect_front_end() {
  if (record.type != FrontEndType::undecided) return;
  ++record.detections;
  record.type = FrontEndType::none;
}

}  // namespace

void front_end_command(std::string_view command) {
  if (command != "ON" && command != "OFF") return;
  detect_front_end();
  ++record.commands_sent;
  record.last_command = std::string(command);
  // With the type "none" there is nothing to switch; typing goes on without conversion.
}

void front_end_on() {
  place_cursor(1, 1);
  if (front_end_wanted) front_end_command("ON");
}

void front_end_off() { front_end_command("OFF"); }

const FrontEndRecord& front_end_record() { return record; }

void reset_front_end() { record = FrontEndRecord(); }

}  // namespace zumoka
