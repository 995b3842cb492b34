// The current date and time, through one function that tests can set.
#pragma once

#include <optional>

namespace zumoka {

struct DateTime {
  int year = 0, month = 0, day = 0;  // year in four digits
  int hour = 0, minute = 0, second = 0;
};

DateTime current_date_time();
// Tests fix the clock; nullopt returns to the real time.
void set_test_clock(std::optional<DateTime> fixed);

}  // namespace zumoka
