/*
 * Finds the online layers by type among the direct children of a scene. The search starts either
 * from the director's running scene or, during a transition, from the scene coming in, which is
 * why runningGame() can be null while shownGame() is not.
 */
#include "OnlineScene.h"

#include "board/BoardRules.h"
#include "engine/engine.h"
#include "online/CreateRoomOption.h"
#include "online/PlayOnline.h"
#include "online/PlayWithMultiPlayer.h"

namespace runner::detail {

namespace {

engine::Scene* shownScene() {
  engine::Director* d = engine::Director::peekInstance();
  engine::Scene* running = d ? d->getRunningScene() : nullptr;
  if (auto* transition = dynamic_cast<engine::TransitionScene*>(running)) return transition->getInScene();
  return running;
}

template <class Layer>
Layer* layerOf(engine::Scene* scene) {
  if (!scene) return nullptr;
  for (engine::Node* child : scene->getChildren()) {
    if (auto* layer = dynamic_cast<Layer*>(child)) return layer;
  }
  return nullptr;
}

}  // namespace

PlayWithMultiPlayer* runningGame() {
  engine::Director* d = engine::Director::peekInstance();
  return d ? layerOf<PlayWithMultiPlayer>(d->getRunningScene()) : nullptr;
}

PlayWithMultiPlayer* shownGame() { return layerOf<PlayWithMultiPlayer>(shownScene()); }

PlayWithMultiPlayer* readyGame() {
  PlayWithMultiPlayer* g = runningGame();
  // The board is asked about only once the play area exists.
  return g && g->playAreaCreated && g->isBoardReady() ? g : nullptr;
}

bool onlineSceneShowing() {
  engine::Scene* scene = shownScene();
  return layerOf<PlayOnline>(scene) || layerOf<CreateRoomOption>(scene) || layerOf<PlayWithMultiPlayer>(scene);
}

bool popupShown(const PlayWithMultiPlayer& g) {
  // Only full scale counts, so a popup still growing or shrinking is not yet shown.
  return g.popupLayer && g.popupLayer->getScale() == 1.0f && g.popupLabel && !g.popupLabel->getString().empty();
}

std::string seatName(const PlayWithMultiPlayer& g, int seat) {
  if (seat < 1 || seat > board::kMaxPlayers) return "nobody";
  // An unnamed seat 3 reads "seat 3", or "You (seat 3)" if it is the player's own.
  const std::string name = g.seatNames[seat].empty() ? "seat " + std::to_string(seat) : g.seatNames[seat];
  return seat == g.mySeat ? "You (" + name + ")" : name;
}

board::Hand sceneHand(const PlayWithMultiPlayer& g) {
  board::Hand hand;
  hand.size = g.handSize;
  // Slots start at 1, an empty one becomes 0, and the second bound keeps a large hand inside the
  // array.
  for (int s = 1; s <= g.handSize && s < board::kHandSlots; ++s) hand.Card[s] = g.hand[s] ? g.hand[s]->getTag() : 0;
  return hand;
}

}  // namespace runner::detail
