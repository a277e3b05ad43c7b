#pragma once
// The application delegate: created once by the engine's start-up hook
// (engine_app_startup) and registered as the engine's application; the engine deletes it
// only when it shuts down. Its
// launch callback applies the first-run or daily lives rule, loads the shared state,
// fixes the 768 x 1024 design frame, installs the message queue and runs the title.
// Main thread only.

#include <ctime>
#include <string>

#include "engine/engine.h"

class AppDelegate : private engine::Application {
 public:
  AppDelegate();
  ~AppDelegate() override;

  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  void initGLContextAttrs() override;
};

namespace shell {

// Today's date as the daily rule stores it: day, month (1 to 12) and full year joined
// with "-", no leading zeros ("5-3-2015").
std::string formatDate(const std::tm& date);

// A stored date as the daily rule reads it: the first three "-"-separated fields, each
// read as a decimal integer (leading blanks and a sign allowed, reading stops at the first
// non-digit, no digits read as 0; a missing field reads as 0). Values beyond the int range
// are clamped.
struct StoredDate {
  int day = 0;
  int month = 0;
  int year = 0;
};
StoredDate parseStoredDate(const std::string& text);
// Calendar order, year first, then month, then day.
bool isBefore(const StoredDate& stored, const std::tm& today);

// The two lives rules of the launch over the user-defaults store and the lives store. The
// first-run rule adds its five lives only when the lives store holds no count yet: a lives
// file that holds one (0 included) outlived user defaults that were set aside or could not be
// written, and those lives are not credited again. Lives the lives file does not take are not
// given: the first-run rule then sets "IsFirst" back, and the daily rule puts back the day's
// reset ("TODAY_DATE", "TODAY_CLAIM", "GUEST_LIFE"), so the next launch tries again.
void applyFirstRunRule();
void applyDailyRule();

}  // namespace shell
