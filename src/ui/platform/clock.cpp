// The clock: local time from the system, or the date and time a test has fixed.
#include "ui/platform/clock.h"

#include <ctime>

namespace zumoka {

namespace {
std::optional<DateTime> test_clock;
}

DateTime current_date_time() {
  if (test_clock) return *test_clock;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) return DateTime{2000, 1, 1, 0, 0, 0};
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void set_test_clock(std::optional<DateTime> fixed) { test_clock = fixed; }

}  // namespace zumoka
