#include "SocialFixture.h"

#include "engine/Ref.h"
#include "tessaroo/java/JvmTestEnvironment.h"

#include "social/facebook/Helper.h"

namespace {

// Every JNI call of these tests is checked by the VM; the fixture fails a test it warned about.
tessaroo::java::JvmOptions checkedVm() {
  tessaroo::java::JvmOptions options;
  options.checkJni = true;
  return options;
}

}  // namespace

// Initialised before main() runs, so the environment is registered before the tests start;
// GoogleTest takes ownership of it.
static ::testing::Environment* const kJvm =
    ::testing::AddGlobalTestEnvironment(new tessaroo::java::JvmTestEnvironment(checkedVm()));

namespace socialtest {

void SocialTest::SetUp() {
  ASSERT_NE(tessaroo::java::JavaVm::get(), nullptr);
  // The Java side may call in before the native side has called out (raw deliveries).
  ASSERT_TRUE(social::jni::Helper::registerNatives(tessaroo::java::JavaVm::env()));
  engine::Log::clear();
  tessaroo::java::JavaVm::clearOutput();
  socialcast::resetStandInToCast();
  tessaroo::java::JavaVm::installFrameHook();
}

void SocialTest::TearDown() {
  social::facebook::Session* session = social::facebook::Session::peekActiveSession();
  // The session outlives the test, and the callback from watchSession() captures the fixture, so
  // it must go before the frame below delivers what is still queued.
  if (session != nullptr) session->setStatusCallback(social::facebook::Session::StatusCallback());
  frame();
  EXPECT_TRUE(jniWarnings().empty()) << "the JVM reported JNI misuse: " << jniWarnings().front();
}

void SocialTest::frame(int count) {
  for (int i = 0; i < count; ++i) engine::Director::getInstance()->step(1.0f / 60.0f);
}

social::facebook::Session* SocialTest::startSession() {
  social::facebook::Session::start();
  return social::facebook::Session::getActiveSession();
}

social::facebook::Session* SocialTest::signIn(const std::vector<std::string>& permissions) {
  social::facebook::Session* session = startSession();
  if (session == nullptr) return nullptr;
  session->open(true, permissions, social::facebook::DEFAULT_AUDIENCE_EVERYONE,
                social::facebook::LOGIN_BEHAVIOR_SSO_WITH_FALLBACK);
  EXPECT_TRUE(frameUntil([session] { return session->isOpened(); })) << "the log-in did not open the session";
  return session;
}

void SocialTest::watchSession(social::facebook::Session* session) {
  session->setStatusCallback([this](social::facebook::Session* s, social::facebook::SessionError* error) {
    ++callbacks;
    EXPECT_EQ(error, nullptr);
    states.push_back(static_cast<int>(s->getState()));
  });
}

std::vector<std::string> SocialTest::jniWarnings() {
  std::vector<std::string> warnings;
  for (const std::string& line : tessaroo::java::JavaVm::output()) {
    // Matches any output line that contains either word, so unrelated JVM output with "WARNING" in
    // it fails a test too.
    if (line.find("JNI") != std::string::npos || line.find("WARNING") != std::string::npos) warnings.push_back(line);
  }
  return warnings;
}

}  // namespace socialtest
