// The app requests store through the real JVM: fetched, typed by "_t", cleared, and emptied when
// the session closes or another account signs in.

#include <algorithm>

#include "SocialFixture.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "social/facebook/AppRequests.h"
#include "social/facebook/GraphRequest.h"
#include "social/facebook/Request.h"

namespace socialtest {
namespace {

using social::facebook::AppRequests;
using social::facebook::AppRequestTypeAskFor;
using social::facebook::AppRequestTypeSend;
using social::facebook::GraphRequest;
using social::facebook::Session;

// Adds to the base fixture a listener for the event that ends a fetch. The callback's results land
// in error and fetched, and events counts the notifications.
class SocialAppRequests : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    // A failed assertion in the base SetUp returns only from that function, so it has to be asked
    // about here before the store is touched.
    if (HasFatalFailure()) return;
    listener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        social::facebook::FacebookRequestsDidFetchNotification, [this](engine::EventCustom* event) {
          ++events;
          EXPECT_EQ(event->getUserData(), nullptr);
        });
    store = AppRequests::getInstance();
  }

  void TearDown() override {
    // Removed first, because the base TearDown steps another frame and the listener captures this
    // fixture.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    SocialTest::TearDown();
  }

  // Fetches and waits (bounded) for the event that ends the fetch.
  bool fetch() {
    // Taken before the call, so that an event posted during the call itself would be counted as
    // well.
    int before = events;
    store->fetchAppRequests([this](int e, const engine::Vector<GraphRequest*>& list) {
      error = e;
      fetched = list.size();
    });
    // Waits for the event and not for the callback, since the event also follows a failed or
    // dropped answer.
    return frameUntil([this, before] { return events > before; });
  }

  // Sorted because the tests do not rely on the order of the store; expected lists with more than
  // one id must be sorted the same way.
  static std::vector<std::string> idsOf(const engine::Vector<GraphRequest*>& list) {
    std::vector<std::string> ids;
    for (GraphRequest* r : list) ids.push_back(r->getId());
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  engine::EventListenerCustom* listener = nullptr;
  AppRequests* store = nullptr;
  int events = 0;
  // A value no test expects, so a callback that never ran cannot pass for success, which is 0.
  int error = -100;
  std::size_t fetched = 0;
};

TEST_F(SocialAppRequests, FetchedRequestsAreTypedByTheirData) {
  signIn();
  std::string given = StandIn::addAppRequest(kBen, kAda, "a life for you", "{\"_t\":2}");
  std::string asked = StandIn::addAppRequest(kCy, kAda, "a life please", "{\"_t\":3,\"count\":\"1\"}");
  std::string empty = StandIn::addAppRequest(kBen, kAda, "hello", "");
  std::string notJson = StandIn::addAppRequest(kCy, kAda, "hello", "not json");
  std::string untyped = StandIn::addAppRequest(kBen, kAda, "hello", "{\"count\":\"1\"}");
  // Addressed to Ben, so Ada's fetch must give the five requests above and not six.
  StandIn::addAppRequest(kAda, kBen, "for Ben, not for Ada", "{\"_t\":2}");
  ASSERT_TRUE(fetch());
  EXPECT_EQ(error, 0);
  EXPECT_EQ(fetched, 5u);

  EXPECT_EQ(idsOf(store->getRequests(AppRequestTypeSend)), (std::vector<std::string>{given}));
  EXPECT_EQ(idsOf(store->getRequests(AppRequestTypeAskFor)), (std::vector<std::string>{asked}));
  std::vector<std::string> all = {given, asked, empty, notJson, untyped};
  std::sort(all.begin(), all.end());
  EXPECT_EQ(idsOf(store->getRequests()), all);
  // Empty data stays as text, whose type reads 0; data that was no JSON is gone, so its request
  // has no type at all.
  std::vector<std::string> typeZero = {empty, untyped};
  std::sort(typeZero.begin(), typeZero.end());
  EXPECT_EQ(idsOf(store->getRequests(0)), typeZero);

  GraphRequest* gift = store->getRequest(given);
  ASSERT_NE(gift, nullptr);
  EXPECT_EQ(gift->getType(), AppRequestTypeSend);
  ASSERT_NE(gift->getFrom(), nullptr);
  EXPECT_EQ(gift->getFrom()->getId(), kBen);
  EXPECT_EQ(store->getRequest(empty)->getDataString(), "");
  EXPECT_FALSE(store->getRequest(notJson)->hasProperty("data"));
  EXPECT_TRUE(logged("AppRequests::didFetchAppRequests - non JSON request data (cleared)"));
  EXPECT_TRUE(logged("AppRequests::didFetchAppRequests - request data with no type (be aware)"));
  EXPECT_EQ(events, 1);
}

// The kind of a life request is the number under "_t" as the request dialogs write it: 2 a
// life given, 3 a life asked for; every other value is no life request.
TEST_F(SocialAppRequests, TheLifeKindsAreTheTypesTwoAndThree) {
  // The type counts whether it is written as a number or as text, so "2" in quotes is a gift. The
  // value 23 shows that the whole number is compared and not its first digit, and "t" that the key
  // must match exactly.
  const struct {
    const char* data;
    int kind;  // 0: neither kind
  } cases[] = {
      {"{\"_t\":2}", AppRequestTypeSend},
      {"{\"_t\":3,\"count\":\"10\"}", AppRequestTypeAskFor},
      {"{\"_t\":\"2\"}", AppRequestTypeSend},
      {"{\"_t\":\"3\"}", AppRequestTypeAskFor},
      {"{\"_t\":1}", 0},
      {"{\"_t\":4}", 0},
      {"{\"_t\":-2}", 0},
      {"{\"_t\":23}", 0},
      {"{\"t\":2}", 0},
      {"", 0},
  };
  signIn();
  std::vector<std::string> gifts;
  std::vector<std::string> asks;
  for (const auto& c : cases) {
    const std::string id = StandIn::addAppRequest(kBen, kAda, "a life", c.data);
    if (c.kind == AppRequestTypeSend) gifts.push_back(id);
    if (c.kind == AppRequestTypeAskFor) asks.push_back(id);
  }
  std::sort(gifts.begin(), gifts.end());
  std::sort(asks.begin(), asks.end());
  ASSERT_TRUE(fetch());
  EXPECT_EQ(idsOf(store->getRequests(AppRequestTypeSend)), gifts);
  EXPECT_EQ(idsOf(store->getRequests(AppRequestTypeAskFor)), asks);
  // Requests of neither kind are still stored; they are only left out of the two typed lists.
  EXPECT_EQ(store->getRequests().size(), std::size(cases));
}

// Request data from outside is read up to a sane size: longer data is dropped from its request
// and logged; the log shows a bounded prefix of any data, and of any request it describes.
TEST_F(SocialAppRequests, DataPastItsLimitIsRefusedAndLogLinesStayShort) {
  const std::string head = "{\"_t\":2,\"pad\":\"";
  // Builds JSON of exactly the given size: the head has 15 bytes and the ending 2, so for 100
  // bytes the padding is 83. A size below 17 would wrap around, as the arithmetic is unsigned.
  const auto dataOf = [&head](size_t bytes) { return head + std::string(bytes - head.size() - 2, 'x') + "\"}"; };
  signIn();
  const std::string atLimit = StandIn::addAppRequest(kBen, kAda, "a life", dataOf(AppRequests::kMaxDataBytes));
  const std::string past = StandIn::addAppRequest(kCy, kAda, "a life", dataOf(AppRequests::kMaxDataBytes + 1));
  const std::string huge = StandIn::addAppRequest(kBen, kAda, "a life", dataOf(1024 * 1024));
  // Half the limit is accepted, but without a type it is logged, which puts long data in reach of
  // the line length check below.
  const std::string untyped =
      StandIn::addAppRequest(kCy, kAda, "a life", "{\"pad\":\"" + std::string(AppRequests::kMaxDataBytes / 2, 'y') + "\"}");
  engine::Log::clear();
  ASSERT_TRUE(fetch());
  EXPECT_EQ(idsOf(store->getRequests(AppRequestTypeSend)), std::vector<std::string>{atLimit});
  for (const std::string& id : {past, huge}) {
    // The request itself stays in the store; only its data is gone, so it no longer counts as a
    // gift.
    GraphRequest* request = store->getRequest(id);
    ASSERT_NE(request, nullptr) << id;
    EXPECT_FALSE(request->hasProperty("data")) << id;
  }
  EXPECT_TRUE(logged("request data of " + std::to_string(AppRequests::kMaxDataBytes + 1) + " bytes refused (at most " +
                     std::to_string(AppRequests::kMaxDataBytes) + ")"));
  EXPECT_TRUE(logged("request data of " + std::to_string(1024 * 1024) + " bytes refused"));
  EXPECT_TRUE(logged("request data with no type (be aware)"));
  for (const std::string& line : engine::Log::lines()) {
    // The 200 bytes on top of the logged prefix leave room for the message text around it.
    EXPECT_LE(line.size(), AppRequests::kLoggedBytes + 200) << line.substr(0, 120);
  }
}

TEST_F(SocialAppRequests, FailedFetchStoresNothingAndStillPostsTheEvent) {
  signIn();
  StandIn::addAppRequest(kBen, kAda, "a life", "{\"_t\":2}");
  StandIn::setRequestFailure("me/apprequests", 2);
  // fetch() returns true because the event is posted even on failure; the error code reaches only
  // the callback.
  ASSERT_TRUE(fetch());
  EXPECT_EQ(error, 2);
  EXPECT_EQ(fetched, 0u);
  EXPECT_TRUE(store->getRequests().empty());
}

TEST_F(SocialAppRequests, LaterAnswersAddAndReplaceButDoNotRemove) {
  signIn();
  std::string first = StandIn::addAppRequest(kBen, kAda, "a life", "{\"_t\":2}");
  ASSERT_TRUE(fetch());
  // Gone from the network without the game clearing it (a failed delete elsewhere, say).
  StandIn::setHoldRequests(true);
  // The delete goes out as a bare request and not through clearRequest(), so the store does not
  // learn of it.
  social::facebook::Request::requestForDelete(first, social::facebook::Request::SuccessCallback())->execute();
  StandIn::releaseRequests();
  frame();
  StandIn::setHoldRequests(false);
  std::string second = StandIn::addAppRequest(kCy, kAda, "a life", "{\"_t\":3}");
  ASSERT_TRUE(fetch());
  std::vector<std::string> both = {first, second};
  std::sort(both.begin(), both.end());
  // The second answer no longer holds the first request, yet the store keeps it: an answer is
  // merged in and is not taken as the full list.
  EXPECT_EQ(idsOf(store->getRequests()), both);
}

TEST_F(SocialAppRequests, EmptyAnswerChangesNothing) {
  signIn();
  ASSERT_TRUE(fetch());
  EXPECT_EQ(error, 0);
  EXPECT_EQ(fetched, 0u);
  EXPECT_TRUE(store->getRequests().empty());
  EXPECT_EQ(events, 1);
}

TEST_F(SocialAppRequests, ClearRemovesAtOnceAndDeletesOnTheNetwork) {
  signIn();
  std::string gift = StandIn::addAppRequest(kBen, kAda, "a life", "{\"_t\":2}");
  std::string ask = StandIn::addAppRequest(kCy, kAda, "a life please", "{\"_t\":3}");
  ASSERT_TRUE(fetch());
  GraphRequest* request = store->getRequest(gift);
  ASSERT_NE(request, nullptr);
  store->clearRequest(request);
  EXPECT_EQ(idsOf(store->getRequests()), (std::vector<std::string>{ask}));
  // Read before any frame runs, so the last recorded call is the one clearRequest() has just made.
  int last = StandIn::callCount() - 1;
  EXPECT_EQ(StandIn::callPath(last), gift);
  EXPECT_EQ(StandIn::callMethod(last), 2);
  frame();
  EXPECT_EQ(StandIn::appRequestIds(kAda), (std::vector<std::string>{ask}));
}

TEST_F(SocialAppRequests, AFailedDeleteIsNotNoticedAndTheRequestComesBack) {
  signIn();
  std::string gift = StandIn::addAppRequest(kBen, kAda, "a life", "{\"_t\":2}");
  ASSERT_TRUE(fetch());
  // The failure is keyed by the request's path, which for a delete is the id itself, so fetches
  // still work.
  StandIn::setRequestFailure(gift, 2);
  store->clearRequest(gift);
  EXPECT_TRUE(store->getRequests().empty());
  frame();
  StandIn::clearRequestFailures();
  ASSERT_TRUE(fetch());
  EXPECT_EQ(idsOf(store->getRequests()), (std::vector<std::string>{gift}));
}

TEST_F(SocialAppRequests, ClosingTheSessionEmptiesTheStore) {
  Session* session = signIn();
  StandIn::addAppRequest(kBen, kAda, "a life", "{\"_t\":2}");
  ASSERT_TRUE(fetch());
  // Makes sure there was something to lose, or the empty lists after the close would prove
  // nothing.
  ASSERT_EQ(store->getRequests(2).size(), 1u);
  session->close();
  ASSERT_TRUE(frameUntil([session] { return session->isClosed(); }));
  EXPECT_TRUE(store->getRequests().empty());
  EXPECT_TRUE(store->getRequests(2).empty());
}

// Ada's gifts must never pay out to Eve, who signs in next on the same device.
TEST_F(SocialAppRequests, AnotherAccountNeverSeesTheFirstOnesGifts) {
  Session* session = signIn();
  std::string adas = StandIn::addAppRequest(kBen, kAda, "a life for Ada", "{\"_t\":2}");
  std::string eves = StandIn::addAppRequest(kBen, kEve, "a life for Eve", "{\"_t\":2}");
  ASSERT_TRUE(fetch());
  ASSERT_EQ(idsOf(store->getRequests()), (std::vector<std::string>{adas}));

  session->close();
  ASSERT_TRUE(frameUntil([session] { return session->isClosed(); }));
  // Switched only once the session is closed, so that the next open() signs in Eve.
  StandIn::setLoginAccount(kEve);
  session->open(true, {"user_friends"}, social::facebook::DEFAULT_AUDIENCE_EVERYONE,
                social::facebook::LOGIN_BEHAVIOR_SSO_WITH_FALLBACK);
  ASSERT_TRUE(frameUntil([session] { return session->isOpened(); }));
  // Checked before Eve's own fetch, so a gift left over from Ada would show here.
  EXPECT_TRUE(store->getRequests().empty());
  ASSERT_TRUE(fetch());
  EXPECT_EQ(idsOf(store->getRequests()), (std::vector<std::string>{eves}));
}

// The account changes while a fetch is on its way: its answer belongs to the earlier sign-in.
TEST_F(SocialAppRequests, AnAnswerThatArrivesAfterTheSessionClosedIsDropped) {
  Session* session = signIn();
  StandIn::addAppRequest(kBen, kAda, "a life", "{\"_t\":2}");
  StandIn::setHoldRequests(true);
  int before = events;
  // Called directly and not through fetch(), which would use up its frames waiting for an event
  // that cannot come while answers are held.
  store->fetchAppRequests([this](int e, const engine::Vector<GraphRequest*>& list) {
    error = e;
    fetched = list.size();
  });
  session->close();
  ASSERT_TRUE(frameUntil([session] { return session->isClosed(); }));
  StandIn::releaseRequests();
  // The event still comes for a dropped answer, so whoever waits for the end of a fetch is not
  // left hanging.
  ASSERT_TRUE(frameUntil([this, before] { return events > before; }));
  EXPECT_EQ(fetched, 0u);
  EXPECT_TRUE(logged("AppRequests::fetchAppRequests - answer for an earlier sign-in dropped"));
  EXPECT_TRUE(store->getRequests().empty());
}

// An empty id, one holding "/" and one holding a zero byte (which the key paths would keep apart
// from "77_1001" but no stored file could).
TEST_F(SocialAppRequests, RequestsWithoutAUsableIdAreRefused) {
  signIn();
  // The data values are JSON text inside a JSON string, hence the double escaping, and the zero
  // byte reaches the parser as a JSON escape. If that last id were cut at the zero byte, it would
  // collide with the valid "77_1001".
  StandIn::setRawAnswer("me/apprequests",
                        "{\"data\":[{\"id\":\"\",\"data\":\"{}\"},{\"id\":\"a/b\"},{\"id\":\"77_1001\",\"data\":\"{\\\"_t\\\":3}\"},"
                        "{\"id\":\"77_1001\\u0000x\",\"data\":\"{\\\"_t\\\":2}\"}]}");
  ASSERT_TRUE(fetch());
  EXPECT_EQ(idsOf(store->getRequests()), (std::vector<std::string>{"77_1001"}));
  EXPECT_TRUE(logged("request without a usable id refused"));
}

}  // namespace
}  // namespace socialtest
