// The social library's sample screen: the real application launched headless in a fresh folder,
// the sample put in place of the title (nothing in the game opens it), then driven only by taps
// and stepped frames, with the Java stand-in social network answering.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "settings/Settings.h"
#include "shell/Home.h"
#include "shell/Notification.h"
#include "shell/RequestScene.h"
#include "social/facebook/Facebook.h"
#include "social/facebook/GraphUser.h"
#include "social/facebook/Helper.h"
#include "social/facebook/Session.h"
#include "tessaroo/java/JavaVm.h"
#include "tessaroo/java/JvmTestEnvironment.h"
#include "tessaroo/java/StandIn.h"

// Runs during static initialisation, so the environment is registered before the tests start.
// Googletest owns the object from then on and deletes it; the pointer exists to give the call a
// place and must not be deleted.
static ::testing::Environment* const kJvm =
    ::testing::AddGlobalTestEnvironment(new tessaroo::java::JvmTestEnvironment());

namespace {

using tessaroo::java::StandIn;

// kAda is the account that signs in. SetUp makes the other two her friends, which is where the
// friend count of 2 in the fetch test comes from.
constexpr const char* kAda = "1001";
constexpr const char* kBen = "1002";
constexpr const char* kCy = "1003";

class SocialSample : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs, so
    // TearDown has to cope with a fixture that is only partly built.
    ASSERT_NE(tessaroo::java::JavaVm::get(), nullptr);
    ASSERT_TRUE(social::jni::Helper::registerNatives(tessaroo::java::JavaVm::env()));
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/sample_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _folder = pattern;
    engine::Clock::setFixedLocalTime(2015, 3, 5);
    engine::Log::clear();
    StandIn::reset();
    StandIn::addAccount(kAda, "Ada Lovelace", "Ada", "Lovelace", true);
    StandIn::addAccount(kBen, "Ben Okri", "Ben", "Okri", true);
    StandIn::addAccount(kCy, "Cy Twombly", "Cy", "Twombly", true);
    StandIn::addFriendship(kAda, kBen);
    StandIn::addFriendship(kAda, kCy);
    StandIn::setLoginAccount(kAda);

    engine::Headless::Options options;
    options.writablePath = _folder + "/";
    options.resourcePath = TESSAROO_RESOURCES_DIR;
    options.seed = 7;
    options.startup = [] { engine_app_startup(); };
    ASSERT_TRUE(engine::Headless::start(options));
    tessaroo::java::JavaVm::installFrameHook();
    // Set only once the engine runs. The asserts after it can still fail, and TearDown then knows
    // that there is an engine to shut down.
    _started = true;
    ASSERT_NE(social::facebook::Session::peekActiveSession(), nullptr);

    engine::Director::getInstance()->replaceScene(Home::create());
    // The new scene need not be the running one as soon as replaceScene returns, so frames are
    // stepped until it is; the tests may then use home() from their first line.
    ASSERT_TRUE(framesUntil([this] { return home() != nullptr; })) << "the sample did not come";
  }

  void TearDown() override {
    if (_started) engine::Headless::shutdown();
    engine::Clock::useSystemTime();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }

  void frames(int count = 1) {
    for (int i = 0; i < count; ++i) engine::Headless::stepFrame();
  }
  // Tests the condition before each frame and once more after the last: with a limit of 3 it is
  // tried up to four times over three frames, and one that already holds costs no frame. A timeout
  // is only returned as false, so callers that care must assert on it.
  template <typename Condition>
  bool framesUntil(Condition condition, int limit = 120) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      frames();
    }
    return condition();
  }
  // Waits until every answer the stand-in has queued so far has been delivered.
  void settleSocial() {
    // The result is dropped: if answers are still pending after 120 frames, nothing fails here,
    // and it shows in the caller's own expectations. The two extra frames give the screen time to
    // act on what was delivered.
    framesUntil([] { return StandIn::pendingDeliveries() == 0; });
    frames(2);
  }

  engine::Label* label(const std::string& text) { return engine::Headless::findLabelWithText(text); }
  bool shows(const std::string& text) { return label(text) != nullptr; }
  void tapText(const std::string& text) {
    engine::Label* found = label(text);
    // ASSERT leaves only this helper, not the test that called it; the test goes on without the
    // tap and its later expectations fail too. The text must match the label exactly, as with the
    // trailing space of "Login ".
    ASSERT_NE(found, nullptr) << "no label \"" << text << "\" on screen";
    engine::Headless::tap(engine::Headless::centerOf(found));
    frames();
  }

  // Null whenever another scene is running, which is how tests notice that the sample was left.
  // The text helpers below check for it and answer "<no sample>", so a wait on the greeting stays
  // valid during a scene change.
  Home* home() { return dynamic_cast<Home*>(engine::Director::getInstance()->getRunningScene()); }
  std::string greeting() { return home() ? home()->greetingLabel()->getString() : "<no sample>"; }
  std::string lifeText() { return home() ? home()->lifeLabel()->getString() : "<no sample>"; }
  int lives() { return Settings::getInstance()->totalFish(); }
  unsigned long queued() { return Notification::getInstance()->totalQueued(); }
  // Needs a queue that is not empty, since back() has nothing to return otherwise. The guard test
  // therefore asserts that the queued total has grown before it reads the text.
  const std::string& lastMessage() { return Notification::getInstance()->queue().back().text; }

  void signIn() {
    tapText("Login ");
    // Waits for both the button and the greeting, as they need not change in the same frame. The
    // settling afterwards lets requests started by the sign-in finish, so that a call count taken
    // next is a steady baseline.
    ASSERT_TRUE(framesUntil([this] { return shows("Logout") && greeting() == "Hello Ada Lovelace"; }))
        << "the sign-in did not reach the sample; greeting: " << greeting();
    settleSocial();
  }

  std::string _folder;
  bool _started = false;
};

using SocialSampleLayout = SocialSample;
using SocialSampleGuard = SocialSample;
using SocialSampleSession = SocialSample;
using SocialSampleShare = SocialSample;

TEST_F(SocialSampleLayout, TextsAndButtonsStandInTheDesignFrame) {
  EXPECT_EQ(greeting(), "Hello guest!");
  EXPECT_EQ(lifeText(), "You have 5 fish(es)");
  ASSERT_NE(home()->avatar(), nullptr);
  EXPECT_FALSE(home()->avatar()->isVisible()) << "no avatar while signed out";

  const struct {
    const char* text;
    float x, y;
  } places[] = {
      {"Hello guest!", 384, 980},        {"You have 5 fish(es)", 384, 930}, {"Share Link", 384, 812},
      {"Share Status", 384, 737},        {"Catch a fish", 384, 662},        {"Fetch User Detail", 384, 587},
      {"Fetch Friends", 384, 512},       {"Fetch Invitable Friends", 384, 437},
      {"Fetch Permissions", 384, 362},   {"Request publish", 384, 287},     {"Tweet", 384, 212},
      {"Login ", 384, 120},              {"Deauthorize", 384, 50},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.text);
    engine::Label* found = label(place.text);
    ASSERT_NE(found, nullptr);
    const engine::Vec2 centre = engine::Headless::centerOf(found);
    EXPECT_NEAR(centre.x, place.x, 0.5f);
    EXPECT_NEAR(centre.y, place.y, 0.5f);
  }
  // "Next>>" touches the right edge.
  engine::Label* next = label("Next>>");
  ASSERT_NE(next, nullptr);
  const engine::Vec2 centre = engine::Headless::centerOf(next);
  // Checked apart from the table because its centre depends on the width of the text: centre plus
  // half the width must come to 768, whatever that width is.
  EXPECT_NEAR(centre.x + next->getContentSize().width / 2, 768.0f, 0.5f);
  EXPECT_NEAR(centre.y, 50.0f, 0.5f);
  EXPECT_NEAR(home()->avatar()->getPositionX(), 688.0f, 0.5f);
  EXPECT_NEAR(home()->avatar()->getPositionY(), 944.0f, 0.5f);
}

TEST_F(SocialSampleGuard, SignedOutTheSessionButtonsSayLoginFirstAndStartNothing) {
  const char* guarded[] = {"Fetch User Detail", "Fetch Friends", "Fetch Invitable Friends", "Fetch Permissions",
                           "Request publish",   "Deauthorize",   "Next>>"};
  for (const char* text : guarded) {
    SCOPED_TRACE(text);
    // The total is compared before and after each tap, so notices from earlier buttons do not
    // count, and a button that queued two would fail as well as one that queued none.
    const unsigned long before = queued();
    tapText(text);
    settleSocial();
    ASSERT_EQ(queued(), before + 1);
    EXPECT_EQ(lastMessage(), "Login first");
    EXPECT_EQ(StandIn::callCount(), 0) << "no graph request went out";
    EXPECT_TRUE(StandIn::permissionRequests().empty());
    EXPECT_NE(home(), nullptr) << "still on the sample";
  }
}

TEST_F(SocialSampleSession, SignInAndOutThroughTheSignInButton) {
  signIn();
  EXPECT_TRUE(StandIn::lastOpenAllowUi());
  EXPECT_EQ(StandIn::lastOpenPermissions(), "user_friends");
  EXPECT_EQ(StandIn::lastOpenAudience(), 3);
  EXPECT_EQ(StandIn::lastOpenBehavior(), 0);
  EXPECT_TRUE(home()->avatar()->isVisible());
  // Checks the width as drawn, not the scale, so the test holds for a picture of another size: one
  // 64 wide would need a scale of 2.
  EXPECT_FLOAT_EQ(home()->avatar()->getScale() * home()->avatar()->getContentSize().width, 128.0f);

  tapText("Logout");
  ASSERT_TRUE(framesUntil([this] { return shows("Login ") && greeting() == "Hello guest!"; }));
  EXPECT_EQ(StandIn::state(), static_cast<int>(social::facebook::Session::CLOSED));
  EXPECT_FALSE(home()->avatar()->isVisible());
}

TEST_F(SocialSampleSession, FetchFriendsCompletesAndListsThem) {
  signIn();
  // Cleared after the sign-in, so that the friends' names found below must have been logged by
  // this fetch. The call count is taken here for the same reason.
  engine::Log::clear();
  const int before = StandIn::callCount();
  tapText("Fetch Friends");
  settleSocial();
  EXPECT_EQ(StandIn::callCount(), before + 1);
  EXPECT_EQ(social::facebook::Facebook::getInstance()->getFriends().size(), 2u);
  EXPECT_TRUE(engine::Log::contains("Ben Okri"));
  EXPECT_TRUE(engine::Log::contains("Cy Twombly"));
}

TEST_F(SocialSampleSession, DeauthorizeDeletesThePermissionsAndSignsOut) {
  signIn();
  tapText("Deauthorize");
  settleSocial();
  // Makes the index on the next line valid: with no calls it would be -1. The path is that of the
  // last call, so a request sent after the deletion would fail the test.
  ASSERT_GE(StandIn::callCount(), 1);
  EXPECT_EQ(StandIn::callPath(StandIn::callCount() - 1), "me/permissions");
  EXPECT_TRUE(engine::Log::contains("Delete request - success = "));
  ASSERT_TRUE(framesUntil([this] { return shows("Login ") && greeting() == "Hello guest!"; }));
}

TEST_F(SocialSampleSession, NextLeadsToTheLifeRequestsAtOnce) {
  signIn();
  tapText("Next>>");
  // Three frames instead of the usual 120, so that a slow change of scene fails here and is not
  // simply waited out.
  ASSERT_TRUE(framesUntil([] {
    return dynamic_cast<RequestScene*>(engine::Director::getInstance()->getRunningScene()) != nullptr;
  }, 3)) << "no transition: the life-request scene is the running scene at once";
}

TEST_F(SocialSampleSession, TheTweetCarriesTheSampleTextAndPicture) {
  tapText("Tweet");
  settleSocial();
  ASSERT_EQ(StandIn::tweetCount(), 1);
  EXPECT_EQ(StandIn::tweetMessage(0), Home::kTweetText);
  const std::string picture = StandIn::tweetImagePath(0);
  EXPECT_EQ(picture, engine::FileUtils::getInstance()->fullPathForFilename("HelloWorld.png"));
  // The comparison above would also hold if both sides were the same useless path; this makes sure
  // that the path really names the picture.
  EXPECT_NE(picture.find("HelloWorld.png"), std::string::npos);
}

TEST_F(SocialSampleShare, ShareLinkUsesTheShareDialogOrFallsBackToTheFeed) {
  // The stand-in publishes a feed post only for a signed-in player.
  signIn();
  tapText("Share Link");
  settleSocial();
  ASSERT_EQ(StandIn::shareDialogCount(), 1);
  EXPECT_EQ(StandIn::shareDialogParams(0).string("link"), Home::kShareLink);
  // The dialog stays open until the test answers it, so the callback's log line can only be looked
  // for after this call and another settling.
  StandIn::completeShareDialog();
  settleSocial();
  EXPECT_TRUE(engine::Log::contains("Share link dialog callback: result = "));

  StandIn::setShareDialogAvailable(false);
  tapText("Share Link");
  settleSocial();
  EXPECT_TRUE(engine::Log::contains("Cannot show share dialog, fallback to webview"));
  ASSERT_EQ(StandIn::dialogCount(), 1);
  EXPECT_EQ(StandIn::dialogName(0), "feed");
  EXPECT_EQ(StandIn::dialogParams(0).string("link"), Home::kShareLink);
  EXPECT_EQ(StandIn::dialogParams(0).string("to"), "500031762948813");
  StandIn::publishFeedDialog();
  settleSocial();
  EXPECT_TRUE(engine::Log::contains("Share link web dialog result: error = 0"));
}

// Only a posted catch earns a life; a cancelled one or any other gesture earns none.
TEST_F(SocialSampleShare, ACatchEarnsOneLifeOnlyWhenPosted) {
  const struct {
    const char* name;
    void (*answer)();
    int gained;
  } cases[] = {
      {"posted", [] { StandIn::completeShareDialog(); }, 1},
      {"cancelled", [] { StandIn::cancelShareDialog(); }, 0},
      {"failed", [] { StandIn::failShareDialog(tessaroo::java::kStandInFailed); }, 0},
      {"shared another way",
       [] { StandIn::deliverShareCallback(StandIn::shareDialogCode(StandIn::shareDialogCount() - 1), false,
                                          "share", "p1", 0); },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each row because the rows share one running sample: from 5 lives the posted
    // catch leads to 6, and the three rows after it must leave 6.
    const int before = lives();
    tapText("Catch a fish");
    settleSocial();
    ASSERT_EQ(StandIn::shareDialogKind(StandIn::shareDialogCount() - 1).empty(), false);
    c.answer();
    settleSocial();
    EXPECT_EQ(lives(), before + c.gained);
    EXPECT_EQ(lifeText(), "You have " + std::to_string(before + c.gained) + " fish(es)");
  }
}

// The catch's answer may come after the sample has gone: the life is still stored and nothing
// touches the scene that went.
TEST_F(SocialSampleShare, ACatchPostedAfterLeavingStillEarnsTheLife) {
  // Needed for "Next>>", which keeps a signed-out player on the sample.
  signIn();
  tapText("Catch a fish");
  settleSocial();
  ASSERT_EQ(StandIn::openShareDialogCount(), 1);
  tapText("Next>>");
  ASSERT_TRUE(framesUntil([] {
    return dynamic_cast<RequestScene*>(engine::Director::getInstance()->getRunningScene()) != nullptr;
  }));
  // Puts some frames between the change of scene and the answer, so the callback does not arrive
  // while the sample is only just being replaced.
  frames(3);
  const int before = lives();
  StandIn::completeShareDialog();
  settleSocial();
  EXPECT_EQ(lives(), before + 1);
}

}  // namespace
