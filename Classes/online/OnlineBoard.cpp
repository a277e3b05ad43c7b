// The board, the hand and the seats of the online game, built once when play starts.
#include <cstdio>

#include "PlayWithMultiPlayer.h"
#include "board/CardDraws.h"
#include "shell/GameGlobals.h"

using namespace engine;

namespace {
const char* const kOwnerOverlay = "dummyCard";
const char* const kLineOverlay = "completeCard";
const char* const kChipPicture = "completeCard1";
Color3B toColor(const board::Rgb& c) { return Color3B(c.r, c.g, c.b); }
board::Rgb toRgb(const Color3B& c) { return board::Rgb{c.r, c.g, c.b}; }
}  // namespace

// [SECTION] Seats

void PlayWithMultiPlayer::SetPlayerInfo() {
  seatCount = TotalNoOfPlayers;
  currentSeat = 1;
  if (TotalNoOfPlayers == 2) TotalNoOfCards = 7;
  if (TotalNoOfPlayers == 3 || TotalNoOfPlayers == 4) TotalNoOfCards = 6;
  handSize = TotalNoOfCards;
  linesToWin = (TotalNoOfPlayers % 2 == 0) ? 2 : 1;
  // The colours and chips are the shared seat table's; the names come from the seats' data.
  const board::SeatTable seats = board::makeSeats(TotalNoOfPlayers, TotalNoOfCards, "");
  for (int s = 1; s <= board::kMaxPlayers; ++s) {
    seatColours[s] = toColor(seats.PlayerColor[s]);
    markerColours[s] = toColor(seats.MarkerColor[s]);
    chipPictures[s] = seats.ChipImage[s];
  }
}

// [SECTION] Play area

void PlayWithMultiPlayer::CreatePlayArea() {
  if (playAreaCreated) return;
  playAreaCreated = true;
  SetPlayerInfo();
  CreateBord();
  const float wr = shell::widthRatio();
  dustbin = Sprite::create("Dustbin.png");
  if (dustbin) {
    dustbin->setScale(wr);
    dustbin->setAnchorPoint(Vec2(0, 0));
    dustbin->setPosition(Vec2(kDustbinRestX * wr, kDustbinY * wr));
    addChild(dustbin);
  }
  dustbinShown = false;
  createPopup();
  if (currentSeat == mySeat) {
    turnLabel->setString("Your Turn.");
  } else {
    turnLabel->setString(seatNames[currentSeat] + " Turn.");
  }
}

void PlayWithMultiPlayer::CreateBord() {
  const float wr = shell::widthRatio();
  const float hr = shell::heightRatio();

  turnBarBack = Sprite::create("bgDisplayBar.png");
  if (turnBarBack) {
    turnBarBack->setPosition(shell::designPoint(384, 960));
    turnBarBack->setScale(wr, hr);
    addChild(turnBarBack);
  }
  turnBar = Sprite::create("bgDisplayBarInnerBarRed.png");
  if (turnBar) {
    turnBar->setPosition(shell::designPoint(384, 960));
    turnBar->setScale(wr, hr);
    turnBar->setOpacity(120);
    addChild(turnBar);
  }

  std::string error;
  LayoutLoaded = board::loadLayout(board::kLayoutFile, Layout, error);
  if (!LayoutLoaded) {
    log("PlayWithMultiPlayer: board not available: %s", error.c_str());
    return;
  }
  const int design = (BoardType == board::kDesignSpiral) ? board::kDesignSpiral : board::kDesignX;

  boardLayer = LayerColor::create(Color4B(0, 0, 0, 0), 700 * wr, 700 * wr);
  boardLayer->setPosition(Vec2(34 * wr, 204 * hr + I5_Height));
  addChild(boardLayer);

  boardShade = Sprite::create("BG_BLACK.png", Rect(0, 0, 700, 700));
  if (boardShade) {
    boardShade->setPosition(Vec2(0, 0));
    boardShade->setScale(wr);
    boardShade->setAnchorPoint(Vec2(0, 0));
    boardShade->setOpacity(100);
    boardShade->setVisible(false);
    boardLayer->addChild(boardShade, 5);
  }
  for (int s = 1; s <= seatCount && s < board::kSeatSlots; ++s) {
    seatMarkers[s] = Sprite::create("Card_Round.png");
    if (!seatMarkers[s]) continue;
    seatMarkers[s]->setPosition(Vec2(0, 0));
    seatMarkers[s]->setScale(wr);
    seatMarkers[s]->setVisible(false);
    boardLayer->addChild(seatMarkers[s], 5);
  }

  bool complete = true;
  for (int n = 1; n <= board::kBoardCells; ++n) {
    const int row = board::rowOf(n);
    const int column = board::columnOf(n);
    const std::string& name = Layout.CellName[design][n];
    log("Card Name : %s ", name.c_str());
    cardScale = 0.95f;
    Sprite* cell = Sprite::create(name + ".png");
    Sprite* owner = Sprite::create("Card_Black.png");
    Sprite* line = Sprite::create("Card_Black.png");
    Sprite* chip = Sprite::create("Card_Complete_1.png");
    Label* label = Label::createWithTTF(std::to_string(n), shell::kMenuFont, 24);
    // A cell whose picture cannot be made is left out; play needs every cell, so the board then
    // takes no touches.
    if (!cell || !owner || !line || !chip || !label) {
      complete = false;
      continue;
    }
    cells[n] = cell;
    cell->setName(name);
    cell->setTag(Layout.tagOf(name));
    cell->setScale(cardScale * wr);
    cell->setPosition(Vec2((35 + 70 * (column - 1)) * wr, (35 + 70 * (row - 1)) * wr));
    boardLayer->addChild(cell, 1);
    const Vec2 middle(cell->getContentSize().width / 2, cell->getContentSize().height / 2);
    owner->setName(kOwnerOverlay);
    owner->setPosition(middle);
    owner->setOpacity(0);
    line->setName(kLineOverlay);
    line->setPosition(middle);
    line->setOpacity(0);
    line->setVisible(false);
    line->setTag(row);
    chip->setName(kChipPicture);
    chip->setPosition(middle);
    chip->setOpacity(0);
    chip->setVisible(false);
    chip->setTag(column);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setPosition(middle);
    label->setOpacity(0);
    cell->addChild(owner);
    cell->addChild(line);
    cell->addChild(chip);
    cell->addChild(label);
    cellLabels[n] = label;
  }
  Layout.fillState(design, Board);

  handTray = Sprite::create("bgDisplayBar.png");
  if (handTray) {
    handTray->setPosition(Vec2(384 * wr, 140 * wr));
    handTray->setScale(1.1f * wr, 0.9f * hr);
    addChild(handTray);
  }
  int x = (768 - 100 * handSize) / 2 + 50;
  const int y = 140;
  for (int s = 1; s <= handSize && s < board::kHandSlots; ++s) {
    const int card = RandomCardFirst(s);
    if (mySeat >= 1 && mySeat < board::kSeatSlots) handTable[mySeat][s] = card;
    const std::string& name = Layout.nameOf(card);
    hand[s] = Sprite::create(name + ".png");
    if (hand[s]) {
      hand[s]->setScale(1.2f * wr);
      hand[s]->setAnchorPoint(Vec2(0.5f, 0.5f));
      hand[s]->setPosition(Vec2(x * wr, y * wr));
      hand[s]->setName(name);
      hand[s]->setTag(Layout.tagOf(name));
      addChild(hand[s]);
    } else {
      complete = false;
    }
    x += 100;
    log("%d,%d", x, y);
  }
  for (int corner : {100, 91, 10, 1}) cellOccupied[corner] = true;
  if (turnBar) turnBar->setColor(seatColours[currentSeat]);
  BoardReady = complete;
  if (!complete) log("PlayWithMultiPlayer: board incomplete, touches are ignored");
}

int PlayWithMultiPlayer::RandomCardFirst(int slot) {
  board::Hand dealt;
  dealt.size = handSize;
  for (int i = 1; i < slot && i < board::kHandSlots; ++i) dealt.Card[i] = hand[i] ? hand[i]->getTag() : 0;
  return board::dealSlot(dealt, slot, [] { return engine::random(board::kLowestCard, board::kHighestCard); });
}

void PlayWithMultiPlayer::UiEnable() {
  backItem->setEnabled(true);
  chatItem->setEnabled(true);
  reorderChild(topBar, 4);
  topBar->setVisible(true);
}

// [SECTION] Cell helpers: the nodes and the rules' copy change together

Sprite* PlayWithMultiPlayer::cellChild(int cell, const char* name) const {
  if (!board::isOnBoard(cell) || !cells[cell]) return nullptr;
  return dynamic_cast<Sprite*>(cells[cell]->getChildByName(name));
}

void PlayWithMultiPlayer::setOwner(int cell, const board::Rgb& colour) {
  Board.Owner[cell] = colour;
  if (Sprite* owner = cellChild(cell, kOwnerOverlay)) owner->setColor(toColor(colour));
}

bool PlayWithMultiPlayer::isForeign(int cell) const {
  return cellOccupied[cell] && Board.Owner[cell] != toRgb(seatColours[mySeat]);
}

void PlayWithMultiPlayer::restCell(int cell) {
  if (!cells[cell]) return;
  cells[cell]->setScale(cardScale * shell::widthRatio());
  boardLayer->reorderChild(cells[cell], 1);
}

void PlayWithMultiPlayer::moveDustbin(float x) {
  if (!dustbin) return;
  const float wr = shell::widthRatio();
  dustbin->stopAllActions();
  dustbin->runAction(MoveTo::create(0.5f, Vec2(x * wr, kDustbinY * wr)));
}

void PlayWithMultiPlayer::showMarker(int cell) {
  if (currentSeat < 1 || currentSeat >= board::kSeatSlots) return;
  Sprite* marker = seatMarkers[currentSeat];
  if (!marker || !cells[cell]) return;
  marker->setVisible(true);
  marker->setColor(markerColours[currentSeat]);
  marker->setPosition(cells[cell]->getPosition());
}

void PlayWithMultiPlayer::putChip(int cell, int seat) {
  if (Sprite* chip = cellChild(cell, kChipPicture)) {
    chip->setTexture(chipPictures[seat]);
    chip->setOpacity(255);
  }
  if (Sprite* owner = cellChild(cell, kOwnerOverlay)) owner->setOpacity(120);
  setOwner(cell, toRgb(seatColours[seat]));
  cellOccupied[cell] = true;
}

void PlayWithMultiPlayer::takeChip(int cell) {
  if (Sprite* chip = cellChild(cell, kChipPicture)) chip->setOpacity(0);
  if (Sprite* owner = cellChild(cell, kOwnerOverlay)) owner->setOpacity(0);
  Board.remove(cell);
  setOwner(cell, board::kWhite);
}
