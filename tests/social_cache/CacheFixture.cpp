#include "CacheFixture.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "social/facebook/Helper.h"
#include "social/facebook/Request.h"
#include "tessaroo/java/JvmTestEnvironment.h"

// Registered during static initialisation, before any test runs. GoogleTest owns the environment
// and deletes it, so this pointer must not be deleted.
static ::testing::Environment* const kJvm =
    ::testing::AddGlobalTestEnvironment(new tessaroo::java::JvmTestEnvironment());

namespace cachetest {

void CacheTest::SetUp() {
  ASSERT_NE(tessaroo::java::JavaVm::get(), nullptr);
  ASSERT_TRUE(dir.ok());
  // The Java side may call in before the native side has called out.
  ASSERT_TRUE(social::jni::Helper::registerNatives(tessaroo::java::JavaVm::env()));
  setUpStandIn();
  startEngine();
  // A failed ASSERT inside startEngine returns only from that function, so SetUp has to check for
  // itself.
  ASSERT_TRUE(engine::Headless::isStarted());
  tessaroo::java::JavaVm::installFrameHook();
  // Drops the start-up messages, so logged() sees only what comes after them.
  engine::Log::clear();
  for (const std::string& name :
       {social::facebook::FacebookLoginStatusChangedNotification, social::facebook::FacebookUserDetailDidFetchNotification,
        social::facebook::FacebookFriendsDidFetchNotification, social::facebook::FacebookScoresDidFetchNotification}) {
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        name, [this](engine::EventCustom* event) {
          // Both lists grow together, so an index means the same event in each.
          events.push_back(event->getEventName());
          eventData.push_back(event->getUserData());
        });
  }
}

void CacheTest::setUpStandIn() { socialcast::resetStandInToCast(); }

void CacheTest::startEngine() {
  engine::HeadlessOptions options;
  options.writablePath = dir.file("app") + "/";
  ASSERT_TRUE(engine::Headless::start(options));
}

void CacheTest::TearDown() {
  social::facebook::Facebook::destroyInstance();
  // The session outlives the test (one per process): leave nothing of this test behind on it.
  if (session() != nullptr) session()->setStatusCallback(social::facebook::Session::StatusCallback());
  // Outstanding work needs frames to finish, so this must come before the engine shuts down.
  settle();
  engine::Headless::shutdown();
}

void CacheTest::frame(int count) {
  for (int i = 0; i < count; ++i) engine::Headless::stepFrame();
}

bool CacheTest::settle() {
  // Either count can be zero while the other still has work, so both are checked together.
  return frameUntil(
      [] { return StandIn::pendingDeliveries() == 0 && social::facebook::Request::inFlightCount() == 0; }, 60);
}

social::facebook::Session* CacheTest::startSession() {
  social::facebook::Session::start();
  return session();
}

void CacheTest::signIn(const std::vector<std::string>& permissions) {
  social::facebook::Session* s = session() != nullptr ? session() : startSession();
  ASSERT_NE(s, nullptr);
  s->open(true, permissions, social::facebook::DEFAULT_AUDIENCE_EVERYONE,
          social::facebook::LOGIN_BEHAVIOR_SSO_WITH_FALLBACK);
  // On failure this leaves only signIn; the calling test goes on unless it checks for it.
  ASSERT_TRUE(frameUntil([s] { return s->isOpened(); })) << "the log-in did not open the session";
}

void CacheTest::signOut() {
  social::facebook::Session* s = session();
  ASSERT_NE(s, nullptr);
  s->close();
  ASSERT_TRUE(frameUntil([s] { return s->isClosed(); })) << "the log-out did not close the session";
}

void CacheTest::writeCacheFile(const engine::ValueMap& root) const {
  ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(root, cachePath()));
}

// Writes the text as given, so a test can also supply content that is no valid plist. The path
// must match the "app" folder set in startEngine.
void CacheTest::writeCacheText(const std::string& text) const { ASSERT_TRUE(dir.write("app/facebook.plist", text)); }

engine::ValueMap CacheTest::readCacheFile() const {
  bool ok = false;
  engine::ValueMap map = engine::FileUtils::getInstance()->getValueMapFromFile(cachePath(), &ok);
  // A file that is absent or cannot be read looks the same as an empty map.
  return ok ? map : engine::ValueMap();
}

engine::Value CacheTest::profile(const std::string& id, const std::string& name) {
  engine::ValueMap map;
  map["id"] = engine::Value(id);
  map["name"] = engine::Value(name);
  map["installed"] = engine::Value(true);
  return engine::Value(map);
}

int CacheTest::count(const std::string& event) const {
  int n = 0;
  for (const std::string& e : events) n += e == event ? 1 : 0;
  return n;
}

int CacheTest::calls(const std::string& path) {
  int n = 0;
  for (int i = 0; i < StandIn::callCount(); ++i) n += StandIn::callPath(i) == path ? 1 : 0;
  return n;
}

bool CacheTest::logged(const std::string& text) { return engine::Log::contains(text); }

}  // namespace cachetest
