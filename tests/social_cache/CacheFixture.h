#pragma once
// The fixture of the social cache tests: the real JVM (started once per process by the
// environment in CacheFixture.cpp), the Java stand-in social network reset for each test with a
// small circle of accounts, a headless engine over a fresh writable folder whose director steps
// the frames in which the Java side's answers reach the native entry points, and a record of
// the cache's four events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Value.h"
#include "social/facebook/Facebook.h"
#include "social/facebook/Session.h"
#include "social_facebook/StandInCast.h"
#include "support/TempDir.h"
#include "tessaroo/java/JavaVm.h"
#include "tessaroo/java/StandIn.h"

namespace cachetest {

using tessaroo::java::StandIn;

// The accounts of every test.
using socialcast::kAda;
using socialcast::kBen;
using socialcast::kCy;
using socialcast::kDi;
using socialcast::kEve;

class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Hook for tests that start the engine themselves (the launch); default: engine only.
  virtual void startEngine();
  // The stand-in back to a fresh install with the test's accounts.
  static void setUpStandIn();

  static void frame(int count = 1);
  template <typename Condition>
  static bool frameUntil(Condition condition, int limit = 30) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      frame();
    }
    return condition();
  }
  // Frames until the Java side has nothing queued and no graph request is in flight.
  static bool settle();

  static social::facebook::Facebook* cache() { return social::facebook::Facebook::getInstance(); }
  static social::facebook::Session* session() { return social::facebook::Session::peekActiveSession(); }
  // Asks the Java side for the session (made on the first start in the process).
  static social::facebook::Session* startSession();
  // The player signs in on the log-in screen (Ada unless setLoginAccount said otherwise).
  static void signIn(const std::vector<std::string>& permissions = {"user_friends"});
  static void signOut();

  // "facebook.plist" in the writable folder.
  std::string cachePath() const { return dir.file("app/facebook.plist"); }
  void writeCacheFile(const engine::ValueMap& root) const;
  void writeCacheText(const std::string& text) const;
  engine::ValueMap readCacheFile() const;
  bool cacheFileExists() const { return dir.exists("app/facebook.plist"); }

  // A stored profile map as the cache writes it.
  static engine::Value profile(const std::string& id, const std::string& name);

  // The events seen, in order, and how many of one name.
  int count(const std::string& event) const;
  // Graph calls the Java side received for a path.
  static int calls(const std::string& path);

  static bool logged(const std::string& text);

  testsupport::TempDir dir{"social-cache"};
  std::vector<std::string> events;
  std::vector<void*> eventData;
};

}  // namespace cachetest
