// Touch play on this seat's turn, the replacement draw over every known hand, received moves and
// the turn. The rules are the shared board functions; the nodes follow them.
#include <cstdio>

#include "PlayWithMultiPlayer.h"
#include "board/BoardView.h"
#include "board/CardDraws.h"
#include "shell/GameGlobals.h"

using namespace engine;

namespace {

board::Rgb toRgb(const Color3B& c) { return board::Rgb{c.r, c.g, c.b}; }

// A number is drawable while fewer than two of its copies are on occupied cells and in the known
// hands together; a wild card only while no known hand holds a card of its pair.
bool onlineAdmits(const board::BoardState& state, const int table[board::kSeatSlots][board::kHandSlots], int seats,
                  int slots, int card) {
  int count = state.boardCount(card);
  if (count > 1) return false;
  for (int s = 1; s <= seats && s < board::kSeatSlots; ++s) {
    for (int k = 1; k <= slots && k < board::kHandSlots; ++k) {
      const int held = table[s][k];
      if (board::isPlacingWild(card) && board::isPlacingWild(held)) return false;
      if (board::isRemovingWild(card) && board::isRemovingWild(held)) return false;
      if (!board::isWildCard(card) && held == card && ++count > 1) return false;
    }
  }
  return true;
}

}  // namespace

// [SECTION] Draws

bool PlayWithMultiPlayer::pastCardThreshold() const { return board::humanDrawEnds(Board, TotalNoOfCards); }

int PlayWithMultiPlayer::RandomCard() {
  bool any = false;
  if (!pastCardThreshold()) {
    for (int c = board::kLowestCard; c <= board::kHighestCard && !any; ++c) {
      any = onlineAdmits(Board, handTable, seatCount, handSize, c);
    }
  }
  // Past the threshold, or with no admissible number at all (the draw would repeat for ever),
  // the game ends for lack of cards once the move is complete (endIfOwnDrawFailed).
  if (!any) {
    OwnDrawFailed = true;
    return 0;
  }
  for (;;) {
    const int card = engine::random(board::kLowestCard, board::kHighestCard);
    if (onlineAdmits(Board, handTable, seatCount, handSize, card)) return card;
  }
}

void PlayWithMultiPlayer::ChangeCard(int slot) {
  const int card = RandomCard();
  if (card == 0 && slot >= 1 && slot <= handSize && slot < board::kHandSlots) {
    // The played card is gone: the hand sent from now on shows the slot empty, which tells the
    // other devices that this draw failed.
    EmptySlot = slot;
    if (mySeat >= 1 && mySeat < board::kSeatSlots) handTable[mySeat][slot] = 0;
  }
  if (card != 0 && LayoutLoaded && slot >= 1 && slot <= handSize && slot < board::kHandSlots && hand[slot]) {
    if (mySeat >= 1 && mySeat < board::kSeatSlots) handTable[mySeat][slot] = card;
    const std::string& name = Layout.nameOf(card);
    board::showHandCard(hand[slot], name, Layout.tagOf(name));
    board::clearFreeOwners(cells, Board);
  }
  setTouche(0);
}

// [SECTION] No more cards: the same end on every device, at the same move

void PlayWithMultiPlayer::endWithNoMoreCards() {
  if (!movesStillApply()) return;
  gameResult = board::kNoMoreCards;
  if (!isScheduled("DisplayCompletePopup")) {
    scheduleOnce([this](float dt) { DisplayCompletePopup(dt); }, kPopupDelay, "DisplayCompletePopup");
  }
}

// The own move has been applied, sent and its turn passed, as on every other device; the end
// comes after it.
void PlayWithMultiPlayer::endIfOwnDrawFailed() {
  if (OwnDrawFailed) endWithNoMoreCards();
}

// A received move leaves the mover to draw on its own device. Every device holds the same board,
// so each judges the threshold of that draw itself, at the move; a draw that failed for want of
// an admissible number shows as an empty slot in the hand the mover sends right after that move
// (OutOfCardsSeat), which ends the game here once that very move is the last one applied.
void PlayWithMultiPlayer::endIfMoverCannotDraw() {
  if (pastCardThreshold() ||
      (OutOfCardsSeat != 0 && OutOfCardsSeat == LastMoverSeat && OutOfCardsMove == MovesApplied)) {
    endWithNoMoreCards();
  }
}

// [SECTION] Turns

void PlayWithMultiPlayer::ChangePlayerTurn() {
  // From the result on the turn stays where it is (a move still applied after a leave passes it,
  // as it did on its sender's device).
  if (!movesStillApply()) return;
  currentSeat = board::nextSeat(currentSeat, seatCount);
  if (currentSeat == mySeat) {
    turnLabel->setString("Your Turn.");
  } else {
    turnLabel->setString(seatNames[currentSeat] + " Turn.");
  }
  if (turnBar) turnBar->setColor(seatColours[currentSeat]);
  setTouche(1);
}

int PlayWithMultiPlayer::seatAfterMine() const { return mySeat == seatCount ? 1 : mySeat + 1; }

// [SECTION] Received moves (already checked against the table by onChatReceived)

void PlayWithMultiPlayer::updateEnemyStatus(int seat, int, int cell, int type) {
  if (seat < 1 || seat > seatCount || seat >= board::kSeatSlots) return;
  currentSeat = seat;
  log("Computer Card : %d ", cell);
  if (type == online::kMovePlace && board::isOnBoard(cell) && !cellOccupied[cell] && cells[cell]) {
    ++MovesApplied;
    putChip(cell, seat);
    selectedSlot = 0;
    setTouche(0);
    showMarker(cell);
    shell::playEffect("Put_Sound_1.wav");
    const Sprite* mark = cellChild(cell, "completeCard");
    const Sprite* chip = cellChild(cell, "completeCard1");
    CheckLevelComplete(cell, mark ? mark->getTag() : board::rowOf(cell), chip ? chip->getTag() : board::columnOf(cell));
  } else if (type == online::kMoveRemove && board::isOnBoard(cell) &&
             board::canRemove(Board, toRgb(seatColours[seat]), 24, cell)) {
    // A corner, a chip of a completed line or the mover's own chip is never taken off.
    ++MovesApplied;
    showMarker(cell);
    takeChip(cell);
    ChangePlayerTurn();
  } else if (type == online::kMoveDiscard && cell == 0) {
    ++MovesApplied;
    ChangePlayerTurn();
  } else {
    log("PlayWithMultiPlayer: refused a move that does not fit the board (seat %d, cell %d, type %d)", seat, cell, type);
    return;
  }
  LastMoverSeat = seat;
  // The mover draws after a place that decided nothing, a removal or a discard.
  if (!gameOver) endIfMoverCannotDraw();
}

// [SECTION] Touch play

bool PlayWithMultiPlayer::clientConnected() const {
  const Cloud::Client* c = client();
  return c != nullptr && c->getState() == Cloud::ConnectionState::connected;
}

bool PlayWithMultiPlayer::touchAllowed() const {
  // A move made while it cannot reach the others, or while one of them is away, parts the boards.
  return BoardReady && currentSeat == mySeat && !gameOver && gameResult == 0 && clientConnected() &&
         PausedUsers.empty();
}

void PlayWithMultiPlayer::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || !touchAllowed()) return;
  const Vec2 location = touches.front()->getLocation();
  handPass(location);
  if (selectedSlot == 0 || !hand[selectedSlot]) return;
  if (!discardIfDustbinHit(location)) boardPass(location);
  endIfOwnDrawFailed();
  // A peer's move that overtook this one plays now that the turn has passed.
  applyFollowingMoves();
}

void PlayWithMultiPlayer::handPass(const Vec2& location) {
  const float wr = shell::widthRatio();
  const Vec2 local = convertToNodeSpace(location);
  for (int i = 1; i <= handSize && i < board::kHandSlots; ++i) {
    if (!hand[i] || !hand[i]->getBoundingBox().containsPoint(local)) continue;
    if (i == selectedSlot) break;
    shell::playTapSound();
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
  if (!board::isWildCard(card) && !matched) {
    dustbinShown = true;
    moveDustbin(kDustbinShownX);
  }
}

void PlayWithMultiPlayer::resetBoardHighlight(bool tintForeign) {
  board::clearTargets(boardLayer, cells, boardShade, cardScale, Board, toRgb(seatColours[mySeat]), tintForeign);
}

bool PlayWithMultiPlayer::discardIfDustbinHit(const Vec2& location) {
  if (!dustbinShown || !dustbin || dustbin->getNumberOfRunningActions() != 0) return false;
  if (!dustbin->getBoundingBox().containsPoint(convertToNodeSpace(location))) return false;
  dustbinShown = false;
  moveDustbin(kDustbinRestX);
  resetBoardHighlight(true);
  nextSeat = seatAfterMine();
  ChangeCard(selectedSlot);
  sendData(mySeat, nextSeat, 0, online::kMoveDiscard);
  shell::playTapSound();
  ChangePlayerTurn();
  return true;
}

void PlayWithMultiPlayer::boardPass(const Vec2& location) {
  const Vec2 local = boardLayer->convertToNodeSpace(location);
  const int card = hand[selectedSlot]->getTag();
  const board::Rgb own = toRgb(seatColours[mySeat]);
  for (int n = 1; n <= board::kBoardCells; ++n) {
    if (!cells[n] || !cells[n]->getBoundingBox().containsPoint(local)) continue;
    if (board::canPlace(Board, card, n)) {
      showMarker(n);
      putChip(n, mySeat);
      const Sprite* mark = cellChild(n, "completeCard");
      const Sprite* chip = cellChild(n, "completeCard1");
      const int row = mark ? mark->getTag() : board::rowOf(n);
      const int column = chip ? chip->getTag() : board::columnOf(n);
      log("click tag Row : %d , Col : %d", row, column);
      CheckLevelComplete(n, row, column);
      resetBoardHighlight(false);
      if (!gameOver) ChangeCard(selectedSlot);
      cells[n]->setScale(cardScale * shell::widthRatio());
      shell::playEffect("Put_Sound_1.wav");
      nextSeat = seatAfterMine();
      sendData(mySeat, nextSeat, n, online::kMovePlace);
      return;
    }
    if (board::canRemove(Board, own, card, n)) {
      showMarker(n);
      takeChip(n);
      resetBoardHighlight(true);
      shell::playEffect("Put_Sound_2.wav");
      ChangeCard(selectedSlot);
      ChangePlayerTurn();
      nextSeat = seatAfterMine();
      sendData(mySeat, nextSeat, n, online::kMoveRemove);
      return;
    }
  }
}
