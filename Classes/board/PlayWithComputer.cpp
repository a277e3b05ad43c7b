/*
 * Runs a two-seat card and chip game as one layer, from building the board and hand to the closing
 * message box. A tap selects a hand card, then that tap or a later one discards it or uses it on a
 * cell. A placed chip goes through CheckLevelComplete, which ends the game or passes the turn, and
 * ChangeCard then refills the slot and schedules ComputerPlay. Board holds what the rules read and
 * the cell overlays hold what is drawn, so a move has to change both. BoardReady and IsGameOver
 * gate the taps and the computer's move.
 */
#include "PlayWithComputer.h"

#include "board/BoardView.h"
#include "shell/GameGlobals.h"

using namespace engine;

namespace {

using board::kChipPicture;
using board::kLineOverlay;
using board::kMatchZ;
using board::kOwnerOverlay;
using board::kWildTargetZ;
// ChangeCard schedules the computer's move under this key, and endWithMessage cancels it by the
// same key.
const char* const kComputerMoveKey = "ComputerPlay";
const char* const kTouchKey = "setTouche";
const char* const kWinnerMessage = "Winner Message";
constexpr int kMenuTag = 4;

board::Rgb toRgb(const Color3B& c) { return board::Rgb{c.r, c.g, c.b}; }

// A card number accepted by `admits`, drawn at random; 0 when no number is admissible, so a
// draw never repeats without end on a board that has no card left for it.
template <typename Admits>
int drawAdmissible(Admits admits) {
  // The loop stops at the first accepted number: if 1 and 2 are refused and 3 is accepted, lowest
  // is 3. A value still 0 afterwards proves that no number fits.
  int lowest = 0;
  for (int c = board::kLowestCard; c <= board::kHighestCard && lowest == 0; ++c) lowest = admits(c) ? c : 0;
  if (lowest == 0) return 0;
  for (int attempt = 0; attempt < 100000; ++attempt) {
    const int c = engine::random(board::kLowestCard, board::kHighestCard);
    if (admits(c)) return c;
  }
  // Reached only when all 100000 draws missed. This number passed the test above, so the result
  // still meets the limits.
  return lowest;
}

}  // namespace

// [SECTION] Creation

Scene* PlayWithComputer::createScene() {
  PlayWithComputer* layer = create();
  if (!layer) return nullptr;
  return shell::sceneWithLayer(layer);
}

PlayWithComputer* PlayWithComputer::create() { return shell::initOrRelease(new PlayWithComputer()); }

PlayWithComputer::PlayWithComputer() = default;
PlayWithComputer::~PlayWithComputer() = default;

// A board that cannot be built does not make init fail: the scene still opens, with its message
// and top buttons, and BoardReady stays false.
bool PlayWithComputer::init() {
  if (!Layer::init()) return false;
  setTouchMode(Touch::DispatchMode::ALL_AT_ONCE);
  setTouchEnabled(true);
  // Hand slots count from 1, so 0 means that no card is selected.
  SelectedCard = 0;
  Background = shell::addBackground(this);

  auto onMenu = [this](Ref* sender) { menuLevel(sender); };
  TopBackButton = MenuItemImage::create("btnBack.png", "btnBack.png", onMenu);
  TopReplayButton = MenuItemImage::create("btnSettings.png", "btnSettings.png", onMenu);
  board::addTopButton(this, TopBackButton, 3, 110, &TopBackMenu);
  board::addTopButton(this, TopReplayButton, 3, 658, &TopReplayMenu);

  // The seats come first because CreateBord reads NoOfPlayers for the turn markers.
  SetPlayerInfo();
  CreateBord();

  Dustbin = board::addDustbin(this, kDustbinParkedX, kDustbinY);
  IsDustbinShown = false;
  return true;
}

// A missing layout or picture leaves nothing to play: say so and take no touches.
void PlayWithComputer::boardUnavailable(const std::string& why) {
  log("PlayWithComputer: board not available: %s", why.c_str());
  BoardReady = false;
  if (TurnLabel) TurnLabel->setString("The board could not be loaded.");
}

// Each step that fails returns through boardUnavailable, and BoardReady turns true only on the
// last line. Code that runs behind BoardReady can therefore use CellCard[1..kBoardCells] and
// HandCard[1..NoOfCards] without null checks.
void PlayWithComputer::CreateBord() {
  const float wr = shell::widthRatio();
  const float hr = shell::heightRatio();

  TopBar = board::addTopBar(this);
  // Here the turn bar is fully opaque.
  TurnBar = board::addTurnBar(this, false);
  // Created before the layout is read, so that boardUnavailable has a label to write its message
  // on.
  TurnLabel = board::addTurnLabel(this);

  std::string error;
  LayoutLoaded = board::loadLayout(board::kLayoutFile, Layout, error);
  if (!LayoutLoaded) {
    boardUnavailable(error);
    return;
  }

  BordLayer = board::addBoardLayer(this);
  BordShade = board::addBoardShade(BordLayer);
  board::addSeatMarkers(BordLayer, NoOfPlayers, TurnMarker);

  for (int n = 1; n <= board::kBoardCells; ++n) {
    const std::string& name = Layout.CellName[board::kDesignX][n];
    Sprite* cell = Sprite::create(name + ".png");
    const board::CellParts parts = board::createCellParts(n);
    // Checked before anything is attached: later methods use the result of overlay() without a
    // null check and rely on every cell having its full set of parts.
    if (!cell || !parts.complete()) {
      boardUnavailable("a picture or the font is missing for cell " + std::to_string(n));
      return;
    }
    CellCard[n] = cell;
    board::placeCell(BordLayer, cell, n, name, Layout.tagOf(name), CardScale);
    board::attachCellParts(cell, n, parts);
    CellLabel[n] = parts.label;
  }
  // Must name the same design as the cell pictures above, or the rules would see other cards than
  // the player does.
  Layout.fillState(board::kDesignX, Board);

  HandBar = Sprite::create("bgDisplayBar.png");
  if (HandBar) {
    HandBar->setPosition(Vec2(384 * wr, 140 * hr));
    HandBar->setScaleX(wr);
    addChild(HandBar);
  }
  NoOfCards = kHandSize;
  for (int k = 1; k <= NoOfCards; ++k) {
    // The deal is plain: copies and wild pairs are not checked.
    const std::string& name = Layout.nameOf(engine::random(board::kLowestCard, board::kHighestCard));
    HandCard[k] = Sprite::create(name + ".png");
    if (!HandCard[k]) {
      boardUnavailable("no picture for " + name);
      return;
    }
    // The tag given here is the card's number. currentHand and the touch methods read it back, so
    // picture and tag must change together.
    board::placeHandCard(this, HandCard[k], board::handCardX(NoOfCards, k), name, Layout.tagOf(name));
  }
  BoardReady = true;
}

// [SECTION] Cells

Sprite* PlayWithComputer::overlay(int cell, const char* name) const { return board::cellChild(CellCard, cell, name); }

// Changes the owner in the rules' copy and on the screen in one step. Occupancy and the overlay's
// opacity are left to the caller.
void PlayWithComputer::setOwner(int cell, const Color3B& colour) {
  Board.Owner[cell] = toRgb(colour);
  if (Sprite* owner = overlay(cell, kOwnerOverlay)) owner->setColor(colour);
}

// The opponent's chip is recognised by the computer's colour on the owner overlay.
bool PlayWithComputer::isForeign(int cell) const {
  const Sprite* owner = overlay(cell, kOwnerOverlay);
  return owner && owner->getColor() == PlayerColor[ComputerPlayer];
}

void PlayWithComputer::rest(int cell) { board::restCell(BordLayer, CellCard[cell], CardScale); }

// Puts the cell at the given z order, enlarges it and shows the shade. rest() brings the cell
// back, but the shade stays until it is hidden separately.
void PlayWithComputer::raise(int cell, int z, float scale) {
  CellCard[cell]->setLocalZOrder(z);
  CellCard[cell]->setScale(scale * shell::widthRatio());
  if (BordShade) BordShade->setVisible(true);
}

void PlayWithComputer::moveDustbin(float x) { board::moveDustbin(Dustbin, x, kDustbinY); }

// Each seat has one marker, which moves to the cell of that seat's latest move.
void PlayWithComputer::showTurnMarker(int seat, int cell) {
  if (!TurnMarker[seat]) return;
  TurnMarker[seat]->setVisible(true);
  TurnMarker[seat]->setColor(MarkerColor[seat]);
  TurnMarker[seat]->setPosition(CellCard[cell]->getPosition());
}

// [SECTION] Draws and the hand

board::Hand PlayWithComputer::currentHand() const { return board::handOf(HandCard, NoOfCards); }

// Only the limits on copies apply here, not the count of occupied cells; once no number meets
// them the game ends (a draw must not go on for ever).
int PlayWithComputer::RandomCard() {
  // The card being replaced is still in this hand and counts. With one 7 on the board and a 7 in
  // the slot being refilled, the count reaches 2 and another 7 is refused.
  const board::Hand hand = currentHand();
  const int c = drawAdmissible([&](int card) { return board::humanAdmits(Board, hand, card); });
  if (c == 0) endWithMessage("Opps, No more cards.");
  return c;
}

int PlayWithComputer::RandomCardWithoutWild() {
  // This is the human's hand, as the computer holds no cards. Two copies of a number in it keep
  // the computer from drawing that number even while its cells are free.
  const board::Hand hand = currentHand();
  const int c = drawAdmissible([&](int card) { return board::computerAdmits(Board, hand, card); });
  if (c == 0) endWithMessage("Opps, No more cards.");
  return c;
}

void PlayWithComputer::ChangeCard(int slot) {
  const int c = RandomCard();
  // A draw of 0 has already ended the game; the old card then stays in the slot.
  if (c != 0 && slot >= 1 && slot <= NoOfCards && HandCard[slot]) {
    const std::string& name = Layout.nameOf(c);
    board::showHandCard(HandCard[slot], name, Layout.tagOf(name));
  }
  // Clears the dimming that showTargets put on free cells and corners. Cells with a chip keep
  // their owner tint.
  for (int n = 1; n <= board::kBoardCells; ++n) {
    if (!IsOccupied[n] || board::isCornerCell(n)) overlay(n, kOwnerOverlay)->setOpacity(0);
  }
  // Has to follow ChangePlayerTurn, which turns touches on. They stay off until the computer's
  // move hands the turn back.
  setTouche(0);
  // Every replacement of the human's card starts the computer's move, unless the game is over.
  if (!IsGameOver) scheduleOnce([this](float dt) { ComputerPlay(dt); }, kComputerDelay, kComputerMoveKey);
}

// [SECTION] Lines and the result

void PlayWithComputer::endWithMessage(const char* title) {
  // The first ending wins; later calls change nothing and show no second box.
  if (IsGameOver) return;
  IsGameOver = true;
  // Nothing may be played after the end: a second win would show a second box.
  setTouche(0);
  unschedule(kComputerMoveKey);
  log("PlayWithComputer: game over: %s", title);
  engine::messageBox(kWinnerMessage, title);
}

// Expects the new chip to be in Board already. When there is no result the turn has passed on
// return, so callers must not read CurrentPlayer as the seat that moved.
void PlayWithComputer::CheckLevelComplete(int cell, int row, int column) {
  if (IsGameOver) return;
  const board::Line line = board::findLine(Board, cell, row, column);
  if (line.found()) {
    const Color3B colour = PlayerColor[CurrentPlayer];
    for (int n : line.cells) {
      Sprite* chip = overlay(n, kChipPicture);
      Sprite* mark = overlay(n, kLineOverlay);
      // Picture and opacity are set for each cell of the line, since a corner in it has had no
      // chip placed on it.
      chip->setTexture(ChipImage[CurrentPlayer]);
      mark->setColor(colour);
      mark->setOpacity(150);
      chip->setOpacity(255);
      chip->setVisible(true);
      chip->setColor(colour);
    }
    // The owner overlays stay as they are; the rules' copy learns the line.
    board::markLine(Board, line, toRgb(colour));
    // Counted before resultFor reads the totals, so the line just made can decide the game; two
    // lines are needed.
    PlayerLines[CurrentPlayer] += 1;
    log("PlayWithComputer: %s line by seat %d", board::lineKindName(line.kind), CurrentPlayer);
  }
  const int result = board::resultFor(PlayerLines, NoOfPlayers, 2, MyPlayer);
  if (result == board::kHumanWon) {
    endWithMessage("Congrest You are Win");
  } else if (result == board::kHumanLost) {
    endWithMessage("Opps, Computer Are Win");
  } else {
    ChangePlayerTurn();
  }
}

// [SECTION] Seats and turns

void PlayWithComputer::SetPlayerInfo() {
  NoOfPlayers = 2;
  CurrentPlayer = 1;
  MyPlayer = 1;
  ComputerPlayer = 2;
  // These colours also identify the owner: isForeign compares an overlay's tint with the
  // computer's colour. The two must differ from each other and from the white and black given to a
  // freed cell.
  PlayerColor[1] = Color3B(255, 94, 102);
  PlayerColor[2] = Color3B(116, 147, 255);
  MarkerColor[1] = Color3B(255, 255, 0);
  MarkerColor[2] = Color3B(0, 0, 255);
  ChipImage[1] = "Card_Complete_1.png";
  ChipImage[2] = "Card_Complete_2.png";
}

// Only switches the seat and the label. The computer's move is started by ChangeCard, so a human
// move needs both calls.
void PlayWithComputer::ChangePlayerTurn() {
  if (IsGameOver) return;
  if (CurrentPlayer == MyPlayer) {
    CurrentPlayer = ComputerPlayer;
    if (TurnLabel) TurnLabel->setString("Computer Turn.");
  } else if (CurrentPlayer == ComputerPlayer) {
    CurrentPlayer = MyPlayer;
    if (TurnLabel) TurnLabel->setString("Your Turn.");
  }
  setTouche(1);
}

void PlayWithComputer::ComputerPlay(float) {
  // Only on the computer's own turn: a move for another seat would leave the turn with nobody.
  if (IsGameOver || !BoardReady || CurrentPlayer != ComputerPlayer) return;
  // The computer's card is drawn at the moment of its move and played at once.
  const int c = RandomCardWithoutWild();
  if (c == 0) return;
  const int n = Board.lowestFreeCell(c);
  if (n == 0) {  // only a layout that breaks its invariants gets here
    endWithMessage("Opps, No more cards.");
    return;
  }
  Sprite* chip = overlay(n, kChipPicture);
  chip->setTexture(ChipImage[CurrentPlayer]);
  chip->setOpacity(255);
  overlay(n, kOwnerOverlay)->setOpacity(120);
  setOwner(n, PlayerColor[CurrentPlayer]);
  // IsOccupied is a reference to Board.IsOccupied, so this also updates the rules' state and must
  // come before the search for a line.
  IsOccupied[n] = true;
  // Drops the human's selection, so a card has to be tapped again and its targets are worked out
  // on the changed board.
  SelectedCard = 0;
  setTouche(0);
  log("PlayWithComputer: the computer plays card %d on cell %d", c, n);
  // The line overlay's tag carries the cell's row and the chip's tag its column.
  CheckLevelComplete(n, overlay(n, kLineOverlay)->getTag(), chip->getTag());
  // Names the seat outright, because CurrentPlayer may already be the human after the call above.
  showTurnMarker(ComputerPlayer, n);
}

void PlayWithComputer::setTouche(float on) { setTouchEnabled(on != 0); }

void PlayWithComputer::setToucheOff(float seconds) {
  setTouchEnabled(false);
  // A new call replaces a pending one: 1 second, then 2 seconds asked half a second later, turns
  // touches on 2.5 seconds after the first call.
  unschedule(kTouchKey);
  scheduleOnce([this](float) { setTouche(1); }, seconds, kTouchKey);
}

// [SECTION] The human's move

void PlayWithComputer::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || !BoardReady || IsGameOver || CurrentPlayer != MyPlayer) return;
  const Vec2 location = touches.front()->getLocation();
  // The result is not needed: the tap goes on to the dustbin and the board with whichever card is
  // now selected.
  handPass(location);
  if (SelectedCard == 0) return;
  if (discardIfDustbinHit(location)) return;
  boardPass(location);
}

void PlayWithComputer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void PlayWithComputer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

bool PlayWithComputer::handPass(const Vec2& location) {
  const Vec2 local = convertToNodeSpace(location);
  const float wr = shell::widthRatio();
  bool selected = false;
  for (int i = 1; i <= NoOfCards; ++i) {
    if (!HandCard[i]->getBoundingBox().containsPoint(local)) continue;
    // Tapping the selected card again changes nothing, and its targets stay as shown.
    if (i == SelectedCard) break;
    // Parked before showTargets runs, which brings the dustbin out again if the new card has no
    // cell either.
    if (IsDustbinShown) {
      IsDustbinShown = false;
      moveDustbin(kDustbinParkedX);
    }
    SelectedCard = i;
    for (int k = 1; k <= NoOfCards; ++k) HandCard[k]->setScale(1.2f * wr);
    HandCard[i]->setScale(1.4f * wr);
    showTargets(HandCard[i]->getTag());
    selected = true;
  }
  return selected;
}

void PlayWithComputer::showTargets(int card) {
  const board::Rgb own = toRgb(PlayerColor[MyPlayer]);
  bool matched = false;
  for (int n = 1; n <= board::kBoardCells; ++n) {
    Sprite* owner = overlay(n, kOwnerOverlay);
    // Corners count as occupied but carry no placed chip, so they dim and clear like free cells.
    const bool dimmable = !IsOccupied[n] || board::isCornerCell(n);
    if (board::isPlacingWild(card)) {
      // Corners are raised too, though being occupied they take no chip.
      if (dimmable) {
        owner->setOpacity(0);
        raise(n, kWildTargetZ, 1.2f);
      } else if (isForeign(n)) {
        // Brings a computer chip back to its normal tint after a removing wild had raised it to
        // 200.
        owner->setOpacity(120);
        rest(n);
      }
    } else if (board::isRemovingWild(card)) {
      if (board::canRemove(Board, own, card, n)) {
        owner->setOpacity(200);
        raise(n, kWildTargetZ, 1.2f);
      } else {
        if (dimmable) owner->setOpacity(100);
        rest(n);
      }
    } else if (board::canPlace(Board, card, n)) {
      matched = true;
      owner->setOpacity(0);
      raise(n, kMatchZ, 1.2f);
    } else {
      if (dimmable) owner->setOpacity(100);
      if (isForeign(n)) owner->setOpacity(120);
      rest(n);
    }
  }
  // Only an ordinary card can be discarded, and only when no free cell shows it. If every cell of
  // card 7 is taken, matched stays false and the dustbin moves in.
  if (!board::isWildCard(card) && !matched) {
    IsDustbinShown = true;
    moveDustbin(kDustbinShownX);
  }
}

bool PlayWithComputer::discardIfDustbinHit(const Vec2& location) {
  // A tap does not count while the dustbin still has an action running.
  if (!IsDustbinShown || !Dustbin || Dustbin->getNumberOfRunningActions() != 0) return false;
  if (!Dustbin->getBoundingBox().containsPoint(location)) return false;
  IsDustbinShown = false;
  moveDustbin(kDustbinParkedX);
  log("PlayWithComputer: the human discards card %d", HandCard[SelectedCard]->getTag());
  // The turn passes first: ChangeCard then turns touches off again and schedules ComputerPlay,
  // which returns at once unless it is the computer's turn.
  ChangePlayerTurn();
  ChangeCard(SelectedCard);
  return true;
}

void PlayWithComputer::boardPass(const Vec2& location) {
  const Vec2 local = BordLayer->convertToNodeSpace(location);
  const int card = HandCard[SelectedCard]->getTag();
  const board::Rgb own = toRgb(PlayerColor[MyPlayer]);
  for (int n = 1; n <= board::kBoardCells; ++n) {
    // Raised cells are larger and can overlap their neighbours, so a hit that allows no move does
    // not end the search. The lowest-numbered cell under the tap that allows one is used.
    if (!CellCard[n]->getBoundingBox().containsPoint(local)) continue;
    if (board::canPlace(Board, card, n)) {
      // Comes before CheckLevelComplete, which may change CurrentPlayer.
      showTurnMarker(CurrentPlayer, n);
      Sprite* chip = overlay(n, kChipPicture);
      chip->setTexture(ChipImage[CurrentPlayer]);
      chip->setOpacity(255);
      overlay(n, kOwnerOverlay)->setOpacity(120);
      setOwner(n, PlayerColor[MyPlayer]);
      IsOccupied[n] = true;
      log("PlayWithComputer: the human plays card %d on cell %d", card, n);
      CheckLevelComplete(n, overlay(n, kLineOverlay)->getTag(), chip->getTag());
      for (int m = 1; m <= board::kBoardCells; ++m) rest(m);
      if (BordShade) BordShade->setVisible(false);
      // After a win the hand is not refilled, so no computer move is scheduled.
      if (!IsGameOver) ChangeCard(SelectedCard);
      return;
    }
    if (board::canRemove(Board, own, card, n)) {
      showTurnMarker(CurrentPlayer, n);
      overlay(n, kChipPicture)->setOpacity(0);
      overlay(n, kOwnerOverlay)->setOpacity(0);
      Board.remove(n);
      setOwner(n, Color3B(255, 255, 255));
      for (int m = 1; m <= board::kBoardCells; ++m) {
        // Returns the computer's remaining chips from the brighter tint of removable targets to
        // the normal one.
        if (isForeign(m)) overlay(m, kOwnerOverlay)->setOpacity(120);
        rest(m);
      }
      if (BordShade) BordShade->setVisible(false);
      // The freed cell's overlay turns black; the rules' copy keeps it white (free).
      overlay(n, kOwnerOverlay)->setColor(Color3B(0, 0, 0));
      log("PlayWithComputer: the human removes the chip on cell %d", n);
      // Taking a chip away makes no line, so the turn passes directly and not through
      // CheckLevelComplete.
      ChangePlayerTurn();
      ChangeCard(SelectedCard);
      return;
    }
  }
}

// [SECTION] Top bar

void PlayWithComputer::menuLevel(Ref*) {
  // Touches on the layer go off first, so no card is played while the press animation runs.
  setTouche(0);
  shell::playTapSound();
  if (TopBackButton) TopBackButton->setEnabled(false);
  MenuTag = kMenuTag;
  shell::runPressPulse(TopBackButton, shell::widthRatio());
  _frame.scheduleNavigation([this] { goToLevel(0); });
}

void PlayWithComputer::goToLevel(float) {
  if (MenuTag >= 1 && MenuTag <= 3) _frame.leaveTo(PlayWithComputer::createScene(), shell::Slide::FromBottom);
}
