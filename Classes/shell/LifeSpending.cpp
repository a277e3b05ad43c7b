/*
 * Takes one life from the stored lives before a game; TotalLife is refreshed from the store only
 * after the spend succeeds, so a failed save leaves the shown count unchanged.
 */
#include "LifeSpending.h"

#include "GameGlobals.h"
#include "engine/engine.h"
#include "Notification.h"
#include "settings/Settings.h"

namespace shell {

namespace {
constexpr float kMessageSeconds = 2.0f;
}  // namespace

bool spendLifeForGame() {
  Settings* lives = Settings::getInstance();
  if (!lives->eatFish(1)) {
    engine::log("The life for the game could not be saved; the game is not started");
    Notification::getInstance()->show(kLifeNotSavedMessage, kMessageSeconds, engine::Vec2(0, 0));
    return false;
  }
  TotalLife = lives->totalFish();
  return true;
}

}  // namespace shell
