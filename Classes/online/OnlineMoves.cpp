// Touch play on this seat's turn and the turn shown. The model applies the move and draws the
// replacement; the nodes follow its answer.
#include <cstdio>

#include "PlayWithMultiPlayer.h"
#include "board/BoardView.h"
#include "shell/GameGlobals.h"

using namespace engine;

namespace {
// The board code has its own colour type; seat colours are converted here before they are passed
// to it.
board::Rgb toRgb(const Color3B& c) { return board::Rgb{c.r, c.g, c.b}; }
}  // namespace

// [SECTION] Turns

// Shows the turn the model gives (from a result on it stays where it is; a move still applied
// after a leave passes it, as it did on its sender's device).
void PlayWithMultiPlayer::ChangePlayerTurn() {
  if (currentSeat < 1 || currentSeat > seatCount) return;
  if (currentSeat == mySeat) {
    turnLabel->setString("Your Turn.");
  } else {
    turnLabel->setString(seatNames[currentSeat] + " Turn.");
  }
  if (turnBar) turnBar->setColor(seatColours[currentSeat]);
  setTouche(1);
}

// [SECTION] Touch play

bool PlayWithMultiPlayer::clientConnected() const {
  const Cloud::Client* c = client();
  return c != nullptr && c->getState() == Cloud::ConnectionState::connected;
}

// The model decides, but it can't see the network, so the connection state is handed to it with
// each question.
bool PlayWithMultiPlayer::touchAllowed() const { return BoardReady && Table.touchAllowed(clientConnected()); }

std::vector<int> PlayWithMultiPlayer::handShown() const {
  std::vector<int> cards;
  for (int k = 1; k <= handSize && k < board::kHandSlots; ++k) {
    // The number comes from the sprite's tag, so the model is told what the player sees. A slot
    // without a sprite or without a card gives 0, which keeps slot k at index k - 1.
    cards.push_back(hand[k] && Table.handCard(k) != 0 ? hand[k]->getTag() : 0);
  }
  return cards;
}

bool PlayWithMultiPlayer::playOwn(int slot, int cell, int type) {
  Table.setThresholdHandSize(TotalNoOfCards);
  // The lambda supplies a random card number between the two bounds, both included, when the model
  // asks for a replacement.
  online::TableRules::Effects effects =
      Table.ownMove(handShown(), slot, cell, type, [] { return engine::random(board::kLowestCard, board::kHighestCard); });
  // No applied move means the model refused; nothing is shown or sent, and callers must leave the
  // selection and highlights alone when they get false.
  if (effects.applied.empty()) return false;
  show(std::move(effects));
  return true;
}

void PlayWithMultiPlayer::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || !touchAllowed()) return;
  const Vec2 location = touches.front()->getLocation();
  // One touch runs through all passes: it may select a card first, then is tested against the
  // dustbin, and against the board only when nothing was discarded.
  handPass(location);
  if (selectedSlot == 0 || !hand[selectedSlot]) return;
  if (!discardIfDustbinHit(location)) boardPass(location);
}

void PlayWithMultiPlayer::handPass(const Vec2& location) {
  const float wr = shell::widthRatio();
  const Vec2 local = convertToNodeSpace(location);
  for (int i = 1; i <= handSize && i < board::kHandSlots; ++i) {
    if (!hand[i] || !hand[i]->getBoundingBox().containsPoint(local)) continue;
    // Tapping the card already selected changes nothing, neither scales nor highlights.
    if (i == selectedSlot) break;
    shell::playTapSound();
    // The dustbin goes back before the new card is examined; showTargets brings it out again if
    // that card has no place either.
    if (dustbinShown) {
      dustbinShown = false;
      moveDustbin(kDustbinRestX);
    }
    selectedSlot = i;
    for (int k = 1; k <= handSize && k < board::kHandSlots; ++k) {
      if (hand[k]) hand[k]->setScale(1.2f * wr);
    }
    hand[i]->setScale(1.4f * wr);
    showTargets(hand[i]->getTag());
  }
}

void PlayWithMultiPlayer::showTargets(int card) {
  const board::Rgb own = toRgb(seatColours[mySeat]);
  bool matched = false;
  for (int n = 1; n <= board::kBoardCells; ++n) {
    Sprite* owner = cellChild(n, "dummyCard");
    if (!owner) continue;
    const board::TargetLook look =
        board::showTarget({boardLayer, cells[n], owner, boardShade, cardScale}, Board, own, card, n);
    if (look == board::TargetLook::Matched) matched = true;
    if (look != board::TargetLook::NotAFit) continue;
    // Only free cells dim here: a corner keeps its opacity unless a foreign chip is on it.
    if (!cellOccupied[n]) owner->setOpacity(100);
    else if (isForeign(n)) owner->setOpacity(120);
    restCell(n);
  }
  // The discard is offered only for an ordinary card with no matching cell; a wild card never
  // brings out the dustbin, even when it has no target.
  if (!board::isWildCard(card) && !matched) {
    dustbinShown = true;
    moveDustbin(kDustbinShownX);
  }
}

void PlayWithMultiPlayer::resetBoardHighlight(bool tintForeign) {
  board::clearTargets(boardLayer, cells, boardShade, cardScale, Board, toRgb(seatColours[mySeat]), tintForeign);
}

bool PlayWithMultiPlayer::discardIfDustbinHit(const Vec2& location) {
  // A dustbin still running an action can't be hit, so a tap made during its slide doesn't throw
  // the card away.
  if (!dustbinShown || !dustbin || dustbin->getNumberOfRunningActions() != 0) return false;
  if (!dustbin->getBoundingBox().containsPoint(convertToNodeSpace(location))) return false;
  // Cell 0 stands for no cell. On a refusal the false result lets the same touch go on to
  // boardPass.
  if (!playOwn(selectedSlot, 0, online::kMoveDiscard)) return false;
  dustbinShown = false;
  moveDustbin(kDustbinRestX);
  resetBoardHighlight(true);
  shell::playTapSound();
  return true;
}

void PlayWithMultiPlayer::boardPass(const Vec2& location) {
  // Cells are tested in the board layer's space, unlike the hand and the dustbin, which are tested
  // in this node's space.
  const Vec2 local = boardLayer->convertToNodeSpace(location);
  const int card = hand[selectedSlot]->getTag();
  const board::Rgb own = toRgb(seatColours[mySeat]);
  for (int n = 1; n <= board::kBoardCells; ++n) {
    if (!cells[n] || !cells[n]->getBoundingBox().containsPoint(local)) continue;
    // Placing is tried before removing. A touched cell that allows neither is passed over and the
    // search goes on.
    if (board::canPlace(Board, card, n)) {
      log("click tag Row : %d , Col : %d", board::rowOf(n), board::columnOf(n));
      if (!playOwn(selectedSlot, n, online::kMovePlace)) return;
      resetBoardHighlight(false);
      // The highlight is cleared first, then the played cell is set to its resting scale.
      cells[n]->setScale(cardScale * shell::widthRatio());
      shell::playEffect("Put_Sound_1.wav");
      return;
    }
    if (board::canRemove(Board, own, card, n)) {
      if (!playOwn(selectedSlot, n, online::kMoveRemove)) return;
      resetBoardHighlight(true);
      shell::playEffect("Put_Sound_2.wav");
      return;
    }
  }
}
