// The advertisement calls against the Java stand-in activity in the in-process JVM: the
// mode and options scenes each show one interstitial while they are created.

#include "ShellFixture.h"
#include "shell/DemoClass.h"
#include "shell/LevelOptionSelection.h"
#include "shell/LevelScreen.h"
#include "shell/SceneFrame.h"
#include "tessaroo/java/JvmTestEnvironment.h"
#include "tessaroo/java/StandIn.h"

// Registered during static initialisation, so the environment is known before the tests run;
// GoogleTest takes ownership of the pointer, so nothing here deletes it.
static ::testing::Environment* const kJvm =
    ::testing::AddGlobalTestEnvironment(new tessaroo::java::JvmTestEnvironment());

namespace shelltest {
namespace {

using tessaroo::java::StandIn;

class AdvertisementTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launch();
    engine::JniHelper::setJavaVM(tessaroo::java::JavaVm::get());
    // Reset comes after the launch, so each test counts its own calls from zero. isAdShowing is
    // static and would otherwise carry over from the previous test.
    StandIn::reset();
    DemoClass::isAdShowing = false;
  }
};

TEST_F(AdvertisementTest, TheModeAndOptionsScenesEachShowOneInterstitial) {
  shell::replaceScene(LevelScreen::createScene(), shell::Slide::FromBottom);
  EXPECT_EQ(StandIn::count("displayInterstitial"), 1);
  EXPECT_TRUE(DemoClass::isAdShowing);
  settle();
  tap(384, 742);
  advance(1.5);
  ASSERT_NE(shownLayer<LevelOptionSelection>(), nullptr);
  EXPECT_EQ(StandIn::count("displayInterstitial"), 2);
}

TEST_F(AdvertisementTest, TheOtherCallsReachTheirMethods) {
  DemoClass::Show_Intertitial_Ad();
  DemoClass::show_charstboost();
  // Both calls end in the same Java method, so together they count 2.
  EXPECT_EQ(StandIn::count("displayInterstitial"), 2);
  DemoClass::showAd();
  EXPECT_EQ(StandIn::count("showAd"), 1);
  EXPECT_TRUE(DemoClass::isAdShowing);
  DemoClass::hideAd();
  EXPECT_EQ(StandIn::count("hideAd"), 1);
  EXPECT_FALSE(DemoClass::isAdShowing);
  DemoClass::share();
  EXPECT_EQ(StandIn::count("shareImage"), 1);
  // A count alone would not show a Java exception left pending by one of the calls above.
  EXPECT_FALSE(engine::JniHelper::getEnv()->ExceptionCheck());
}

}  // namespace
}  // namespace shelltest
