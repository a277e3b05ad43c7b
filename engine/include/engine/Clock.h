#pragma once
// Calendar time for date rules. Game code reads "now" only through here, so tests can fix
// the day. The frame loop never reads this clock (it runs on virtual time).

#include <ctime>

namespace engine {

class Clock {
 public:
  // The local date and time of now (fixed or system).
  static std::tm localTime();
  static std::time_t now();

  static void setFixedTime(std::time_t t);
  // Fixes now to a local date and time (month 1 to 12).
  static void setFixedLocalTime(int year, int month, int day, int hour = 12, int minute = 0,
                                int second = 0);
  static void useSystemTime();
  static bool isFixed();
};

}  // namespace engine
