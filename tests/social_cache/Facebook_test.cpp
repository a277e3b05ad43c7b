// The social cache through the real JVM and the Java stand-in social network: launches with and
// without a file and a remembered log-in, a session that appears after the cache, the check of
// the signed-in user on every sign-in, the guarded fetches and their events, sign-out, reloading
// from the file, malformed files, late answers and hostile ids.

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CacheFixture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "social/data/Data.h"
#include "social/facebook/GraphScore.h"
#include "social/facebook/GraphUser.h"
#include "social/facebook/Request.h"
#include "social/utils/ValueUtils.h"

namespace cachetest {
namespace {

using social::facebook::Facebook;
using social::facebook::FacebookFriendsDidFetchNotification;
using social::facebook::FacebookLoginStatusChangedNotification;
using social::facebook::FacebookScoresDidFetchNotification;
using social::facebook::FacebookUserDetailDidFetchNotification;
using social::facebook::GraphScore;
using social::facebook::GraphUser;
using social::facebook::Session;
using social::utils::ValueGetter;

// Returning a set makes the comparisons independent of the order in which the cache lists its
// friends; two users of one name would count once.
std::set<std::string> namesOf(const engine::Vector<GraphUser*>& users) {
  std::set<std::string> names;
  for (GraphUser* u : users) names.insert(u->getName());
  return names;
}

// Turns a missing user into "-", so a moment without a user can be recorded in a list of names and
// compared like any other.
std::string userName(GraphUser* user) { return user != nullptr ? user->getName() : std::string("-"); }

// The helpers here check the saved file as well as the live cache, so a test can tell a value held
// in memory from one that would survive a restart.
class FacebookCacheTest : public CacheTest {
 protected:
  // What the file holds at a key path.
  engine::Value fileValue(const std::string& keyPath) const {
    // The file is read again on every call, so the value is what is saved at that moment, even
    // inside an event listener. The path is split at "/": "__profiles__/1001/name" is the name in
    // Ada's profile. A missing key gives a null value.
    return ValueGetter::get(engine::Value(readCacheFile()), keyPath);
  }
  // Calls fn at every event of that name (after the fixture's own record).
  void onEvent(const std::string& name, const std::function<void()>& fn) {
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        name, [fn](engine::EventCustom*) { fn(); });
  }
  // Ada signed in with her details stored and confirmed.
  void adaSignedIn(const std::vector<std::string>& permissions = {"user_friends"}) {
    // The session comes first so that the cache finds it when it is made and need not wait to
    // attach.
    startSession();
    // Called for its side effect: the first getInstance makes the cache, which must exist before
    // the sign-in to follow its status changes.
    cache();
    signIn(permissions);
    // A failed ASSERT returns from this helper and not from the test that called it, so the test
    // body would still run on.
    ASSERT_TRUE(settle());
    ASSERT_EQ(userName(cache()->getUser()), "Ada Lovelace");
  }
  // A store with Eve signed in and her friend Ben cached, as an earlier run on the device left it.
  void writeEvesCache() const {
    // Has to run before the first cache() of a test, because the cache reads its file when it is
    // made. Ben counts as a friend simply by having a profile whose id is not "__user_id__".
    engine::ValueMap profiles;
    profiles[kEve] = profile(kEve, "Eve Arden");
    profiles[kBen] = profile(kBen, "Ben Okri");
    engine::ValueMap root;
    root["__profiles__"] = engine::Value(profiles);
    root["__user_id__"] = engine::Value(kEve);
    writeCacheFile(root);
  }
};

// ---- Launches -------------------------------------------------------------------------------

TEST_F(FacebookCacheTest, FirstLaunchWithoutAFileHasNoUserAndNoFriends) {
  startSession();
  ASSERT_EQ(session()->getState(), Session::CREATED);
  EXPECT_EQ(cache()->getUser(), nullptr);
  EXPECT_TRUE(cache()->getFriends().empty());
  EXPECT_TRUE(cache()->isAttached());
  // With the session merely CREATED, and no remembered log-in behind it, start must not open
  // anything; the counts of zero below check that.
  cache()->start();
  ASSERT_TRUE(settle());
  EXPECT_EQ(StandIn::count("open"), 0);
  EXPECT_EQ(StandIn::callCount(), 0);
  // Looking for a file and finding none must not create one.
  EXPECT_FALSE(cacheFileExists());
  EXPECT_TRUE(events.empty());
}

TEST_F(FacebookCacheTest, ARememberedLogInReopensSilentlyAndFetchesTheUser) {
  // Set before the session is asked for: the remembered log-in is what makes the state
  // CREATED_TOKEN_LOADED instead of CREATED.
  StandIn::setStoredLogin(kAda, {"public_profile", "user_friends"});
  startSession();
  ASSERT_EQ(session()->getState(), Session::CREATED_TOKEN_LOADED);
  cache()->start();
  // No frame has been stepped since start, so the request to open goes out within that call; the
  // answer needs the frames below.
  EXPECT_EQ(StandIn::count("open"), 1);
  EXPECT_FALSE(StandIn::lastOpenAllowUi());
  EXPECT_EQ(StandIn::lastOpenPermissions(), "");
  EXPECT_EQ(StandIn::lastOpenAudience(), 3);
  EXPECT_EQ(StandIn::lastOpenBehavior(), 3);

  ASSERT_TRUE(frameUntil([] { return session()->isOpened(); }));
  ASSERT_TRUE(settle());
  // One call in all: opening the session and storing its user must not ask for the details twice.
  EXPECT_EQ(calls("me"), 1);
  EXPECT_EQ(fileValue("__user_id__").asString(), kAda);
  EXPECT_EQ(fileValue("__profiles__/1001/name").asString(), "Ada Lovelace");
  EXPECT_TRUE(fileValue("__profiles__/1001/installed").asBool());
  EXPECT_TRUE(fileValue("__profiles__/1001/score").isNull()) << "no score was stored before";
  EXPECT_EQ(userName(cache()->getUser()), "Ada Lovelace");
  EXPECT_EQ(cache()->getStatus(), Facebook::STATUS_USER_STORED);
  // OPENING and OPENED; the cache's own fetch posts no details event.
  EXPECT_EQ(count(FacebookLoginStatusChangedNotification), 2);
  EXPECT_EQ(count(FacebookUserDetailDidFetchNotification), 0);
}

TEST_F(FacebookCacheTest, TheCacheWaitsForASessionThatDoesNotExistYet) {
  // The session outlives the test that made it, so this case can run only while no earlier test in
  // the process has started one. Otherwise it is skipped, not failed.
  if (session() != nullptr) GTEST_SKIP() << "needs a process whose Java side has not made the session yet";
  StandIn::setStoredLogin(kAda, {"public_profile", "user_friends"});
  Facebook* c = cache();
  EXPECT_FALSE(c->isAttached());
  EXPECT_EQ(c->getStatus(), Facebook::STATUS_NOT_OPEN);
  EXPECT_EQ(c->getUser(), nullptr);
  EXPECT_TRUE(c->getFriends().empty());
  c->start();
  // The cache reports the missing session in its own words; the second log check makes sure it
  // does not run into the session class's complaint about early access.
  EXPECT_TRUE(logged("Facebook::start - no session yet"));
  EXPECT_FALSE(logged("Try to get activeSession before it is initialized"));
  frame(3);
  EXPECT_FALSE(c->isAttached());
  EXPECT_EQ(StandIn::count("open"), 0);

  // The Java side makes the session now: the cache attaches and runs the start it was asked for.
  startSession();
  // frameUntil tests the condition before each frame and once more at the end, so a limit of 3
  // means the cache must have attached after at most three frames.
  ASSERT_TRUE(frameUntil([c] { return c->isAttached(); }, 3));
  EXPECT_EQ(StandIn::count("open"), 1);
  EXPECT_FALSE(StandIn::lastOpenAllowUi());
  ASSERT_TRUE(frameUntil([] { return session()->isOpened(); }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(userName(c->getUser()), "Ada Lovelace");
  // The same two changes as with a session that was there from the start: attaching late neither
  // loses one nor adds one.
  EXPECT_EQ(count(FacebookLoginStatusChangedNotification), 2);
}

// ---- The signed-in user on every sign-in ------------------------------------------------------

TEST_F(FacebookCacheTest, ASessionOpeningWithTheStoredUserConfirmsItAndKeepsItsScore) {
  engine::ValueMap ada = profile(kAda, "Ada Lovelace").asValueMap();
  // Scores are stored as decimal text, which is why the expectations read them with asString.
  ada["score"] = engine::Value("250");
  engine::ValueMap profiles;
  profiles[kAda] = engine::Value(ada);
  profiles[kBen] = profile(kBen, "Ben Okri");
  engine::ValueMap root;
  root["__profiles__"] = engine::Value(profiles);
  root["__user_id__"] = engine::Value(kAda);
  writeCacheFile(root);

  startSession();
  // Before the sign-in the stored user is what the cache knows.
  EXPECT_EQ(userName(cache()->getUser()), "Ada Lovelace");
  // Filled inside the listener, because the state at the moment of the event is what matters;
  // after settle it has already moved on.
  std::vector<int> statusAtEvents;
  std::vector<std::string> usersAtEvents;
  onEvent(FacebookLoginStatusChangedNotification, [&] {
    statusAtEvents.push_back(cache()->getStatus());
    usersAtEvents.push_back(userName(cache()->getUser()));
  });
  signIn();
  ASSERT_TRUE(settle());
  // OPENING, then OPENED with the user stored; until "me" answered it was not shown.
  EXPECT_EQ(statusAtEvents, (std::vector<int>{Facebook::STATUS_NOT_OPEN, Facebook::STATUS_USER_STORED}));
  // Checks the OPENED event alone. At OPENING the session is not open yet, and what the cache
  // shows then is left unchecked.
  EXPECT_EQ(usersAtEvents.back(), "-");
  EXPECT_EQ(calls("me"), 1);
  EXPECT_EQ(userName(cache()->getUser()), "Ada Lovelace");
  // The answer to "me" brings no score, so 250 survives only if the answer is merged into the
  // stored profile instead of replacing it.
  EXPECT_EQ(fileValue("__profiles__/1001/score").asString(), "250");
  EXPECT_TRUE(fileValue("__profiles__/1001/installed").asBool());
  // Ben stays because the confirmed user is the one the file named; a different user would have
  // cost him his place, as the next test shows.
  EXPECT_EQ(namesOf(cache()->getFriends()), std::set<std::string>{"Ben Okri"});
  EXPECT_EQ(count(FacebookUserDetailDidFetchNotification), 0);
}

TEST_F(FacebookCacheTest, ANewAccountIsNeverShownThePreviousOnesNameOrFriends) {
  // Written before cache() below, so the cache starts out believing that Eve is the user.
  writeEvesCache();
  startSession();
  cache();
  // What a scene greeting the signed-in player would show at each change.
  std::vector<std::string> shown;
  onEvent(FacebookLoginStatusChangedNotification, [&] {
    // Records nothing while the session is still opening, when the stored Eve may be known to the
    // cache.
    if (session()->isOpened()) shown.push_back(userName(cache()->getUser()));
  });
  signIn();
  ASSERT_TRUE(settle());
  // Without this check the loop below would pass on an empty list, that is, if no event had come
  // while the session was open.
  EXPECT_FALSE(shown.empty());
  for (const std::string& name : shown) EXPECT_NE(name, "Eve Arden");
  EXPECT_TRUE(logged("the signed-in user changed"));
  ASSERT_NE(cache()->getUser(), nullptr);
  EXPECT_EQ(cache()->getUser()->getName(), "Ada Lovelace");
  EXPECT_EQ(cache()->getUser()->getId(), kAda);
  // Ben is a friend of Ada's too, but his profile was stored for Eve and goes with hers. He would
  // come back with a friends fetch, which this test does not make.
  EXPECT_TRUE(cache()->getFriends().empty());
  EXPECT_EQ(fileValue("__user_id__").asString(), kAda);
  EXPECT_TRUE(fileValue("__profiles__/1005").isNull());
  EXPECT_TRUE(fileValue("__profiles__/1002").isNull());
}

TEST_F(FacebookCacheTest, AScenesDetailsFetchAlsoReplacesAnotherAccountsData) {
  writeEvesCache();
  startSession();
  // The scene asks before the cache's own check has answered.
  StandIn::setHoldRequests(true);
  // Requests are already held, so the cache's own "me" stays unanswered while the session opens
  // and the scene's fetch is made.
  signIn();
  GraphUser* answered = nullptr;
  std::string answeredName;
  cache()->fetchUserDetails([&](int error, GraphUser* user) {
    EXPECT_EQ(error, 0);
    answered = user;
    // The name is copied inside the callback; afterwards the pointer is compared with null but
    // never read through.
    answeredName = userName(user);
  });
  // Both answers are still held, and Eve must not show in the meantime.
  EXPECT_EQ(cache()->getUser(), nullptr);
  StandIn::releaseRequests();
  ASSERT_TRUE(settle());
  EXPECT_NE(answered, nullptr);
  EXPECT_EQ(answeredName, "Ada Lovelace");
  EXPECT_EQ(userName(cache()->getUser()), "Ada Lovelace");
  EXPECT_TRUE(fileValue("__profiles__/1005").isNull());
  // The one event belongs to the scene's fetch; the cache's own check posts none.
  EXPECT_EQ(count(FacebookUserDetailDidFetchNotification), 1);
}

TEST_F(FacebookCacheTest, OpeningWithoutAStoredUserStoresTheAnswerWithoutTheDetailsEvent) {
  startSession();
  cache();
  signIn();
  // signIn returns with the session open but "me" not yet answered, which is the one moment at
  // which this status can be seen.
  EXPECT_EQ(cache()->getStatus(), Facebook::STATUS_OPEN_NO_USER);
  ASSERT_TRUE(settle());
  EXPECT_EQ(cache()->getStatus(), Facebook::STATUS_USER_STORED);
  EXPECT_EQ(fileValue("__user_id__").asString(), kAda);
  EXPECT_EQ(fileValue("__profiles__/1001/first_name").asString(), "Ada");
  EXPECT_EQ(count(FacebookUserDetailDidFetchNotification), 0);
  EXPECT_EQ(count(FacebookLoginStatusChangedNotification), 2);
}

// ---- Fetches ----------------------------------------------------------------------------------

struct FetchKind {
  // One row per kind of fetch, so that the tests below can put all three through the same steps.
  const char* name;
  // Serves as a bit in getFetchFlags, as the choice in fetch() and as the key of the expected
  // results.
  int flag;
  const char* refusal;
  // A string and not a literal like the others, because the path for scores is put together from
  // the app id at run time.
  std::string path;
};

std::vector<FetchKind> fetchKinds() {
  return {
      {"details", Facebook::FETCH_USER_DETAILS, "Facebook::fetchUserDetails - another request is in progress", "me"},
      {"friends", Facebook::FETCH_FRIENDS, "Facebook::fetchFriends - another request is in progress", "me/friends"},
      {"scores", Facebook::FETCH_SCORES, "Facebook::fetchScores - another request is in progress",
       StandIn::appId() + "/scores"},
  };
}

// Starts a fetch of that kind; done gets the error and whether a result (a user, a non-empty
// list) came with it.
void fetch(const FetchKind& kind, const std::function<void(int, bool)>& done) {
  // The three fetches hand over different result types; each wrapper reduces its own to a yes or
  // no and keeps its own copy of done. A flag that is neither details nor friends is taken as
  // scores.
  if (kind.flag == Facebook::FETCH_USER_DETAILS) {
    Facebook::getInstance()->fetchUserDetails([done](int e, GraphUser* user) { done(e, user != nullptr); });
  } else if (kind.flag == Facebook::FETCH_FRIENDS) {
    Facebook::getInstance()->fetchFriends(
        [done](int e, const engine::Vector<GraphUser*>& friends) { done(e, !friends.empty()); });
  } else {
    Facebook::getInstance()->fetchScores(
        [done](int e, const engine::Vector<GraphScore*>& scores) { done(e, !scores.empty()); });
  }
}

// The int is written when the answer arrives, frames after the fetch call, so it must outlive the
// request.
std::function<void(int, bool)> counter(int* called) {
  return [called](int, bool) { ++*called; };
}

TEST_F(FacebookCacheTest, AFetchOfAKindInProgressRefusesAnotherOfThatKind) {
  adaSignedIn();
  for (const FetchKind& kind : fetchKinds()) {
    SCOPED_TRACE(kind.name);
    engine::Log::clear();
    // The count runs on through the whole test and the sign-in has already asked for "me", so the
    // checks compare with this starting value.
    const int before = calls(kind.path);
    // Keeps the first request in flight; otherwise nothing would guarantee that its flag is still
    // set when the second fetch comes.
    StandIn::setHoldRequests(true);
    int first = 0, second = 0;
    fetch(kind, counter(&first));
    fetch(kind, counter(&second));
    EXPECT_TRUE(cache()->getFetchFlags() & kind.flag);
    EXPECT_TRUE(logged(kind.refusal));
    EXPECT_EQ(calls(kind.path), before + 1);
    // Another kind is not held up by this one's flag.
    EXPECT_EQ(cache()->getFetchFlags(), kind.flag);

    // A single request was waiting, so the refused fetch was not queued for later either.
    EXPECT_EQ(StandIn::releaseRequests(), 1);
    StandIn::setHoldRequests(false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(first, 1);
    // The refused caller hears nothing at all: its callback is not run, not even with an error.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(cache()->getFetchFlags(), 0);

    // The third fetch shows that the answer freed the kind again. For details the calls go from 1
    // at sign-in to 2 and then 3, which is before + 2.
    int third = 0;
    fetch(kind, counter(&third));
    ASSERT_TRUE(settle());
    EXPECT_EQ(third, 1);
    EXPECT_EQ(calls(kind.path), before + 2);
  }
}

TEST_F(FacebookCacheTest, EachFetchPostsItsEventOnceInItsPlaceWithNoPayload) {
  adaSignedIn();
  // Gives the scores answer an entry, so that a successful scores fetch counts as having a result.
  StandIn::setScore(kBen, 10);
  struct Expect {
    std::string event;
    std::vector<std::string> onSuccess;  // the order of the event and the callback
    std::vector<std::string> onFailure;
  };
  // Details differ from the other two: the event comes before the callback, and a failure posts
  // none. Friends and scores post theirs after the callback whether or not the fetch worked.
  const std::map<int, Expect> expected = {
      {Facebook::FETCH_USER_DETAILS, {FacebookUserDetailDidFetchNotification, {"event", "callback"}, {"callback"}}},
      {Facebook::FETCH_FRIENDS, {FacebookFriendsDidFetchNotification, {"callback", "event"}, {"callback", "event"}}},
      {Facebook::FETCH_SCORES, {FacebookScoresDidFetchNotification, {"callback", "event"}, {"callback", "event"}}},
  };
  std::vector<std::string> order;
  bool savedAtEvent = false;
  // The listeners are registered once, ahead of the rounds, and share the two variables above;
  // each round therefore resets both before it fetches.
  for (const auto& entry : expected) {
    onEvent(entry.second.event, [&] {
      order.push_back("event");
      // Reads the file during the event, so true means the profile was saved before the event was
      // posted.
      savedAtEvent = fileValue("__profiles__/1001/name").asString() == "Ada Lovelace";
    });
  }
  for (const FetchKind& kind : fetchKinds()) {
    const Expect& want = expected.at(kind.flag);
    for (bool fail : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (fail ? " failing" : " succeeding"));
      StandIn::clearRequestFailures();
      if (fail) StandIn::setRequestFailure(kind.path, tessaroo::java::kStandInFailed);
      // Ada is in the file from the sign-in or the round before. Removing her means that a name or
      // user id found later can come only from this fetch.
      if (kind.flag == Facebook::FETCH_USER_DETAILS) cache()->purgeData();
      order.clear();
      events.clear();
      eventData.clear();
      savedAtEvent = false;
      // Starts at -1 because 0 means success: a callback that never ran cannot pass for one.
      int called = 0, error = -1;
      bool gotResult = false;
      fetch(kind, [&](int e, bool result) {
        order.push_back("callback");
        ++called;
        error = e;
        gotResult = result;
      });
      ASSERT_TRUE(settle());
      EXPECT_EQ(called, 1);
      EXPECT_EQ(error, fail ? tessaroo::java::kStandInFailed : 0);
      EXPECT_EQ(gotResult, !fail);
      EXPECT_EQ(order, fail ? want.onFailure : want.onSuccess);
      // The condition binds as (fail && details) ? 0 : 1, so a failed details fetch is the one
      // case that expects no event.
      EXPECT_EQ(count(want.event), fail && kind.flag == Facebook::FETCH_USER_DETAILS ? 0 : 1);
      // The record covers all four of the cache's events, so equal sizes mean that no other event
      // slipped in.
      EXPECT_EQ(events.size(), static_cast<size_t>(count(want.event)));
      for (void* data : eventData) EXPECT_EQ(data, nullptr);
      if (kind.flag == Facebook::FETCH_USER_DETAILS) {
        // The details event comes after the profile is saved; a failed fetch stores nothing.
        EXPECT_EQ(savedAtEvent, !fail);
        EXPECT_EQ(fileValue("__user_id__").isNull(), fail);
      }
    }
  }
  StandIn::clearRequestFailures();
}

TEST_F(FacebookCacheTest, FriendsAndScoresAreStoredIntoTheProfiles) {
  adaSignedIn();
  bool friendsOk = false;
  cache()->fetchFriends([&](int error, const engine::Vector<GraphUser*>& friends) {
    friendsOk = error == 0 && friends.size() == 3;
  });
  ASSERT_TRUE(settle());
  EXPECT_TRUE(friendsOk);
  EXPECT_EQ(namesOf(cache()->getFriends()), (std::set<std::string>{"Ben Okri", "Cy Twombly", "Di Prima"}));
  for (const char* id : {kBen, kCy, kDi}) {
    SCOPED_TRACE(id);
    // A friend without a score is stored with "0", whereas the signed-in user's profile has no
    // score entry until one is fetched.
    EXPECT_EQ(fileValue(std::string("__profiles__/") + id + "/score").asString(), "0");
  }
  EXPECT_FALSE(fileValue("__profiles__/1004/installed").asBool());
  EXPECT_EQ(cache()->getFriend(kCy)->getName(), "Cy Twombly");
  EXPECT_EQ(cache()->getFriend("9999"), nullptr);

  StandIn::setScore(kBen, 40);
  StandIn::setScore(kAda, 250);
  // A null callback is allowed: the fetch still stores its answer.
  cache()->fetchScores(nullptr);
  ASSERT_TRUE(settle());
  EXPECT_EQ(fileValue("__profiles__/1002/score").asString(), "40");
  // The score is added to Ben's existing profile without disturbing the name the friends fetch put
  // there.
  EXPECT_EQ(fileValue("__profiles__/1002/name").asString(), "Ben Okri");
  EXPECT_EQ(fileValue("__profiles__/1001/score").asString(), "250");

  // The user's details again: the stored score stays, "installed" is set.
  cache()->fetchUserDetails(nullptr);
  ASSERT_TRUE(settle());
  EXPECT_EQ(fileValue("__profiles__/1001/score").asString(), "250");
  EXPECT_TRUE(fileValue("__profiles__/1001/installed").asBool());

  // A score of someone without a profile makes one; an entry without a user is skipped.
  StandIn::setRawAnswer(StandIn::appId() + "/scores",
                        R"({"data":[{"user":{"id":"2001","name":"Flo Jo"},"score":15},{"score":99}]})");
  cache()->fetchScores(nullptr);
  ASSERT_TRUE(settle());
  EXPECT_EQ(fileValue("__profiles__/2001/name").asString(), "Flo Jo");
  EXPECT_EQ(fileValue("__profiles__/2001/score").asString(), "15");
  // Nothing in the answer says "installed"; having a score entry is enough for the profile to be
  // marked so.
  EXPECT_TRUE(fileValue("__profiles__/2001/installed").asBool());
  EXPECT_TRUE(logged("a score entry without a user is skipped"));
  StandIn::clearRequestFailures();
}

TEST_F(FacebookCacheTest, SigningOutClearsTheProfilesAndTheUserButNotTheDirtyScore) {
  adaSignedIn();
  cache()->fetchFriends(nullptr);
  ASSERT_TRUE(settle());
  cache()->setDirtyScore(77);
  bool purgedAtEvent = false;
  onEvent(FacebookLoginStatusChangedNotification, [&] {
    if (session()->isClosed()) {
      // Tested inside the event, since a scene that reacts to the sign-out must already find the
      // old user's data gone from the file.
      purgedAtEvent = fileValue("__profiles__").isNull() && fileValue("__user_id__").isNull();
    }
  });
  // Drops the two changes of the sign-in, so the count below is that of the sign-out alone.
  events.clear();
  signOut();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(purgedAtEvent);
  EXPECT_EQ(count(FacebookLoginStatusChangedNotification), 1);
  EXPECT_EQ(cache()->getStatus(), Facebook::STATUS_NOT_OPEN);
  EXPECT_EQ(cache()->getUser(), nullptr);
  EXPECT_TRUE(cache()->getFriends().empty());
  EXPECT_EQ(cache()->getDirtyScore(), 77);
  EXPECT_EQ(fileValue("__dirty_score__").asString(), "77");
}

TEST_F(FacebookCacheTest, TheCacheIsReloadedFromItsFile) {
  adaSignedIn();
  cache()->fetchFriends(nullptr);
  ASSERT_TRUE(settle());
  const int meCalls = calls("me");

  // Discards the cache but neither the file nor the open session, much as if the cache alone were
  // restarted.
  Facebook::destroyInstance();
  // A new cache reads the file; the open session's user is shown once "me" has confirmed it.
  EXPECT_EQ(namesOf(cache()->getFriends()), (std::set<std::string>{"Ben Okri", "Cy Twombly", "Di Prima"}));
  // Friends are shown straight from the file, but with a session open the stored user stays hidden
  // until confirmed. Without an open session it is shown at once, as in the next test.
  EXPECT_EQ(cache()->getUser(), nullptr);
  ASSERT_TRUE(settle());
  EXPECT_EQ(calls("me"), meCalls + 1);
  EXPECT_EQ(userName(cache()->getUser()), "Ada Lovelace");
}

TEST_F(FacebookCacheTest, AStoredUserIsReadBackBeforeAnySignIn) {
  engine::ValueMap profiles;
  profiles[kAda] = profile(kAda, "Ada Lovelace");
  profiles[kCy] = profile(kCy, "Cy Twombly");
  engine::ValueMap root;
  root["__profiles__"] = engine::Value(profiles);
  root["__user_id__"] = engine::Value(kAda);
  root["__dirty_score__"] = engine::Value("31");
  writeCacheFile(root);
  startSession();
  EXPECT_EQ(userName(cache()->getUser()), "Ada Lovelace");
  EXPECT_EQ(namesOf(cache()->getFriends()), std::set<std::string>{"Cy Twombly"});
  EXPECT_EQ(cache()->getDirtyScore(), 31);
}

// ---- Files and answers from outside -----------------------------------------------------------

TEST_F(FacebookCacheTest, AMalformedFileGivesAnEmptyOrPartialCacheAndIsKept) {
  struct Case {
    const char* name;
    // A function and not ready-made content, because the file must be written after the previous
    // case's cache is gone and before the next one is made.
    std::function<void()> write;
    std::set<std::string> friends;  // what can be read of it
    bool user;
    const char* keptAs;             // where the file's bytes stay
  };
  engine::ValueMap mixed;
  mixed[kBen] = profile(kBen, "Ben Okri");
  mixed[kCy] = engine::Value("not a profile");
  mixed[kDi] = engine::Value(7);
  // A bad score alone does not spoil a profile: this case expects Ada to be read as the user and
  // no copy of the file to be set aside.
  engine::ValueMap adaWithOddScore = profile(kAda, "Ada Lovelace").asValueMap();
  adaWithOddScore["score"] = engine::Value(engine::ValueMap{{"x", engine::Value(1)}});
  // The inner lambda holds its own copy of the root, so each case can write its file long after
  // this argument is gone.
  const auto withRoot = [this](engine::ValueMap root) { return [this, root] { writeCacheFile(root); }; };
  const std::vector<Case> cases = {
      {"profiles not a map", withRoot({{"__profiles__", engine::Value("oops")}, {"__user_id__", engine::Value(kAda)}}),
       {}, false, "facebook.plist.invalid"},
      {"some profiles not maps",
       withRoot({{"__profiles__", engine::Value(mixed)}, {"__user_id__", engine::Value(kEve)}}), {"Ben Okri"}, false,
       "facebook.plist.invalid"},
      {"user id a map",
       withRoot({{"__profiles__", engine::Value(engine::ValueMap{{kAda, profile(kAda, "Ada Lovelace")}})},
                 {"__user_id__", engine::Value(engine::ValueMap())}}),
       {"Ada Lovelace"}, false, "facebook.plist.invalid"},
      {"odd score",
       withRoot({{"__profiles__", engine::Value(engine::ValueMap{{kAda, engine::Value(adaWithOddScore)}})},
                 {"__user_id__", engine::Value(kAda)}}),
       {}, true, nullptr},
      {"root an array",
       [this] {
         ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueVectorToFile({engine::Value(1)}, cachePath()));
       },
       {}, false, "facebook.plist.unreadable"},
      {"no property list", [this] { writeCacheText("<plist><dict><key>__profiles__"); }, {}, false,
       "facebook.plist.unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must precede the write: a live cache would not read the new file and could save its own data
    // over it.
    Facebook::destroyInstance();
    // Copies left by an earlier case would hide a missing one. Removing a file that is not there
    // fails without harm, so the result is ignored.
    std::remove(dir.file("app/facebook.plist.invalid").c_str());
    std::remove(dir.file("app/facebook.plist.unreadable").c_str());
    c.write();
    // Taken before the new cache is made, since making it is what moves the unreadable or partly
    // readable content aside.
    const std::string original = dir.read("app/facebook.plist");
    // An open session would hide the stored user until "me" answers, and the "odd score" case
    // expects to see it immediately.
    if (session() != nullptr && session()->isOpened()) signOut();
    startSession();
    // With a map for the user id nobody is the user, so Ada's own profile counts as a friend. With
    // Eve's id but no profile for her, there is no user either.
    EXPECT_EQ(namesOf(cache()->getFriends()), c.friends);
    EXPECT_EQ(cache()->getUser() != nullptr, c.user);
    if (c.keptAs != nullptr) {
      EXPECT_EQ(dir.read(std::string("app/") + c.keptAs), original);
    }

    // The cache works on from what it could read.
    signIn();
    ASSERT_TRUE(settle());
    EXPECT_EQ(userName(cache()->getUser()), "Ada Lovelace");
    EXPECT_EQ(fileValue("__user_id__").asString(), kAda);
    if (c.keptAs != nullptr) {
      // Checked again because the sign-in has saved a new file by now; that save must leave the
      // copy as it was.
      EXPECT_EQ(dir.read(std::string("app/") + c.keptAs), original);
    }
    signOut();
    ASSERT_TRUE(settle());
  }
}

TEST_F(FacebookCacheTest, AnswersForASignInThatHasEndedAreNotStored) {
  adaSignedIn();
  // Empties the store first, so that anything found at the end must have come from the late
  // answers.
  cache()->purgeData();
  StandIn::setHoldRequests(true);
  // A marker that is never dereferenced. It is not null, so finding null later proves that the
  // callback ran; 99 does the same for the friends.
  GraphUser* detailsUser = reinterpret_cast<GraphUser*>(1);
  size_t friendsGiven = 99;
  cache()->fetchUserDetails([&](int, GraphUser* user) { detailsUser = user; });
  cache()->fetchFriends([&](int, const engine::Vector<GraphUser*>& friends) { friendsGiven = friends.size(); });
  signOut();
  // Both requests outlived the sign-out; their answers arrive now, with no session for them to
  // belong to.
  EXPECT_EQ(StandIn::releaseRequests(), 2);
  ASSERT_TRUE(settle());
  // The callers are still answered, with no user and an empty list, so nobody waits forever for a
  // fetch that was dropped.
  EXPECT_EQ(detailsUser, nullptr);
  EXPECT_EQ(friendsGiven, 0u);
  EXPECT_TRUE(logged("belongs to an earlier sign-in"));
  EXPECT_EQ(cache()->getUser(), nullptr);
  EXPECT_TRUE(cache()->getFriends().empty());
  EXPECT_TRUE(fileValue("__profiles__").isNull());
  // Dropped answers must free their flags as well, or these kinds would be refused from then on.
  EXPECT_EQ(cache()->getFetchFlags(), 0);
  EXPECT_EQ(count(FacebookUserDetailDidFetchNotification), 0);
}

// Ids that would reach into another profile ("/") or merge with one after a save and a reload
// (a zero byte: "1002" and "1002\0x" would read back as one key), in each answer that stores
// profiles: refused, and after a restart every profile is the one the network gave for its id.
TEST_F(FacebookCacheTest, AnIdThatWouldReachIntoOrMergeWithAnotherProfileIsNotStored) {
  adaSignedIn();
  const struct {
    std::string path;
    std::string answer;
  } cases[] = {
      {"me/friends", R"({"data":[{"id":"1001/name","name":"Mallory"},{"id":"1002","name":"Ben Okri"}]})"},
      {"me/friends", R"({"data":[{"id":"1002","name":"Ben Okri"},{"id":"1002\u0000x","name":"Mallory"}]})"},
      {"me/friends", R"({"data":[{"id":"\u0000","name":"Mallory"},{"id":"1001\u0000","name":"Mallory"}]})"},
      {StandIn::appId() + "/scores", R"({"data":[{"user":{"id":"1002\u0000x","name":"Mallory"},"score":15}]})"},
  };
  // The cases build on each other. The third and fourth answers contain no acceptable entry, yet
  // Ben is expected after them too: he was stored earlier, and a fetch adds to the profiles
  // without removing any.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Each case must log its own refusal, not find the one from the case before.
    engine::Log::clear();
    StandIn::setRawAnswer(c.path, c.answer);
    if (c.path == "me/friends") {
      cache()->fetchFriends(nullptr);
    } else {
      cache()->fetchScores(nullptr);
    }
    ASSERT_TRUE(settle());
    StandIn::clearRequestFailures();
    EXPECT_TRUE(logged("refused a user id holding \"/\" or a zero byte"));

    // Forces a reload from the file, which is where two keys that differ only after a zero byte
    // would fall together.
    Facebook::destroyInstance();
    EXPECT_EQ(namesOf(cache()->getFriends()), std::set<std::string>{"Ben Okri"});
    ASSERT_TRUE(settle());
    EXPECT_EQ(userName(cache()->getUser()), "Ada Lovelace");
    EXPECT_EQ(fileValue("__profiles__/1001/name").asString(), "Ada Lovelace");
    EXPECT_EQ(fileValue("__profiles__/1002/name").asString(), "Ben Okri");
    // Ada and Ben and nothing else: the size reveals a stray entry that looking up known ids would
    // miss.
    EXPECT_EQ(readCacheFile().at("__profiles__").asValueMap().size(), 2u);
  }
}

// ---- The score upload -------------------------------------------------------------------------

TEST_F(FacebookCacheTest, PostingAScoreKeepsItDirtyUntilTheNetworkHasIt) {
  adaSignedIn({"user_friends", "publish_actions"});
  struct Case {
    int stored;          // the user's score on the social network
    int failPost;        // error of the post, 0 none
    bool posted;
    long dirtyAfter;
  };
  // Each case posts 100. Against 120 there is nothing to improve, so no post is made and the dirty
  // score is dropped. Against 80 it is posted and then cleared, unless the post fails, which
  // leaves 100 to be tried again.
  const Case cases[] = {{120, 0, false, 0}, {80, 0, true, 0}, {80, tessaroo::java::kStandInNoPermission, true, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    StandIn::clearRequestFailures();
    StandIn::setScore(kAda, c.stored);
    if (c.failPost != 0) StandIn::setRequestFailure("me/scores", c.failPost);
    const int posts = calls("me/scores");
    cache()->postScore(100);
    // Set before any answer has come, so the score is not lost if the upload never finishes.
    EXPECT_EQ(cache()->getDirtyScore(), 100);
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls("me/scores") - posts, c.posted ? 1 : 0);
    EXPECT_EQ(cache()->getDirtyScore(), c.dirtyAfter);
    // The failed case leaves 100 behind; clearing it keeps one case from deciding the next.
    cache()->clearDirtyScore();
  }
  StandIn::clearRequestFailures();
  // The post carries the score as its decimal text.
  const int last = StandIn::callCount() - 1;
  // The last case ended with its post, so the newest recorded call is that one. The check keeps an
  // empty record from being read at index -1.
  ASSERT_GE(last, 0);
  EXPECT_EQ(StandIn::callPath(last), "me/scores");
  EXPECT_EQ(StandIn::callMethod(last), static_cast<int>(social::facebook::Request::POST));
  EXPECT_EQ(StandIn::callParams(last).string("score"), "100");
}

}  // namespace
}  // namespace cachetest
