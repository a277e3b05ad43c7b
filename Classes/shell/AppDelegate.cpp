#include "AppDelegate.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

#include "DemoClass.h"
#include "GameGlobals.h"
#include "MainScreen.h"
#include "Notification.h"
#include "SceneFrame.h"
#include "settings/Settings.h"
#include "social/facebook/Facebook.h"
#include "social/facebook/PhotoLoader.h"
#include "social/facebook/Session.h"

namespace {

const char* const kIsFirst = "IsFirst";
constexpr int kFirstRunLives = 5;
constexpr int kDailyTopUp = 5;
constexpr int kLivesCap = 10;

}  // namespace

// The engine's start-up hook: runs once when the library is loaded, before anything else.
void engine_app_startup() {
  engine::androidLog(engine::ANDROID_LOG_DEBUG, "main", "engine_app_startup: creating the application");
  // Registers itself as the engine's application; never deleted.
  new AppDelegate();
}

AppDelegate::AppDelegate() = default;

// The engine deletes the delegate only when it shuts down, which stands for the end of the
// process: the services and the shared state go with it, so the next start begins as a new
// process would (the files in the writable folder stay).
AppDelegate::~AppDelegate() {
  social::facebook::Facebook::destroyInstance();
  social::facebook::PhotoLoader::destroyInstance();
  Notification::destroyInstance();
  Settings::destroyInstance();
  resetGameGlobals();
  DemoClass::isAdShowing = true;
}

void AppDelegate::initGLContextAttrs() {
  engine::GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
  engine::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
  // The Java side answers by making the active session; the cache below copes if it has not yet.
  social::facebook::Session::start();

  engine::Director* director = engine::Director::getInstance();
  engine::GLView* glview = director->getOpenGLView();
  if (!glview) {
    glview = engine::GLView::create("vellumtop");
    director->setOpenGLView(glview);
  }

  engine::UserDefault* defaults = engine::UserDefault::getInstance();
  if (!defaults->getBoolForKey(kIsFirst, false)) {
    shell::applyFirstRunRule();
  } else {
    shell::applyDailyRule();
  }

  strUserName = defaults->getStringForKey(USER_NAME, "");

  GuestLife = defaults->getIntegerForKey(GUEST_LIFE, 0);
  if (GuestLife <= 0) GuestLife = 1;

  const engine::Size frame = glview->getFrameSize();
  engine::log("Width : %f , Height : %f", frame.width, frame.height);
  const auto is = [&frame](float w, float h) { return frame.width == w && frame.height == h; };
  if (is(960, 640) || is(640, 960)) {
    isIPhone = true;
  } else if (is(1136, 640)) {
    isIPhone5 = true;
    I5_Width = 45;
  } else if (is(640, 1136)) {
    isIPhone5 = true;
    I5_Height = 45;
  }

  glview->setDesignResolutionSize(shell::kDesignWidth, shell::kDesignHeight, engine::ResolutionPolicy::EXACT_FIT);

  // Loads "facebook.plist" and reopens a remembered log-in silently.
  social::facebook::Facebook::getInstance()->start();

  director->setNotificationNode(Notification::getInstance());

  if (engine::Scene* title = MainScreen::createScene()) director->runWithScene(title);
  return true;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

namespace shell {

std::string formatDate(const std::tm& date) {
  char text[48];
  std::snprintf(text, sizeof text, "%d-%d-%d", date.tm_mday, date.tm_mon + 1, date.tm_year + 1900);
  return text;
}

namespace {

// One field of a stored date: leading blanks and a sign, then decimal digits up to the
// first other character; no digits read as 0; clamped to the int range.
int readDateField(const std::string& field) {
  std::size_t i = 0;
  while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i) {
    value = std::min<long long>(value * 10 + (field[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

StoredDate parseStoredDate(const std::string& text) {
  int fields[3] = {0, 0, 0};
  std::size_t start = 0;
  for (int index = 0; index < 3 && start <= text.size(); ++index) {
    std::size_t end = text.find('-', start);
    if (end == std::string::npos) end = text.size();
    fields[index] = readDateField(text.substr(start, end - start));
    if (end == text.size()) break;
    start = end + 1;
  }
  return StoredDate{fields[0], fields[1], fields[2]};
}

bool isBefore(const StoredDate& stored, const std::tm& today) {
  const int year = today.tm_year + 1900;
  const int month = today.tm_mon + 1;
  if (stored.year != year) return stored.year < year;
  if (stored.month != month) return stored.month < month;
  return stored.day < today.tm_mday;
}

void applyFirstRunRule() {
  engine::UserDefault* defaults = engine::UserDefault::getInstance();
  defaults->setBoolForKey(kIsFirst, true);
  defaults->setIntegerForKey(GUEST_LIFE, 1);
  defaults->flush();

  // Lost or unwritable user defaults make every launch look like the first; lives stored
  // already say otherwise, and crediting them again would make lives out of a damaged file.
  Settings* lives = Settings::getInstance();
  if (lives->hasCount()) {
    engine::log("First-launch defaults restored; the lives store holds %d lives already, none added",
                lives->totalFish());
  } else if (!lives->addFish(kFirstRunLives)) {
    // Lives the file did not take are not given; the next launch is a first launch again.
    engine::log("The first-launch lives could not be saved; the next launch tries again");
    defaults->setBoolForKey(kIsFirst, false);
    defaults->flush();
  }

  const std::tm now = engine::Clock::localTime();
  engine::log("year %d month %d day %d, %02d:%02d:%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
              now.tm_hour, now.tm_min, now.tm_sec);
  const std::string today = formatDate(now);
  if (defaults->getStringForKey(TODAY_DATE, "") != today) {
    defaults->setStringForKey(TODAY_DATE, today);
    defaults->flush();
  }
}

void applyDailyRule() {
  engine::UserDefault* defaults = engine::UserDefault::getInstance();
  const std::tm now = engine::Clock::localTime();
  const std::string today = formatDate(now);
  const std::string stored = defaults->getStringForKey(TODAY_DATE, "");
  if (stored == today) return;
  // A stored date that is today or later (the clock was set back) grants nothing and stays.
  if (!isBefore(parseStoredDate(stored), now)) return;

  const int claimsBefore = defaults->getIntegerForKey(TODAY_CLAIM, 0);
  const int guestLifeBefore = defaults->getIntegerForKey(GUEST_LIFE, 0);
  defaults->setStringForKey(TODAY_DATE, today);
  defaults->setIntegerForKey(TODAY_CLAIM, 0);
  defaults->setIntegerForKey(GUEST_LIFE, 1);
  defaults->flush();

  Settings* lives = Settings::getInstance();
  const long long count = lives->totalFish();
  if (count >= kLivesCap) return;
  if (lives->addFish(static_cast<int>(std::min<long long>(kDailyTopUp, kLivesCap - count)))) return;
  // The lives file did not take the top-up, so none is given: the day's reset is put back as
  // well, and the next launch grants the top-up again.
  engine::log("The daily lives could not be saved; the next launch tries again");
  defaults->setStringForKey(TODAY_DATE, stored);
  defaults->setIntegerForKey(TODAY_CLAIM, claimsBefore);
  defaults->setIntegerForKey(GUEST_LIFE, guestLifeBefore);
  defaults->flush();
}

}  // namespace shell
