// Tables a player can no longer play at: this device's own session ended while it was away (the
// service refused its resumption), and a table whose game has begun, found afterwards by a
// newcomer from the list or by automatch. Neither leaves the player on a screen with nothing to
// come, and nobody is seated at a begun game.
#include "game_Fixture.h"
#include "online/PlayOnline.h"

namespace onlinegametest {
namespace {

constexpr const char* kTableLost = "The table is lost: no connection to the game service.";

bool hasRoom(const std::string& rooms, const std::string& entry) {
  return (" " + rooms + " ").find(" " + entry + " ") != std::string::npos;
}

// [SECTION] A session that ended while away

struct LostCase {
  const char* name;
  bool pastAllowance;  // the allowance runs out; otherwise the same name signs in on another device
  bool playing;        // during play with a peer's pause shown; otherwise waiting at a new table
};
void PrintTo(const LostCase& c, std::ostream* out) { *out << c.name; }

class OnlineLostSession : public OnlineGameFixture, public ::testing::WithParamInterface<LostCase> {
 protected:
  // The scene's clock runs ahead of the service's (a frame of 1/60 s takes a few milliseconds), so
  // the allowance is short enough to end before the recovery loop's first attempt.
  OnlineLostSession() {
    if (GetParam().pastAllowance) serviceFlags.insert(serviceFlags.end(), {"--recovery-allowance", "0.2"});
  }
};

TEST_P(OnlineLostSession, SaysTheTableIsLostAloneAndTheBackKeyLeads) {
  const LostCase& c = GetParam();
  std::string waitsFor;
  if (c.playing) {
    seatTwoPlayers();
    const std::string where = "{\"user\":\"bob\",\"id\":\"" + room + "\",\"isLobby\":false}";
    ASSERT_EQ(service.command("notify alice 14 " + where).rfind("ok", 0), 0u);
    waitsFor = "Waiting for bob response...";
  } else {
    OnlineGameType = 2;
    TotalNoOfPlayers = 2;
    BoardType = 1;
    show(PlayWithMultiPlayer::createScene());
    ASSERT_TRUE(until([this] { return service.command("rooms").find(":1/2") != std::string::npos; }));
    waitsFor = "Waiting For User To Join.";
  }
  ASSERT_TRUE(until([&] { return shows(waitsFor); }));
  // The other device is up before the loss, so that its sign-in comes well before the recovery
  // loop's first attempt.
  mptest::PlayerProcess elsewhere;
  if (!c.pastAllowance) {
    ASSERT_TRUE(elsewhere.start(service.address(), kApiKey, kSecretKey));
  }
  ASSERT_EQ(service.command("drop alice"), "ok 1");
  if (!c.pastAllowance) {
    elsewhere.send("connect alice");
    ASSERT_NE(elsewhere.await("connect 0"), "");
  }
  ASSERT_TRUE(until([] { return shows("Reconnecting ..."); }));
  if (c.pastAllowance) {
    ASSERT_TRUE(until([this] { return service.command("users").find("alice") == std::string::npos; }));
  }
  // The next attempt of the recovery loop is refused.
  ASSERT_TRUE(until([] { return shows(kTableLost); }, 20.0));
  frames(30);
  EXPECT_TRUE(shows(kTableLost));
  EXPECT_FALSE(shows("Reconnecting ..."));
  EXPECT_FALSE(shows(waitsFor));
  Headless::pressBack();
  EXPECT_TRUE(until([this] { return !inTransition() && shownLayer<PlayOnline>() != nullptr; }));
  elsewhere.stop();
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, OnlineLostSession,
    ::testing::Values(LostCase{"past_its_allowance_during_a_pause", true, true},
                      LostCase{"signed_in_elsewhere_during_a_pause", false, true},
                      LostCase{"past_its_allowance_while_waiting", true, false},
                      LostCase{"signed_in_elsewhere_while_waiting", false, false}),
    [](const ::testing::TestParamInfo<LostCase>& c) { return std::string(c.param.name); });

// [SECTION] A begun table and a newcomer

struct NewcomerCase {
  const char* name;
  int mode;  // 1 the table list, 3 automatch
  const char* user;
  const char* shownName;
};
void PrintTo(const NewcomerCase& c, std::ostream* out) { *out << c.name; }

class OnlineBegunTable : public OnlineGameFixture, public ::testing::WithParamInterface<NewcomerCase> {};

// Alice leads a table of three that bob and carol fill; play begins on her device, carol quits and
// alice leaves from the result popup. Bob stays at the table as a player on the popup would.
// Then a newcomer on this device finds the table.
TEST_P(OnlineBegunTable, SeatsNoNewcomer) {
  const NewcomerCase& c = GetParam();
  mptest::PlayerProcess carol;
  ASSERT_NO_FATAL_FAILURE(aliceLeadsAFullTableOfThree(carol));
  carol.send("leaveRoom " + room);
  ASSERT_TRUE(until([] { return shows("Carol left the table."); }));
  carol.stop();
  Headless::tap(Headless::centerOf(game()->popupMenuItem));
  ASSERT_TRUE(until([this] {
    const std::string users = service.command("users");
    return !inTransition() && game() == nullptr && users.find("alice") == std::string::npos &&
           users.find("carol") == std::string::npos;
  }));
  ASSERT_TRUE(hasRoom(service.command("rooms"), room + ":1/3"));

  strUserId = c.user;
  strUserName = c.shownName;
  OnlineGameType = c.mode;
  show(PlayWithMultiPlayer::createScene());
  PlayWithMultiPlayer* g = game();
  ASSERT_NE(g, nullptr);
  if (c.mode == 1) {
    // Not offered: no row, and the list's own way to a new table instead.
    ASSERT_TRUE(until([] { return shows("No Table Found For Create Table \nClick Here"); }));
    EXPECT_TRUE(g->roomListMenu == nullptr || g->roomListMenu->getChildrenCount() == 0);
  } else {
    // Matched to it, it leaves at once and leads a table of its own, as when no table was found.
    ASSERT_TRUE(until([&] {
      return g->mySeat == 1 && !strRoomId.empty() && strRoomId != room &&
             hasRoom(service.command("rooms"), strRoomId + ":1/2");
    }));
    EXPECT_TRUE(until([] { return shows("Waiting For User To Join."); }));
  }
  frames(30);
  EXPECT_FALSE(g->playAreaCreated);
  EXPECT_TRUE(hasRoom(service.command("rooms"), room + ":1/3")) << "a newcomer stayed at the begun table";
}

INSTANTIATE_TEST_SUITE_P(
    Newcomers, OnlineBegunTable,
    ::testing::Values(NewcomerCase{"a_new_user_from_the_list", 1, "erin", "Erin"},
                      NewcomerCase{"the_same_user_from_the_list", 1, "carol", "Carol"},
                      NewcomerCase{"a_new_user_by_automatch", 3, "erin", "Erin"},
                      NewcomerCase{"the_same_user_by_automatch", 3, "carol", "Carol"}),
    [](const ::testing::TestParamInfo<NewcomerCase>& c) { return std::string(c.param.name); });

// A row listed while its table was still open, picked once its game has begun (bob writes the
// mark as a seated device does at the start): the join is left at once, before any seat or board,
// and the player leads a table of its own as after a join that found no place.
TEST_F(OnlineGameFixture, APickOfATableWhoseGameBeganMeanwhileSeatsNobody) {
  ASSERT_NO_FATAL_FAILURE(bobLeadsATable(3, "b1u3"));
  mptest::PlayerProcess carol;
  ASSERT_NO_FATAL_FAILURE(joinAs(carol, "carol", "p2uCarol"));
  OnlineGameType = 1;
  show(PlayWithMultiPlayer::createScene());
  PlayWithMultiPlayer* g = game();
  ASSERT_TRUE(until([&] { return g->roomListMenu && g->roomListMenu->getChildrenCount() == 1; }));
  engine::Node* row = g->roomListMenu->getChildren().front();
  bob.send("setCustomRoomData " + room + " b1u3g1");
  std::string written;
  while (written.find("b1u3g1") == std::string::npos) {
    written = bob.await("setCustomRoomData ");
    ASSERT_NE(written, "");
  }
  Headless::tap(Headless::centerOf(row));
  ASSERT_TRUE(until([&] {
    return g->mySeat == 1 && !strRoomId.empty() && strRoomId != room &&
           service.command("rooms").find(" " + strRoomId + ":1/") != std::string::npos;
  }));
  EXPECT_TRUE(hasRoom(service.command("rooms"), room + ":2/3"));
  // The join of its own table takes the listed joiner's way: the line goes and comes back.
  EXPECT_TRUE(until([] { return shows("Waiting For User To Join."); }));
  EXPECT_FALSE(g->playAreaCreated);
  carol.stop();
}

}  // namespace
}  // namespace onlinegametest
