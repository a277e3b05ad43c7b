// The board, the hand and the seats of the online game, built once when play starts.
#include <cstdio>

#include "PlayWithMultiPlayer.h"
#include "board/BoardView.h"
#include "board/CardDraws.h"
#include "shell/GameGlobals.h"

using namespace engine;

namespace {
using board::kChipPicture;
using board::kOwnerOverlay;
// This and toRgb copy the three channels unchanged, so a seat colour survives the round trip and
// isForeign can compare it with the rules' copy.
Color3B toColor(const board::Rgb& c) { return Color3B(c.r, c.g, c.b); }
board::Rgb toRgb(const Color3B& c) { return board::Rgb{c.r, c.g, c.b}; }
}  // namespace

// [SECTION] Seats

void PlayWithMultiPlayer::SetPlayerInfo() {
  // startPlayArea runs this once for the turn text and CreatePlayArea runs it again; both give the
  // same result, since everything here derives from TotalNoOfPlayers.
  seatCount = TotalNoOfPlayers;
  currentSeat = 1;
  // Two players hold 7 cards, three or four hold 6; another count leaves TotalNoOfCards as it was.
  if (TotalNoOfPlayers == 2) TotalNoOfCards = 7;
  if (TotalNoOfPlayers == 3 || TotalNoOfPlayers == 4) TotalNoOfCards = 6;
  handSize = TotalNoOfCards;
  // Tables of 2 or 4 need two lines, a table of 3 needs one.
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
  // Set before anything is built: from here on seat data from peers is ignored and live room
  // answers go to the model instead of the seating code.
  playAreaCreated = true;
  // Must come before CreateBord, which reads the seat count, hand size and seat colours set here.
  SetPlayerInfo();
  CreateBord();
  dustbin = board::addDustbin(this, kDustbinRestX, kDustbinY);
  dustbinShown = false;
  createPopup();
  // SetPlayerInfo has just put currentSeat back to 1, so the player in seat 1 reads "Your Turn."
  // and the others read that seat's name.
  if (currentSeat == mySeat) {
    turnLabel->setString("Your Turn.");
  } else {
    turnLabel->setString(seatNames[currentSeat] + " Turn.");
  }
}

void PlayWithMultiPlayer::CreateBord() {
  turnBarBack = board::addTopBar(this);
  turnBar = board::addTurnBar(this, true);

  std::string error;
  LayoutLoaded = board::loadLayout(board::kLayoutFile, Layout, error);
  if (!LayoutLoaded) {
    log("PlayWithMultiPlayer: board not available: %s", error.c_str());
    return;
  }
  // Any value other than the spiral design falls back to the X design.
  const int design = (BoardType == board::kDesignSpiral) ? board::kDesignSpiral : board::kDesignX;

  boardLayer = board::addBoardLayer(this);
  boardShade = board::addBoardShade(boardLayer);
  board::addSeatMarkers(boardLayer, seatCount, seatMarkers);

  bool complete = true;
  for (int n = 1; n <= board::kBoardCells; ++n) {
    const std::string& name = Layout.CellName[design][n];
    log("Card Name : %s ", name.c_str());
    cardScale = 0.95f;
    Sprite* cell = Sprite::create(name + ".png");
    const board::CellParts parts = board::createCellParts(n);
    // A cell whose picture cannot be made is left out; play needs every cell, so the board then
    // takes no touches.
    if (!cell || !parts.complete()) {
      complete = false;
      continue;
    }
    cells[n] = cell;
    board::placeCell(boardLayer, cell, n, name, Layout.tagOf(name), cardScale);
    board::attachCellParts(cell, n, parts);
    cellLabels[n] = parts.label;
  }
  Layout.fillState(design, Board);
  // The four corners count as occupied from the start, without a chip having been put there.
  for (int corner : {100, 91, 10, 1}) cellOccupied[corner] = true;

  // The model deals the own hand and takes over the board; what came before it is shown once the
  // play area is complete.
  online::TableRules::Seating seating;
  seating.seats = seatCount;
  seating.mySeat = mySeat;
  seating.handSize = handSize;
  // The two names can differ: startPlayArea saves the given names before distinctNames rewrites
  // seatNames for display.
  for (int s = 1; s < board::kSeatSlots; ++s) {
    seating.users[s] = seatUserIds[s];
    seating.shownNames[s] = seatNames[s];
    seating.givenNames[s] = SeatGivenNames[s];
  }
  // The returned effects are kept, not shown: startPlayArea shows them after the controls are
  // enabled, when the nodes they may touch exist.
  StartEffects = Table.begin(seating, Board, [] { return engine::random(board::kLowestCard, board::kHighestCard); });
  Table.setThresholdHandSize(TotalNoOfCards);
  Board = Table.board();

  handTray = board::addHandTray(this);
  int x = board::handCardX(handSize, 1);
  const int y = 140;
  for (int s = 1; s <= handSize && s < board::kHandSlots; ++s) {
    const int card = Table.handCard(s);
    if (mySeat >= 1 && mySeat < board::kSeatSlots) handTable[mySeat][s] = card;
    const std::string& name = Layout.nameOf(card);
    hand[s] = Sprite::create(name + ".png");
    if (hand[s]) {
      board::placeHandCard(this, hand[s], x, name, Layout.tagOf(name));
    } else {
      complete = false;
    }
    // Advances even when a picture failed, so the remaining cards keep their places, 100 apart.
    x += 100;
    log("%d,%d", x, y);
  }
  if (turnBar) turnBar->setColor(seatColours[currentSeat]);
  // True only when every cell and every hand card got its nodes.
  BoardReady = complete;
  if (!complete) log("PlayWithMultiPlayer: board incomplete, touches are ignored");
}

void PlayWithMultiPlayer::UiEnable() {
  backItem->setEnabled(true);
  chatItem->setEnabled(true);
  reorderChild(topBar, 4);
  topBar->setVisible(true);
}

// [SECTION] Cell helpers: the nodes and the rules' copy change together

Sprite* PlayWithMultiPlayer::cellChild(int cell, const char* name) const { return board::cellChild(cells, cell, name); }

// The rules' copy changes even if the cell has no overlay node to tint.
void PlayWithMultiPlayer::setOwner(int cell, const board::Rgb& colour) {
  Board.Owner[cell] = colour;
  if (Sprite* owner = cellChild(cell, kOwnerOverlay)) owner->setColor(toColor(colour));
}

// Ownership is told by colour alone, so this relies on seats having distinct colours. An
// unoccupied cell is never foreign, whatever its owner colour.
bool PlayWithMultiPlayer::isForeign(int cell) const {
  return cellOccupied[cell] && Board.Owner[cell] != toRgb(seatColours[mySeat]);
}

void PlayWithMultiPlayer::restCell(int cell) {
  if (cells[cell]) board::restCell(boardLayer, cells[cell], cardScale);
}

void PlayWithMultiPlayer::moveDustbin(float x) { board::moveDustbin(dustbin, x, kDustbinY); }

void PlayWithMultiPlayer::showMarker(int cell) {
  // Keeps currentSeat within the marker array, whose slots start at 1.
  if (currentSeat < 1 || currentSeat >= board::kSeatSlots) return;
  Sprite* marker = seatMarkers[currentSeat];
  if (!marker || !cells[cell]) return;
  marker->setVisible(true);
  marker->setColor(markerColours[currentSeat]);
  marker->setPosition(cells[cell]->getPosition());
}

// The seat indexes the picture and colour arrays directly, so callers must pass a seated number.
// The overlay stays translucent at 120 of 255.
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
  // The nodes are hidden, not removed, so a later putChip on this cell can reuse them.
  if (Sprite* chip = cellChild(cell, kChipPicture)) chip->setOpacity(0);
  if (Sprite* owner = cellChild(cell, kOwnerOverlay)) owner->setOpacity(0);
  Board.remove(cell);
  setOwner(cell, board::kWhite);
}
