// The line check after every chip placed on this device's board, the result, and the popup.
#include "PlayWithMultiPlayer.h"
#include "board/BoardView.h"
#include "shell/GameGlobals.h"

using namespace engine;

namespace {
board::Rgb toRgb(const Color3B& c) { return board::Rgb{c.r, c.g, c.b}; }
}  // namespace

// [SECTION] Line check

void PlayWithMultiPlayer::CheckLevelComplete(int cell, int row, int col) {
  if (!board::isOnBoard(cell)) return;
  const board::Line line = board::findLine(Board, cell, row, col);
  if (line.found() && currentSeat >= 1 && currentSeat <= board::kMaxPlayers) {
    log("PlayWithMultiPlayer: %s line by seat %d: %d %d %d %d %d", board::lineKindName(line.kind), currentSeat,
        line.cells[0], line.cells[1], line.cells[2], line.cells[3], line.cells[4]);
    const Color3B colour = seatColours[currentSeat];
    for (int n : line.cells) {
      Sprite* chip = cellChild(n, "completeCard1");
      Sprite* mark = cellChild(n, "completeCard");
      Sprite* owner = cellChild(n, "dummyCard");
      if (Board.IsStar[n]) cellOccupied[n] = true;
      if (chip) chip->setTexture(chipPictures[currentSeat]);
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
    seatLines[currentSeat] += 1;
  }

  // With four players the result is judged for this device's team, not for seat 1's.
  int result = board::kGameRunning;
  if (TotalNoOfPlayers == 4) {
    const int teamA = seatLines[1] + seatLines[3];
    const int teamB = seatLines[2] + seatLines[4];
    if (mySeat == 1 || mySeat == 3) {
      if (teamA >= linesToWin) result = board::kTeamWon;
      else if (teamB >= linesToWin) result = board::kTeamLost;
    } else if (mySeat == 2 || mySeat == 4) {
      if (teamB >= linesToWin) result = board::kTeamWon;
      else if (teamA >= linesToWin) result = board::kTeamLost;
    }
  } else {
    for (int s = 1; s <= seatCount && s <= board::kMaxPlayers; ++s) {
      if (seatLines[s] >= linesToWin) result = (s == mySeat) ? board::kHumanWon : board::kHumanLost;
    }
  }
  if (result != board::kGameRunning) {
    gameResult = result;
    gameOver = true;
    if (!isScheduled("DisplayCompletePopup")) {
      scheduleOnce([this](float dt) { DisplayCompletePopup(dt); }, kPopupDelay, "DisplayCompletePopup");
    }
  }
  if (!gameOver) ChangePlayerTurn();
}

// [SECTION] Popup

void PlayWithMultiPlayer::createPopup() {
  const board::PopupNodes popup = board::addResultPopup(this, [this](Ref* sender) { menuLevel(sender); });
  popupLayer = popup.layer;
  popupShadeItem = popup.shade;
  popupShadeMenu = popup.shadeMenu;
  popupBackground = popup.background;
  popupReplayItem = popup.replay;
  popupMenuItem = popup.menu;
  popupMenu = popup.buttons;
  popupLabel = popup.label;
}

void PlayWithMultiPlayer::DisplayCompletePopup(float) {
  setTouchEnabled(false);
  // A move sent before a leave was known may still decide the game: the popup then tells that.
  if (PopupShownFor == gameResult || !popupLayer || !popupLabel) return;
  switch (gameResult) {
    case board::kHumanWon:
    case board::kTeamWon:
      popupLabel->setString("Congrest You Won.");
      popupLabel->setHorizontalAlignment(TextHAlignment::CENTER);
      break;
    case board::kHumanLost:
      popupLabel->setString("Opps, You lost.");
      popupLabel->setContentSize(Size(300, 300));
      break;
    case board::kTeamLost:
      popupLabel->setString("Opps, You lost.");
      popupLabel->setContentSize(Size(300, 300));
      popupLabel->setWidth(300);
      break;
    case board::kNoMoreCards:
      popupLabel->setString("Opps, No more cards.");
      break;
    case kResultSeatLeft:
      popupLabel->setString(online::oneLine(seatNames[GoneSeat]) + " left the table.");
      popupLabel->setHorizontalAlignment(TextHAlignment::CENTER);
      break;
    default:
      return;
  }
  log("PlayWithMultiPlayer: result %d", gameResult);
  popupLayer->setScale(1);
  PopupShownFor = gameResult;
}
