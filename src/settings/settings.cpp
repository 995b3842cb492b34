// The settings' defaults; the one Settings object of the program.
#include "settings/settings.h"

#include "ui/date_number.h"

namespace zumoka {

Settings settings;

Settings::Settings() {
  for (int month = 1; month <= 12; ++month) {
    month_str[month - 1] = zero_pad(month, 2) + "01";
    month_end[month - 1] = zero_pad(month, 2) + "31";
  }
}

void reset_settings() { settings = Settings(); }

}  // namespace zumoka
