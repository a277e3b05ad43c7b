// The engine's access to static Java methods, backed by the real JVM: the advertisement and
// sharing calls of the start-up find their methods on the stand-in activity.

#include "SocialFixture.h"
#include "engine/Jni.h"

namespace socialtest {
namespace {

// The class path the shell's AppActivityClassName holds.
constexpr const char* kActivity = "com/tessaroo/app/AppActivity";

using SocialActivity = SocialTest;

TEST_F(SocialActivity, EveryActivityCallIsFoundAndRuns) {
  for (const char* method : {"displayInterstitial", "showAd", "hideAd", "shareImage"}) {
    SCOPED_TRACE(method);
    engine::JniMethodInfo info;
    ASSERT_TRUE(engine::JniHelper::getStaticMethodInfo(info, kActivity, method, "()V"));
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    EXPECT_FALSE(info.env->ExceptionCheck());
    info.env->DeleteLocalRef(info.classID);
    EXPECT_EQ(StandIn::count(method), 1);
  }
}

TEST_F(SocialActivity, AMissingMethodIsReportedNotThrown) {
  engine::JniMethodInfo info;
  EXPECT_FALSE(engine::JniHelper::getStaticMethodInfo(info, kActivity, "noSuchMethod", "()V"));
  EXPECT_FALSE(engine::JniHelper::getStaticMethodInfo(info, "com/tessaroo/app/NoSuchActivity", "showAd", "()V"));
  EXPECT_FALSE(engine::JniHelper::getEnv()->ExceptionCheck());
}

TEST_F(SocialActivity, TheVmRunsWithTheBuildsClasses) {
  EXPECT_NE(tessaroo::java::JavaVm::env(), nullptr);
  EXPECT_EQ(engine::JniHelper::getJavaVM(), tessaroo::java::JavaVm::get());
  EXPECT_FALSE(tessaroo::java::JavaVm::builtClassPath().empty());
  EXPECT_GE(tessaroo::java::JavaVm::drainMainLoop(), 0);
}

}  // namespace
}  // namespace socialtest
