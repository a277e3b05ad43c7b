// Graph requests through the real JVM: the factories' paths, methods and parameters as the Java
// side receives them, their answers turned into users, scores and app requests, failures, and
// completions the bridge must refuse.

#include <climits>

#include "SocialFixture.h"
#include "social/facebook/RequestAndroid.h"
#include "social/facebook/GraphObject.h"
#include "social/facebook/GraphRequest.h"
#include "social/facebook/GraphScore.h"
#include "social/facebook/GraphUser.h"
#include "social/facebook/Request.h"

namespace socialtest {
namespace {

using social::facebook::GraphObject;
using social::facebook::GraphRequest;
using social::facebook::GraphScore;
using social::facebook::GraphUser;
using social::facebook::Request;
using social::facebook::Session;
using tessaroo::java::BundleView;

class SocialRequest : public SocialTest {
 protected:
  // Executes the request and steps frames until its callback ran (bounded).
  bool run(Request* request) {
    // Executing adds one to the count, and the wait ends once it is back at this value: with 2 in
    // flight it goes to 3 and then to 2. Another request finishing meanwhile would end the wait
    // early, so tests do not mix run with held requests.
    std::size_t before = Request::inFlightCount();
    request->execute();
    return frameUntil([before] { return Request::inFlightCount() < before + 1; });
  }

  // A raw request whose callback records what it got.
  Request* recording() {
    // Hands back the request without executing it, so a test can choose run or a bare execute. The
    // value is copied out because the object belongs to the callback. A failed ASSERT here leaves
    // only the lambda.
    return Request::create("me", engine::ValueMap(), Request::GET, [this](int e, GraphObject* r) {
      ++answers;
      error = e;
      ASSERT_NE(r, nullptr);
      result = r->getValue();
    });
  }

  int answers = 0;
  // Starts at a value other than 0, so an answer that never came cannot look like a success.
  int error = -100;
  engine::Value result;
};

TEST_F(SocialRequest, MeGivesTheSignedInUser) {
  signIn();
  std::string id, name;
  int err = -1;
  ASSERT_TRUE(run(Request::requestForMe([&](int e, GraphUser* user) {
    err = e;
    ASSERT_NE(user, nullptr);
    id = user->getId();
    name = user->getName();
  })));
  EXPECT_EQ(err, 0);
  EXPECT_EQ(id, kAda);
  EXPECT_EQ(name, "Ada Lovelace");
  EXPECT_EQ(StandIn::callPath(StandIn::callCount() - 1), "me");
  // The method crosses to Java as a number: 0 here, 1 for the posted score and 2 for the delete
  // below.
  EXPECT_EQ(StandIn::callMethod(StandIn::callCount() - 1), 0);
}

TEST_F(SocialRequest, MeFailureGivesTheErrorAndNoUser) {
  signIn();
  // The failure is set for the path, so it hits whatever asks for "me". The typed callback then
  // gets a null user, while a raw one gets an object even with an error.
  StandIn::setRequestFailure("me", 5);
  int err = -1;
  bool called = false;
  ASSERT_TRUE(run(Request::requestForMe([&](int e, GraphUser* user) {
    called = true;
    err = e;
    EXPECT_EQ(user, nullptr);
  })));
  EXPECT_TRUE(called);
  EXPECT_EQ(err, 5);
}

TEST_F(SocialRequest, FriendsComeInOrderWithTheFieldsAsked) {
  signIn();
  std::vector<std::string> ids;
  std::vector<bool> installed;
  ASSERT_TRUE(run(Request::requestForFriends([&](int e, const engine::Vector<GraphUser*>& friends) {
    EXPECT_EQ(e, 0);
    // The fields are copied out inside the callback, as the list is only lent to it.
    for (GraphUser* f : friends) {
      ids.push_back(f->getId());
      installed.push_back(f->getBool(GraphUser::INSTALLED));
    }
  })));
  EXPECT_EQ(ids, (std::vector<std::string>{kBen, kCy, kDi}));
  EXPECT_EQ(installed, (std::vector<bool>{true, true, false}));
  BundleView params = StandIn::callParams(StandIn::callCount() - 1);
  // The factory asks for these fields by itself; "installed" must be among them for the flags
  // checked above to be filled.
  EXPECT_EQ(params.string("fields"), "id,name,installed,first_name,last_name");
}

TEST_F(SocialRequest, FriendsFailureGivesAnEmptyList) {
  signIn({});  // no "user_friends": the graph refuses
  int err = 0;
  // Both start values differ from the expected ones, so the callback must have run to give an
  // error and an empty list.
  std::size_t count = 99;
  ASSERT_TRUE(run(Request::requestForFriends([&](int e, const engine::Vector<GraphUser*>& friends) {
    err = e;
    count = friends.size();
  })));
  EXPECT_EQ(err, tessaroo::java::kStandInNoPermission);
  EXPECT_EQ(count, 0u);
}

TEST_F(SocialRequest, ScoresUseTheAppIdAndGiveScoreUsers) {
  // The app id becomes part of the path, here "123/scores", so it is set before the session
  // starts.
  StandIn::setAppId("123");
  StandIn::setScore(kAda, 80);
  StandIn::setScore(kBen, 120);
  signIn();
  std::vector<std::pair<std::string, int>> scores;
  ASSERT_TRUE(run(Request::requestForScores([&](int e, const engine::Vector<GraphScore*>& list) {
    EXPECT_EQ(e, 0);
    for (GraphScore* s : list) scores.emplace_back(s->getUser() ? s->getUser()->getId() : "", s->getScore());
  })));
  EXPECT_EQ(StandIn::callPath(StandIn::callCount() - 1), "123/scores");
  // The highest score comes first, 120 before 80, although Ada's was stored before Ben's.
  EXPECT_EQ(scores, (std::vector<std::pair<std::string, int>>{{kBen, 120}, {kAda, 80}}));
}

TEST_F(SocialRequest, MyScoreUsesTheSingularPath) {
  StandIn::setScore(kAda, 7);
  signIn();
  int score = -1;
  ASSERT_TRUE(run(Request::requestForMyScore([&](int, const engine::Vector<GraphScore*>& list) {
    // Even a single score arrives as a list, which may be empty, so front is read only after a
    // check.
    if (!list.empty()) score = list.front()->getScore();
  })));
  EXPECT_EQ(StandIn::callPath(StandIn::callCount() - 1), "me/score");
  EXPECT_EQ(score, 7);
}

TEST_F(SocialRequest, PostScoreSendsPostWithTheScoreText) {
  Session* session = signIn({"user_friends"});
  session->requestPublishPermissions({"publish_actions"});
  // Publishing needs a permission that is asked for after signing in, and the grant arrives in a
  // later frame. Posting before that would not test the granted case.
  ASSERT_TRUE(frameUntil([session] { return session->hasPermission("publish_actions"); }));
  int err = -1;
  bool success = false;
  ASSERT_TRUE(run(Request::requestForPostScore(42, [&](int e, bool ok) {
    err = e;
    success = ok;
  })));
  int last = StandIn::callCount() - 1;
  // Posting uses the plural path, while reading one's own score uses "me/score".
  EXPECT_EQ(StandIn::callPath(last), "me/scores");
  EXPECT_EQ(StandIn::callMethod(last), 1);
  // The number is sent as text, so 42 arrives as "42".
  EXPECT_EQ(StandIn::callParams(last).string("score"), "42");
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(success);
}

TEST_F(SocialRequest, DeleteReportsSuccessAndFailure) {
  signIn();
  std::string id = StandIn::addAppRequest(kBen, kAda, "hi", "{\"_t\":2}");
  std::vector<std::pair<int, bool>> outcomes;
  auto record = [&](int e, bool ok) { outcomes.emplace_back(e, ok); };
  ASSERT_TRUE(run(Request::requestForDelete(id, record)));
  // The same id is deleted twice. The first call removes the request, so the second finds nothing
  // and reports a bad request with success false.
  ASSERT_TRUE(run(Request::requestForDelete(id, record)));
  EXPECT_EQ(StandIn::callMethod(StandIn::callCount() - 1), 2);
  EXPECT_EQ(outcomes, (std::vector<std::pair<int, bool>>{{0, true}, {tessaroo::java::kStandInBadRequest, false}}));
  EXPECT_EQ(StandIn::appRequestCount(kAda), 0);
}

TEST_F(SocialRequest, AppRequestsBecomeGraphRequests) {
  signIn();
  StandIn::addAppRequest(kBen, kAda, "a life for you", "{\"_t\":2}");
  StandIn::addAppRequest(kCy, kAda, "a life please", "{\"_t\":3}");
  std::vector<std::string> senders;
  ASSERT_TRUE(run(Request::requestForAppRequests([&](int e, const engine::Vector<GraphRequest*>& list) {
    EXPECT_EQ(e, 0);
    // The sender is an object of its own inside the request and may be missing, hence the check
    // before its name is read.
    for (GraphRequest* r : list) senders.push_back(r->getFrom() ? r->getFrom()->getName() : "");
  })));
  EXPECT_EQ(senders, (std::vector<std::string>{"Ben Okri", "Cy Twombly"}));
}

TEST_F(SocialRequest, WithoutAnOpenSessionTheJavaErrorComesThrough) {
  // Starts a session without signing in. The request must still finish and leave the in-flight
  // list, or run would time out.
  startSession();
  int err = 0;
  ASSERT_TRUE(run(Request::requestForMe([&](int e, GraphUser*) { err = e; })));
  EXPECT_EQ(err, tessaroo::java::kStandInNotSignedIn);
}

TEST_F(SocialRequest, InFlightListHoldsRequestsUntilTheirAnswer) {
  signIn();
  StandIn::setHoldRequests(true);
  std::size_t base = Request::inFlightCount();
  Request::create("me")->execute();
  Request::create("me/friends")->execute();
  // The logged count includes the request being executed: one more than the base for the first,
  // two more for the second.
  EXPECT_TRUE(logged("Request::execute - executing " + std::to_string(base + 1) + " request(s)"));
  EXPECT_TRUE(logged("Request::execute - executing " + std::to_string(base + 2) + " request(s)"));
  // Held by the list, not by the autorelease pool: they survive the frame.
  frame(3);
  EXPECT_EQ(Request::inFlightCount(), base + 2);
  EXPECT_EQ(StandIn::releaseRequests(), 2);
  frame();
  EXPECT_EQ(Request::inFlightCount(), base);
}

TEST_F(SocialRequest, EmptyCallbackStillLeavesTheList) {
  signIn();
  Request* request = Request::requestForMe(Request::UserCallback());
  // The factory passes an empty user callback on as an empty callback instead of wrapping it, so
  // nothing tries to call it when the answer comes.
  EXPECT_FALSE(static_cast<bool>(request->getCallback()));
  // Leaving the list does not depend on the caller's callback, so the wait still ends.
  EXPECT_TRUE(run(request));
}

TEST_F(SocialRequest, ExecutingTwiceSendsTwiceAndRunsTheCallbackPerAnswer) {
  signIn();
  int calls = 0;
  Request* request = Request::create("me", engine::ValueMap(), Request::GET, [&](int, GraphObject*) { ++calls; });
  std::size_t base = Request::inFlightCount();
  request->execute();
  request->execute();
  // The assertion is logged and the call goes on, so the request is sent again and takes a second
  // place on the list.
  EXPECT_TRUE(logged("Assert failed: Fix me"));
  EXPECT_EQ(Request::inFlightCount(), base + 2);
  ASSERT_TRUE(frameUntil([base] { return Request::inFlightCount() == base; }));
  // The second wrapper wraps the first; the caller's callback runs once per answer.
  EXPECT_EQ(calls, 2);
}

TEST_F(SocialRequest, ParametersReachJavaAsBundleValues) {
  signIn();
  engine::ValueMap nested;
  nested["inner"] = engine::Value("x");
  engine::ValueMap params;
  params["list"] = engine::Value(engine::ValueVector{engine::Value("a"), engine::Value("b")});
  params["nested"] = engine::Value(nested);
  params["count"] = engine::Value(7);
  params["flag"] = engine::Value(true);
  params["ratio"] = engine::Value(0.25);
  // The die lies outside the basic plane: four bytes in standard UTF-8, but a surrogate pair in
  // the modified UTF-8 that JNI's own string calls use. It survives only if the bridge converts
  // between the two.
  params["name"] = engine::Value("Zoë 🎲");
  Request::create("me", params, Request::GET, Request::Callback())->execute();
  BundleView got = StandIn::callParams(StandIn::callCount() - 1);
  // Six values went in, so none was dropped for its type. Lists and maps keep their structure,
  // while numbers and flags become text.
  ASSERT_EQ(got.entries.size(), 6u);
  EXPECT_EQ(got.entries["list"].kind, BundleView::Entry::Kind::StringArray);
  EXPECT_EQ(got.entries["list"].array, (std::vector<std::string>{"a", "b"}));
  // Stops the test here if the kind is wrong, because the next line follows the bundle pointer.
  ASSERT_EQ(got.entries["nested"].kind, BundleView::Entry::Kind::Bundle);
  EXPECT_EQ(got.entries["nested"].bundle->string("inner"), "x");
  EXPECT_EQ(got.string("count"), "7");
  EXPECT_EQ(got.string("flag"), "true");
  // Fractions are written with sixteen decimals, so 0.25 gains fourteen zeros.
  EXPECT_EQ(got.string("ratio"), "0.2500000000000000");
  // Text outside the basic plane crosses intact both ways.
  EXPECT_EQ(got.string("name"), "Zoë 🎲");
  frame();
}

// Answers that are empty, null or no JSON object reach the callback as an empty map.
TEST_F(SocialRequest, AnswersThatAreNoObjectGiveAnEmptyMap) {
  signIn();
  const char* bodies[] = {"not json", "null", "[1,2]", "", "{\"unclosed\":", "42", "\"text\""};
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    // The raw answer stays set for "me" until it is replaced, so the user request after the loop
    // receives the last body, the quoted text.
    StandIn::setRawAnswer("me", body);
    answers = 0;
    ASSERT_TRUE(run(recording()));
    EXPECT_EQ(answers, 1);
    // A body that cannot be read is not turned into an error: the code from Java stays 0 and only
    // the map is empty.
    EXPECT_EQ(error, 0);
    ASSERT_EQ(result.getType(), engine::Value::Type::MAP);
    EXPECT_TRUE(result.asValueMap().empty());
  }
  // A user made from such an answer is empty, never a crash.
  std::string id = "unset";
  ASSERT_TRUE(run(Request::requestForMe([&](int, GraphUser* user) { id = user ? user->getId() : "none"; })));
  // An empty id means a user object was made without data; a null user would have given "none".
  EXPECT_EQ(id, "");
}

TEST_F(SocialRequest, NullStringsFromJavaReadAsEmpty) {
  signIn();
  StandIn::setHoldRequests(true);
  recording()->execute();
  long long code = StandIn::lastCallCode();
  // Answers the held request directly with null for both strings; the error code 3 must still come
  // through.
  StandIn::deliverRequestCallback(code, 3, nullptr, nullptr);
  frame();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(error, 3);
  EXPECT_TRUE(result.asValueMap().empty());
  StandIn::releaseRequests();  // the real answer is now a repeat
  frame();
  EXPECT_EQ(answers, 1);
}

TEST_F(SocialRequest, CompletionForACodeNeverHandedOutIsRefused) {
  signIn();
  StandIn::setHoldRequests(true);
  recording()->execute();
  long long live = StandIn::lastCallCode();
  std::size_t pending = social::jni::RequestAndroid::pendingCount();
  // None of these was handed out. Adding 1LL << 32 keeps the low 32 bits of the live code, so it
  // would match if the value were cut to an int; the others try zero, a negative number and both
  // ends of the range.
  const long long hostile[] = {live + 1000, 0, -1, live + (1LL << 32), LLONG_MAX, LLONG_MIN};
  for (long long code : hostile) StandIn::deliverRequestCallback(code, 0, "", "{\"id\":\"666\"}");
  frame();
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(logged("refused a completion for request code " + std::to_string(live + 1000)));
  EXPECT_TRUE(logged("refused a completion for request code " + std::to_string(live + (1LL << 32)) +
                     ": never handed out"));
  // Refusing a code must not remove anything from the waiting ones, or the live request could no
  // longer be answered.
  EXPECT_EQ(social::jni::RequestAndroid::pendingCount(), pending);
  // The live request still completes normally.
  StandIn::releaseRequests();
  frame();
  EXPECT_EQ(answers, 1);
  // The id is Ada's and not the "666" of the refused answers, so none of their content got
  // through.
  EXPECT_EQ(result.asValueMap().at("id").asString(), kAda);
}

TEST_F(SocialRequest, SecondCompletionForTheSameRequestIsRefused) {
  signIn();
  StandIn::setDuplicateCompletions(true);
  std::size_t base = Request::inFlightCount();
  recording()->execute();
  frame(2);
  EXPECT_EQ(answers, 1);
  // The count is back at the base and not below it: the repeated completion took no second request
  // off the list.
  EXPECT_EQ(Request::inFlightCount(), base);
  EXPECT_TRUE(logged("not waiting (unknown or completed)"));
}

TEST_F(SocialRequest, TheAccessTokenNeverReachesTheLog) {
  signIn();
  std::string token = StandIn::currentToken();
  // An empty token would be found in each line and make the search below meaningless.
  ASSERT_FALSE(token.empty());
  run(Request::requestForFriends([](int, const engine::Vector<GraphUser*>&) {}));
  run(Request::requestForAppRequests([](int, const engine::Vector<GraphRequest*>&) {}));
  // Shows that answers were in fact logged, so the missing token is not just the result of an
  // empty log.
  EXPECT_TRUE(logged("Request_nativeCallback - error = 0"));
  EXPECT_TRUE(logged("bytes"));
  for (const std::string& line : engine::Log::lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(SocialRequest, MadeButNotExecutedIsNotSent) {
  signIn();
  int calls = StandIn::callCount();
  Request::create("me");
  // The frame gives anything queued its chance to go out, and the call count still does not move:
  // only execute reaches Java.
  frame();
  EXPECT_EQ(StandIn::callCount(), calls);
}

}  // namespace
}  // namespace socialtest
