// The lines the model found, shown in the mover's colour, and the result popup.
#include "PlayWithMultiPlayer.h"
#include "board/BoardView.h"
#include "shell/GameGlobals.h"

using namespace engine;

// [SECTION] Lines

void PlayWithMultiPlayer::showLine(const board::Line& line, int seat) {
  // The seat indexes the picture and colour tables below, so one outside 1 to kMaxPlayers must
  // stop here.
  if (seat < 1 || seat > board::kMaxPlayers) return;
  log("PlayWithMultiPlayer: %s line by seat %d: %d %d %d %d %d", board::lineKindName(line.kind), seat, line.cells[0],
      line.cells[1], line.cells[2], line.cells[3], line.cells[4]);
  board::showLineCells(cells, Board, line, chipPictures[seat], seatColours[seat]);
}

// [SECTION] Popup

void PlayWithMultiPlayer::createPopup() {
  // The popup is built once and its nodes are kept, so that DisplayCompletePopup only has to fill
  // in the label and scale the layer.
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
  if ((PopupShownFor == gameResult && PopupNamed == goneSeat()) || !popupLayer || !popupLabel) return;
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
      // The seat named here is also stored in PopupNamed below. If seat 2's leaving is on show and
      // goneSeat() later gives 3, the result is unchanged but the names differ, so the popup is
      // filled again.
      popupLabel->setString(online::oneLine(seatNames[goneSeat()]) + " left the table.");
      popupLabel->setHorizontalAlignment(TextHAlignment::CENTER);
      break;
    default:
      // An unlisted result, such as 0, returns before anything is recorded, so the popup isn't
      // opened and a later result can still be shown.
      return;
  }
  log("PlayWithMultiPlayer: result %d", gameResult);
  // The layer is scaled up only after the label has its text, so it doesn't open with an earlier
  // message.
  popupLayer->setScale(1);
  PopupShownFor = gameResult;
  PopupNamed = goneSeat();
}
