#include "BoardSession.h"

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
  if (seat == g.MyPlayer) return "You (" + g.PlayerName[seat] + ")";
  return g.PlayerName[seat];
}

// Prints the moves and lines between `before` and the board now; `mover` had the turn.
// `played` is the human's card for a human move (a wild card differs from the cell's card).
void report(std::ostream& out, const PlayWithTwoPlayer& g, const Snapshot& before, int mover, int played,
            BoardSessionReport& r) {
  for (int n = 1; n <= board::kBoardCells; ++n) {
    const int card = g.CellCard[n] ? g.CellCard[n]->getTag() : 0;
    if (g.Board.IsOccupied[n] && !before.occupied[n]) {
      out << Trace::stamp() << seatName(g, mover)
          << " places a chip on cell " << n << " (card " << card;
      if (played != 0 && played != card) out << ", with wild card " << played;
      out << ")\n";
      (mover == g.MyPlayer ? r.humanMoves : r.computerMoves) += 1;
    } else if (!g.Board.IsOccupied[n] && before.occupied[n]) {
      out << Trace::stamp() << seatName(g, mover)
          << " removes the chip on cell " << n << " with wild card " << played << "\n";
      r.humanMoves += 1;
    }
  }
  for (int s = 1; s <= g.NoOfPlayers; ++s) {
    if (g.PlayerLines[s] == before.lines[s]) continue;
    out << "  line completed by " << seatName(g, s) << ":";
    for (int n = 1; n <= board::kBoardCells; ++n) {
      if (g.Board.InLine[n] && !before.inLine[n]) out << " " << n;
    }
    out << " (lines: " << g.PlayerLines[s] << " of " << g.LinesToWin << ")\n";
    r.lines += 1;
  }
}

}  // namespace

bool playBoardGame(std::ostream& out, double maxSeconds, BoardSessionReport* result) {
  BoardSessionReport r;
  const double start = engine::Director::getInstance()->getTotalTime();
  for (int i = 0; i < 300 && !runningGame(); ++i) Headless::stepFrame();
  PlayWithTwoPlayer* g = runningGame();
  if (!g || !g->isBoardReady()) {
    out << "the game scene is not running\n";
    if (result) *result = r;
    return false;
  }
  out << "game: " << g->NoOfPlayers << " players, design " << (BoardType == 2 ? "Spiral" : "X") << ", "
      << g->LinesToWin << " line(s) to win, seed " << engine::Random::getSeed() << "\n";
  Snapshot before;
  before.take(*g);
  const int frames = static_cast<int>(maxSeconds * 60);
  bool popup = false;
  for (int i = 0; i < frames && !popup; ++i) {
    const int mover = g->CurrentPlayer;
    int played = 0;
    if (!g->isGameEnded() && mover == g->MyPlayer && g->isTouchEnabled()) {
      const engine::Color3B c = g->PlayerColor[g->MyPlayer];
      const HumanMove move = chooseHumanMove(g->Board, g->currentHand(), board::Rgb{c.r, c.g, c.b});
      if (move.kind == HumanMove::Kind::None) {
        out << "no move for the human\n";
        break;
      }
      played = before.hand[move.slot];
      Headless::tap(g->HandCard[move.slot]->getPosition());
      if (move.kind == HumanMove::Kind::Discard) {
        out << Trace::stamp() << seatName(*g, mover)
            << " discards card " << before.hand[move.slot] << "\n";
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
    report(out, *g, before, mover, played, r);
    before.take(*g);
    popup = g->PopupLayer && g->PopupLayer->getScale() == 1.0f;
  }
  r.result = g->GameResult;
  r.seconds = engine::Director::getInstance()->getTotalTime() - start;
  if (popup) {
    out << "result: " << resultText(g->GameResult) << " (" << r.humanMoves << " human moves, " << r.computerMoves
        << " computer moves, " << r.lines << " lines, " << r.seconds << " s)\n";
  } else {
    out << "the game did not end within " << maxSeconds << " s\n";
  }
  if (result) *result = r;
  return popup;
}

}  // namespace runner
