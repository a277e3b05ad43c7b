/*
 * Supplies the current time, either from the system or from a fixed value that holds until
 * useSystemTime() is called.
 */
#include "engine/Clock.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<bool> gFixed{false};
std::atomic<std::time_t> gFixedTime{0};

}  // namespace

std::time_t Clock::now() { return gFixed.load() ? gFixedTime.load() : std::time(nullptr); }

std::tm Clock::localTime() {
  std::time_t t = now();
  std::tm result{};
  localtime_r(&t, &result);
  return result;
}

void Clock::setFixedTime(std::time_t t) {
  // Stored before the flag, so a reader that sees the flag set also gets the new time.
  gFixedTime = t;
  gFixed = true;
}

void Clock::setFixedLocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm parts{};
  // 5 March 2024 becomes tm_year 124 and tm_mon 2.
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies.
  parts.tm_isdst = -1;
  setFixedTime(std::mktime(&parts));
}

void Clock::useSystemTime() { gFixed = false; }

bool Clock::isFixed() { return gFixed.load(); }

}  // namespace engine
