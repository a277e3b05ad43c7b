#pragma once
// The online game scene against the real stand-in service on a loopback address of its own, in
// the headless engine. The local player ("alice") is the scene, driven by taps and frames; the
// second player ("bob") is a real client in a process of its own (mp_player), driven by commands.
// Frames are paced to roughly real time, as on a device, so the service's answers arrive within
// a few frames; every wait is a condition with a bounded time-out.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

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
    mptest::StandIn::Options options{kApiKey, kSecretKey, {"--keepalive-timeout", "off"}};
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
    bob.stop();
    Cloud::Client::terminate();
    if (Headless::isStarted()) Headless::shutdown();
    resetGameGlobals();
    Cloud::CloudSessionID = 0;
    Cloud::RECOVERY_ALLOWANCE_TIME = 0;
  }

  PlayWithMultiPlayer* game() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
      if (auto* layer = dynamic_cast<PlayWithMultiPlayer*>(child)) return layer;
    }
    return nullptr;
  }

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
  void seatTwoPlayers() {
    OnlineGameType = 2;
    TotalNoOfPlayers = 2;
    BoardType = 1;
    engine::Director::getInstance()->runWithScene(PlayWithMultiPlayer::createScene());
    ASSERT_NE(game(), nullptr);
    ASSERT_TRUE(until([] { return shows("Waiting For User To Join."); }));
    ASSERT_TRUE(until([this] { return service.command("rooms").find(":1/2") != std::string::npos; }));
    ASSERT_TRUE(bob.start(service.address(), kApiKey, kSecretKey));
    bob.send("connect bob");
    ASSERT_NE(bob.await("connect 0"), "");
    bob.send("setCustomUserData bob p2uBob");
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

  // Bob founds a table of two as its leader (seat 1) and waits in it.
  void bobLeadsATable() {
    ASSERT_TRUE(bob.start(service.address(), kApiKey, kSecretKey));
    bob.send("connect bob");
    ASSERT_NE(bob.await("connect 0"), "");
    bob.send("createRoom test test 2");
    const std::string created = bob.await("createRoom room{");
    room = created.substr(created.find('{') + 1, created.find(',') - created.find('{') - 1);
    bob.send("joinRoom " + room);
    ASSERT_NE(bob.await("joinRoom room{" + room), "");
    bob.send("setCustomRoomData " + room + " b2u2");
    bob.send("setCustomUserData bob p1uBob");
    bob.send("subscribeRoom " + room);
    ASSERT_NE(bob.await("subscribeRoom room{"), "");
  }

  // Bob's text reaches the room as a chat.
  void bobSays(const std::string& text) { bob.send("chat " + text); }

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

  mptest::StandIn service;
  mptest::PlayerProcess bob;
  std::string room;
  testsupport::TempDir dir{"online-game"};
};

}  // namespace onlinegametest
