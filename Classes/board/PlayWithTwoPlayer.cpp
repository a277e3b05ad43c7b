/*
 * Runs one game scene for the human in seat 1 against computer seats, from spending the life to
 * the result popup. A tap goes through hand, dustbin and board in that order; a placed chip is
 * checked for a line, and the check either records a result or passes the turn. ChangePlayerTurn
 * queues ComputerPlay for a computer seat, whose own move ends in the same check, so the seats
 * follow one another until the human is due. Board is the rules' view and the overlays are the
 * picture, and moves update both. GameResult keeps the outcome until the delayed popup shows it.
 */
#include "PlayWithTwoPlayer.h"

#include <cstdio>

#include "board/BoardView.h"
#include "shell/GameGlobals.h"
#include "shell/LevelOptionSelection.h"
#include "shell/LifeSpending.h"
#include "shell/SceneTargets.h"

using namespace engine;

// [SECTION] Constants and small helpers

namespace {

using board::kChipPicture;
using board::kLineOverlay;
using board::kOwnerOverlay;
const char* const kPutSound = "Put_Sound_1.wav";
const char* const kRemoveSound = "Put_Sound_2.wav";
const char* const kComputerMoveKey = "ComputerPlay";
// Both ways to end a game, a result from lines and a lack of cards, schedule the popup under this
// key.
const char* const kPopupKey = "DisplayCompletePopup";
const char* const kTouchKey = "setTouche";
// The top buttons take the same tags as the popup's buttons, so goToLevel needs one branch for
// each action and not for each button.
constexpr int kBackTag = board::kPopupMenuTag;
constexpr int kReplayTag = board::kPopupReplayTag;
// Marks the delayed computer move, so that endForLackOfCards can stop it while it waits.
constexpr int kComputerMoveActionTag = 0x50;

Color3B toColor(const board::Rgb& c) { return Color3B(c.r, c.g, c.b); }
board::Rgb toRgb(const Color3B& c) { return board::Rgb{c.r, c.g, c.b}; }

}  // namespace

// [SECTION] Creation

Scene* PlayWithTwoPlayer::createScene() {
  // Null also covers a life that could not be spent, because init then returns false. Replay
  // relies on this to keep the present game open.
  PlayWithTwoPlayer* layer = create();
  if (!layer) {
    log("PlayWithTwoPlayer: the game scene could not be built");
    return nullptr;
  }
  return shell::sceneWithLayer(layer);
}

PlayWithTwoPlayer* PlayWithTwoPlayer::create() { return shell::initOrRelease(new PlayWithTwoPlayer()); }

PlayWithTwoPlayer::PlayWithTwoPlayer() = default;
PlayWithTwoPlayer::~PlayWithTwoPlayer() = default;

bool PlayWithTwoPlayer::init() {
  if (!Layer::init()) return false;
  setTouchMode(Touch::DispatchMode::ALL_AT_ONCE);
  setTouchEnabled(true);

  // A signed-in player pays one life for every game, a replay included; a guest pays nothing.
  // No game when that life could not be saved: the player stays where they were.
  if (isLogin && !isPlayAsGaust) {
    if (!shell::spendLifeForGame()) return false;
  } else if (isPlayAsGaust) {
    // A guest's life count is stored as it stands, with nothing taken off.
    UserDefault::getInstance()->setIntegerForKey(GUEST_LIFE, GuestLife);
    UserDefault::getInstance()->flush();
  }
  SelectedCard = 0;

  const float hr = shell::heightRatio();
  Background = shell::addBackground(this);

  auto onMenu = [this](Ref* sender) { menuLevel(sender); };
  TopBackButton = MenuItemImage::create("btnBack.png", "btnBack.png", onMenu);
  TopReplayButton = MenuItemImage::create("btnReplay.png", "btnReplay.png", onMenu);
  board::addTopButton(this, TopBackButton, kBackTag, 110, &TopBackMenu);
  board::addTopButton(this, TopReplayButton, kReplayTag, 658, &TopReplayMenu);

  // Comes before CreateBord, which needs the number of seats, the hand size and the seat colours.
  SetPlayerInfo();
  CreateBord();

  Dustbin = board::addDustbin(this, kDustbinParkedX, kDustbinY);
  IsDustbinShown = false;

  // The popup is built in advance; DisplayCompletePopup later only fills in the text and sets its
  // scale to 1.
  createPopup();

  setScaleX(1.1f);
  setScaleY(0.9f);
  // Makes up for the layer's vertical scale of 0.9: 0.9 times 1.1 is 0.99, so the background keeps
  // almost its full height.
  if (Background) Background->setScaleY(1.1f * hr);

  _frame.installKeyListener([this](EventKeyboard::KeyCode code, Event* event) { onKeyReleased(code, event); });
  return true;
}

// A missing layout or picture leaves a board that cannot be played: the scene then shows why
// and keeps only its ways out (top bar, back key), instead of touching cells that do not exist.
void PlayWithTwoPlayer::buildUnavailableBoard(const std::string& why) {
  log("PlayWithTwoPlayer: board not available: %s", why.c_str());
  // Blocks the human's touches and ComputerPlay, the two ways into code that expects a complete
  // board.
  BoardReady = false;
  // Normally the label exists by now; this makes a plain one so that the reason can still be
  // shown.
  if (!TurnLabel) {
    TurnLabel = Label::createWithTTF("", shell::kMenuFont, 32);
    if (TurnLabel) {
      TurnLabel->setPosition(shell::designPoint(384, 960));
      addChild(TurnLabel);
    }
  }
  if (TurnLabel) TurnLabel->setString("The board could not be loaded.");
}

// [SECTION] Board (CreateBord)

void PlayWithTwoPlayer::CreateBord() {
  // Builds bars, layout, cells and hand in that order and stops at the first thing missing.
  // BoardReady is set last, so a half-built board never counts as playable.
  TopBar = board::addTopBar(this);
  TurnBar = board::addTurnBar(this, true);
  TurnLabel = board::addTurnLabel(this);

  LayoutLoaded = board::loadLayout(board::kLayoutFile, Layout, LayoutError);
  if (!LayoutLoaded) {
    buildUnavailableBoard(LayoutError);
    return;
  }
  // Any board type other than the spiral one gives the X design.
  const int design = (BoardType == board::kDesignSpiral) ? board::kDesignSpiral : board::kDesignX;

  BordLayer = board::addBoardLayer(this);
  BordShade = board::addBoardShade(BordLayer);
  board::addSeatMarkers(BordLayer, NoOfPlayers, TurnMarker);

  for (int n = 1; n <= board::kBoardCells; ++n) {
    const std::string& name = Layout.CellName[design][n];
    Sprite* cell = Sprite::create(name + ".png");
    if (!cell) {
      buildUnavailableBoard("no picture for " + name);
      return;
    }
    CellCard[n] = cell;
    board::placeCell(BordLayer, cell, n, name, Layout.tagOf(name), CardScale);
    const board::CellParts parts = board::createCellParts(n);
    if (!parts.complete()) {
      buildUnavailableBoard("no overlay picture or font");
      return;
    }
    board::attachCellParts(cell, n, parts);
    CellLabel[n] = parts.label;
  }
  // Uses the same design as the pictures above. With another one, a drawn card would be played on
  // a cell that shows a different card.
  Layout.fillState(design, Board);

  HandBar = board::addHandTray(this);
  for (int k = 1; k <= NoOfCards; ++k) {
    // Deals one slot at a time: the limits look at the tags of slots 1 to k-1, so each card must
    // be in HandCard with its tag before the next is drawn.
    const int c = RandomCardFirst(k);
    const std::string& name = Layout.nameOf(c);
    HandCard[k] = Sprite::create(name + ".png");
    if (!HandCard[k]) {
      buildUnavailableBoard("no picture for " + name);
      return;
    }
    board::placeHandCard(this, HandCard[k], board::handCardX(NoOfCards, k), name, Layout.tagOf(name));
  }

  // The four corners of the ten by ten board count as taken from the start, so no chip is ever
  // placed on them.
  for (int corner : {100, 91, 10, 1}) IsOccupied[corner] = true;
  if (TurnBar) TurnBar->setColor(PlayerColor[CurrentPlayer]);
  BoardReady = true;
}

// [SECTION] Cells

Sprite* PlayWithTwoPlayer::overlay(int cell, const char* name) const { return board::cellChild(CellCard, cell, name); }

// The owner overlay's tint is the owner; the rules' copy changes with it.
void PlayWithTwoPlayer::setOwner(int cell, const board::Rgb& colour) {
  Board.Owner[cell] = colour;
  if (Sprite* owner = overlay(cell, kOwnerOverlay)) owner->setColor(toColor(colour));
}

// True for a chip of any seat but the human's. An occupied corner counts as well, unless a line
// has given it the human's colour.
bool PlayWithTwoPlayer::isForeign(int cell) const {
  return IsOccupied[cell] && Board.Owner[cell] != toRgb(PlayerColor[MyPlayer]);
}

void PlayWithTwoPlayer::rest(int cell) { board::restCell(BordLayer, CellCard[cell], CardScale); }

void PlayWithTwoPlayer::moveDustbin(float x) { board::moveDustbin(Dustbin, x, kDustbinY); }

void PlayWithTwoPlayer::showTurnMarker(int cell) {
  // Uses the seat whose turn it is, so it has to be called before CheckLevelComplete or
  // ChangePlayerTurn moves the turn on.
  Sprite* marker = TurnMarker[CurrentPlayer];
  if (!marker) return;
  marker->setVisible(true);
  marker->setColor(MarkerColor[CurrentPlayer]);
  marker->setPosition(CellCard[cell]->getPosition());
}

// [SECTION] Draws and the hand

board::CardSource PlayWithTwoPlayer::cardSource() const {
  return [] { return engine::random(board::kLowestCard, board::kHighestCard); };
}

// Reads the card numbers from the sprites' tags; there is no separate list to keep in step.
board::Hand PlayWithTwoPlayer::currentHand() const { return board::handOf(HandCard, NoOfCards); }

int PlayWithTwoPlayer::RandomCardFirst(int slot) {
  return board::dealSlot(currentHand(), slot, cardSource());
}

// The end for lack of cards is a result like any other: it stops the turns, and the popup is
// scheduled for the first result only.
void PlayWithTwoPlayer::endForLackOfCards() {
  // Keeps the first result: a win already recorded is not replaced by a lack of cards.
  if (isGameEnded()) return;
  log("PlayWithTwoPlayer: no more cards");
  GameResult = board::kNoMoreCards;
  // After a placed chip the next seat's move is already queued when the human's refill is drawn.
  // If that draw finds no card, the waiting move has to be stopped.
  stopActionByTag(kComputerMoveActionTag);
  scheduleOnce([this](float dt) { DisplayCompletePopup(dt); }, kPopupDelay, kPopupKey);
}

int PlayWithTwoPlayer::RandomCard() {
  // Corners count here. With a hand of 7 the limit is 96 - 7 = 89, so the draw gives 0 once 90
  // cells are occupied.
  const int c = board::humanDraw(Board, currentHand(), cardSource());
  if (c == 0) endForLackOfCards();
  return c;
}

int PlayWithTwoPlayer::RandomCardWithoutWild() {
  // Every computer seat draws against the human's hand, as it holds none itself. Corners are left
  // out of the count: with a hand of 7, 90 other cells must be taken, 94 with the corners.
  const int c = board::computerDraw(Board, currentHand(), cardSource());
  if (c == 0) endForLackOfCards();
  return c;
}

void PlayWithTwoPlayer::ChangeCard(int slot) {
  if (!LayoutLoaded) log("PlayWithTwoPlayer: %s", LayoutError.c_str());
  const int c = RandomCard();
  // On a draw of 0 the old card stays in place, and endForLackOfCards has already recorded the
  // end.
  if (c != 0 && LayoutLoaded && slot >= 1 && slot <= NoOfCards && HandCard[slot]) {
    const std::string& name = Layout.nameOf(c);
    board::showHandCard(HandCard[slot], name, Layout.tagOf(name));
    // Clears the owner overlays of free cells that were dimmed while targets were shown.
    board::clearFreeOwners(CellCard, Board);
  }
  // After a placed chip this keeps touches off until the next seat has moved. After a discard or a
  // removal, ChangePlayerTurn follows and turns them on again.
  setTouche(0);
}

// [SECTION] Lines and the result

void PlayWithTwoPlayer::markLineCells(const board::Line& line) {
  const Color3B colour = PlayerColor[CurrentPlayer];
  // Draws the cells from Board as it was before markLine changes it.
  board::showLineCells(CellCard, Board, line, ChipImage[CurrentPlayer], colour);
  board::markLine(Board, line, toRgb(colour));
}

// Needs the new chip in Board already, and is called while CurrentPlayer is still the seat that
// placed it. It then does one of two things: records a result or passes the turn.
void PlayWithTwoPlayer::CheckLevelComplete(int cell, int row, int column) {
  // After a result nothing may score again: the popup shows the first result only.
  if (isGameEnded()) return;
  const board::Line line = board::findLine(Board, cell, row, column);
  if (line.found()) {
    log("PlayWithTwoPlayer: %s line by seat %d: %d %d %d %d %d", board::lineKindName(line.kind), CurrentPlayer,
        line.cells[0], line.cells[1], line.cells[2], line.cells[3], line.cells[4]);
    markLineCells(line);
    // One call adds at most one line, and the total must be raised before resultFor compares it
    // with LinesToWin.
    PlayerLines[CurrentPlayer] += 1;
  }
  const int result = board::resultFor(PlayerLines, NoOfPlayers, LinesToWin, MyPlayer);
  if (result != board::kGameRunning) {
    GameResult = result;
    IsGameOver = true;
    // Once won, touches are off: the selected card cannot be placed again before the popup.
    setTouche(0);
    scheduleOnce([this](float dt) { DisplayCompletePopup(dt); }, kPopupDelay, kPopupKey);
    // Leaves without passing the turn, so no further computer move is queued.
    return;
  }
  ChangePlayerTurn();
}

// [SECTION] Seats and turns

void PlayWithTwoPlayer::SetPlayerInfo() {
  const board::SeatTable seats = board::makeSeats(TotalNoOfPlayers, TotalNoOfCards, strUserName);
  NoOfPlayers = seats.NoOfPlayers;
  CurrentPlayer = 1;
  MyPlayer = 1;
  NoOfCards = seats.NoOfCards;
  LinesToWin = seats.LinesToWin;
  // Copies the entries of all possible seats, including those not playing. The colours matter
  // beyond looks, since owners are told apart by them.
  for (int s = 1; s <= board::kMaxPlayers; ++s) {
    PlayerName[s] = seats.PlayerName[s];
    PlayerColor[s] = toColor(seats.PlayerColor[s]);
    MarkerColor[s] = toColor(seats.MarkerColor[s]);
    ChipImage[s] = seats.ChipImage[s];
  }
}

void PlayWithTwoPlayer::ChangePlayerTurn() {
  // Lets a caller draw first and pass the turn afterwards: if the draw ended the game, nothing is
  // queued here.
  if (isGameEnded()) return;
  CurrentPlayer = board::nextSeat(CurrentPlayer, NoOfPlayers);
  if (CurrentPlayer == MyPlayer) {
    if (TurnLabel) TurnLabel->setString("Your Turn.");
  } else {
    // Each computer seat queues only the next one. With three seats the human's chip queues seat
    // 2, its move queues seat 3, and that move hands the turn to seat 1, where nothing is queued.
    Action* move = Sequence::create(DelayTime::create(kComputerDelay), CallFunc::create([this] { ComputerPlay(); }),
                                    nullptr);
    move->setTag(kComputerMoveActionTag);
    runAction(move);
    char text[128];
    // A long player name is cut to fit the 128 bytes, terminator included.
    std::snprintf(text, sizeof text, "%s Turn.", PlayerName[CurrentPlayer].c_str());
    if (TurnLabel) TurnLabel->setString(text);
  }
  if (TurnBar) TurnBar->setColor(PlayerColor[CurrentPlayer]);
  // Turned on for computer seats too; onTouchesBegan ignores taps until it is the human's turn.
  setTouche(1);
}

void PlayWithTwoPlayer::ComputerPlay() {
  if (isGameEnded() || !BoardReady) return;
  const int c = RandomCardWithoutWild();
  // The draw has already recorded the end of the game, so there is nothing to play.
  if (c == 0) return;
  const int n = Board.lowestFreeCell(c);
  if (n == 0) {  // only a layout that breaks its invariants gets here
    endForLackOfCards();
    return;
  }
  Sprite* chip = overlay(n, kChipPicture);
  Sprite* owner = overlay(n, kOwnerOverlay);
  if (chip) {
    chip->setTexture(ChipImage[CurrentPlayer]);
    chip->setOpacity(255);
  }
  if (owner) owner->setOpacity(120);
  setOwner(n, toRgb(PlayerColor[CurrentPlayer]));
  // Cell and owner must both be recorded before CheckLevelComplete looks for a line through them.
  IsOccupied[n] = true;
  // The human has to select a card afresh, and its targets then reflect this move.
  SelectedCard = 0;
  setTouche(0);
  showTurnMarker(n);
  shell::playEffect(kPutSound);
  log("PlayWithTwoPlayer: seat %d plays card %d on cell %d", CurrentPlayer, c, n);
  const Sprite* mark = overlay(n, kLineOverlay);
  // Row and column come from the tags of the two overlays. If an overlay is absent they are worked
  // out from the cell number instead.
  CheckLevelComplete(n, mark ? mark->getTag() : board::rowOf(n), chip ? chip->getTag() : board::columnOf(n));
}

void PlayWithTwoPlayer::setTouche(float on) { setTouchEnabled(on != 0); }

void PlayWithTwoPlayer::setToucheOff(float seconds) {
  setTouchEnabled(false);
  // Removes an earlier pending call, so touches come back only after the time asked for last.
  unschedule(kTouchKey);
  scheduleOnce([this](float) { setTouche(1); }, seconds, kTouchKey);
}

// [SECTION] The human's move

void PlayWithTwoPlayer::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  // The seat is checked as well as the touch switch, because touches can be on during a computer's
  // turn.
  if (touches.empty() || !BoardReady || isGameEnded() || CurrentPlayer != MyPlayer) return;
  const Vec2 location = touches.front()->getLocation();
  handPass(location);
  if (SelectedCard == 0) return;
  if (discardIfDustbinHit(location)) return;
  boardPass(location);
}

void PlayWithTwoPlayer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void PlayWithTwoPlayer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

// Hand cards are tested in the scene layer's coordinates with the location as delivered.
bool PlayWithTwoPlayer::handPass(const Vec2& location) {
  const float wr = shell::widthRatio();
  bool selected = false;
  for (int i = 1; i <= NoOfCards; ++i) {
    if (!HandCard[i] || !HandCard[i]->getBoundingBox().containsPoint(location)) continue;
    // A second tap on the selected card leaves the selection and the shown targets alone.
    if (i == SelectedCard) break;
    shell::playTapSound();
    // A dustbin left out for the previous card is parked first; showTargets decides anew whether
    // this card needs it.
    if (IsDustbinShown) {
      IsDustbinShown = false;
      moveDustbin(kDustbinParkedX);
    }
    SelectedCard = i;
    for (int k = 1; k <= NoOfCards; ++k) {
      if (HandCard[k]) HandCard[k]->setScale(1.2f * wr);
    }
    HandCard[i]->setScale(1.4f * wr);
    showTargets(HandCard[i]->getTag());
    selected = true;
  }
  return selected;
}

void PlayWithTwoPlayer::showTargets(int card) {
  const board::Rgb own = toRgb(PlayerColor[MyPlayer]);
  bool matched = false;
  for (int n = 1; n <= board::kBoardCells; ++n) {
    Sprite* owner = overlay(n, kOwnerOverlay);
    const board::TargetLook look =
        board::showTarget({BordLayer, CellCard[n], owner, BordShade, CardScale}, Board, own, card, n);
    if (look == board::TargetLook::Matched) matched = true;
    // showTarget has already dealt with cells that fit the card, so only the others are dimmed or
    // tinted below.
    if (look != board::TargetLook::NotAFit) continue;
    // Free cells and corners dim, then foreign chips tint: a corner of this player's own line stays dimmed.
    if (!IsOccupied[n] || board::isCornerCell(n)) owner->setOpacity(100);
    if (isForeign(n)) owner->setOpacity(120);
    rest(n);
  }
  // Wild cards never bring out the dustbin. An ordinary card does when not one cell on the board
  // matched it.
  if (!board::isWildCard(card) && !matched) {
    IsDustbinShown = true;
    moveDustbin(kDustbinShownX);
  }
}

void PlayWithTwoPlayer::clearTargets(bool tintForeign) {
  board::clearTargets(BordLayer, CellCard, BordShade, CardScale, Board, toRgb(PlayerColor[MyPlayer]), tintForeign);
}

bool PlayWithTwoPlayer::discardIfDustbinHit(const Vec2& location) {
  // While the dustbin still has an action running, the tap is passed on to the board instead.
  if (!IsDustbinShown || !Dustbin || Dustbin->getNumberOfRunningActions() != 0) return false;
  if (!Dustbin->getBoundingBox().containsPoint(location)) return false;
  IsDustbinShown = false;
  moveDustbin(kDustbinParkedX);
  clearTargets(true);
  shell::playTapSound();
  log("PlayWithTwoPlayer: seat %d discards card %d", MyPlayer, HandCard[SelectedCard]->getTag());
  // The draw comes before the turn change here: if no card is left, ChangePlayerTurn sees the
  // ended game and queues no move.
  ChangeCard(SelectedCard);
  ChangePlayerTurn();
  return true;
}

void PlayWithTwoPlayer::boardPass(const Vec2& location) {
  const Vec2 local = BordLayer->convertToNodeSpace(location);
  const int card = HandCard[SelectedCard]->getTag();
  const board::Rgb own = toRgb(PlayerColor[MyPlayer]);
  for (int n = 1; n <= board::kBoardCells; ++n) {
    // Enlarged targets can overlap, so the search goes on past a cell that allows no move and acts
    // on the first one, by number, that does.
    if (!CellCard[n]->getBoundingBox().containsPoint(local)) continue;
    if (board::canPlace(Board, card, n)) {
      showTurnMarker(n);
      Sprite* chip = overlay(n, kChipPicture);
      chip->setTexture(ChipImage[CurrentPlayer]);
      chip->setOpacity(255);
      overlay(n, kOwnerOverlay)->setOpacity(120);
      setOwner(n, own);
      IsOccupied[n] = true;
      log("PlayWithTwoPlayer: seat %d plays card %d on cell %d", MyPlayer, card, n);
      // May pass the turn or end the game, so the marker and the chip picture, which use
      // CurrentPlayer, are set before it.
      CheckLevelComplete(n, overlay(n, kLineOverlay)->getTag(), chip->getTag());
      clearTargets(false);
      // A winning move leaves the hand as it is. Otherwise the turn has already passed and only
      // the refill remains.
      if (!IsGameOver) ChangeCard(SelectedCard);
      CellCard[n]->setScale(CardScale * shell::widthRatio());
      shell::playEffect(kPutSound);
      return;
    }
    if (board::canRemove(Board, own, card, n)) {
      showTurnMarker(n);
      overlay(n, kChipPicture)->setOpacity(0);
      Sprite* owner = overlay(n, kOwnerOverlay);
      owner->setOpacity(0);
      // The rules' copy is freed first, then the owner goes back to white, the colour of a free
      // cell.
      Board.remove(n);
      setOwner(n, board::kWhite);
      log("PlayWithTwoPlayer: seat %d removes the chip on cell %d with card %d", MyPlayer, n, card);
      // Runs after the removal, so the freed cell no longer counts as a chip when the other seats'
      // chips get their tint back.
      clearTargets(true);
      shell::playEffect(kRemoveSound);
      ChangeCard(SelectedCard);
      ChangePlayerTurn();
      return;
    }
  }
}

// [SECTION] Navigation, back key and the result popup

void PlayWithTwoPlayer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
  if (!_frame.isBackKeyRelease(keyCode)) return;
  _frame.leaveTo(LevelOptionSelection::createScene(1), shell::Slide::FromTop);
}

void PlayWithTwoPlayer::menuLevel(Ref* sender) {
  // One navigation per scene: a second tap on any of the four buttons, or a tap after the
  // back key, must not start a second game or spend a second life.
  if (MenuTag != 0 || _frame.hasLeft()) return;
  MenuItem* item = dynamic_cast<MenuItem*>(sender);
  if (!item) return;
  setTouche(0);
  shell::playTapSound();
  // Covers the top bar and the popup together, so no other button can be tapped while this
  // navigation is waiting.
  setMenuButtonsEnabled(false);
  // goToLevel reads the choice from here later. Until it is set back to 0, menuLevel turns away
  // every other tap.
  MenuTag = item->getTag();
  const float wr = shell::widthRatio();
  item->runAction(Sequence::create(ScaleTo::create(0.2f, 1.2f * wr), ScaleTo::create(0.2f, wr), nullptr));
  _frame.scheduleNavigation([this] { goToLevel(0); });
}

void PlayWithTwoPlayer::goToLevel(float) {
  if (MenuTag == 0) return;
  if (_frame.runLeaveGuard()) return;
  if (MenuTag == kBackTag) {
    _frame.leaveTo(LevelOptionSelection::createScene(1), shell::Slide::FromTop);
  } else if (MenuTag == kReplayTag) {
    if (_frame.leaveTo(PlayWithTwoPlayer::createScene(), shell::Slide::FromBottom)) return;
    // No new game (its life could not be saved): this one goes on, its buttons usable again.
    MenuTag = 0;
    setMenuButtonsEnabled(true);
    // A failed replay turns touches on again only if the game was still running; after a result
    // they stay off.
    setTouche(isGameEnded() ? 0 : 1);
  }
}

void PlayWithTwoPlayer::setMenuButtonsEnabled(bool on) {
  for (MenuItemImage* button : {TopBackButton, TopReplayButton, PopupMenuButton, PopupReplayButton}) {
    // A button may be absent, for example when its picture could not be loaded.
    if (button) button->setEnabled(on);
  }
}

void PlayWithTwoPlayer::createPopup() {
  // The popup's buttons call the same handler as the top bar, so the rule of one navigation per
  // scene covers them too.
  const board::PopupNodes popup = board::addResultPopup(this, [this](Ref* sender) { menuLevel(sender); });
  PopupLayer = popup.layer;
  PopupShade = popup.shade;
  PopupShadeMenu = popup.shadeMenu;
  PopupBG = popup.background;
  PopupReplayButton = popup.replay;
  PopupMenuButton = popup.menu;
  PopupMenu = popup.buttons;
  ResultLabel = popup.label;
}

void PlayWithTwoPlayer::DisplayCompletePopup(float) {
  setTouche(0);
  // Shows the popup once only, and does nothing if it could not be built.
  if (PopupShown || !PopupLayer) return;
  const char* text = nullptr;
  switch (GameResult) {
    case board::kHumanWon:
    case board::kTeamWon:
      text = "Congrest You Won.";
      if (ResultLabel) ResultLabel->setHorizontalAlignment(TextHAlignment::CENTER);
      break;
    case board::kHumanLost:
      text = "Opps, You lost.";
      if (ResultLabel) ResultLabel->setContentSize(Size(300, 300));
      break;
    case board::kTeamLost:
      text = "Opps, You lost.";
      if (ResultLabel) {
        ResultLabel->setContentSize(Size(300, 300));
        ResultLabel->setWidth(300);
      }
      break;
    case board::kNoMoreCards:
      text = "Opps, No more cards.";
      break;
    default:
      // With no result recorded there is nothing to tell, so the popup stays hidden and PopupShown
      // stays false.
      return;
  }
  log("PlayWithTwoPlayer: result %d: %s", GameResult, text);
  if (ResultLabel) ResultLabel->setString(text);
  PopupLayer->setScale(1);
  PopupShown = true;
}
