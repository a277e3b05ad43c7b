// The waiting and reconnecting overlays and the recovery loop after a recoverable loss.
#include <algorithm>

#include "PlayWithMultiPlayer.h"

using namespace engine;

// Overlays stack: a new one goes on top. Each removal takes the overlays of its own kind,
// wherever they lie in the stack, so an overlay shown during another (a loss while waiting, two
// peers paused) neither stays behind with nothing to remove it nor goes with another's end.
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
  pushOverlay(layer);
}

void PlayWithMultiPlayer::pushOverlay(StartGameLayer* layer) {
  ShownOverlay shown;
  shown.layer = layer;
  Overlays.push_back(shown);
  overlay = layer;
}

void PlayWithMultiPlayer::markLastOverlay(std::size_t before, WaitsFor waitsFor, const std::string& pausedUser) {
  if (Overlays.size() <= before) return;
  Overlays.back().waitsFor = waitsFor;
  Overlays.back().pausedUser = pausedUser;
}

void PlayWithMultiPlayer::removeOverlayAt(std::size_t index) {
  if (index >= Overlays.size()) return;
  StartGameLayer* layer = Overlays[index].layer;
  Overlays.erase(Overlays.begin() + static_cast<std::ptrdiff_t>(index));
  if (roomListView && layer == roomListView->getParent()) {
    roomListView = nullptr;
    roomListMenu = nullptr;
    createTableMenu = nullptr;
  }
  if (layer) layer->removeFromParentAndCleanup(true);
  overlay = Overlays.empty() ? nullptr : Overlays.back().layer;
}

// The table set-up removes its own overlay (the table list, a waiting line): a pause or a loss
// shown over it stays until its own end.
void PlayWithMultiPlayer::removeStartGameLayer() {
  waitingShown = false;
  for (std::size_t k = Overlays.size(); k-- > 0;) {
    if (Overlays[k].waitsFor == WaitsFor::Other) {
      removeOverlayAt(k);
      return;
    }
  }
}

void PlayWithMultiPlayer::removeOverlaysOf(const std::string& pausedUser) {
  for (std::size_t k = Overlays.size(); k-- > 0;) {
    if (Overlays[k].waitsFor == WaitsFor::PausedUser && Overlays[k].pausedUser == pausedUser) removeOverlayAt(k);
  }
}

void PlayWithMultiPlayer::removeOverlaysThatWaitFor(WaitsFor waitsFor) {
  for (std::size_t k = Overlays.size(); k-- > 0;) {
    if (Overlays[k].waitsFor == waitsFor) removeOverlayAt(k);
  }
}

void PlayWithMultiPlayer::scheduleRecover() {
  if (RecoverScheduled) return;
  RecoverScheduled = true;
  schedule([this](float dt) { recover(dt); }, kRecoverInterval, "recover");
  const std::size_t shown = Overlays.size();
  showReconnectingLayer("Reconnecting ...");
  markLastOverlay(shown, WaitsFor::Reconnection, "");
}

void PlayWithMultiPlayer::unscheduleRecover() {
  RecoverScheduled = false;
  unschedule("recover");
}

void PlayWithMultiPlayer::recover(float) {
  if (Cloud::Client* c = client()) c->recoverConnection();
}

void PlayWithMultiPlayer::onUserPaused(std::string user, std::string, bool) {
  show(Table.userPaused(user));
  // A seat that has left is waited on no more, whoever signs in under its name.
  const std::vector<std::string> waiting = Table.waitingFor();
  if (std::find(waiting.begin(), waiting.end(), user) == waiting.end()) return;
  if (playAreaCreated && !isScheduled("pollWhilePaused")) {
    schedule([this](float dt) { pollWhilePaused(dt); }, kRecoverInterval, "pollWhilePaused");
  }
  const std::size_t shown = Overlays.size();
  showReconnectingLayer("Waiting for " + user + " response...");
  markLastOverlay(shown, WaitsFor::PausedUser, user);
}

void PlayWithMultiPlayer::onUserResumed(std::string user, std::string, bool) {
  removeOverlaysOf(user);
  show(Table.userResumed(user));
}

// The overlays that wait for a paused user stay only while the model still waits for that user.
void PlayWithMultiPlayer::showWaits() {
  const std::vector<std::string> waiting = Table.waitingFor();
  for (std::size_t k = Overlays.size(); k-- > 0;) {
    if (Overlays[k].waitsFor != WaitsFor::PausedUser) continue;
    if (std::find(waiting.begin(), waiting.end(), Overlays[k].pausedUser) == waiting.end()) removeOverlayAt(k);
  }
}
