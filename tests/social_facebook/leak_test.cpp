// No JNI local reference outlives a call of the bridge: a thousand requests, dialogs and share
// dialogs made from the native side's own frame, with the thread's local references counted
// through the VM's tool interface before and after.

#include "LocalReferences.h"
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

// The count itself: a frame that makes 200 local references shows 200 more, and none once popped.
TEST_F(SocialJniLeak, TheCountSeesAFrameThatLeaks) {
  long before = countLocalReferences();
  if (before < 0) GTEST_SKIP() << "this VM's tool interface cannot count JNI local references";
  JNIEnv* env = JavaVm::env();
  ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
  for (int i = 0; i < 200; ++i) ASSERT_NE(env->NewStringUTF("leak"), nullptr);
  EXPECT_EQ(countLocalReferences(), before + 200);
  env->PopLocalFrame(nullptr);
  EXPECT_EQ(countLocalReferences(), before);
  JavaVm::clearOutput();  // -Xcheck:jni may report the frame's overrun: it was the point
}

TEST_F(SocialJniLeak, AThousandCallsLeaveNoLocalReference) {
  ASSERT_TRUE(JavaVm::checkingJni()) << "the fixture starts the VM with -Xcheck:jni";
  if (countLocalReferences() < 0) GTEST_SKIP() << "this VM's tool interface cannot count JNI local references";
  social::facebook::Session* session = signIn();
  ASSERT_NE(session, nullptr);
  JNIEnv* env = JavaVm::env();
  ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
  JavaVm::clearOutput();
  long before = countLocalReferences();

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
  EXPECT_EQ(countLocalReferences(), before) << "local references outlived the calls";
  env->PopLocalFrame(nullptr);
  EXPECT_FALSE(vmWarnedAboutLocalRefs()) << JavaVm::output().front();
}

}  // namespace
}  // namespace socialtest
