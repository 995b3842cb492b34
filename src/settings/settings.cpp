// The settings' defaults; the one Settings object of the program, and the copies of it the
// screen toolkit follows.
#include "settings/settings.h"

#include <algorithm>

#include "settings/configuration.h"
#include "ui/date_number.h"
#include "ui/input_front_end.h"
#include "ui/message_box.h"

namespace zumoka {

Settings settings;

std::int64_t SettingRange::meaning(std::string_view text) const {
  return std::clamp(configuration_number(text), least, most);
}

Settings::Settings() {
  for (int month = 1; month <= 12; ++month) {
    month_str[month - 1] = zero_pad(month, 2) + "01";
    month_end[month - 1] = zero_pad(month, 2) + "31";
  }
}

void reset_settings() {
  settings = Settings();
  copy_settings_to_toolkit();
}

void copy_settings_to_toolkit() {
  display_mode = settings.display;
  alarm_on = settings.alarm.on();
  front_end_wanted = settings.fep.on();
}

}  // namespace zumoka
