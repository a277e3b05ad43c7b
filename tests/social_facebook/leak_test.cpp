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
};

// The check itself: a native frame that leaks is reported by the VM.
TEST_F(SocialJniLeak, TheVmReportsAFrameThatLeaks) {
  ASSERT_TRUE(JavaVm::checkingJni()) << "the fixture starts the VM with -Xcheck:jni";
  JNIEnv* env = JavaVm::env();
  ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
  for (int i = 0; i < 200; ++i) env->NewStringUTF("leak");
  env->PopLocalFrame(nullptr);
  EXPECT_TRUE(vmWarnedAboutLocalRefs());
  JavaVm::clearOutput();  // the warning was this test's point
}

TEST_F(SocialJniLeak, AThousandCallsLeaveNoLocalReference) {
  ASSERT_TRUE(JavaVm::checkingJni()) << "the fixture starts the VM with -Xcheck:jni";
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
