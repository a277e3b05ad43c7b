// The waiting and reconnecting overlays and the recovery loop after a recoverable loss.
#include "PlayWithMultiPlayer.h"

using namespace engine;

// Overlays stack: a new one goes on top and a removal takes the top one, so an overlay shown
// during another (a loss while waiting) never stays behind with nothing to remove it.
void PlayWithMultiPlayer::showReconnectingLayer(std::string message) {
  StartGameLayer* layer = StartGameLayer::create();
  if (!layer) return;
  if (layer->background) layer->background->setVisible(false);
  layer->setColor(Color3B(0, 0, 0));
  layer->setOpacity(50);
  addChild(layer, 50);
  const Size win = Director::getInstance()->getWinSize();
  Label* label = Label::createWithTTF(message, shell::kMenuFont, 30);
  label->setTextColor(Color4B(0, 0, 0, 255));
  label->setPosition(Vec2(win.width / 2, win.height / 2));
  layer->addChild(label);
  Overlays.push_back(layer);
  overlay = layer;
}

void PlayWithMultiPlayer::removeStartGameLayer() {
  waitingShown = false;
  if (!overlay) return;
  if (roomListView && overlay == roomListView->getParent()) {
    roomListView = nullptr;
    roomListMenu = nullptr;
    createTableMenu = nullptr;
  }
  overlay->removeFromParentAndCleanup(true);
  Overlays.pop_back();
  overlay = Overlays.empty() ? nullptr : Overlays.back();
}

void PlayWithMultiPlayer::scheduleRecover() {
  if (RecoverScheduled) return;
  RecoverScheduled = true;
  schedule([this](float dt) { recover(dt); }, kRecoverInterval, "recover");
  showReconnectingLayer("Reconnecting ...");
}

void PlayWithMultiPlayer::unscheduleRecover() {
  RecoverScheduled = false;
  unschedule("recover");
}

void PlayWithMultiPlayer::recover(float) {
  if (Cloud::Client* c = client()) c->recoverConnection();
}

void PlayWithMultiPlayer::onUserPaused(std::string user, std::string, bool) {
  PausedUsers.insert(user);
  showReconnectingLayer("Waiting for " + user + " response...");
}

void PlayWithMultiPlayer::onUserResumed(std::string user, std::string, bool) {
  PausedUsers.erase(user);
  removeStartGameLayer();
  resendLastMove();
}
