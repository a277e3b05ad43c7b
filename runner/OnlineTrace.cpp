#include "OnlineTrace.h"

#include <cstdint>
#include <functional>

#include "BoardPicture.h"
#include "OnlinePeers.h"
#include "OnlineScene.h"
#include "OnlineSession.h"
#include "OnlineWaits.h"
#include "Trace.h"
#include "board/BoardLayout.h"
#include "engine/engine.h"
#include "online/PlayWithMultiPlayer.h"
#include "online/TableChecksum.h"
#include "shell/GameGlobals.h"

namespace runner::detail {

namespace {

// What the scene's board looked like after the last frame, to print what changed, and what the
// result's counts need: each seat's moves and when play began.
struct BoardSnapshot {
  PlayWithMultiPlayer* game = nullptr;
  bool ready = false;
  bool popup = false;
  board::BoardState board;
  int lines[board::kSeatSlots] = {};
  int currentSeat = 0;
  int seatMoves[board::kSeatSlots] = {};
  double start = 0;      // virtual seconds
  bool turnDue = false;  // a move changed the board and its turn has not passed yet

  void take(const PlayWithMultiPlayer& g) {
    board = g.boardState();
    for (int s = 1; s < board::kSeatSlots; ++s) lines[s] = g.seatLines[s];
    currentSeat = g.currentSeat;
  }
};

BoardSnapshot& snapshot() {
  static BoardSnapshot snap;
  return snap;
}

// The scene's board, whose turn it is and the player's hand, under a heading that says when.
std::vector<std::string> boardLines(const PlayWithMultiPlayer& g, const std::string& when) {
  board::Rgb colours[board::kSeatSlots];
  for (int s = 1; s <= g.seatCount && s < board::kSeatSlots; ++s) {
    colours[s] = board::Rgb{g.seatColours[s].r, g.seatColours[s].g, g.seatColours[s].b};
  }
  const board::Hand hand = sceneHand(g);
  std::string heading = "board " + when + ": ";
  heading += g.gameOver || g.gameResult != 0 ? std::string("the game is over") : seatName(g, g.currentSeat) + " to move";
  std::vector<std::string> lines = {heading + "; your hand " + handText(hand)};
  for (std::string& row : boardGrid(g.boardState(), colours, g.seatCount)) lines.push_back(std::move(row));
  return lines;
}

std::uint64_t sceneChecksum(const PlayWithMultiPlayer& g) { return online::tableChecksum(g); }

bool allAgree() {
  PlayWithMultiPlayer* g = readyGame();
  if (!g) return false;
  const std::uint64_t scene = sceneChecksum(*g);
  for (auto& p : state().peers) {
    if (peerListening(*p) && p->table.checksum() != scene) return false;
  }
  return true;
}

// Every seated player's view of the table, set up once the scene's board exists.
void setUpPeerTables() {
  OnlineState& st = state();
  PlayWithMultiPlayer* g = readyGame();
  if (!g || !st.layoutLoaded) return;
  for (auto& p : st.peers) {
    if (!p->seated || p->table.ready()) continue;
    const int design = BoardType == board::kDesignSpiral ? board::kDesignSpiral : board::kDesignX;
    p->table.setUp(st.layout, design, g->seatCount, p->seat, 7919u * static_cast<unsigned>(p->seat));
    if (st.deckCells != 0 && st.deckGame == g) p->table.lowerDeck(st.deckCells);
  }
  st.moves = 0;
}

}  // namespace

std::string cardText(int card) { return shortCard(card); }

std::string cellText(const board::BoardState& b, int cell) { return std::to_string(cell) + " (" + cardText(b.Tag[cell]) + ")"; }

std::string withRaw(const std::string& line, const std::string& text) {
  return state().raw ? line + "  [" + Trace::quote(text) + "]" : line;
}

namespace {

// The checksum line, with the board before it unless the move's own lines told it already. What
// it is after is read once the tables agree: a move may reach the game's scene only in the frames
// waited for, and is counted there.
std::string checksumLines(Trace& trace, const std::function<std::string()>& after, bool board) {
  const bool agree = framesUntil(allAgree, kAnswerSeconds);
  PlayWithMultiPlayer* g = readyGame();
  if (!g) return "no online game is running";
  const std::string when = after();
  if (board) trace.note(boardLines(*g, when));
  std::string line = "checksums " + when + ": You " + online::checksumText(sceneChecksum(*g));
  for (auto& p : state().peers) {
    if (!p->seated || !p->table.ready()) continue;
    line += ", " + p->name;
    if (p->stopped || !p->up) line += " (gone)";
    else if (p->paused) line += " (paused)";
    line += " " + online::checksumText(p->table.checksum());
  }
  trace.note(line);
  return agree ? "" : "the players' tables differ " + when;
}

}  // namespace

std::string printChecksums(Trace& trace, const std::string& when) {
  return checksumLines(trace, [&when] { return when; }, true);
}

std::string printMoveChecksums(Trace& trace) {
  return checksumLines(trace, [] { return "after move " + std::to_string(state().moves); }, false);
}

std::vector<std::string> gameLines() {
  OnlineState& st = state();
  std::vector<std::string> lines;
  BoardSnapshot& snap = snapshot();
  PlayWithMultiPlayer* g = readyGame();
  if (!g) {
    // The game is over: the next one may be made at the same address, and starts with a full deck.
    if (!runningGame()) {
      snap.game = nullptr;
      st.deckGame = nullptr;
      st.deckCells = 0;
    }
    return lines;
  }
  if (g != snap.game || !snap.ready) {
    snap = BoardSnapshot{};
    snap.game = g;
    snap.ready = true;
    snap.take(*g);
    st.sceneUser = g->playerName;
    st.sceneSeat = g->mySeat;
    st.sceneName = seatName(*g, g->mySeat);
    std::string seats;
    for (int s = 1; s <= g->seatCount && s <= board::kMaxPlayers; ++s) {
      seats += (s == 1 ? "; " : ", ") + seatName(*g, s) + " at seat " + std::to_string(s);
    }
    snap.start = engine::Director::getInstance()->getTotalTime();
    lines.push_back("online game: " + std::to_string(g->seatCount) + " players, design " +
                    (BoardType == board::kDesignSpiral ? "Spiral" : "X") + ", " + std::to_string(g->linesToWin) +
                    " line(s) to win, seed " + std::to_string(engine::Random::getSeed()) + seats);
    std::string names[board::kSeatSlots];
    for (int s = 1; s <= g->seatCount && s < board::kSeatSlots; ++s) names[s] = seatName(*g, s);
    const std::string teams = teamsText(names, g->seatCount);
    if (!teams.empty()) lines.push_back(teams);
    lines.push_back(boardLegend(g->seatCount));
    for (std::string& row : boardLines(*g, "at the start")) lines.push_back(std::move(row));
    setUpPeerTables();
    return lines;
  }
  const board::BoardState& b = g->boardState();
  // The player's own moves; the scripted players' moves are told when they make them.
  for (int n = 1; n <= board::kBoardCells; ++n) {
    // The mover is the seat whose turn it was (partners share a colour).
    if (snap.currentSeat != g->mySeat) break;
    if (b.IsOccupied[n] && !snap.board.IsOccupied[n] && !b.IsStar[n]) {
      std::string line = seatName(*g, g->mySeat) + " places a chip on " + cellText(b, n);
      if (st.playedCard != 0 && st.playedCard != b.Tag[n]) line += " with the wild card " + cardText(st.playedCard);
      lines.push_back(line);
    } else if (!b.IsOccupied[n] && snap.board.IsOccupied[n]) {
      lines.push_back(seatName(*g, g->mySeat) + " takes the chip off " + cellText(b, n));
    }
  }
  for (int s = 1; s <= g->seatCount && s <= board::kMaxPlayers; ++s) {
    if (g->seatLines[s] == snap.lines[s]) continue;
    // The line's five cells, found again from the board before the chip that made it.
    std::string cells;
    const board::Rgb colour{g->seatColours[s].r, g->seatColours[s].g, g->seatColours[s].b};
    for (int n = 1; n <= board::kBoardCells && cells.empty(); ++n) {
      if (b.IsOccupied[n] && !snap.board.IsOccupied[n]) cells = lineCells(snap.board, n, colour);
    }
    for (int n = 1; n <= board::kBoardCells && cells.empty(); ++n) {
      if (b.InLine[n] && !snap.board.InLine[n]) cells += " " + std::to_string(n);
    }
    lines.push_back("line completed by " + seatName(*g, s) + ":" + cells + " " +
                    lineTally(g->seatLines, s, g->seatCount, g->linesToWin));
  }
  // A move changes the board, or passes the turn with none (a card thrown away); the board after
  // it comes before the turn label it changes, as in the game against the computer. The mover is
  // the seat whose turn it was.
  bool boardChanged = false;
  for (int n = 1; n <= board::kBoardCells && !boardChanged; ++n) boardChanged = b.IsOccupied[n] != snap.board.IsOccupied[n];
  const bool over = g->gameOver || g->gameResult != 0;
  if (boardChanged || (g->currentSeat != snap.currentSeat && !snap.turnDue)) {
    st.moves += 1;
    if (snap.currentSeat >= 1 && snap.currentSeat < board::kSeatSlots) snap.seatMoves[snap.currentSeat] += 1;
    if (!over) {
      for (std::string& row : boardLines(*g, "after move " + std::to_string(st.moves))) lines.push_back(std::move(row));
    }
  }
  // A move whose turn passes in a later frame is not counted again then.
  snap.turnDue = boardChanged && g->currentSeat == snap.currentSeat && !over;
  if (!snap.popup && popupShown(*g)) {
    snap.popup = true;
    std::string names[board::kSeatSlots];
    for (int s = 1; s <= g->seatCount && s < board::kSeatSlots; ++s) names[s] = s == g->mySeat ? "you" : seatName(*g, s);
    const double seconds = engine::Director::getInstance()->getTotalTime() - snap.start;
    lines.push_back("result: " + g->popupLabel->getString() + " " +
                    resultCounts(names, snap.seatMoves, g->seatLines, g->seatCount, seconds));
    for (std::string& row : boardLines(*g, "at the end")) lines.push_back(std::move(row));
  }
  snap.take(*g);
  return lines;
}

}  // namespace runner::detail
