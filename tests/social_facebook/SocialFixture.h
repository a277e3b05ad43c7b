#pragma once
// The fixture of the social network tests: the real JVM (started once per process by the
// environment in SocialFixture.cpp), the Java stand-in social network reset for each test with a
// small circle of accounts, and the engine's director stepping frames, in which the Java side's
// queued answers reach the native entry points.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StandInCast.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "social/facebook/Session.h"
#include "tessaroo/java/JavaVm.h"
#include "tessaroo/java/StandIn.h"

namespace socialtest {

using tessaroo::java::StandIn;

// The accounts of every test.
using socialcast::kAda;
using socialcast::kBen;
using socialcast::kCy;
using socialcast::kDi;
using socialcast::kEve;

class SocialTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One engine frame (the Java side's queue is drained inside it).
  static void frame(int count = 1);
  // Frames until the condition holds, at most the limit; true when it held.
  template <typename Condition>
  static bool frameUntil(Condition condition, int limit = 20) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      frame();
    }
    return condition();
  }

  // The active session, started by the Java side (created on the first start in the process).
  social::facebook::Session* startSession();
  // Starts the session and signs Ada in with the given read permissions.
  social::facebook::Session* signIn(const std::vector<std::string>& permissions = {"user_friends"});
  // Records every state the session reports to its status callback.
  void watchSession(social::facebook::Session* session);

  static bool logged(const std::string& text) { return engine::Log::contains(text); }
  // The JVM's own warnings about JNI use (-Xcheck:jni) since the test began.
  static std::vector<std::string> jniWarnings();

  std::vector<int> states;
  int callbacks = 0;
};

}  // namespace socialtest
