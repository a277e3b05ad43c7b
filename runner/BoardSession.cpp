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

// What the board looked like after the last frame, to print what changed.
struct Snapshot {
  board::BoardState board;
  int lines[board::kSeatSlots] = {};
  int hand[board::kHandSlots] = {};
  int mover = 0;  // the seat whose turn it was

  void take(const PlayWithTwoPlayer& g) {
    board = g.Board;
    for (int s = 1; s < board::kSeatSlots; ++s) lines[s] = g.PlayerLines[s];
    const board::Hand h = g.currentHand();
    for (int i = 1; i < board::kHandSlots; ++i) hand[i] = h.Card[i];
    mover = g.CurrentPlayer;
  }
};

std::string seatName(const PlayWithTwoPlayer& g, int seat) {
  if (seat != g.MyPlayer) return g.PlayerName[seat];
  const std::string& name = g.PlayerName[seat];
  if (!isPlayAsGaust) return "You (" + name + ")";
  return name.empty() ? "You (a guest)" : "You (" + name + ", a guest)";
}

// The seat as the result's counts name it: "you", "Computer 1".
std::string countName(const PlayWithTwoPlayer& g, int seat) { return seat == g.MyPlayer ? "you" : g.PlayerName[seat]; }

std::string cellText(const PlayWithTwoPlayer& g, int n) {
  return std::to_string(n) + " (" + shortCard(g.Board.Tag[n]) + ")";
}

board::Rgb colourOf(const PlayWithTwoPlayer& g, int seat) {
  return board::Rgb{g.PlayerColor[seat].r, g.PlayerColor[seat].g, g.PlayerColor[seat].b};
}

// The board, whose turn it is and the human's hand, under a heading that says when.
std::vector<std::string> boardLines(const PlayWithTwoPlayer& g, const std::string& when) {
  board::Rgb colours[board::kSeatSlots];
  for (int s = 1; s <= g.NoOfPlayers && s < board::kSeatSlots; ++s) colours[s] = colourOf(g, s);
  std::string heading = "board " + when + ": ";
  heading += g.isGameEnded() ? std::string("the game is over") : seatName(g, g.CurrentPlayer) + " to move";
  heading += "; your hand " + handText(g.currentHand());
  std::vector<std::string> lines = {heading};
  for (std::string& row : boardGrid(g.Board, colours, g.NoOfPlayers)) lines.push_back(std::move(row));
  return lines;
}

// A game being played: what changed since the last frame, told once, whether the trace asks for
// it after a frame (before the turn label that follows from a move) or the player's loop does.
struct Game {
  PlayWithTwoPlayer* g = nullptr;
  Snapshot before;
  int played = 0;  // the human's card for the move being made (a wild card differs from the cell's)
  BoardSessionReport r;

  // The moves and lines since the last call, then the board when a move changed it.
  std::vector<std::string> changes() {
    std::vector<std::string> out;
    // A scene that went may be released already: read nothing of it again.
    if (g && runningGame() != g) g = nullptr;
    if (!g) return out;
    const int mover = before.mover;
    bool moved = false;
    for (int n = 1; n <= board::kBoardCells; ++n) {
      if (g->Board.IsOccupied[n] && !before.board.IsOccupied[n]) {
        std::string line = seatName(*g, mover) + " places a chip on " + cellText(*g, n);
        if (mover == g->MyPlayer && played != 0 && played != g->Board.Tag[n]) {
          line += " with the wild card " + shortCard(played);
        }
        out.push_back(line);
        if (g->PlayerLines[mover] != before.lines[mover]) {
          out.push_back("line completed by " + seatName(*g, mover) + ":" + lineCells(before.board, n, colourOf(*g, mover)) +
                        " " + lineTally(g->PlayerLines, mover, g->NoOfPlayers, g->LinesToWin));
          r.lines += 1;
        }
        moved = true;
      } else if (!g->Board.IsOccupied[n] && before.board.IsOccupied[n]) {
        out.push_back(seatName(*g, mover) + " removes the chip on " + cellText(*g, n) +
                      (mover == g->MyPlayer && played ? " with the wild card " + shortCard(played) : std::string()));
        moved = true;
      }
    }
    if (moved) {
      r.seatMoves[mover] += 1;
      (mover == g->MyPlayer ? r.humanMoves : r.computerMoves) += 1;
      if (mover == g->MyPlayer) played = 0;
      if (!g->isGameEnded()) {
        for (std::string& line : boardLines(*g, "after the move")) out.push_back(std::move(line));
      }
    }
    before.take(*g);
    return out;
  }

  std::string counts() const {
    std::string names[board::kSeatSlots];
    for (int s = 1; s <= g->NoOfPlayers && s < board::kSeatSlots; ++s) names[s] = countName(*g, s);
    return resultCounts(names, r.seatMoves, g->PlayerLines, g->NoOfPlayers, r.seconds);
  }
};

// The trace asks the game for its moves after every frame while it is played, and no longer.
class MovesSource {
 public:
  MovesSource(Trace& trace, Game& game) : _trace(trace), _which(trace.addMoves([&game] { return game.changes(); })) {}
  ~MovesSource() { _trace.removeMoves(_which); }
  MovesSource(const MovesSource&) = delete;
  MovesSource& operator=(const MovesSource&) = delete;

 private:
  Trace& _trace;
  std::size_t _which;
};

}  // namespace

std::string playBoardGame(Trace& trace, double maxSeconds, BoardSessionReport* result) {
  Game game;
  if (result) *result = game.r;
  const double start = engine::Director::getInstance()->getTotalTime();
  const long waitFrames = static_cast<long>(5.0 / Headless::frameInterval()) + 1;
  for (long i = 0; i < waitFrames && !runningGame(); ++i) Headless::stepFrame();
  PlayWithTwoPlayer* g = runningGame();
  if (!g) return "no game is running";
  if (!g->isBoardReady()) return "the game's board could not be built";
  game.g = g;
  std::string seats;
  for (int s = 1; s <= g->NoOfPlayers; ++s) seats += (s > 1 ? ", " : "") + std::to_string(s) + " " + seatName(*g, s);
  trace.note("game: " + std::to_string(g->NoOfPlayers) + " players, design " + (BoardType == 2 ? "Spiral" : "X") +
             ", " + std::to_string(g->LinesToWin) + " line(s) to win, seed " +
             std::to_string(engine::Random::getSeed()) + "; seats " + seats);
  std::string names[board::kSeatSlots];
  for (int s = 1; s <= g->NoOfPlayers && s < board::kSeatSlots; ++s) names[s] = seatName(*g, s);
  const std::string teams = teamsText(names, g->NoOfPlayers);
  if (!teams.empty()) trace.note(teams);
  trace.note(boardLegend(g->NoOfPlayers));
  trace.note(boardLines(*g, "at the start"));
  game.before.take(*g);
  MovesSource moves(trace, game);
  // Virtual seconds from the command on, whatever the frame rate and however many frames a
  // move's taps take.
  auto now = [] { return engine::Director::getInstance()->getTotalTime(); };
  const double end = start + maxSeconds - Headless::frameInterval() / 2;
  bool popup = false;
  // An ended application (or a stopped run) steps no more frames: its time stands still.
  while (now() < end && !popup && !trace.failed() && !Headless::hasEnded()) {
    const int mover = g->CurrentPlayer;
    if (!g->isGameEnded() && mover == g->MyPlayer && g->isTouchEnabled()) {
      const engine::Color3B c = g->PlayerColor[g->MyPlayer];
      const HumanMove move = chooseHumanMove(g->Board, g->currentHand(), board::Rgb{c.r, c.g, c.b});
      if (move.kind == HumanMove::Kind::None) {
        trace.note("no move for the human");
        break;
      }
      game.played = game.before.hand[move.slot];
      Headless::tap(g->HandCard[move.slot]->getPosition());
      if (move.kind == HumanMove::Kind::Discard) {
        trace.note(seatName(*g, mover) + " discards the dead card " + shortCard(game.played));
        game.r.humanMoves += 1;
        game.r.seatMoves[mover] += 1;
        game.played = 0;
        for (int k = 0; k < 60 && g->Dustbin->getNumberOfRunningActions() != 0; ++k) Headless::stepFrame();
        const engine::Rect box = g->Dustbin->getBoundingBox();
        Headless::tap(engine::Vec2(box.getMidX(), box.getMidY()));
      } else {
        Headless::tap(g->BordLayer->convertToWorldSpace(g->CellCard[move.cell]->getPosition()));
      }
    } else {
      Headless::stepFrame();
    }
    // Told already when the trace follows every frame; told here when nothing does.
    trace.note(game.changes());
    if (!game.g) {
      if (result) *result = game.r;
      return "the game's scene went before the game ended";
    }
    // The popup waits at scale 0 until the result shows.
    popup = g->PopupLayer && g->PopupLayer->getScale() == 1.0f;
  }
  game.r.result = g->GameResult;
  game.r.seconds = engine::Director::getInstance()->getTotalTime() - start;
  if (result) *result = game.r;
  if (!popup && Headless::hasEnded()) return "the application ended before the game did";
  if (!popup) return "the game did not end within " + std::to_string(static_cast<long>(maxSeconds)) + " s";
  trace.note(std::string("result: ") + resultText(g->GameResult) + " " + game.counts());
  trace.note(boardLines(*g, "at the end"));
  return "";
}

}  // namespace runner
