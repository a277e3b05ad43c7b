#pragma once
// A game against the computer in the headless engine: starts the engine on the build's
// resources with a seed, opens the game scene (directly or from the options scene), and drives
// it only with taps, keys and frames. Helper verbs read the scene's state to aim the taps.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HumanChooser.h"
#include "board/PlayWithTwoPlayer.h"
#include "engine/Headless.h"
#include "engine/engine.h"
#include "settings/Settings.h"
#include "shell/GameGlobals.h"
#include "shell/LevelOptionSelection.h"
#include "shell/SceneTargets.h"
#include "support/TempDir.h"

namespace boardtest {

using engine::Headless;
using engine::Vec2;

struct Player {
  enum Kind { Guest, SignedIn, Plain } kind = Guest;
  int lives = 5;  // stored lives of a signed-in player
};

class GameFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    if (Headless::isStarted()) Headless::shutdown();
    shell::setHubSceneFactory(nullptr);
    Settings::destroyInstance();
    resetGameGlobals();
  }

  // Starts the engine and sets the shared globals as the options scene leaves them.
  void startEngine(int players, int design, uint32_t seed, Player player = {}) {
    if (Headless::isStarted()) Headless::shutdown();
    resetGameGlobals();
    TotalNoOfPlayers = players;
    TotalNoOfCards = players == 2 ? 7 : 6;
    BoardType = design;
    strUserName = "Tester";
    engine::HeadlessOptions options;
    options.writablePath = dir.slashed();
    options.resourcePath = TESSAROO_RESOURCES_DIR;
    options.seed = seed;
    options.startup = nullptr;
    ASSERT_TRUE(Headless::start(options));
    shell::setHubSceneFactory([] {
      engine::Scene* hub = engine::Scene::create();
      hub->setName("hub");
      return hub;
    });
    Settings::destroyInstance();
    isPlayAsGaust = player.kind == Player::Guest;
    isLogin = player.kind == Player::SignedIn;
    GuestLife = 1;
    if (player.kind == Player::SignedIn) {
      Settings* settings = Settings::getInstance();
      settings->eatFish(settings->totalFish());
      if (player.lives > 0) settings->addFish(player.lives);
      TotalLife = settings->totalFish();
    }
  }

  // Starts a game directly.
  void startGame(int players, int design, uint32_t seed, Player player = {}) {
    startEngine(players, design, seed, player);
    engine::Director::getInstance()->runWithScene(PlayWithTwoPlayer::createScene());
    Headless::stepFrame();
    ASSERT_NE(game(), nullptr);
  }

  // The game layer of the running scene (nullptr while another scene runs).
  static PlayWithTwoPlayer* game() { return layerOf<PlayWithTwoPlayer>(); }
  template <typename T>
  static T* layerOf() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
      if (T* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
  }
  static std::string runningSceneName() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getName() : "";
  }

  // ---- taps ----
  // Hand cards are hit-tested with the location as delivered, so the tap goes to the card's
  // position in the layer (which lies on the card as shown, too).
  void tapHand(int slot) { Headless::tap(game()->HandCard[slot]->getPosition()); }
  void tapCell(int n) {
    PlayWithTwoPlayer* g = game();
    Headless::tap(g->BordLayer->convertToWorldSpace(g->CellCard[n]->getPosition()));
  }
  void tapDustbin() {
    const engine::Rect box = game()->Dustbin->getBoundingBox();
    Headless::tap(Vec2(box.getMidX(), box.getMidY()));
  }
  void tapItem(engine::Node* item) { Headless::tap(Headless::centerOf(item)); }

  // ---- time ----
  static void advance(double seconds) { Headless::advance(seconds); }
  // Steps frames until the condition holds; false after `seconds` of virtual time.
  static bool advanceUntil(const std::function<bool()>& condition, double seconds) {
    const int frames = static_cast<int>(seconds * 60) + 1;
    for (int i = 0; i < frames; ++i) {
      if (condition()) return true;
      Headless::stepFrame();
    }
    return condition();
  }

  // ---- board set-up by hand (for the cases a test needs) ----
  // Puts a chip of `seat` on a free cell the way a move does, without a line check.
  void putChip(int n, int seat) {
    PlayWithTwoPlayer* g = game();
    ASSERT_FALSE(g->IsOccupied[n]) << n;
    const engine::Color3B colour = g->PlayerColor[seat];
    g->Board.place(n, board::Rgb{colour.r, colour.g, colour.b});
    auto* owner = dynamic_cast<engine::Sprite*>(g->CellCard[n]->getChildByName("dummyCard"));
    owner->setColor(colour);
    owner->setOpacity(120);
  }
  // Gives slot k the card c (tag and name as a draw would).
  void setHandCard(int k, int c) {
    game()->HandCard[k]->setTag(c);
    game()->HandCard[k]->setName("card" + std::to_string(c));
  }
  engine::Sprite* child(int n, const char* name) {
    return dynamic_cast<engine::Sprite*>(game()->CellCard[n]->getChildByName(name));
  }
  bool popupShown() { return game() && game()->PopupLayer->getScale() == 1.0f; }
  std::string resultText() { return game()->ResultLabel->getString(); }

  // ---- whole turns ----
  bool humansTurn() {
    PlayWithTwoPlayer* g = game();
    return g && !g->isGameEnded() && g->CurrentPlayer == g->MyPlayer && g->isTouchEnabled();
  }
  // One human move chosen by the runner's chooser, made with taps. Returns the move made.
  runner::HumanMove playHumanTurn() {
    PlayWithTwoPlayer* g = game();
    const engine::Color3B own = g->PlayerColor[g->MyPlayer];
    const runner::HumanMove move =
        runner::chooseHumanMove(g->Board, g->currentHand(), board::Rgb{own.r, own.g, own.b});
    if (move.kind == runner::HumanMove::Kind::None) return move;
    tapHand(move.slot);
    if (move.kind == runner::HumanMove::Kind::Discard) {
      advanceUntil([&] { return game()->Dustbin->getNumberOfRunningActions() == 0; }, 1.0);
      tapDustbin();
    } else {
      tapCell(move.cell);
    }
    return move;
  }
  // Plays until the game has a result; each step is a human move or a frame. Calls `observe`
  // after every human move and every frame. False when the game did not end in time.
  bool playToTheEnd(const std::function<void()>& observe = {}, double seconds = 600) {
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
      PlayWithTwoPlayer* g = game();
      if (!g) return false;
      if (g->isGameEnded()) return true;
      if (humansTurn()) {
        const runner::HumanMove move = playHumanTurn();
        if (move.kind == runner::HumanMove::Kind::None) {
          ADD_FAILURE() << "the human has no move";
          return false;
        }
        humanMoves.push_back(move);
      } else {
        Headless::stepFrame();
      }
      if (observe) observe();
    }
    return false;
  }

  testsupport::TempDir dir{"board-test"};
  std::vector<runner::HumanMove> humanMoves;
};

}  // namespace boardtest
