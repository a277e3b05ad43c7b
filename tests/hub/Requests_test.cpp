// The life-request scene and its list: asking, sending, fetching and claiming lives, driven by
// taps and frames while the stand-in social network plays the friends.
#include <set>

#include "HubFixture.h"
#include "settings/Settings.h"
#include "shell/GameGlobals.h"
#include "shell/LevelScreen.h"
#include "shell/LifeClaims.h"
#include "shell/Login_new.h"
#include "shell/RequestCell.h"
#include "shell/RequestScene.h"
#include "shell/RequestTable.h"
#include "social/facebook/AppRequests.h"
#include "social/facebook/Session.h"
#include "social/utils/JsonUtils.h"
#include "support/SaveBlockers.h"

namespace hubtest {
namespace {

using shell::LifeClaims;

class Requests : public HubTest {
 protected:
  // Signed in as Ada and on the life-request scene, with the first fetch listed.
  void openRequests() {
    toHub();
    signIn();
    toRequests();
  }
  void fetchAgain() {
    tapText("Fetch app requests");
    settleSocial();
  }
  std::vector<std::string> pendingIds() { return LifeClaims::pendingDeletions(); }
  bool onNetwork(const std::string& id) {
    for (const std::string& held : StandIn::appRequestIds(kAda)) {
      if (held == id) return true;
    }
    return false;
  }
  // Back to the hub and signed out: the stand-in then starts the next process signed out too
  // (it keeps a live log-in across an engine restart in one process, which no device does).
  void backAndSignOut() {
    tapDesign(75, 200);
    ASSERT_TRUE(framesUntil([] { return dynamic_cast<Login_new*>(engine::Director::getInstance()->getRunningScene()); }));
    signOut();
  }
  std::string livesText() { return list() ? list()->livesLabel()->getString() : "<no list>"; }
};

TEST_F(Requests, AnEmptyStoreShowsNoAppRequestAndTheLifeCount) {
  openRequests();
  ASSERT_NE(list(), nullptr);
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(list()->emptyLabel()->isVisible());
  EXPECT_TRUE(showsText("No app request"));
  EXPECT_EQ(livesText(), "You have 5 Lifes");

  giftFrom(kBen);
  fetchAgain();
  EXPECT_EQ(rows(), (std::vector<std::string>{"Ben Okri gave you a Life|Claim"}));
  EXPECT_FALSE(list()->emptyLabel()->isVisible());
}

TEST_F(Requests, LivesTextReadsLifeForNoneOrOne) {
  const struct {
    int stored;
    const char* text;
  } cases[] = {{0, "You have 0 Life"}, {1, "You have 1 Life"}, {2, "You have 2 Lifes"}};
  toHub();
  signIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    spendLives(lives());
    if (c.stored > 0) addLives(c.stored);
    toRequests();
    EXPECT_EQ(livesText(), c.text);
    EXPECT_EQ(TotalLife, c.stored);
    tapDesign(75, 200);
    ASSERT_TRUE(framesUntil([] { return dynamic_cast<Login_new*>(engine::Director::getInstance()->getRunningScene()); }));
  }
}

TEST_F(Requests, EveryGiftIsListedAboveEveryAsk) {
  askFrom(kCy);
  giftFrom(kBen);
  askFrom(kBen);
  giftFrom(kCy);
  openRequests();
  std::vector<std::string> shownRows = rows();
  ASSERT_EQ(shownRows.size(), 4u);
  const std::set<std::string> gifts(shownRows.begin(), shownRows.begin() + 2);
  const std::set<std::string> asks(shownRows.begin() + 2, shownRows.end());
  EXPECT_EQ(gifts, (std::set<std::string>{"Ben Okri gave you a Life|Claim", "Cy Twombly gave you a Life|Claim"}));
  EXPECT_EQ(asks, (std::set<std::string>{"Ben Okri need a Life|Send", "Cy Twombly need a Life|Send"}));
  EXPECT_EQ(labelText(row(0)->closeLabel()), "X");
}

TEST_F(Requests, AClaimAddsALifeAndClearsTheGift) {
  const std::string gift = giftFrom(kBen);
  openRequests();
  ASSERT_EQ(rows().size(), 1u);
  tapRow(0);
  EXPECT_EQ(lives(), 6);
  EXPECT_EQ(claimsToday(), 1);
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(livesText(), "You have 6 Lifes");
  EXPECT_EQ(TotalLife, 6);
  settleSocial();
  EXPECT_FALSE(onNetwork(gift)) << "the gift is deleted on the social network";
  EXPECT_TRUE(pendingIds().empty()) << "the deletion was confirmed";
  EXPECT_TRUE(LifeClaims::isClaimed(gift));

  // A later fetch does not bring it back, and the life was counted once.
  fetchAgain();
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(lives(), 6);
}

// A gift id the lives file could not keep apart from another (a zero byte) pays nothing, and
// asking again does not pay either.
TEST_F(Requests, AGiftIdHoldingAZeroByteIsRefused) {
  openRequests();
  const std::string gift("77_1002\0x", 9);
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_EQ(LifeClaims::claim(gift), LifeClaims::Outcome::NoId);
    EXPECT_EQ(lives(), 5);
    EXPECT_EQ(LifeClaims::claimsToday(), 0);
    EXPECT_FALSE(LifeClaims::isClaimed(gift));
  }
  EXPECT_FALSE(LifeClaims::usableId(std::string(1, '\0')));
  EXPECT_TRUE(LifeClaims::usableId("77_1002"));
}

TEST_F(Requests, TheTenthClaimOfADayIsAcceptedAndTheEleventhRefused) {
  giftFrom(kBen);
  giftFrom(kCy);
  openRequests();
  setClaimsToday(9);
  tapRow(0);
  EXPECT_EQ(claimsToday(), 10);
  EXPECT_EQ(lives(), 6);
  ASSERT_EQ(rows().size(), 1u);

  tapRow(0);
  EXPECT_TRUE(messageQueued("Today Claim Limit Is Over."));
  EXPECT_EQ(claimsToday(), 10);
  EXPECT_EQ(lives(), 6);
  EXPECT_EQ(rows().size(), 1u) << "a refused gift stays listed";
}

TEST_F(Requests, AClaimIsRefusedAtTenLivesWhateverTheDayCount) {
  for (int claimed : {0, 10}) {
    SCOPED_TRACE(claimed);
    StandIn::reset();
    StandIn::addAccount(kAda, "Ada Lovelace");
    StandIn::addAccount(kBen, "Ben Okri");
    StandIn::addFriendship(kAda, kBen);
    StandIn::setLoginAccount(kAda);
    relaunchOn(2015, 3, 5);
    spendLives(lives());
    addLives(10);
    setClaimsToday(claimed);
    giftFrom(kBen);
    openRequests();
    tapRow(0);
    EXPECT_TRUE(messageQueued("Lifes Is Full."));
    EXPECT_FALSE(messageQueued("Today Claim Limit Is Over."));
    EXPECT_EQ(lives(), 10);
    EXPECT_EQ(claimsToday(), claimed);
    EXPECT_EQ(rows().size(), 1u);
    tapDesign(75, 200);
    advance(1.0);
    signOut();
  }
}

TEST_F(Requests, ClaimingWithNineLivesAndNineClaimsReachesTen) {
  const std::string gift = giftFrom(kBen);
  openRequests();
  addLives(4);
  setClaimsToday(9);
  tapRow(0);
  EXPECT_EQ(lives(), 10);
  EXPECT_EQ(claimsToday(), 10);
  EXPECT_EQ(livesText(), "You have 10 Lifes");
  EXPECT_TRUE(rows().empty());
}

TEST_F(Requests, AnAskIsAnsweredBySendingALife) {
  const std::string ask = askFrom(kBen);
  openRequests();
  ASSERT_EQ(rows(), (std::vector<std::string>{"Ben Okri need a Life|Send"}));

  // Cancelled: the ask stays.
  tapRow(0);
  ASSERT_EQ(StandIn::openDialogCount(), 1);
  const int dialog = StandIn::dialogCount() - 1;
  EXPECT_EQ(StandIn::dialogName(dialog), "apprequests");
  const auto params = StandIn::dialogParams(dialog);
  EXPECT_EQ(params.string("to"), kBen);
  EXPECT_EQ(params.string("message"), "Enjoy the Life!");
  EXPECT_EQ(params.string("action_type"), "send");
  EXPECT_EQ(params.string("object_id"), "7302946185520674");
  EXPECT_EQ(params.string("data"), "{\"_t\":2}");
  StandIn::cancelDialog();
  settleSocial();
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_TRUE(onNetwork(ask));

  // Sent: Ben gets a life, the ask goes at once; the player's own count does not change.
  tapRow(0);
  ASSERT_EQ(StandIn::openDialogCount(), 1);
  EXPECT_EQ(requestsFor(kBen), 0);
  StandIn::sendRequestDialog({});
  settleSocial();
  EXPECT_TRUE(rows().empty());
  EXPECT_FALSE(onNetwork(ask));
  ASSERT_EQ(requestsFor(kBen), 1);
  const std::string sent = StandIn::appRequestIds(kBen).front();
  EXPECT_EQ(StandIn::appRequestFrom(sent), kAda);
  EXPECT_EQ(StandIn::appRequestData(sent), "{\"_t\":2}");
  EXPECT_EQ(lives(), 5);
  EXPECT_TRUE(engine::Log::contains("Send Life result: error = 0"));
}

TEST_F(Requests, AskAndSendButtonsOpenTheRequestDialogForFriendsToPick) {
  openRequests();
  tapText("Ask for Life");
  ASSERT_EQ(StandIn::dialogCount(), 1);
  auto params = StandIn::dialogParams(0);
  EXPECT_EQ(params.string("message"), "Give me a Life!");
  EXPECT_EQ(params.string("action_type"), "askfor");
  EXPECT_EQ(params.string("object_id"), "7302946185520674");
  engine::ValueMap data;
  ASSERT_TRUE(social::utils::JsonUtils::parse(params.string("data"), data));
  EXPECT_EQ(data.size(), 2u);
  EXPECT_EQ(data["_t"].asInt(), 3);
  EXPECT_EQ(data["count"].asString(), "10");
  EXPECT_FALSE(params.has("to"));
  StandIn::sendRequestDialog({kBen, kCy});
  settleSocial();
  EXPECT_EQ(requestsFor(kBen), 1);
  EXPECT_EQ(requestsFor(kCy), 1);

  tapText("Send a Life");
  ASSERT_EQ(StandIn::dialogCount(), 2);
  params = StandIn::dialogParams(1);
  EXPECT_EQ(params.string("message"), "Enjoy the Life!");
  EXPECT_EQ(params.string("action_type"), "send");
  EXPECT_EQ(params.string("data"), "{\"_t\":2}");
  StandIn::sendRequestDialog({kCy});
  settleSocial();
  EXPECT_EQ(requestsFor(kCy), 2);
  EXPECT_EQ(lives(), 5) << "sending costs nothing";
}

TEST_F(Requests, PlayRefusesWithoutSessionOrLifeAndOtherwiseLeavesAtOnce) {
  openRequests();
  spendLives(5);
  tapDesign(693, 200);
  EXPECT_TRUE(messageQueued("Ask for a Life to Play"));
  EXPECT_NE(shownAs<RequestScene>(), nullptr);

  addLives(1);
  social::facebook::Session::getActiveSession()->close();
  settleSocial();
  tapDesign(693, 200);
  EXPECT_TRUE(messageQueued("Login first"));
  EXPECT_NE(shownAs<RequestScene>(), nullptr);
}

TEST_F(Requests, PlayWithALifeSlidesTheModeSceneInWithoutSpendingIt) {
  openRequests();
  spendLives(4);
  tapDesign(693, 200);
  EXPECT_NE(dynamic_cast<engine::TransitionSlideInB*>(engine::Director::getInstance()->getRunningScene()), nullptr);
  ASSERT_FALSE(shown()->getChildren().empty());
  EXPECT_NE(dynamic_cast<LevelScreen*>(shown()->getChildren().front()), nullptr);
  EXPECT_EQ(lives(), 1);
}

TEST_F(Requests, BackLeadsToTheHubFromTheTopAndTheBackKeyDoesNothing) {
  openRequests();
  back();
  advance(1.0);
  EXPECT_NE(shownAs<RequestScene>(), nullptr);
  tapDesign(75, 200);
  EXPECT_NE(dynamic_cast<engine::TransitionSlideInT*>(engine::Director::getInstance()->getRunningScene()), nullptr);
  EXPECT_NE(shownAs<Login_new>(), nullptr);
}

TEST_F(Requests, CloseButtonThrowsTheRequestAwayAndOneRefetchFollowsABurst) {
  const std::string gift = giftFrom(kBen);
  askFrom(kCy);
  openRequests();
  ASSERT_EQ(rows().size(), 2u);
  const int fetchesBefore = StandIn::count("request");
  tapClose(0);
  frames(5);
  tapClose(0);
  EXPECT_EQ(rows().size(), 2u) << "the row stays until the refetch has been listed";
  EXPECT_EQ(lives(), 5) << "the close button claims nothing";
  EXPECT_EQ(StandIn::openDialogCount(), 0);
  advance(0.6);
  settleSocial();
  EXPECT_EQ(rows(), (std::vector<std::string>{"Cy Twombly need a Life|Send"}));
  EXPECT_FALSE(onNetwork(gift));
  int fetches = 0;
  for (int i = 0; i < StandIn::callCount(); ++i) fetches += StandIn::callPath(i) == "me/apprequests" ? 1 : 0;
  EXPECT_EQ(fetches, 2) << "the scene's own fetch and one refetch for the burst";
  EXPECT_GT(StandIn::count("request"), fetchesBefore);
}

// Requests that mean no life, or come from odd senders.
TEST_F(Requests, RequestsWithoutALifeTypeAreLeftOutAndOddSendersShownSafely) {
  StandIn::addAppRequest(kBen, kAda, "no data", "");
  StandIn::addAppRequest(kBen, kAda, "not JSON", "{\"_t\":2");
  StandIn::addAppRequest(kBen, kAda, "unknown type", "{\"_t\":7}");
  StandIn::addAppRequest(kBen, kAda, "no type", "{\"count\":\"10\"}");
  StandIn::addAppRequest(kBen, kAda, "text type", "{\"_t\":\"two\"}");
  StandIn::addAppRequest(kEve, kAda, "not a friend", kGiftData);
  StandIn::addAppRequest("9999", kAda, "nobody known", kGiftData);
  openRequests();
  std::vector<std::string> shownRows = rows();
  const std::multiset<std::string> texts(shownRows.begin(), shownRows.end());
  EXPECT_EQ(texts, (std::multiset<std::string>{"Eve Arden gave you a Life|Claim", " gave you a Life|Claim"}));

  // A gift from someone who is no friend is still a life the network delivered.
  for (std::size_t i = 0; i < shownRows.size(); ++i) {
    if (shownRows[i] == "Eve Arden gave you a Life|Claim") tapRow(i);
  }
  EXPECT_EQ(lives(), 6);
}

TEST_F(Requests, ARequestWithoutASenderShowsAnEmptyNameAndTheDefaultPicture) {
  StandIn::setRawAnswer("me/apprequests",
                        "{\"data\":[{\"id\":\"77_1001\",\"data\":\"{\\\"_t\\\":2}\"},"
                        "{\"id\":\"78_1001\",\"from\":null,\"data\":\"{\\\"_t\\\":3}\"},"
                        "{\"id\":\"79_1001\",\"from\":\"Ben\",\"data\":\"{\\\"_t\\\":3}\"},"
                        "{\"data\":\"{\\\"_t\\\":2}\"}]}");
  openRequests();
  std::vector<std::string> shownRows = rows();
  ASSERT_EQ(shownRows.size(), 3u);
  EXPECT_EQ(shownRows[0], " gave you a Life|Claim");
  for (std::size_t i = 0; i < shownRows.size(); ++i) {
    ASSERT_NE(row(i), nullptr);
    EXPECT_NE(row(i)->avatar()->getTexture(), nullptr);
    EXPECT_NE(row(i)->avatar()->getTexture()->getPath().find("fb-default.png"), std::string::npos);
  }

  // The asks cannot be answered (nobody to send to); the gift can be claimed.
  tapRow(1);
  EXPECT_EQ(StandIn::dialogCount(), 0);
  tapRow(0);
  EXPECT_EQ(lives(), 6);
}

// A fetch answer built before a claim arrives after it: the gift does not come back.
TEST_F(Requests, AnOlderFetchAnswerCannotBringAClaimedGiftBack) {
  const std::string gift = giftFrom(kBen);
  openRequests();
  StandIn::setHoldRequests(true);
  tapText("Fetch app requests");  // its answer, holding the gift, is built now and held
  tapRow(0);                      // the claim; its deletion is held too
  EXPECT_EQ(lives(), 6);
  EXPECT_EQ(pendingIds(), (std::vector<std::string>{gift}));
  StandIn::setHoldRequests(false);
  StandIn::releaseRequests();
  settleSocial();
  EXPECT_TRUE(rows().empty()) << "the stale answer stored the gift again, but it is not listed";
  EXPECT_TRUE(pendingIds().empty());
  fetchAgain();
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(lives(), 6);
  EXPECT_EQ(claimsToday(), 1);
}

// The life is saved, with the gift's id, before the gift is deleted on the social network.
TEST_F(Requests, TheLifeAndTheGiftIdAreOnDiskBeforeTheDeletionIsAnswered) {
  const std::string gift = giftFrom(kBen);
  openRequests();
  StandIn::setHoldRequests(true);
  tapRow(0);
  ASSERT_EQ(StandIn::heldRequestCount(), 1);
  EXPECT_EQ(StandIn::callPath(StandIn::callCount() - 1), gift);
  EXPECT_EQ(StandIn::callMethod(StandIn::callCount() - 1), 2);
  bool ok = false;
  engine::ValueMap stored =
      engine::FileUtils::getInstance()->getValueMapFromFile(_folder + "/settings.plist", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(stored["__fishes__"].asInt(), 6);
  const engine::ValueVector pending = stored["__claims__"].asValueMap()["pending"].asValueVector();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].asString(), gift);
  StandIn::setHoldRequests(false);
  StandIn::releaseRequests();
  settleSocial();
  EXPECT_TRUE(pendingIds().empty());
}

// A claim whose life cannot be written does not happen: no life, no count, no deletion, a
// message instead; after a restart the gift is still there and pays out once the file can be
// written again.
TEST_F(Requests, AClaimWhoseLifeCannotBeSavedDoesNotHappen) {
  const std::string livesFile = _folder + "/settings.plist";
  const testsupport::SaveBlockers blockers(_folder, livesFile);
  const std::string gift = giftFrom(kBen);
  std::string skipped;
  for (const auto& blocker : blockers) {
    SCOPED_TRACE(blocker.name);
    openRequests();
    ASSERT_EQ(rows().size(), 1u);
    const std::string unblockable = blocker.block();
    if (!unblockable.empty()) {
      skipped += std::string(blocker.name) + ": " + unblockable + "; ";
      blocker.unblock();
      backAndSignOut();
      relaunchOn(2015, 3, 5);
      continue;
    }

    tapRow(0);
    EXPECT_TRUE(messageQueued(RequestTable::kLifeNotSavedMessage));
    EXPECT_EQ(lives(), 5);
    EXPECT_EQ(TotalLife, 5);
    EXPECT_EQ(livesText(), "You have 5 Lifes");
    EXPECT_EQ(claimsToday(), 0);
    EXPECT_EQ(LifeClaims::claimsToday(), 0);
    settleSocial();
    EXPECT_TRUE(onNetwork(gift)) << "no deletion was sent";
    EXPECT_TRUE(pendingIds().empty());
    EXPECT_EQ(rows().size(), 1u) << "the gift stays claimable";
    blocker.unblock();

    backAndSignOut();
    relaunchOn(2015, 3, 5);
    EXPECT_EQ(lives(), 5);
    EXPECT_EQ(LifeClaims::claimsToday(), 0);
  }

  openRequests();
  ASSERT_EQ(rows().size(), 1u);
  tapRow(0);
  EXPECT_EQ(lives(), 6);
  EXPECT_EQ(LifeClaims::claimsToday(), 1);
  settleSocial();
  EXPECT_FALSE(onNetwork(gift));
  backAndSignOut();
  relaunchOn(2015, 3, 5);
  EXPECT_EQ(lives(), 6);
  EXPECT_EQ(LifeClaims::claimsToday(), 1);
  if (!skipped.empty()) GTEST_SKIP() << "every other case was checked; skipped " << skipped;
}

// A deletion that fails is sent again; across a restart the gift never pays twice.
TEST_F(Requests, AFailedDeletionIsRetriedAndTheGiftNeverPaysTwice) {
  const std::string gift = giftFrom(kBen);
  openRequests();
  StandIn::setRequestFailure(gift, tessaroo::java::kStandInFailed);
  tapRow(0);
  settleSocial();
  EXPECT_EQ(lives(), 6);
  EXPECT_EQ(pendingIds(), (std::vector<std::string>{gift}));
  EXPECT_TRUE(onNetwork(gift));
  fetchAgain();
  EXPECT_TRUE(rows().empty()) << "the gift the network still holds is left out";

  // A new process on the same day: the gift is still held back and the deletion is sent again.
  backAndSignOut();
  relaunchOn(2015, 3, 5);
  StandIn::clearRequestFailures();
  toHub();
  signIn();
  toRequests();
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(lives(), 6);
  EXPECT_FALSE(onNetwork(gift));
  EXPECT_TRUE(pendingIds().empty());
  EXPECT_EQ(claimsToday(), 1);
}

// A claim saved with its life but stopped before "TODAY_CLAIM" was raised still counts.
TEST_F(Requests, TheDailyLimitHoldsAcrossARestartThatLostTheClaimCount) {
  giftFrom(kBen);
  openRequests();
  engine::ValueMap record;
  record["day"] = engine::Value("5-3-2015");
  record["count"] = engine::Value(10);
  record["pending"] = engine::Value(engine::ValueVector());
  record["deleted"] = engine::Value(engine::ValueVector());
  Settings::getInstance()->setRecord(LifeClaims::kRecordKey, engine::Value(record));
  setClaimsToday(3);
  tapRow(0);
  EXPECT_TRUE(messageQueued("Today Claim Limit Is Over."));
  EXPECT_EQ(lives(), 5);
}

// The day turns while the scene is open: the count runs on for the stored day until the next
// launch, which resets it.
TEST_F(Requests, ADayThatChangesWhileTheSceneIsOpenKeepsTheCountUntilTheNextLaunch) {
  giftFrom(kBen);
  giftFrom(kCy);
  openRequests();
  setClaimsToday(9);
  engine::Clock::setFixedLocalTime(2015, 3, 6);
  tapRow(0);
  EXPECT_EQ(claimsToday(), 10);
  tapRow(0);
  EXPECT_TRUE(messageQueued("Today Claim Limit Is Over."));
  EXPECT_EQ(lives(), 6);

  backAndSignOut();
  relaunchOn(2015, 3, 6);
  EXPECT_EQ(claimsToday(), 0);
  EXPECT_EQ(lives(), 10) << "the daily top-up of the new day";
  spendLives(3);
  toHub();
  signIn();
  toRequests();
  ASSERT_EQ(rows().size(), 1u);
  tapRow(0);
  EXPECT_EQ(lives(), 8);
  EXPECT_EQ(claimsToday(), 1);
}

// A list refreshed while a claim's deletion is in flight, and a burst of taps on one gift.
TEST_F(Requests, RefreshesAndRepeatedTapsDuringAClaimPayOnce) {
  const std::string gift = giftFrom(kBen);
  openRequests();
  StandIn::setHoldRequests(true);
  engine::Node* name = row(0)->nameLabel();
  const engine::Vec2 at = engine::Headless::centerOf(name);
  engine::Headless::tap(at);
  engine::Headless::tap(at);
  frames();
  engine::Headless::tap(at);
  tapText("Fetch app requests");
  tapText("Fetch app requests");
  StandIn::setDuplicateCompletions(true);
  StandIn::setHoldRequests(false);
  StandIn::releaseRequests();
  settleSocial();
  EXPECT_EQ(lives(), 6);
  EXPECT_EQ(claimsToday(), 1);
  EXPECT_TRUE(rows().empty());
  EXPECT_FALSE(onNetwork(gift));
}

}  // namespace
}  // namespace hubtest
