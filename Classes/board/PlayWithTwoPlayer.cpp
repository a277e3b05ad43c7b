#include "PlayWithTwoPlayer.h"

#include <cstdio>

#include "settings/Settings.h"
#include "shell/GameGlobals.h"
#include "shell/LevelOptionSelection.h"
#include "shell/SceneTargets.h"

using namespace engine;

// [SECTION] Constants and small helpers

namespace {

const char* const kOwnerOverlay = "dummyCard";
const char* const kLineOverlay = "completeCard";
const char* const kChipPicture = "completeCard1";
const char* const kOverlayPicture = "Card_Black.png";
const char* const kPutSound = "Put_Sound_1.wav";
const char* const kRemoveSound = "Put_Sound_2.wav";
const char* const kComputerMoveKey = "ComputerPlay";
const char* const kPopupKey = "DisplayCompletePopup";
const char* const kTouchKey = "setTouche";
constexpr int kBackTag = 1;
constexpr int kReplayTag = 10;
constexpr int kComputerMoveActionTag = 0x50;
constexpr int kRestZ = 1;
constexpr int kShadeZ = 5;
constexpr int kWildTargetZ = 10;
constexpr int kMatchZ = 50;

Color3B toColor(const board::Rgb& c) { return Color3B(c.r, c.g, c.b); }
board::Rgb toRgb(const Color3B& c) { return board::Rgb{c.r, c.g, c.b}; }

}  // namespace

// [SECTION] Creation

Scene* PlayWithTwoPlayer::createScene() {
  PlayWithTwoPlayer* layer = create();
  if (!layer) {
    log("PlayWithTwoPlayer: the game scene could not be built");
    return nullptr;
  }
  Scene* scene = Scene::create();
  scene->addChild(layer);
  return scene;
}

PlayWithTwoPlayer* PlayWithTwoPlayer::create() {
  PlayWithTwoPlayer* layer = new PlayWithTwoPlayer();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  layer->release();
  return nullptr;
}

PlayWithTwoPlayer::PlayWithTwoPlayer() = default;
PlayWithTwoPlayer::~PlayWithTwoPlayer() = default;

bool PlayWithTwoPlayer::init() {
  if (!Layer::init()) return false;
  setTouchMode(Touch::DispatchMode::ALL_AT_ONCE);
  setTouchEnabled(true);

  // A signed-in player pays one life for every game, a replay included; a guest pays nothing.
  if (isLogin && !isPlayAsGaust) {
    Settings::getInstance()->eatFish(1);
    TotalLife = Settings::getInstance()->totalFish();
  } else if (isPlayAsGaust) {
    UserDefault::getInstance()->setIntegerForKey(GUEST_LIFE, GuestLife);
    UserDefault::getInstance()->flush();
  }
  SelectedCard = 0;

  const float wr = shell::widthRatio();
  const float hr = shell::heightRatio();
  Background = Sprite::create(shell::kBackgroundPicture);
  if (Background) {
    Background->setPosition(shell::designPoint(384, 512));
    Background->setScale(wr, hr);
    Background->setOpacity(255);
    addChild(Background);
  }

  auto onMenu = [this](Ref* sender) { menuLevel(sender); };
  TopBackButton = MenuItemImage::create("btnBack.png", "btnBack.png", onMenu);
  TopReplayButton = MenuItemImage::create("btnReplay.png", "btnReplay.png", onMenu);
  if (TopBackButton) {
    TopBackButton->setScale(wr);
    TopBackButton->setTag(kBackTag);
    TopBackMenu = Menu::create(TopBackButton, nullptr);
    TopBackMenu->setPosition(shell::designPoint(110, 960));
    addChild(TopBackMenu, 3);
  }
  if (TopReplayButton) {
    TopReplayButton->setScale(wr);
    TopReplayButton->setTag(kReplayTag);
    TopReplayMenu = Menu::create(TopReplayButton, nullptr);
    TopReplayMenu->setPosition(shell::designPoint(658, 960));
    addChild(TopReplayMenu, 3);
  }

  SetPlayerInfo();
  CreateBord();

  Dustbin = Sprite::create("Dustbin.png");
  if (Dustbin) {
    Dustbin->setScale(wr);
    Dustbin->setAnchorPoint(Vec2(0, 0));
    Dustbin->setPosition(Vec2(kDustbinParkedX * wr, kDustbinY * wr));
    addChild(Dustbin);
  }
  IsDustbinShown = false;

  createPopup();

  setScaleX(1.1f);
  setScaleY(0.9f);
  if (Background) Background->setScaleY(1.1f * hr);

  _frame.installKeyListener([this](EventKeyboard::KeyCode code, Event* event) { onKeyReleased(code, event); });
  return true;
}

// A missing layout or picture leaves a board that cannot be played: the scene then shows why
// and keeps only its ways out (top bar, back key), instead of touching cells that do not exist.
void PlayWithTwoPlayer::buildUnavailableBoard(const std::string& why) {
  log("PlayWithTwoPlayer: board not available: %s", why.c_str());
  BoardReady = false;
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
  const float wr = shell::widthRatio();
  const float hr = shell::heightRatio();

  TopBar = Sprite::create("bgDisplayBar.png");
  if (TopBar) {
    TopBar->setPosition(shell::designPoint(384, 960));
    TopBar->setScale(wr, hr);
    addChild(TopBar);
  }
  TurnBar = Sprite::create("bgDisplayBarInnerBarRed.png");
  if (TurnBar) {
    TurnBar->setPosition(shell::designPoint(384, 960));
    TurnBar->setScale(wr, hr);
    TurnBar->setOpacity(120);
    addChild(TurnBar);
  }
  TurnLabel = Label::createWithTTF("Your Turn.", shell::kMenuFont, 32);
  if (TurnLabel) {
    TurnLabel->setTextColor(Color4B(255, 255, 255, 255));
    TurnLabel->setScale(wr, hr);
    TurnLabel->setPosition(shell::designPoint(384, 960));
    addChild(TurnLabel);
  }

  LayoutLoaded = board::loadLayout(board::kLayoutFile, Layout, LayoutError);
  if (!LayoutLoaded) {
    buildUnavailableBoard(LayoutError);
    return;
  }
  const int design = (BoardType == board::kDesignSpiral) ? board::kDesignSpiral : board::kDesignX;

  BordLayer = LayerColor::create(Color4B(0, 0, 0, 0), 700 * wr, 700 * wr);
  BordLayer->setPosition(Vec2(34 * wr, 204 * hr + I5_Height));
  addChild(BordLayer);

  BordShade = Sprite::create("BG_BLACK.png", Rect(0, 0, 700, 700));
  if (BordShade) {
    BordShade->setAnchorPoint(Vec2(0, 0));
    BordShade->setPosition(Vec2(0, 0));
    BordShade->setScale(wr);
    BordShade->setOpacity(100);
    BordShade->setVisible(false);
    BordLayer->addChild(BordShade, kShadeZ);
  }
  for (int s = 1; s <= NoOfPlayers; ++s) {
    TurnMarker[s] = Sprite::create("Card_Round.png");
    if (!TurnMarker[s]) continue;
    TurnMarker[s]->setPosition(Vec2(0, 0));
    TurnMarker[s]->setScale(wr);
    TurnMarker[s]->setVisible(false);
    BordLayer->addChild(TurnMarker[s], kShadeZ);
  }

  for (int n = 1; n <= board::kBoardCells; ++n) {
    // Row 1 is at the bottom; cells are 70 design units apart, the first centred at 35.
    const int row = board::rowOf(n);
    const int column = board::columnOf(n);
    const int x = 35 + 70 * (column - 1);
    const int y = 35 + 70 * (row - 1);
    const std::string& name = Layout.CellName[design][n];
    Sprite* cell = Sprite::create(name + ".png");
    if (!cell) {
      buildUnavailableBoard("no picture for " + name);
      return;
    }
    CellCard[n] = cell;
    cell->setScale(CardScale * wr);
    cell->setPosition(Vec2(x * wr, y * wr));
    cell->setName(name);
    cell->setTag(Layout.tagOf(name));
    BordLayer->addChild(cell, kRestZ);

    const Vec2 middle(cell->getContentSize().width / 2, cell->getContentSize().height / 2);
    Sprite* owner = Sprite::create(kOverlayPicture);
    Sprite* line = Sprite::create(kOverlayPicture);
    Sprite* chip = Sprite::create("Card_Complete_1.png");
    Label* label = Label::createWithTTF(std::to_string(n), shell::kMenuFont, 24);
    if (!owner || !line || !chip || !label) {
      buildUnavailableBoard("no overlay picture or font");
      return;
    }
    owner->setName(kOwnerOverlay);
    owner->setPosition(middle);
    owner->setOpacity(0);
    line->setName(kLineOverlay);
    line->setTag(row);
    line->setPosition(middle);
    line->setOpacity(0);
    line->setVisible(false);
    chip->setName(kChipPicture);
    chip->setTag(column);
    chip->setPosition(middle);
    chip->setOpacity(0);
    chip->setVisible(false);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setPosition(middle);
    label->setOpacity(0);
    cell->addChild(owner);
    cell->addChild(line);
    cell->addChild(chip);
    cell->addChild(label);
    CellLabel[n] = label;
  }
  Layout.fillState(design, Board);

  HandBar = Sprite::create("bgDisplayBar.png");
  if (HandBar) {
    HandBar->setPosition(Vec2(384 * wr, 140 * wr));
    HandBar->setScale(1.1f * wr, 0.9f * hr);
    addChild(HandBar);
  }
  const int x0 = (768 - NoOfCards * 100) / 2 + 50;
  for (int k = 1; k <= NoOfCards; ++k) {
    const int c = RandomCardFirst(k);
    const std::string& name = Layout.nameOf(c);
    HandCard[k] = Sprite::create(name + ".png");
    if (!HandCard[k]) {
      buildUnavailableBoard("no picture for " + name);
      return;
    }
    HandCard[k]->setScale(1.2f * wr);
    HandCard[k]->setAnchorPoint(Vec2(0.5f, 0.5f));
    HandCard[k]->setPosition(Vec2((x0 + 100 * (k - 1)) * wr, 140 * wr));
    HandCard[k]->setName(name);
    HandCard[k]->setTag(Layout.tagOf(name));
    addChild(HandCard[k]);
  }

  for (int corner : {100, 91, 10, 1}) IsOccupied[corner] = true;
  if (TurnBar) TurnBar->setColor(PlayerColor[CurrentPlayer]);
  BoardReady = true;
}

// [SECTION] Cells

Sprite* PlayWithTwoPlayer::overlay(int cell, const char* name) const {
  if (!board::isOnBoard(cell) || !CellCard[cell]) return nullptr;
  return dynamic_cast<Sprite*>(CellCard[cell]->getChildByName(name));
}

// The owner overlay's tint is the owner; the rules' copy changes with it.
void PlayWithTwoPlayer::setOwner(int cell, const board::Rgb& colour) {
  Board.Owner[cell] = colour;
  if (Sprite* owner = overlay(cell, kOwnerOverlay)) owner->setColor(toColor(colour));
}

bool PlayWithTwoPlayer::isForeign(int cell) const {
  return IsOccupied[cell] && Board.Owner[cell] != toRgb(PlayerColor[MyPlayer]);
}

void PlayWithTwoPlayer::rest(int cell) {
  CellCard[cell]->setScale(CardScale * shell::widthRatio());
  BordLayer->reorderChild(CellCard[cell], kRestZ);
}

void PlayWithTwoPlayer::raise(int cell, int z) { BordLayer->reorderChild(CellCard[cell], z); }

void PlayWithTwoPlayer::moveDustbin(float x) {
  if (!Dustbin) return;
  const float wr = shell::widthRatio();
  Dustbin->stopAllActions();
  Dustbin->runAction(MoveTo::create(0.5f, Vec2(x * wr, kDustbinY * wr)));
}

void PlayWithTwoPlayer::showTurnMarker(int cell) {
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

board::Hand PlayWithTwoPlayer::currentHand() const {
  board::Hand hand;
  hand.size = NoOfCards;
  for (int i = 1; i <= NoOfCards; ++i) hand.Card[i] = HandCard[i] ? HandCard[i]->getTag() : 0;
  return hand;
}

int PlayWithTwoPlayer::RandomCardFirst(int slot) {
  return board::dealSlot(currentHand(), slot, cardSource());
}

// The end for lack of cards is a result like any other: it stops the turns, and the popup is
// scheduled for the first result only.
void PlayWithTwoPlayer::endForLackOfCards() {
  if (isGameEnded()) return;
  log("PlayWithTwoPlayer: no more cards");
  GameResult = board::kNoMoreCards;
  stopActionByTag(kComputerMoveActionTag);
  scheduleOnce([this](float dt) { DisplayCompletePopup(dt); }, kPopupDelay, kPopupKey);
}

int PlayWithTwoPlayer::RandomCard() {
  const int c = board::humanDraw(Board, currentHand(), cardSource());
  if (c == 0) endForLackOfCards();
  return c;
}

int PlayWithTwoPlayer::RandomCardWithoutWild() {
  const int c = board::computerDraw(Board, currentHand(), cardSource());
  if (c == 0) endForLackOfCards();
  return c;
}

void PlayWithTwoPlayer::ChangeCard(int slot) {
  if (!LayoutLoaded) log("PlayWithTwoPlayer: %s", LayoutError.c_str());
  const int c = RandomCard();
  if (c != 0 && LayoutLoaded && slot >= 1 && slot <= NoOfCards && HandCard[slot]) {
    const std::string& name = Layout.nameOf(c);
    const float wr = shell::widthRatio();
    HandCard[slot]->setTexture(name + ".png");
    HandCard[slot]->setScale(1.2f * wr);
    HandCard[slot]->setName(name);
    HandCard[slot]->setTag(Layout.tagOf(name));
    for (int n = 1; n <= board::kBoardCells; ++n) {
      Sprite* line = overlay(n, kLineOverlay);
      const bool freeCorner = board::isCornerCell(n) && line && line->getOpacity() == 0;
      if (!IsOccupied[n] || freeCorner) {
        if (Sprite* owner = overlay(n, kOwnerOverlay)) owner->setOpacity(0);
      }
    }
  }
  setTouche(0);
}

// [SECTION] Lines and the result

void PlayWithTwoPlayer::markLineCells(const board::Line& line) {
  const Color3B colour = PlayerColor[CurrentPlayer];
  for (int n : line.cells) {
    Sprite* chip = overlay(n, kChipPicture);
    Sprite* mark = overlay(n, kLineOverlay);
    Sprite* owner = overlay(n, kOwnerOverlay);
    if (chip) chip->setTexture(ChipImage[CurrentPlayer]);
    if (mark) mark->setColor(colour);
    if (owner) owner->setOpacity(120);
    setOwner(n, toRgb(colour));
    if (mark) mark->setOpacity(150);
    if (chip) {
      chip->setOpacity(255);
      chip->setVisible(true);
    }
  }
  board::markLine(Board, line, toRgb(colour));
}

void PlayWithTwoPlayer::CheckLevelComplete(int cell, int row, int column) {
  // After a result nothing may score again: the popup shows the first result only.
  if (isGameEnded()) return;
  const board::Line line = board::findLine(Board, cell, row, column);
  if (line.found()) {
    log("PlayWithTwoPlayer: %s line by seat %d: %d %d %d %d %d", board::lineKindName(line.kind), CurrentPlayer,
        line.cells[0], line.cells[1], line.cells[2], line.cells[3], line.cells[4]);
    markLineCells(line);
    PlayerLines[CurrentPlayer] += 1;
  }
  const int result = board::resultFor(PlayerLines, NoOfPlayers, LinesToWin, MyPlayer);
  if (result != board::kGameRunning) {
    GameResult = result;
    IsGameOver = true;
    // Once won, touches are off: the selected card cannot be placed again before the popup.
    setTouche(0);
    scheduleOnce([this](float dt) { DisplayCompletePopup(dt); }, kPopupDelay, kPopupKey);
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
  for (int s = 1; s <= board::kMaxPlayers; ++s) {
    PlayerName[s] = seats.PlayerName[s];
    PlayerColor[s] = toColor(seats.PlayerColor[s]);
    MarkerColor[s] = toColor(seats.MarkerColor[s]);
    ChipImage[s] = seats.ChipImage[s];
  }
}

void PlayWithTwoPlayer::ChangePlayerTurn() {
  if (isGameEnded()) return;
  CurrentPlayer = board::nextSeat(CurrentPlayer, NoOfPlayers);
  if (CurrentPlayer == MyPlayer) {
    if (TurnLabel) TurnLabel->setString("Your Turn.");
  } else {
    Action* move = Sequence::create(DelayTime::create(kComputerDelay), CallFunc::create([this] { ComputerPlay(); }),
                                    nullptr);
    move->setTag(kComputerMoveActionTag);
    runAction(move);
    char text[128];
    std::snprintf(text, sizeof text, "%s Turn.", PlayerName[CurrentPlayer].c_str());
    if (TurnLabel) TurnLabel->setString(text);
  }
  if (TurnBar) TurnBar->setColor(PlayerColor[CurrentPlayer]);
  setTouche(1);
}

void PlayWithTwoPlayer::ComputerPlay() {
  if (isGameEnded() || !BoardReady) return;
  const int c = RandomCardWithoutWild();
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
  IsOccupied[n] = true;
  SelectedCard = 0;
  setTouche(0);
  showTurnMarker(n);
  shell::playEffect(kPutSound);
  log("PlayWithTwoPlayer: seat %d plays card %d on cell %d", CurrentPlayer, c, n);
  const Sprite* mark = overlay(n, kLineOverlay);
  CheckLevelComplete(n, mark ? mark->getTag() : board::rowOf(n), chip ? chip->getTag() : board::columnOf(n));
}

void PlayWithTwoPlayer::setTouche(float on) { setTouchEnabled(on != 0); }

void PlayWithTwoPlayer::setToucheOff(float seconds) {
  setTouchEnabled(false);
  unschedule(kTouchKey);
  scheduleOnce([this](float) { setTouche(1); }, seconds, kTouchKey);
}

// [SECTION] The human's move

void PlayWithTwoPlayer::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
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
    if (i == SelectedCard) break;
    shell::playTapSound();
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
  const float wr = shell::widthRatio();
  const board::Rgb own = toRgb(PlayerColor[MyPlayer]);
  bool matched = false;
  for (int n = 1; n <= board::kBoardCells; ++n) {
    Sprite* owner = overlay(n, kOwnerOverlay);
    const bool dimmable = !IsOccupied[n] || board::isCornerCell(n);
    if (board::isPlacingWild(card)) {
      if (!IsOccupied[n]) {
        owner->setOpacity(0);
        raise(n, kWildTargetZ);
        CellCard[n]->setScale(CardScale * wr);
        if (BordShade) BordShade->setVisible(true);
      } else if (isForeign(n)) {
        owner->setOpacity(120);
        rest(n);
      }
    } else if (board::isRemovingWild(card)) {
      if (board::canRemove(Board, own, card, n)) {
        owner->setOpacity(200);
        raise(n, kWildTargetZ);
        CellCard[n]->setScale(CardScale * wr);
        if (BordShade) BordShade->setVisible(true);
      } else {
        if (dimmable) owner->setOpacity(100);
        rest(n);
      }
    } else if (board::canPlace(Board, card, n)) {
      matched = true;
      owner->setOpacity(0);
      raise(n, kMatchZ);
      CellCard[n]->setScale(1.2f * wr);
      if (BordShade) BordShade->setVisible(true);
    } else {
      if (dimmable) owner->setOpacity(100);
      if (isForeign(n)) owner->setOpacity(120);
      rest(n);
    }
  }
  if (!board::isWildCard(card) && !matched) {
    IsDustbinShown = true;
    moveDustbin(kDustbinShownX);
  }
}

void PlayWithTwoPlayer::clearTargets(bool tintForeign) {
  for (int n = 1; n <= board::kBoardCells; ++n) {
    if (tintForeign && isForeign(n)) overlay(n, kOwnerOverlay)->setOpacity(120);
    rest(n);
  }
  if (BordShade) BordShade->setVisible(false);
}

bool PlayWithTwoPlayer::discardIfDustbinHit(const Vec2& location) {
  if (!IsDustbinShown || !Dustbin || Dustbin->getNumberOfRunningActions() != 0) return false;
  if (!Dustbin->getBoundingBox().containsPoint(location)) return false;
  IsDustbinShown = false;
  moveDustbin(kDustbinParkedX);
  clearTargets(true);
  shell::playTapSound();
  log("PlayWithTwoPlayer: seat %d discards card %d", MyPlayer, HandCard[SelectedCard]->getTag());
  ChangeCard(SelectedCard);
  ChangePlayerTurn();
  return true;
}

void PlayWithTwoPlayer::boardPass(const Vec2& location) {
  const Vec2 local = BordLayer->convertToNodeSpace(location);
  const int card = HandCard[SelectedCard]->getTag();
  const board::Rgb own = toRgb(PlayerColor[MyPlayer]);
  for (int n = 1; n <= board::kBoardCells; ++n) {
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
      CheckLevelComplete(n, overlay(n, kLineOverlay)->getTag(), chip->getTag());
      clearTargets(false);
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
      Board.remove(n);
      setOwner(n, board::kWhite);
      log("PlayWithTwoPlayer: seat %d removes the chip on cell %d with card %d", MyPlayer, n, card);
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
  for (MenuItemImage* button : {TopBackButton, TopReplayButton, PopupMenuButton, PopupReplayButton}) {
    if (button) button->setEnabled(false);
  }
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
    _frame.leaveTo(PlayWithTwoPlayer::createScene(), shell::Slide::FromBottom);
  }
}

void PlayWithTwoPlayer::createPopup() {
  const float wr = shell::widthRatio();
  const float hr = shell::heightRatio();
  PopupLayer = Layer::create();
  addChild(PopupLayer, 200);
  PopupLayer->setScale(0);

  PopupShade = MenuItemImage::create("BG_BLACK.png", "BG_BLACK.png");
  if (PopupShade) {
    PopupShade->setOpacity(150);
    PopupShade->setScale(wr, hr);
    PopupShadeMenu = Menu::create(PopupShade, nullptr);
    PopupLayer->addChild(PopupShadeMenu);
  }
  PopupBG = Sprite::create("PopupBG.png");
  if (!PopupBG) return;
  PopupBG->setScale(wr);
  PopupBG->setPosition(shell::designPoint(384, 512));
  PopupLayer->addChild(PopupBG);

  auto onMenu = [this](Ref* sender) { menuLevel(sender); };
  PopupReplayButton = MenuItemImage::create("ReplayButton.png", "ReplayButton.png", onMenu);
  PopupMenuButton = MenuItemImage::create("MenuButton.png", "MenuButton.png", onMenu);
  if (PopupReplayButton && PopupMenuButton) {
    PopupReplayButton->setScale(1);
    PopupReplayButton->setTag(kReplayTag);
    PopupMenuButton->setScale(1);
    PopupMenuButton->setTag(kBackTag);
    PopupMenu = Menu::create(PopupMenuButton, PopupReplayButton, nullptr);
    PopupMenu->alignItemsHorizontallyWithPadding(100);
    PopupMenu->setPosition(Vec2(250, 150));
    PopupBG->addChild(PopupMenu);
  }
  ResultLabel = Label::createWithTTF("Player 5 is Win...", shell::kMenuFont, 45);
  if (ResultLabel) {
    ResultLabel->setTextColor(Color4B(255, 0, 0, 255));
    ResultLabel->setScale(1);
    ResultLabel->setPosition(Vec2(PopupBG->getContentSize().width / 2, 350));
    PopupBG->addChild(ResultLabel);
  }
}

void PlayWithTwoPlayer::DisplayCompletePopup(float) {
  setTouche(0);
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
      return;
  }
  log("PlayWithTwoPlayer: result %d: %s", GameResult, text);
  if (ResultLabel) ResultLabel->setString(text);
  PopupLayer->setScale(1);
  PopupShown = true;
}
