// The session through the real JVM: started, opened, refused, cancelled, closed and given
// permissions by the Java stand-in, every change reported in order to the status callback.

#include <tuple>

#include "SocialFixture.h"
#include "social/facebook/Session.h"

namespace socialtest {
namespace {

using social::facebook::Session;
using tessaroo::java::LoginAnswer;

using SocialSession = SocialTest;

TEST_F(SocialSession, StartWithoutStoredLoginCreatesAFreshSession) {
  Session* session = startSession();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->getState(), Session::CREATED);
  EXPECT_EQ(session->getAppId(), StandIn::appId());
  EXPECT_TRUE(session->getPermissions().empty());
  EXPECT_FALSE(session->isOpened());
  EXPECT_FALSE(session->isClosed());
  EXPECT_EQ(StandIn::count("start"), 1);
}

TEST_F(SocialSession, StartWithStoredLoginIsTokenLoadedAndCallsNoOne) {
  StandIn::setStoredLogin(kAda, {"public_profile", "user_friends"});
  Session::start();
  Session* session = Session::getActiveSession();
  ASSERT_NE(session, nullptr);
  watchSession(session);
  frame(2);
  EXPECT_EQ(session->getState(), Session::CREATED_TOKEN_LOADED);
  EXPECT_EQ(session->getPermissions(), (std::vector<std::string>{"public_profile", "user_friends"}));
  EXPECT_FALSE(session->isOpened());
  EXPECT_FALSE(session->isClosed());
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(logged("Session::init - state = CREATED_TOKEN_LOADED, appid = " + StandIn::appId()) ||
              logged("Session::initActiveSession - the session exists already"));
}

TEST_F(SocialSession, PlayersLogInReportsOpeningThenOpenedToTheListener) {
  Session* session = startSession();
  watchSession(session);
  session->open(true, {"user_friends"}, social::facebook::DEFAULT_AUDIENCE_EVERYONE,
                social::facebook::LOGIN_BEHAVIOR_SSO_WITH_FALLBACK);
  // Forwarded only: nothing changes until the Java side reports.
  EXPECT_EQ(session->getState(), Session::CREATED);
  EXPECT_TRUE(StandIn::lastOpenAllowUi());
  EXPECT_EQ(StandIn::lastOpenPermissions(), "user_friends");
  EXPECT_EQ(StandIn::lastOpenAudience(), 3);
  EXPECT_EQ(StandIn::lastOpenBehavior(), 0);

  ASSERT_TRUE(frameUntil([session] { return session->isOpened(); }));
  EXPECT_EQ(states, (std::vector<int>{Session::OPENING, Session::OPENED}));
  EXPECT_TRUE(session->hasPermission("user_friends"));
  EXPECT_FALSE(session->hasPermission("publish_actions"));
  EXPECT_EQ(StandIn::signedInAccount(), kAda);
}

TEST_F(SocialSession, StatesArriveOneFrameApartAsOnADevice) {
  Session* session = startSession();
  watchSession(session);
  session->open(true, {}, social::facebook::DEFAULT_AUDIENCE_EVERYONE,
                social::facebook::LOGIN_BEHAVIOR_SSO_WITH_FALLBACK);
  frame();
  EXPECT_EQ(states, (std::vector<int>{Session::OPENING}));
  frame();
  EXPECT_EQ(states, (std::vector<int>{Session::OPENING, Session::OPENED}));
}

// A refused and a cancelled log-in both end as a failed log-in; the session counts as closed.
struct Refusal {
  const char* name;
  LoginAnswer answer;
};
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

class SocialSessionRefusal : public SocialTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SocialSessionRefusal, EndsClosedLoginFailed) {
  StandIn::setLoginAnswer(GetParam().answer);
  Session* session = startSession();
  watchSession(session);
  session->open(true, {"user_friends"}, social::facebook::DEFAULT_AUDIENCE_EVERYONE,
                social::facebook::LOGIN_BEHAVIOR_SSO_WITH_FALLBACK);
  ASSERT_TRUE(frameUntil([session] { return session->isClosed(); }));
  EXPECT_EQ(states, (std::vector<int>{Session::OPENING, Session::CLOSED_LOGIN_FAILED}));
  EXPECT_FALSE(session->isOpened());
  EXPECT_TRUE(session->getPermissions().empty());
  EXPECT_EQ(StandIn::signedInAccount(), "");
}

INSTANTIATE_TEST_SUITE_P(Social, SocialSessionRefusal,
                         ::testing::Values(Refusal{"Refused", LoginAnswer::Refuse},
                                           Refusal{"Cancelled", LoginAnswer::Cancel}),
                         [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

TEST_F(SocialSession, AnswerWaitsForThePlayer) {
  StandIn::setLoginAnswer(LoginAnswer::Wait);
  Session* session = startSession();
  watchSession(session);
  session->open(true, {}, social::facebook::DEFAULT_AUDIENCE_EVERYONE,
                social::facebook::LOGIN_BEHAVIOR_SSO_WITH_FALLBACK);
  frame(5);
  EXPECT_EQ(states, (std::vector<int>{Session::OPENING}));
  EXPECT_TRUE(StandIn::loginPending());
  StandIn::cancelLogin();
  frame();
  EXPECT_EQ(states, (std::vector<int>{Session::OPENING, Session::CLOSED_LOGIN_FAILED}));
}

TEST_F(SocialSession, SilentReopenOfAStoredLogIn) {
  StandIn::setStoredLogin(kAda, {"public_profile", "user_friends"});
  Session* session = startSession();
  watchSession(session);
  ASSERT_EQ(session->getState(), Session::CREATED_TOKEN_LOADED);
  session->open(false, {}, social::facebook::DEFAULT_AUDIENCE_EVERYONE, social::facebook::LOGIN_BEHAVIOR_SILENT);
  ASSERT_TRUE(frameUntil([session] { return session->isOpened(); }));
  EXPECT_EQ(states, (std::vector<int>{Session::OPENING, Session::OPENED}));
  EXPECT_FALSE(StandIn::lastOpenAllowUi());
  EXPECT_EQ(StandIn::lastOpenBehavior(), 3);
  EXPECT_TRUE(session->hasPermission("user_friends"));
}

TEST_F(SocialSession, CloseReportsClosedAndForgetsTheLogIn) {
  Session* session = signIn();
  watchSession(session);
  session->close();
  EXPECT_TRUE(session->isOpened()) << "close is forwarded; the state moves only when Java reports";
  ASSERT_TRUE(frameUntil([session] { return session->isClosed(); }));
  EXPECT_EQ(states, (std::vector<int>{Session::CLOSED}));
  EXPECT_FALSE(StandIn::hasStoredLogin());
}

TEST_F(SocialSession, PublishPermissionGrantedAndDeclined) {
  Session* session = signIn();
  watchSession(session);
  session->requestPublishPermissions({"publish_actions"});
  EXPECT_FALSE(session->hasPermission("publish_actions"));
  ASSERT_TRUE(frameUntil([this] { return !states.empty(); }));
  EXPECT_EQ(states, (std::vector<int>{Session::OPENED_TOKEN_UPDATED}));
  EXPECT_TRUE(session->hasPermission("publish_actions"));
  EXPECT_TRUE(session->isOpened());

  StandIn::setGrantPermissions(false);
  session->requestReadPermissions({"user_photos"});
  ASSERT_TRUE(frameUntil([this] { return states.size() == 2; }));
  EXPECT_FALSE(session->hasPermission("user_photos"));
  EXPECT_EQ(StandIn::permissionRequests(),
            (std::vector<std::string>{"publish:publish_actions", "read:user_photos"}));
}

TEST_F(SocialSession, EveryUpdateCallsTheListenerEvenWithoutChange) {
  Session* session = startSession();
  watchSession(session);
  StandIn::deliverUpdateState(Session::OPENED, nullptr);
  StandIn::deliverUpdateState(Session::OPENED, nullptr);
  frame();
  EXPECT_EQ(callbacks, 2);
  EXPECT_TRUE(session->isOpened());
}

TEST_F(SocialSession, StatesOutsideTheTableAreStoredAndLogged) {
  Session* session = startSession();
  StandIn::deliverUpdateState(9, nullptr);
  frame();
  EXPECT_TRUE(logged("Assert failed: Invalid state"));
  EXPECT_EQ(static_cast<int>(session->getState()), 9);
  EXPECT_FALSE(session->isOpened());
  EXPECT_FALSE(session->isClosed());
  StandIn::deliverUpdateState(Session::OPENING, nullptr);
  frame();
  EXPECT_FALSE(session->isOpened());
  EXPECT_FALSE(session->isClosed());
}

TEST_F(SocialSession, NullPermissionArraysAndStringsReadAsEmpty) {
  Session* session = startSession();
  watchSession(session);
  std::vector<std::string> perms = {"user_friends", "publish_actions"};
  StandIn::deliverUpdateState(Session::OPENED, &perms);
  frame();
  EXPECT_TRUE(session->hasPermission("publish_actions"));
  StandIn::deliverUpdateState(Session::OPENED, nullptr);
  frame();
  EXPECT_TRUE(session->getPermissions().empty());
  EXPECT_EQ(callbacks, 2);
}

// The activity made anew initialises again: the existing session is updated and keeps its
// listener, which hears of the change.
TEST_F(SocialSession, SecondInitialisationKeepsTheSessionAndItsListener) {
  Session* session = signIn();
  watchSession(session);
  unsigned int signIns = session->getSignInCount();
  StandIn::recreateActivity();
  frame();
  EXPECT_EQ(Session::getActiveSession(), session);
  EXPECT_TRUE(session->isOpened());
  EXPECT_TRUE(logged("Session::initActiveSession - the session exists already"));
  EXPECT_GT(session->getSignInCount(), signIns);

  std::vector<std::string> none;
  StandIn::deliverInit(Session::CLOSED, "", &none);
  frame();
  EXPECT_EQ(Session::getActiveSession(), session);
  EXPECT_EQ(states, (std::vector<int>{Session::CLOSED}));
  // Later updates still reach the same listener.
  StandIn::deliverUpdateState(Session::OPENING, nullptr);
  frame();
  EXPECT_EQ(states, (std::vector<int>{Session::CLOSED, Session::OPENING}));
}

TEST_F(SocialSession, InitialisationWithNullStringsStillCreatesTheSession) {
  if (Session::peekActiveSession() != nullptr) GTEST_SKIP() << "needs a process without a session";
  StandIn::deliverInit(Session::CREATED, nullptr, nullptr);
  frame();
  Session* session = Session::peekActiveSession();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->getAppId(), "");
  EXPECT_TRUE(session->getPermissions().empty());
  EXPECT_TRUE(logged("Assert failed: Application ID must not be empty"));
}

TEST_F(SocialSession, UpdateBeforeAnyInitialisationIsRefused) {
  if (Session::peekActiveSession() != nullptr) GTEST_SKIP() << "needs a process without a session";
  StandIn::deliverUpdateState(Session::OPENED, nullptr);
  frame();
  EXPECT_EQ(Session::peekActiveSession(), nullptr);
  EXPECT_TRUE(logged("Session_nativeUpdateState - refused"));
}

TEST_F(SocialSession, GetActiveSessionBeforeInitialisationLogsTheAssertion) {
  if (Session::peekActiveSession() != nullptr) GTEST_SKIP() << "needs a process without a session";
  EXPECT_EQ(Session::getActiveSession(), nullptr);
  EXPECT_TRUE(logged("Assert failed: Try to get activeSession before it is initialized ?"));
}

TEST_F(SocialSession, StateNamesServeTheLog) {
  EXPECT_EQ(Session::stateName(1), "CREATED");
  EXPECT_EQ(Session::stateName(7), "CLOSED");
  EXPECT_EQ(Session::stateName(0), "");
  EXPECT_EQ(Session::stateName(8), "");
}

}  // namespace
}  // namespace socialtest
