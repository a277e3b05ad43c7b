#include "BoardSession.h"

#include <cstdio>
#include <string>
#include <vector>

#include "BoardPicture.h"
#include "HumanChooser.h"
#include "Trace.h"
#include "board/PlayWithTwoPlayer.h"
#include "engine/Headless.h"
#include "engine/engine.h"
#include "shell/GameGlobals.h"

namespace runner {

namespace {

using engine::Headless;

PlayWithTwoPlayer* runningGame() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  for (engine::Node* child : scene->getChildren()) {
    if (auto* game = dynamic_cast<PlayWithTwoPlayer*>(child)) return game;
  }
  return nullptr;
}

const char* resultText(int result) {
  switch (result) {
    case board::kHumanWon:
    case board::kTeamWon:
      return "Congrest You Won.";
    case board::kHumanLost:
    case board::kTeamLost:
      return "Opps, You lost.";
    case board::kNoMoreCards:
      return "Opps, No more cards.";
    default:
      return "";
  }
}

// What the board looked like after the last step, to print what changed.
struct Snapshot {
  bool occupied[board::kCellSlots] = {};
  bool inLine[board::kCellSlots] = {};
  int lines[board::kSeatSlots] = {};
  int hand[board::kHandSlots] = {};

  void take(const PlayWithTwoPlayer& g) {
    for (int n = 1; n <= board::kBoardCells; ++n) {
      occupied[n] = g.Board.IsOccupied[n];
      inLine[n] = g.Board.InLine[n];
    }
    for (int s = 1; s < board::kSeatSlots; ++s) lines[s] = g.PlayerLines[s];
    const board::Hand h = g.currentHand();
    for (int i = 1; i < board::kHandSlots; ++i) hand[i] = h.Card[i];
  }
};

std::string seatName(const PlayWithTwoPlayer& g, int seat) {
  if (seat != g.MyPlayer) return g.PlayerName[seat];
  const std::string& name = g.PlayerName[seat];
  if (!isPlayAsGaust) return "You (" + name + ")";
  return name.empty() ? "You (a guest)" : "You (" + name + ", a guest)";
}

std::string cellText(const PlayWithTwoPlayer& g, int n) {
  return std::to_string(n) + " (" + shortCard(g.Board.Tag[n]) + ")";
}

// The board, whose turn it is and the human's hand, under a heading that says when.
void showBoard(Trace& trace, const PlayWithTwoPlayer& g, const std::string& when) {
  board::Rgb colours[board::kSeatSlots];
  for (int s = 1; s <= g.NoOfPlayers && s < board::kSeatSlots; ++s) {
    colours[s] = board::Rgb{g.PlayerColor[s].r, g.PlayerColor[s].g, g.PlayerColor[s].b};
  }
  std::string heading = "board " + when + ": ";
  heading += g.isGameEnded() ? std::string("the game is over") : seatName(g, g.CurrentPlayer) + " to move";
  heading += "; your hand " + handText(g.currentHand());
  std::vector<std::string> lines = {heading};
  for (std::string& row : boardGrid(g.Board, colours, g.NoOfPlayers)) lines.push_back(std::move(row));
  trace.note(lines);
}

// Prints the moves and lines between `before` and the board now; `mover` had the turn.
// `played` is the human's card for a human move (a wild card differs from the cell's card).
// True when something changed on the board.
bool report(Trace& trace, const PlayWithTwoPlayer& g, const Snapshot& before, int mover, int played,
            BoardSessionReport& r) {
  bool changed = false;
  for (int n = 1; n <= board::kBoardCells; ++n) {
    if (g.Board.IsOccupied[n] && !before.occupied[n]) {
      std::string line = seatName(g, mover) + " places a chip on " + cellText(g, n);
      if (played != 0 && played != g.Board.Tag[n]) line += " with the wild card " + shortCard(played);
      trace.note(line);
      (mover == g.MyPlayer ? r.humanMoves : r.computerMoves) += 1;
      changed = true;
    } else if (!g.Board.IsOccupied[n] && before.occupied[n]) {
      trace.note(seatName(g, mover) + " removes the chip on " + cellText(g, n) +
                 (played ? " with the wild card " + shortCard(played) : std::string()));
      (mover == g.MyPlayer ? r.humanMoves : r.computerMoves) += 1;
      changed = true;
    }
  }
  for (int s = 1; s <= g.NoOfPlayers; ++s) {
    if (g.PlayerLines[s] == before.lines[s]) continue;
    std::string line = "line completed by " + seatName(g, s) + ":";
    for (int n = 1; n <= board::kBoardCells; ++n) {
      if (g.Board.InLine[n] && !before.inLine[n]) line += " " + std::to_string(n);
    }
    trace.note(line + " (lines: " + std::to_string(g.PlayerLines[s]) + " of " + std::to_string(g.LinesToWin) + ")");
    r.lines += 1;
  }
  return changed;
}

}  // namespace

bool playBoardGame(Trace& trace, double maxSeconds, BoardSessionReport* result) {
  BoardSessionReport r;
  const double start = engine::Director::getInstance()->getTotalTime();
  const long waitFrames = static_cast<long>(5.0 / Headless::frameInterval()) + 1;
  for (long i = 0; i < waitFrames && !runningGame(); ++i) Headless::stepFrame();
  PlayWithTwoPlayer* g = runningGame();
  if (!g || !g->isBoardReady()) {
    trace.note("the game scene is not running");
    if (result) *result = r;
    return false;
  }
  std::string seats;
  for (int s = 1; s <= g->NoOfPlayers; ++s) seats += (s > 1 ? ", " : "") + std::to_string(s) + " " + seatName(*g, s);
  trace.note("game: " + std::to_string(g->NoOfPlayers) + " players, design " + (BoardType == 2 ? "Spiral" : "X") +
             ", " + std::to_string(g->LinesToWin) + " line(s) to win, seed " +
             std::to_string(engine::Random::getSeed()) + "; seats " + seats);
  std::string names[board::kSeatSlots];
  for (int s = 1; s <= g->NoOfPlayers && s < board::kSeatSlots; ++s) names[s] = seatName(*g, s);
  const std::string teams = teamsText(names, g->NoOfPlayers);
  if (!teams.empty()) trace.note(teams);
  // Partners share a colour, so a chip tells the team, not the seat.
  trace.note(std::string("board: each cell's card, then ") +
             (teams.empty() ? "the seat of its chip" : "the team of its chip (1 for 1+3, 2 for 2+4)") +
             " (. while free), * when in a completed line; ** the corners");
  showBoard(trace, *g, "at the start");
  Snapshot before;
  before.take(*g);
  // Virtual seconds from the command on, whatever the frame rate and however many frames a
  // move's taps take.
  auto now = [] { return engine::Director::getInstance()->getTotalTime(); };
  const double end = start + maxSeconds - Headless::frameInterval() / 2;
  bool popup = false;
  // An ended application (or a stopped run) steps no more frames: its time stands still.
  while (now() < end && !popup && !Headless::hasEnded()) {
    const int mover = g->CurrentPlayer;
    int played = 0;
    if (!g->isGameEnded() && mover == g->MyPlayer && g->isTouchEnabled()) {
      const engine::Color3B c = g->PlayerColor[g->MyPlayer];
      const HumanMove move = chooseHumanMove(g->Board, g->currentHand(), board::Rgb{c.r, c.g, c.b});
      if (move.kind == HumanMove::Kind::None) {
        trace.note("no move for the human");
        break;
      }
      played = before.hand[move.slot];
      Headless::tap(g->HandCard[move.slot]->getPosition());
      if (move.kind == HumanMove::Kind::Discard) {
        trace.note(seatName(*g, mover) + " discards the dead card " + shortCard(before.hand[move.slot]));
        r.humanMoves += 1;
        for (int k = 0; k < 60 && g->Dustbin->getNumberOfRunningActions() != 0; ++k) Headless::stepFrame();
        const engine::Rect box = g->Dustbin->getBoundingBox();
        Headless::tap(engine::Vec2(box.getMidX(), box.getMidY()));
      } else {
        Headless::tap(g->BordLayer->convertToWorldSpace(g->CellCard[move.cell]->getPosition()));
      }
    } else {
      Headless::stepFrame();
    }
    if (runningGame() != g) break;  // left the scene
    if (report(trace, *g, before, mover, played, r) && !g->isGameEnded()) showBoard(trace, *g, "after the move");
    before.take(*g);
    // The popup waits at scale 0 until the result shows.
    popup = g->PopupLayer && g->PopupLayer->getScale() == 1.0f;
  }
  r.result = g->GameResult;
  r.seconds = engine::Director::getInstance()->getTotalTime() - start;
  if (popup) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", r.seconds);
    trace.note(std::string("result: ") + resultText(g->GameResult) + " (" + std::to_string(r.humanMoves) +
               " moves of yours, " + std::to_string(r.computerMoves) + " of the computer, " + std::to_string(r.lines) +
               " line(s), " + seconds + ")");
    showBoard(trace, *g, "at the end");
  } else if (!Headless::hasEnded()) {
    trace.note("the game did not end within " + std::to_string(static_cast<long>(maxSeconds)) + " s");
  }
  if (result) *result = r;
  return popup;
}

}  // namespace runner
