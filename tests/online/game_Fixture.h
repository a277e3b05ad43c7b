#pragma once
// The online game scene against the real stand-in service on a loopback address of its own, in
// the headless engine. The local player ("alice") is the scene, driven by taps and frames; the
// second player ("bob") is a real client in a process of its own (mp_player), driven by commands.
// Frames are paced to roughly real time, as on a device, so the service's answers arrive within
// a few frames; every wait is a condition with a bounded time-out.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PlayerProcess.h"
#include "StandIn.h"
#include "engine/Headless.h"
#include "engine/engine.h"
#include "multiplayer/Client.h"
#include "online/PlayWithMultiPlayer.h"
#include "shell/GameGlobals.h"
#include "shell/SceneTargets.h"
#include "support/TempDir.h"

namespace onlinegametest {

using engine::Headless;

constexpr const char* kApiKey = "1f3870be274f6c49b3e31a0c6728957f1f3870be274f6c49b3e31a0c6728957f";
constexpr const char* kSecretKey = "a87ff679a2f3e71d9181a67b7542122ca87ff679a2f3e71d9181a67b7542122c";

class OnlineGameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    mptest::StandIn::Options options{kApiKey, kSecretKey, serviceFlags};
    std::string error;
    ASSERT_TRUE(service.start(options, &error)) << error;
    resetGameGlobals();
    engine::HeadlessOptions engineOptions;
    engineOptions.writablePath = dir.slashed();
    engineOptions.resourcePath = TESSAROO_RESOURCES_DIR;
    engineOptions.seed = 7;
    engineOptions.startup = nullptr;
    ASSERT_TRUE(Headless::start(engineOptions));
    Cloud::Client::setLookupEndpoint(service.lookupEndpoint());
    PlayWithMultiPlayer::setServiceKeys(kApiKey, kSecretKey);
    isPlayAsGaust = true;
    GuestLife = 1;
    strUserId = "alice";
    strUserName = "Alice";
  }

  void TearDown() override {
    if (HasFailure()) {
      // What the scene logged last, to read a failure by.
      const std::vector<std::string> lines = engine::Log::lines();
      for (std::size_t i = lines.size() > 400 ? lines.size() - 400 : 0; i < lines.size(); ++i)
        std::printf("log: %s\n", lines[i].c_str());
    }
    bob.stop();
    Cloud::Client::terminate();
    if (Headless::isStarted()) Headless::shutdown();
    resetGameGlobals();
    Cloud::CloudSessionID = 0;
    Cloud::RECOVERY_ALLOWANCE_TIME = 0;
  }

  PlayWithMultiPlayer* game() { return shownLayer<PlayWithMultiPlayer>(); }

  // The layer of the given class in the scene shown now or sliding in, or nullptr.
  template <typename T>
  T* shownLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
      if (auto* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
  }
  // The scene, at once, as the first one or in place of the running one.
  static void show(engine::Scene* scene) {
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene()) director->replaceScene(scene);
    else director->runWithScene(scene);
    Headless::stepFrame();
  }
  static bool inTransition() { return engine::Director::getInstance()->isInTransition(); }

  // One frame, paced like a device's frame loop.
  void frame() {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    Headless::stepFrame();
  }
  bool until(const std::function<bool()>& condition, double seconds = 15.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      frame();
    }
    return condition();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  static bool shows(const std::string& text) {
    engine::Label* label = Headless::findLabelWithText(text);
    return label != nullptr && label->isVisibleInTree();
  }

  // Alice creates a table of two; bob is matched to it; play starts with alice (seat 1) to move.
  // `bobSeatInfo` is the seat data bob writes.
  void seatTwoPlayers(const std::string& bobSeatInfo = "p2uBob") {
    OnlineGameType = 2;
    TotalNoOfPlayers = 2;
    BoardType = 1;
    show(PlayWithMultiPlayer::createScene());
    ASSERT_NE(game(), nullptr);
    ASSERT_TRUE(until([] { return shows("Waiting For User To Join."); }));
    ASSERT_TRUE(until([this] { return service.command("rooms").find(":1/2") != std::string::npos; }));
    ASSERT_TRUE(bob.start(service.address(), kApiKey, kSecretKey));
    bob.send("connect bob");
    ASSERT_NE(bob.await("connect 0"), "");
    bob.send("setCustomUserData bob " + mptest::word(bobSeatInfo));
    bob.send("joinRange 1 1 1");
    const std::string joined = bob.await("joinRoom room{");
    ASSERT_NE(joined.find(",0}"), std::string::npos) << joined;
    room = joined.substr(joined.find('{') + 1, joined.find(',') - joined.find('{') - 1);
    bob.send("subscribeRoom " + room);
    ASSERT_NE(bob.await("subscribeRoom room{"), "");
    ASSERT_TRUE(until([this] { return game()->playAreaCreated && game()->isBoardReady(); }));
    ASSERT_EQ(game()->mySeat, 1);
    ASSERT_EQ(game()->seatCount, 2);
  }

  // Alice creates a table of three and waits in it; `room` is that table.
  void aliceCreatesATableOfThree() {
    OnlineGameType = 2;
    TotalNoOfPlayers = 3;
    BoardType = 1;
    show(PlayWithMultiPlayer::createScene());
    ASSERT_TRUE(until([this] { return service.command("rooms").find(":1/3") != std::string::npos; }));
    room = strRoomId;
    ASSERT_FALSE(room.empty());
  }
  // Alice leads a table of three that bob (seat 2) and `carol` (seat 3) fill; play begins on her
  // device.
  void aliceLeadsAFullTableOfThree(mptest::PlayerProcess& carol) {
    ASSERT_NO_FATAL_FAILURE(aliceCreatesATableOfThree());
    ASSERT_NO_FATAL_FAILURE(joinAs(bob, "bob", "p2uBob"));
    ASSERT_NO_FATAL_FAILURE(joinAs(carol, "carol", "p3uCarol"));
    ASSERT_TRUE(until([this] { return game()->playAreaCreated && game()->isBoardReady(); }));
  }

  // Bob founds a table as its leader (seat 1) and waits in it; `setup` is its TableSetup.
  void bobLeadsATable(int seats = 2, const std::string& setup = "b2u2") {
    ASSERT_TRUE(bob.start(service.address(), kApiKey, kSecretKey));
    bob.send("connect bob");
    ASSERT_NE(bob.await("connect 0"), "");
    bob.send("createRoom test test " + std::to_string(seats));
    const std::string created = bob.await("createRoom room{");
    room = created.substr(created.find('{') + 1, created.find(',') - created.find('{') - 1);
    bob.send("joinRoom " + room);
    ASSERT_NE(bob.await("joinRoom room{" + room), "");
    bob.send("setCustomRoomData " + room + " " + setup);
    bob.send("setCustomUserData bob p1uBob");
    bob.send("subscribeRoom " + room);
    ASSERT_NE(bob.await("subscribeRoom room{"), "");
  }

  // Another player (a process of its own) connects, writes its seat data and joins `room`.
  void joinAs(mptest::PlayerProcess& player, const std::string& user, const std::string& seatInfo) {
    ASSERT_TRUE(player.start(service.address(), kApiKey, kSecretKey));
    player.send("connect " + user);
    ASSERT_NE(player.await("connect 0"), "");
    player.send("setCustomUserData " + user + " " + seatInfo);
    player.send("joinRoom " + room);
    ASSERT_NE(player.await("joinRoom room{" + room), "");
    player.send("subscribeRoom " + room);
    ASSERT_NE(player.await("subscribeRoom room{"), "");
  }

  // Bob's text reaches the room as a chat.
  void bobSays(const std::string& text) { bob.send("chat " + mptest::word(text)); }

  // A chat or a live user answer straight into the scene, as the client would deliver it.
  void deliverChat(const std::string& sender, const std::string& text) {
    Cloud::chat_struct chat;
    chat.sender = sender;
    chat.chat = text;
    game()->onChatReceived(chat);
  }
  void deliverSeatInfo(const std::string& user, const std::string& customData) {
    Cloud::liveuser_struct answer;
    answer.name = user;
    answer.customData = customData;
    game()->onGetLiveUserInfoDone(answer);
  }

  // Alice, on her turn, puts a chip on `cell` with a placing wild card dealt into slot 1.
  void aliceWildOn(int cell) { aliceCardOn(11, cell); }
  // Alice, on her turn, plays `card`, dealt into slot 1, on `cell`.
  void aliceCardOn(int card, int cell) {
    PlayWithMultiPlayer* g = game();
    g->hand[1]->setTag(card);
    g->selectedSlot = 0;
    Headless::tap(Headless::centerOf(g->hand[1]));
    Headless::stepFrame();
    Headless::tap(Headless::centerOf(g->cells[cell]));
    Headless::stepFrame();
  }
  // Bob discards a dead card on his turn; alice has the turn again.
  void bobDiscards() {
    bobSays("c2n1s0t3");
    ASSERT_TRUE(until([this] { return game()->currentSeat == 1; }));
  }
  // Alice completes a line with her wild cards: `cells` with a corner, bob discarding between.
  void aliceCompletes(const std::vector<int>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      aliceWildOn(cells[i]);
      ASSERT_TRUE(game()->cellOccupied[cells[i]]) << cells[i];
      ASSERT_NE(bob.await("chat c1n2s" + std::to_string(cells[i]) + "t1"), "");
      if (game()->gameOver) return;
      bobDiscards();
    }
  }

  // Alice's move on her turn: a card that can go on a free cell outside `keepFree`, played by two
  // taps; a dead card is discarded instead. Returns the cell taken (0 for a discard).
  int alicePlays(const std::set<int>& keepFree) {
    PlayWithMultiPlayer* g = game();
    const board::BoardState& b = g->boardState();
    for (int slot = 1; slot <= g->handSize; ++slot) {
      const int card = g->hand[slot]->getTag();
      if (board::isRemovingWild(card)) continue;
      for (int n = 1; n <= board::kBoardCells; ++n) {
        if (keepFree.count(n) || !board::canPlace(b, card, n)) continue;
        if (g->selectedSlot != slot) Headless::tap(Headless::centerOf(g->hand[slot]));
        Headless::stepFrame();
        Headless::tap(Headless::centerOf(g->cells[n]));
        Headless::stepFrame();
        return g->cellOccupied[n] ? n : -1;
      }
    }
    for (int slot = 1; slot <= g->handSize; ++slot) {
      const int card = g->hand[slot]->getTag();
      if (!board::isDeadCard(b, card)) continue;
      if (g->selectedSlot != slot) Headless::tap(Headless::centerOf(g->hand[slot]));
      frames(40);  // the dustbin slides in over 0.5 s
      Headless::tap(Headless::centerOf(g->dustbin));
      Headless::stepFrame();
      return 0;
    }
    return -1;
  }

  // The stand-in service's flags; a test may add its own before SetUp.
  std::vector<std::string> serviceFlags{"--keepalive-timeout", "off"};
  mptest::StandIn service;
  mptest::PlayerProcess bob;
  std::string room;
  testsupport::TempDir dir{"online-game"};
};

}  // namespace onlinegametest
