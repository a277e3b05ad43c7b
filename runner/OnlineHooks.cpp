#include "OnlineHooks.h"

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CloudServiceProcess.h"
#include "HumanChooser.h"
#include "PlayerText.h"
#include "Scenario.h"
#include "Trace.h"
#include "board/Sequences.h"
#include "engine/engine.h"
#include "multiplayer/Client.h"
#include "online/CreateRoomOption.h"
#include "online/OnlineText.h"
#include "online/PlayOnline.h"
#include "online/PlayWithMultiPlayer.h"
#include "shell/GameGlobals.h"

#ifndef TESSAROO_ONLINE_PLAYER_BINARY
#define TESSAROO_ONLINE_PLAYER_BINARY ""
#endif

namespace runner {

namespace {

using engine::Headless;
using tessaroo::testing::ChildProcess;
using Clock = std::chrono::steady_clock;

const char* const kOpponentId = "bob";
const char* const kOpponentName = "Bob";
// Real time a frame takes while an online game runs: virtual time then runs about five times as
// fast as a device's, and the client's keep-alives (2 s of frame time) still get their answers.
constexpr auto kFramePace = std::chrono::milliseconds(3);
// Real time within which an answer of the service or of Bob must come.
constexpr double kAnswerSeconds = 10.0;
// Bob's listener lines kept for the commands that wait on them.
constexpr std::size_t kHeardLimit = 256;

// A fresh key for this run only; it goes to the service and Bob by environment and to the game
// by its setting, and is never printed.
std::string freshKey() {
  std::random_device device;
  static const char* digits = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 32; ++i) {
    const unsigned byte = device() & 0xffu;
    key += digits[byte >> 4];
    key += digits[byte & 15u];
  }
  return key;
}

struct BoardSnapshot {
  PlayWithMultiPlayer* game = nullptr;
  bool ready = false;
  bool popup = false;
  bool occupied[board::kCellSlots] = {};
  bool inLine[board::kCellSlots] = {};
  int lines[board::kSeatSlots] = {};
  int currentSeat = 0;
  int myMoves = 0;
  int opponentMoves = 0;

  void take(const PlayWithMultiPlayer& g) {
    for (int n = 1; n <= board::kBoardCells; ++n) {
      occupied[n] = g.boardState().IsOccupied[n];
      inLine[n] = g.boardState().InLine[n];
    }
    for (int s = 1; s < board::kSeatSlots; ++s) lines[s] = g.seatLines[s];
    currentSeat = g.currentSeat;
  }
};

struct OnlineState {
  std::unique_ptr<cloud_testing::CloudServiceProcess> service;
  bool serviceTried = false;
  std::string apiKey;
  std::string secretKey;
  ChildProcess opponent;
  bool opponentUp = false;
  std::deque<std::string> heard;  // Bob's listener lines, oldest first, not yet waited for
  std::vector<std::string> news;  // lines for the trace's next frame
  std::string room;
  bool forcePace = false;
  Clock::time_point lastPaced = Clock::now();
  BoardSnapshot snap;
  int playedCard = 0;  // the card of the player's last move, for a wild card's line
};

OnlineState& state() {
  static OnlineState s;
  return s;
}

// [SECTION] Scenes

engine::Scene* shownScene() {
  engine::Director* d = engine::Director::peekInstance();
  engine::Scene* running = d ? d->getRunningScene() : nullptr;
  if (auto* transition = dynamic_cast<engine::TransitionScene*>(running)) return transition->getInScene();
  return running;
}

template <class Layer>
Layer* layerOf(engine::Scene* scene) {
  if (!scene) return nullptr;
  for (engine::Node* child : scene->getChildren()) {
    if (auto* layer = dynamic_cast<Layer*>(child)) return layer;
  }
  return nullptr;
}

// The online game while it is the running scene (not while it slides in or out).
PlayWithMultiPlayer* runningGame() {
  engine::Director* d = engine::Director::peekInstance();
  return d ? layerOf<PlayWithMultiPlayer>(d->getRunningScene()) : nullptr;
}

PlayWithMultiPlayer* readyGame() {
  PlayWithMultiPlayer* g = runningGame();
  return g && g->playAreaCreated && g->isBoardReady() ? g : nullptr;
}

bool onlineSceneShowing() {
  engine::Scene* scene = shownScene();
  return layerOf<PlayOnline>(scene) || layerOf<CreateRoomOption>(scene) || layerOf<PlayWithMultiPlayer>(scene);
}

bool popupShown(const PlayWithMultiPlayer& g) {
  return g.popupLayer && g.popupLayer->getScale() == 1.0f && g.popupLabel && !g.popupLabel->getString().empty();
}

int opponentSeat(const PlayWithMultiPlayer& g) {
  for (int s = 1; s <= board::kMaxPlayers; ++s) {
    if (g.seatUserIds[s] == kOpponentId) return s;
  }
  return 0;
}

std::string seatName(const PlayWithMultiPlayer& g, int seat) {
  if (seat < 1 || seat > board::kMaxPlayers) return "nobody";
  const std::string name = g.seatNames[seat].empty() ? "seat " + std::to_string(seat) : g.seatNames[seat];
  return seat == g.mySeat ? "You (" + name + ")" : name;
}

int seatOfColour(const PlayWithMultiPlayer& g, const board::Rgb& c) {
  for (int s = 1; s <= g.seatCount && s <= board::kMaxPlayers; ++s) {
    const engine::Color3B& seat = g.seatColours[s];
    if (seat.r == c.r && seat.g == c.g && seat.b == c.b) return s;
  }
  return 0;
}

// [SECTION] The service and Bob

bool ensureService(std::string* why) {
  OnlineState& st = state();
  if (st.service) return true;
  if (st.serviceTried) {
    *why = "the multiplayer service is not available";
    return false;
  }
  st.serviceTried = true;
  st.apiKey = freshKey();
  st.secretKey = freshKey();
  cloud_testing::CloudServiceOptions options;
  options.apiKey = st.apiKey;
  options.secretKey = st.secretKey;
  // The client's keep-alives run on frame time; the service would judge them on real time.
  options.extraArgs = {"--keepalive-timeout", "off"};
  options.logPath = "/dev/null";  // the service's own lines would cut into the trace
  options.idleExitSeconds = 120;
  auto service = std::make_unique<cloud_testing::CloudServiceProcess>(options);
  std::string error;
  if (!service->start(&error)) {
    *why = "the multiplayer service did not start (" + error + ")";
    std::cerr << "tessaroo-runner: " << *why << "\n";
    return false;
  }
  Cloud::Client::setLookupEndpoint(service->lookupUrl());
  PlayWithMultiPlayer::setServiceKeys(st.apiKey, st.secretKey);
  st.service = std::move(service);
  st.news.push_back("multiplayer service ready on a loopback address");
  return true;
}

// What Bob's listeners heard, as the trace tells it; "" for what a player would not notice.
std::string tellHeard(const std::string& line) {
  auto starts = [&line](const char* prefix) { return line.rfind(prefix, 0) == 0; };
  auto field = [&line](std::size_t from) {
    const std::size_t open = line.find('{', from), comma = line.find(',', from);
    return open == std::string::npos || comma == std::string::npos ? std::string() : line.substr(open + 1, comma - open - 1);
  };
  auto result = [&line]() {
    const std::size_t close = line.find('}'), comma = line.rfind(',', close);
    return close == std::string::npos || comma == std::string::npos ? std::string("?")
                                                                    : line.substr(comma + 1, close - comma - 1);
  };
  auto user = [&line]() { return line.substr(line.rfind(' ') + 1); };
  const std::string bob = kOpponentName;
  if (starts("connect ")) return bob + " connects: result " + line.substr(8, line.find(' ', 8) - 8);
  if (starts("disconnect ")) return bob + " signs out";
  if (starts("createRoom ")) return bob + " opens table " + field(0) + ": result " + result();
  if (starts("joinRoom ")) return bob + " joins table " + field(0) + ": result " + result();
  if (starts("userJoinedRoom ")) return bob + " sees " + user() + " join the table";
  if (starts("userLeftRoom ")) return bob + " sees " + user() + " leave the table";
  if (starts("paused ")) return bob + " sees " + line.substr(7, line.find(',') - 7) + " paused";
  if (starts("chat ")) {
    // "chat <text>,<sender>,<room>,<lobby flag>,<result>": the text may hold commas.
    std::size_t end = line.size();
    for (int i = 0; i < 4 && end != std::string::npos && end > 0; ++i) end = line.rfind(',', end - 1);
    if (end == std::string::npos || end < 5) return "";
    const std::string text = line.substr(5, end - 5);
    const std::string sender = line.substr(end + 1, line.find(',', end + 1) - end - 1);
    if (sender == kOpponentId) return "";
    const online::Message m = online::decodeMessage(text);
    if (m.kind == online::MessageKind::ChatLine) return bob + " reads " + Trace::quote(m.line);
    if (m.kind == online::MessageKind::PlayerMove) return bob + " hears the move " + text;
  }
  return "";
}

void hear(const std::string& raw) {
  if (raw.rfind("ev ", 0) != 0) return;
  OnlineState& st = state();
  const std::string line = mptest::percentDecode(raw.substr(3));
  const std::string told = tellHeard(line);
  if (!told.empty()) st.news.push_back(told);
  if (line.rfind("chat z", 0) == 0) return;  // hands: nothing waits for them
  st.heard.push_back(line);
  if (st.heard.size() > kHeardLimit) st.heard.pop_front();
}

// Reads what Bob wrote, waiting until `until` for a first line.
void readOpponent(Clock::time_point until) {
  OnlineState& st = state();
  if (!st.opponentUp) return;
  std::string line;
  for (;;) {
    switch (st.opponent.readLine(line, until)) {
      case ChildProcess::Read::kLine:
        hear(line);
        until = Clock::time_point{};  // the rest of what has arrived, without waiting again
        continue;
      case ChildProcess::Read::kClosed:
        st.opponentUp = false;
        st.news.push_back(std::string(kOpponentName) + " has gone");
        return;
      case ChildProcess::Read::kTimedOut:
        return;
    }
  }
}

bool clientActive() {
  Cloud::Client* c = Cloud::Client::getInstance();
  if (!c) return false;
  const int s = c->getState();
  return s == Cloud::ConnectionState::connected || s == Cloud::ConnectionState::connecting ||
         s == Cloud::ConnectionState::recovering;
}

// Keeps frames a few milliseconds of real time apart while online play needs the service's answers.
void pace() {
  OnlineState& st = state();
  if (!st.service || !(st.forcePace || (runningGame() && clientActive()))) {
    // Bob's lines still come in (a millisecond's look), so the trace tells them near their time.
    if (st.opponentUp) readOpponent(Clock::now() + std::chrono::milliseconds(1));
    return;
  }
  const Clock::time_point due = st.lastPaced + kFramePace;
  if (st.opponentUp) {
    readOpponent(due);
  }
  const int left = tessaroo::testing::millisecondsLeft(due);
  if (left > 0) ::poll(nullptr, 0, left);  // pacing the frame loop, as a device's display would
  st.lastPaced = Clock::now();
}

// Paced frames until the condition holds or `seconds` of real time have passed.
bool pacedUntil(const std::function<bool()>& condition, double seconds = kAnswerSeconds) {
  OnlineState& st = state();
  const bool wasForced = st.forcePace;
  st.forcePace = true;
  const Clock::time_point deadline = tessaroo::testing::deadlineAfter(seconds);
  bool ok = condition();
  while (!ok && Clock::now() < deadline && !Headless::hasEnded()) {
    Headless::stepFrame();
    ok = condition();
  }
  st.forcePace = wasForced;
  return ok;
}

// The first line Bob heard, not waited for yet, that starts with `prefix`; "" when none comes.
std::string awaitHeard(const std::string& prefix, double seconds = kAnswerSeconds) {
  OnlineState& st = state();
  std::string found;
  pacedUntil(
      [&] {
        for (auto it = st.heard.begin(); it != st.heard.end(); ++it) {
          if (it->rfind(prefix, 0) == 0) {
            found = *it;
            st.heard.erase(it);
            return true;
          }
        }
        return !st.opponentUp;
      },
      seconds);
  return found;
}

void tellOpponent(const std::string& line) { state().opponent.writeLine(line); }

bool ensureOpponent(std::string* why) {
  OnlineState& st = state();
  if (st.opponentUp) return true;
  if (!ensureService(why)) return false;
  if (std::string(TESSAROO_ONLINE_PLAYER_BINARY).empty()) return *why = "no second player in this build", false;
  ChildProcess::Options spawn;
  spawn.argv = {TESSAROO_ONLINE_PLAYER_BINARY, st.service->address()};
  spawn.environment = {"CLOUD_API_KEY=" + st.apiKey, "CLOUD_SECRET_KEY=" + st.secretKey};
  spawn.logPath = "/dev/null";
  std::string error;
  if (st.opponent.spawn(spawn, &error) != ChildProcess::Spawn::kStarted) {
    return *why = "the second player did not start (" + error + ")", false;
  }
  st.opponentUp = true;
  tellOpponent(std::string("connect ") + kOpponentId);
  const std::string connected = awaitHeard("connect ");
  if (connected != "connect 0 0") return *why = "Bob could not connect (" + connected + ")", false;
  return true;
}

// The table id of a "joinRoom room{ID,...,RESULT}" line, "" unless RESULT is 0.
std::string joinedTable(const std::string& line) {
  const std::size_t open = line.find('{'), comma = line.find(',');
  if (open == std::string::npos || comma == std::string::npos || line.find(",0}") == std::string::npos) return "";
  return line.substr(open + 1, comma - open - 1);
}

// [SECTION] The trace

std::vector<std::string> boardNews() {
  OnlineState& st = state();
  std::vector<std::string> lines;
  BoardSnapshot& snap = st.snap;
  PlayWithMultiPlayer* g = readyGame();
  if (!g) {
    if (!runningGame()) snap.game = nullptr;
    return lines;
  }
  if (g != snap.game || !snap.ready) {
    snap = BoardSnapshot{};
    snap.game = g;
    snap.ready = true;
    snap.take(*g);
    const int other = opponentSeat(*g);
    lines.push_back("online game: " + std::to_string(g->seatCount) + " players, design " +
                    (BoardType == 2 ? "Spiral" : "X") + ", " + std::to_string(g->linesToWin) +
                    " line(s) to win; " + seatName(*g, g->mySeat) + " at seat " + std::to_string(g->mySeat) + ", " +
                    seatName(*g, other) + " at seat " + std::to_string(other));
    return lines;
  }
  const board::BoardState& b = g->boardState();
  for (int n = 1; n <= board::kBoardCells; ++n) {
    if (b.IsOccupied[n] && !snap.occupied[n]) {
      int mover = seatOfColour(*g, b.Owner[n]);
      if (mover == 0) mover = snap.currentSeat;
      std::string line = seatName(*g, mover) + " places a chip on cell " + std::to_string(n) + " (card " +
                         std::to_string(b.Tag[n]);
      if (mover == g->mySeat && st.playedCard != 0 && st.playedCard != b.Tag[n]) {
        line += ", with wild card " + std::to_string(st.playedCard);
      }
      lines.push_back(line + ")");
      (mover == g->mySeat ? snap.myMoves : snap.opponentMoves) += 1;
    } else if (!b.IsOccupied[n] && snap.occupied[n]) {
      lines.push_back(seatName(*g, snap.currentSeat) + " removes the chip on cell " + std::to_string(n));
      (snap.currentSeat == g->mySeat ? snap.myMoves : snap.opponentMoves) += 1;
    }
  }
  for (int s = 1; s <= g->seatCount && s <= board::kMaxPlayers; ++s) {
    if (g->seatLines[s] == snap.lines[s]) continue;
    std::string line = "  line completed by " + seatName(*g, s) + ":";
    for (int n = 1; n <= board::kBoardCells; ++n) {
      if (b.InLine[n] && !snap.inLine[n]) line += " " + std::to_string(n);
    }
    lines.push_back(line + " (lines: " + std::to_string(g->seatLines[s]) + " of " + std::to_string(g->linesToWin) + ")");
  }
  if (!snap.popup && popupShown(*g)) {
    snap.popup = true;
    lines.push_back("result: " + g->popupLabel->getString() + " (" + std::to_string(snap.myMoves) + " moves of yours, " +
                    std::to_string(snap.opponentMoves) + " of the others)");
  }
  snap.take(*g);
  return lines;
}

std::vector<std::string> onlineEvents() {
  OnlineState& st = state();
  if (!st.serviceTried && onlineSceneShowing()) {
    std::string why;
    ensureService(&why);
  }
  pace();
  std::vector<std::string> lines;
  lines.swap(st.news);
  for (std::string& line : boardNews()) lines.push_back(std::move(line));
  return lines;
}

// [SECTION] Bob's moves

// The longest run through `cell` of `colour`'s chips and corners outside completed lines.
int runThrough(const board::BoardState& b, int cell, board::Rgb colour) {
  static const int kSteps[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
  int best = 0;
  for (const auto& step : kSteps) {
    int run = 1;
    for (int sign : {-1, 1}) {
      for (int k = 1; k < board::kLineLength; ++k) {
        const int r = board::rowOf(cell) + sign * k * step[0], c = board::columnOf(cell) + sign * k * step[1];
        if (r < 1 || r > 10 || c < 1 || c > 10) break;
        const int n = (r - 1) * 10 + c;
        if (!b.IsOccupied[n] || b.InLine[n] || (b.Owner[n] != colour && !b.IsStar[n])) break;
        ++run;
      }
    }
    if (run > best) best = run;
  }
  return best;
}

// Bob plays every free cell as if he held its card: a completed line first, else his longest run.
int opponentCell(const PlayWithMultiPlayer& g, int seat) {
  const board::BoardState& b = g.boardState();
  const engine::Color3B& c = g.seatColours[seat];
  const board::Rgb own{c.r, c.g, c.b};
  int best = 0, bestScore = -1;
  for (int n = 1; n <= board::kBoardCells; ++n) {
    if (b.IsOccupied[n] || board::isCornerCell(n)) continue;
    board::BoardState after = b;
    after.place(n, own);
    const int score = board::findLine(after, n).found() ? 1000 : runThrough(after, n, own);
    if (score > bestScore) best = n, bestScore = score;
  }
  return best;
}

std::string opponentMove(const ScenarioStep& step) {
  PlayWithMultiPlayer* g = readyGame();
  if (!g) return "no online game is running";
  if (g->gameOver) return "the online game is over";
  const int seat = opponentSeat(*g);
  if (seat == 0 || !state().opponentUp) return "Bob is not at the table";
  if (g->currentSeat != seat) return "it is not Bob's turn";
  int cell = 0;
  if (step.args.size() == 2) {
    cell = std::atoi(step.args[1].c_str());
    if (!board::isOnBoard(cell) || g->boardState().IsOccupied[cell]) return "cell " + step.args[1] + " is not free";
  } else {
    cell = opponentCell(*g, seat);
    if (cell == 0) return "Bob finds no free cell";
  }
  const int next = seat == g->seatCount ? 1 : seat + 1;
  tellOpponent("chat " + mptest::word(online::encodeMove(seat, next, cell, online::kMovePlace)));
  if (!pacedUntil([cell] {
        PlayWithMultiPlayer* now = readyGame();
        return now && now->boardState().IsOccupied[cell];
      })) {
    return "Bob's move did not reach the table";
  }
  return "";
}

// [SECTION] The player's moves

std::string playerMove(Trace& trace) {
  PlayWithMultiPlayer* g = readyGame();
  if (!g) return "no online game is running";
  if (g->gameOver) return "the online game is over";
  if (g->currentSeat != g->mySeat) return "it is not your turn";
  board::Hand hand;
  hand.size = g->handSize;
  for (int s = 1; s <= g->handSize && s < board::kHandSlots; ++s) hand.Card[s] = g->hand[s] ? g->hand[s]->getTag() : 0;
  const engine::Color3B& c = g->seatColours[g->mySeat];
  const HumanMove move = chooseHumanMove(g->boardState(), hand, board::Rgb{c.r, c.g, c.b});
  if (move.kind == HumanMove::Kind::None || !g->hand[move.slot]) return "no move for you";
  state().playedCard = hand.Card[move.slot];
  if (g->selectedSlot != move.slot) Headless::tap(Headless::centerOf(g->hand[move.slot]));
  Headless::stepFrame();
  if (move.kind == HumanMove::Kind::Discard) {
    trace.note(seatName(*g, g->mySeat) + " discards card " + std::to_string(hand.Card[move.slot]));
    if (!pacedUntil([g] { return g->dustbinShown && g->dustbin && g->dustbin->getNumberOfRunningActions() == 0; }, 3.0)) {
      return "the dustbin did not come";
    }
    Headless::tap(Headless::centerOf(g->dustbin));
  } else {
    Headless::tap(Headless::centerOf(g->cells[move.cell]));
  }
  Headless::stepFrame();
  if (readyGame() != g || (g->currentSeat == g->mySeat && !g->gameOver)) return "the table did not take your move";
  const std::string moved = "chat c" + std::to_string(g->mySeat) + "n";
  if (state().opponentUp && awaitHeard(moved).empty()) return "Bob did not hear your move";
  return "";
}

std::string playerChat(const ScenarioStep& step) {
  if (step.args.size() != 1 || step.args[0].empty()) return "online-chat needs a \"TEXT\"";
  PlayWithMultiPlayer* g = readyGame();
  if (!g) return "no online game is running";
  Headless::tap(Headless::centerOf(g->chatItem));
  Headless::stepFrame();
  if (!g->chatPanel->isVisible()) return "the chat panel did not open";
  Headless::tap(Headless::centerOf(g->chatInput));
  Headless::stepFrame();
  if (!Headless::typeText(step.args[0])) return "the chat field takes no text";
  Headless::tap(Headless::centerOf(g->sendItem));
  Headless::stepFrame();
  if (state().opponentUp && awaitHeard("chat m0c" + std::to_string(g->mySeat) + "d").empty()) {
    return "Bob did not read the line";
  }
  Headless::tap(Headless::centerOf(g->userItem));
  Headless::stepFrame();
  return "";
}

// [SECTION] Commands

std::string opponent(const ScenarioStep& step, Trace& trace) {
  const std::string what = step.args.empty() ? "" : step.args[0];
  std::string why;
  OnlineState& st = state();
  if (what == "join" && step.args.size() == 1) {
    if (!ensureOpponent(&why)) return why;
    tellOpponent(std::string("setCustomUserData ") + kOpponentId + " " + online::writeSeatInfo(2, kOpponentName));
    tellOpponent("joinRange 1 1 1");
    st.room = joinedTable(awaitHeard("joinRoom "));
    if (st.room.empty()) return "Bob found no table to join";
    tellOpponent("subscribeRoom " + st.room);
    if (awaitHeard("subscribeRoom ").empty()) return "Bob could not follow the table";
    if (!pacedUntil([] { return readyGame() != nullptr; }, 15.0)) return "play did not start";
    return "";
  }
  if (what == "create" && step.args.size() == 1) {
    if (!ensureOpponent(&why)) return why;
    tellOpponent("createRoom test test 2");
    const std::string created = awaitHeard("createRoom ");
    const std::size_t open = created.find('{'), comma = created.find(',');
    if (open == std::string::npos || comma == std::string::npos || created.find(",0}") == std::string::npos) {
      return "Bob could not open a table";
    }
    st.room = created.substr(open + 1, comma - open - 1);
    tellOpponent("joinRoom " + st.room);
    if (joinedTable(awaitHeard("joinRoom ")).empty()) return "Bob could not sit at his table";
    tellOpponent("setCustomRoomData " + st.room + " " + online::writeTableSetup(1, 2));
    tellOpponent(std::string("setCustomUserData ") + kOpponentId + " " + online::writeSeatInfo(1, kOpponentName));
    tellOpponent("subscribeRoom " + st.room);
    if (awaitHeard("subscribeRoom ").empty()) return "Bob could not follow his table";
    return "";
  }
  if (what == "move" && step.args.size() <= 2) return opponentMove(step);
  if (what == "chat" && step.args.size() == 2) {
    PlayWithMultiPlayer* g = readyGame();
    if (!g) return "no online game is running";
    const int seat = opponentSeat(*g);
    if (seat == 0 || !st.opponentUp) return "Bob is not at the table";
    const std::string line = std::string(kOpponentName) + " : " + step.args[1];
    tellOpponent("chat " + mptest::word(online::encodeChatLine(seat, line)));
    if (!pacedUntil([line] {
          PlayWithMultiPlayer* now = readyGame();
          return now && now->chatLog && now->chatLog->getString().find(line) != std::string::npos;
        })) {
      return "Bob's line did not reach the table";
    }
    trace.note("chat log shows " + Trace::quote(line));
    return "";
  }
  if (what == "leave" && step.args.size() == 1) {
    if (!st.opponentUp) return "Bob is not connected";
    if (!st.room.empty()) tellOpponent("leaveRoom " + st.room);
    tellOpponent("disconnect");
    if (awaitHeard("disconnect ").empty()) return "Bob could not sign out";
    return "";
  }
  return "online-opponent needs join, create, move [CELL], chat \"TEXT\" or leave";
}

std::string playUntilResult(const ScenarioStep& step, Trace& trace) {
  int moves = 200;
  if (step.args.size() > 1) return "online-play takes at most a move count";
  if (step.args.size() == 1) {
    moves = std::atoi(step.args[0].c_str());
    if (moves < 1 || moves > 1000) return "online-play needs a move count of 1 to 1000";
  }
  for (int i = 0; i < moves; ++i) {
    PlayWithMultiPlayer* g = readyGame();
    if (!g) return "no online game is running";
    if (g->gameOver || g->gameResult != 0) break;
    const int seat = opponentSeat(*g);
    std::string why;
    if (g->currentSeat == g->mySeat) {
      why = playerMove(trace);
    } else if (g->currentSeat == seat) {
      ScenarioStep bob;
      bob.args = {"move"};
      why = opponentMove(bob);
    } else {
      why = "seat " + std::to_string(g->currentSeat) + " has nobody to move it";
    }
    if (!why.empty()) return why;
  }
  if (!pacedUntil([] {
        PlayWithMultiPlayer* g = readyGame();
        return g && popupShown(*g);
      }, 5.0)) {
    return "no result after " + std::to_string(moves) + " moves";
  }
  return "";
}

std::string awaitText(const ScenarioStep& step) {
  double seconds = 15.0;
  if (step.args.empty() || step.args.size() > 2) return "await-text needs a \"TEXT\" [SECONDS]";
  if (step.args.size() == 2) {
    seconds = std::atof(step.args[1].c_str());
    if (!(seconds > 0 && seconds <= 120)) return "await-text needs SECONDS from 0 to 120";
  }
  const std::string& text = step.args[0];
  const bool shown = pacedUntil(
      [&text] {
        engine::Label* label = Headless::findLabelWithText(text);
        return label && label->isVisibleInTree();
      },
      seconds);
  if (shown) return "";
  return "no label read " + Trace::quote(text) + " within " + (step.args.size() == 2 ? step.args[1] : "15") + " s";
}

}  // namespace

void installOnlineHooks(Trace& trace, Scenario& scenario) {
  trace.addEvents(onlineEvents);
  scenario.addCommand("await-text", {"await-text \"TEXT\" [SECONDS]", "paced frames until a label reads TEXT (15 s at most)",
                                     awaitText, nullptr});
  scenario.addCommand("online-opponent",
                      {"online-opponent join|create|move [CELL]|chat \"TEXT\"|leave",
                       "Bob, the second player: joins the waiting table, opens one, moves, chats or leaves",
                       [&trace](const ScenarioStep& step) { return opponent(step, trace); }, nullptr});
  scenario.addCommand("online-move", {"online-move", "the player's move on their turn, by taps",
                                      [&trace](const ScenarioStep& step) -> std::string {
                                        if (!step.args.empty()) return "online-move takes no argument";
                                        return playerMove(trace);
                                      },
                                      nullptr});
  scenario.addCommand("online-chat", {"online-chat \"TEXT\"", "the player writes a chat line through the chat panel",
                                      playerChat, nullptr});
  scenario.addCommand("online-play", {"online-play [MOVES]", "both sides move in turn until the result (at most MOVES)",
                                      [&trace](const ScenarioStep& step) { return playUntilResult(step, trace); },
                                      nullptr});
}

void stopOnlineServices() {
  OnlineState& st = state();
  if (st.opponent.pid() > 0) {
    st.opponent.writeLine("quit");
    st.opponent.closeStdin();
    if (!st.opponent.waitExit(5.0)) st.opponent.kill();
    st.opponent.closePipes();
    st.opponentUp = false;
  }
  if (Cloud::Client::getInstance()) Cloud::Client::terminate();
  st.service.reset();
}

}  // namespace runner
