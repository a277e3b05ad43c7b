// No JNI local reference outlives a call of the bridge: a thousand requests, dialogs and share
// dialogs made from the native side's own frame, with -Xcheck:jni watching the frame's count.

#include "SocialFixture.h"
#include "social/facebook/Dialog.h"
#include "social/facebook/GraphObject.h"
#include "social/facebook/Request.h"
#include "social/facebook/ShareDialogParams.h"
#include "social/facebook/WebDialog.h"

namespace socialtest {
namespace {

using social::facebook::GraphObject;
using social::facebook::Request;
using tessaroo::java::JavaVm;

class SocialJniLeak : public SocialTest {
 protected:
  static bool vmWarnedAboutLocalRefs() {
    for (const std::string& line : JavaVm::output()) {
      if (line.find("JNI local refs") != std::string::npos) return true;
    }
    return false;
  }

  // Whether this VM's -Xcheck:jni reports a native frame that holds more local references than
  // it asked for: the check of the next test rests on it. Some JDK 17 updates no longer report
  // it for a thread that calls in from native code.
  static bool vmReportsLeakingFrames() {
    JNIEnv* env = JavaVm::env();
    if (env->PushLocalFrame(16) != JNI_OK) return false;
    for (int i = 0; i < 200; ++i) env->NewStringUTF("leak");
    env->PopLocalFrame(nullptr);
    bool reported = vmWarnedAboutLocalRefs();
    JavaVm::clearOutput();  // the warning, if any, was the probe's point
    return reported;
  }
};

// The check itself: where the VM can see it, a native frame that leaks is reported.
TEST_F(SocialJniLeak, TheVmReportsAFrameThatLeaks) {
  ASSERT_TRUE(JavaVm::checkingJni()) << "the fixture starts the VM with -Xcheck:jni";
  if (!vmReportsLeakingFrames()) GTEST_SKIP() << "this VM's -Xcheck:jni does not report leaking frames";
  SUCCEED();
}

TEST_F(SocialJniLeak, AThousandCallsLeaveNoLocalReference) {
  ASSERT_TRUE(JavaVm::checkingJni()) << "the fixture starts the VM with -Xcheck:jni";
  if (!vmReportsLeakingFrames()) GTEST_SKIP() << "this VM's -Xcheck:jni does not report leaking frames";
  social::facebook::Session* session = signIn();
  ASSERT_NE(session, nullptr);
  JNIEnv* env = JavaVm::env();
  ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
  JavaVm::clearOutput();

  engine::ValueMap nested;
  nested["inner"] = engine::Value("x");
  engine::ValueMap params;
  params["fields"] = engine::Value("id,name");
  params["list"] = engine::Value(engine::ValueVector{engine::Value("a"), engine::Value("b"), engine::Value("c")});
  params["nested"] = engine::Value(nested);
  params["count"] = engine::Value(3);

  std::size_t base = Request::inFlightCount();
  std::size_t dialogs = social::facebook::WebDialog::shownCount();
  int answers = 0;
  for (int i = 0; i < 1000; ++i) {
    Request::create(i % 2 == 0 ? "me" : "me/friends", params, Request::GET, [&](int, GraphObject*) { ++answers; })
        ->execute();
    if (i % 10 == 9) {
      social::facebook::WebDialog::create("apprequests", params, [&](int, engine::ValueMap&) { ++answers; })->show();
      StandIn::dismissDialog();
      social::facebook::ShareDialogParams* share = social::facebook::ShareDialogParams::create();
      share->setLink("http://127.0.0.1/game");
      share->setFriends({kBen, kCy});
      social::facebook::Dialog::canPresent(share);
      social::facebook::Dialog::present(share, [&](GraphObject*, int) { ++answers; });
      StandIn::completeShareDialog();
      session->requestReadPermissions({"user_friends"});
      frame();
    }
  }
  ASSERT_TRUE(frameUntil([&] { return Request::inFlightCount() == base; }, 50));
  frame(3);
  EXPECT_EQ(answers, 1000 + 100 + 100);
  EXPECT_EQ(social::facebook::WebDialog::shownCount(), dialogs);
  env->PopLocalFrame(nullptr);
  EXPECT_FALSE(vmWarnedAboutLocalRefs()) << JavaVm::output().front();
}

}  // namespace
}  // namespace socialtest
