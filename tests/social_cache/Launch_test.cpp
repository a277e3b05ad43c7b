// The launch through the application delegate and the Java stand-in: the session is asked for
// first, the cache is made and started later in the same launch, and a remembered log-in is
// reopened silently and its user fetched.

#include <string>

#include "CacheFixture.h"
#include "engine/Application.h"
#include "engine/Headless.h"
#include "social/facebook/GraphUser.h"

namespace cachetest {
namespace {

using social::facebook::Session;

class SocialLaunchTest : public CacheTest {
 protected:
  void startEngine() override {
    if (rememberLogIn) StandIn::setStoredLogin(kAda, {"public_profile", "user_friends"});
    engine::HeadlessOptions options;
    options.writablePath = dir.file("app") + "/";
    options.resourcePath = TESSAROO_RESOURCES_DIR;
    options.startup = engine_app_startup;
    ASSERT_TRUE(engine::Headless::start(options));
  }
  bool rememberLogIn = false;
};

// The log-in is remembered on the device before the launch runs.
class RememberedSocialLaunchTest : public SocialLaunchTest {
 protected:
  RememberedSocialLaunchTest() { rememberLogIn = true; }
};

TEST_F(SocialLaunchTest, AFirstLaunchStartsTheSessionAndLeavesTheCacheEmpty) {
  EXPECT_EQ(StandIn::count("start"), 1);
  ASSERT_NE(session(), nullptr);
  EXPECT_EQ(session()->getState(), Session::CREATED);
  // The session existed when the cache was made: its status callback sits on it already.
  EXPECT_TRUE(cache()->isAttached());
  ASSERT_TRUE(settle());
  EXPECT_EQ(StandIn::count("open"), 0);
  EXPECT_EQ(cache()->getUser(), nullptr);
  EXPECT_TRUE(cache()->getFriends().empty());
  EXPECT_FALSE(cacheFileExists());
}

TEST_F(RememberedSocialLaunchTest, ARememberedLogInIsReopenedSilentlyAndItsUserFetched) {
  EXPECT_EQ(StandIn::count("start"), 1);
  EXPECT_TRUE(cache()->isAttached());
  // The launch itself asked for the silent reopening.
  EXPECT_EQ(StandIn::count("open"), 1);
  EXPECT_FALSE(StandIn::lastOpenAllowUi());
  EXPECT_EQ(StandIn::lastOpenAudience(), 3);
  EXPECT_EQ(StandIn::lastOpenBehavior(), 3);

  ASSERT_TRUE(frameUntil([] { return session()->isOpened(); }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(calls("me"), 1);
  ASSERT_NE(cache()->getUser(), nullptr);
  EXPECT_EQ(cache()->getUser()->getName(), "Ada Lovelace");
  EXPECT_EQ(readCacheFile()["__user_id__"].asString(), kAda);
  EXPECT_EQ(count(social::facebook::FacebookLoginStatusChangedNotification), 2);
}

TEST_F(RememberedSocialLaunchTest, TheNextLaunchReadsTheCacheBackFromItsFile) {
  ASSERT_TRUE(frameUntil([] { return session()->isOpened(); }));
  ASSERT_TRUE(settle());
  ASSERT_NE(cache()->getUser(), nullptr);

  // The engine goes down and comes up again over the same folder, as the next run would.
  engine::Headless::shutdown();
  setUpStandIn();
  startEngine();
  tessaroo::java::JavaVm::installFrameHook();
  EXPECT_EQ(StandIn::count("start"), 1);
  // Not open yet: what the file holds is what the cache knows.
  ASSERT_FALSE(session()->isOpened());
  ASSERT_NE(cache()->getUser(), nullptr);
  EXPECT_EQ(cache()->getUser()->getName(), "Ada Lovelace");
  ASSERT_TRUE(frameUntil([] { return session()->isOpened(); }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(calls("me"), 1);
  ASSERT_NE(cache()->getUser(), nullptr);
  EXPECT_EQ(cache()->getUser()->getName(), "Ada Lovelace");
}

}  // namespace
}  // namespace cachetest
