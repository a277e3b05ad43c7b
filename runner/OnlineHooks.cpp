#include "OnlineHooks.h"

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>

#include <atomic>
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

#include "BoardPicture.h"
#include "CloudServiceProcess.h"
#include "HumanChooser.h"
#include "OnlinePeerTable.h"
#include "PlayerText.h"
#include "Scenario.h"
#include "Trace.h"
#include "board/BoardLayout.h"
#include "board/Sequences.h"
#include "engine/engine.h"
#include "multiplayer/Client.h"
#include "multiplayer/internal/Seams.h"
#include "online/CreateRoomOption.h"
#include "online/OnlineText.h"
#include "online/PlayOnline.h"
#include "online/PlayWithMultiPlayer.h"
#include "online/TableChecksum.h"
#include "shell/GameGlobals.h"

#ifndef TESSAROO_ONLINE_PLAYER_BINARY
#define TESSAROO_ONLINE_PLAYER_BINARY ""
#endif

namespace runner {

namespace {

using engine::Headless;
using tessaroo::testing::ChildProcess;
using Clock = std::chrono::steady_clock;

// Real time within which an answer of the service or of a scripted player must come: a hang
// guard, far above the milliseconds they take.
constexpr double kAnswerSeconds = 20.0;
// A scripted player's listener lines kept for the commands that wait on them.
constexpr std::size_t kHeardLimit = 256;
// The session a scripted player asks the service to keep after a loss, as the game does.
constexpr int kRecoveryAllowance = 60;

struct PeerName {
  const char* name;
  const char* id;
  int seat;
};
const PeerName kPeers[] = {{"Bob", "bob", 2}, {"Carol", "carol", 3}, {"Dave", "dave", 4}};

// A fresh key for this run only; it goes to the service and the players by environment and to
// the game by its setting, and is never printed.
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

// The game's own connection attempts, as usual, with the descriptor of the last one kept so that
// a frame can wait on the socket. Written on the connect thread, read on the main thread.
std::atomic<int> clientSocket{-1};
class WatchedConnector final : public Cloud::detail::Connector {
 public:
  int dial(const sockaddr_in& server) override {
    const int descriptor = Connector::dial(server);
    clientSocket.store(descriptor);
    return descriptor;
  }
};

struct Peer {
  std::string name;  // as shown: "Bob"
  std::string id;    // the multiplayer user name: "bob"
  int seat = 0;
  ChildProcess process;
  bool up = false;      // the process runs and its output is open
  bool paused = false;  // stopped by a signal
  bool stopped = false;
  bool seated = false;
  std::deque<std::string> heard;  // listener lines, oldest first, not yet waited for
  PeerTable table;
};

struct BoardSnapshot {
  PlayWithMultiPlayer* game = nullptr;
  bool ready = false;
  bool popup = false;
  bool occupied[board::kCellSlots] = {};
  bool inLine[board::kCellSlots] = {};
  int lines[board::kSeatSlots] = {};
  int currentSeat = 0;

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
  std::vector<std::unique_ptr<Peer>> peers;
  std::vector<std::string> news;  // lines for the trace's next frame
  std::string room;               // the table the scripted players sit at
  Clock::time_point lastFrame = Clock::now();
  BoardSnapshot snap;
  board::BoardLayout layout;
  bool layoutLoaded = false;
  int moves = 0;        // moves of the current game, for the checksum lines
  bool raw = false;     // raw message texts beside the game lines
  std::string sceneUser;  // the game's multiplayer user name and seat, kept past the scene's end
  int sceneSeat = 0;
  std::string sceneName;
  int playedCard = 0;   // the card of the player's last move, for a wild card's line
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

Peer* peerNamed(const std::string& name) {
  for (auto& p : state().peers) {
    if (p->name == name) return p.get();
  }
  return nullptr;
}

Peer* peerAtSeat(int seat) {
  for (auto& p : state().peers) {
    if (p->seated && p->seat == seat) return p.get();
  }
  return nullptr;
}

std::string seatName(const PlayWithMultiPlayer& g, int seat) {
  if (seat < 1 || seat > board::kMaxPlayers) return "nobody";
  const std::string name = g.seatNames[seat].empty() ? "seat " + std::to_string(seat) : g.seatNames[seat];
  return seat == g.mySeat ? "You (" + name + ")" : name;
}

std::string cardText(int card) { return shortCard(card); }

std::string cellText(const board::BoardState& b, int cell) { return std::to_string(cell) + " (" + cardText(b.Tag[cell]) + ")"; }

// The scene's board, whose turn it is and the player's hand, under a heading that says when.
std::vector<std::string> boardLines(const PlayWithMultiPlayer& g, const std::string& when) {
  board::Rgb colours[board::kSeatSlots];
  board::Hand hand;
  hand.size = g.handSize;
  for (int s = 1; s <= g.seatCount && s < board::kSeatSlots; ++s) {
    colours[s] = board::Rgb{g.seatColours[s].r, g.seatColours[s].g, g.seatColours[s].b};
  }
  for (int s = 1; s <= g.handSize && s < board::kHandSlots; ++s) hand.Card[s] = g.hand[s] ? g.hand[s]->getTag() : 0;
  std::string heading = "board " + when + ": ";
  heading += g.gameOver || g.gameResult != 0 ? std::string("the game is over") : seatName(g, g.currentSeat) + " to move";
  std::vector<std::string> lines = {heading + "; your hand " + handText(hand)};
  for (std::string& row : boardGrid(g.boardState(), colours, g.seatCount)) lines.push_back(std::move(row));
  return lines;
}

std::string withRaw(const std::string& line, const std::string& text) {
  return state().raw ? line + "  [" + Trace::quote(text) + "]" : line;
}

// [SECTION] Waiting: frames paced by what arrives

bool clientActive() {
  Cloud::Client* c = Cloud::Client::getInstance();
  if (!c) return false;
  const int s = c->getState();
  return s == Cloud::ConnectionState::connected || s == Cloud::ConnectionState::connecting ||
         s == Cloud::ConnectionState::recovering;
}

bool anyPeerUp() {
  for (auto& p : state().peers) {
    if (p->up) return true;
  }
  return false;
}

void hear(Peer& peer, const std::string& raw);

// Takes what every scripted player has written so far, without waiting.
void readPeers() {
  for (auto& p : state().peers) {
    if (!p->up) continue;
    std::string line;
    for (;;) {
      const ChildProcess::Read r = p->process.readLine(line, Clock::time_point{});
      if (r == ChildProcess::Read::kLine) {
        hear(*p, line);
        continue;
      }
      if (r == ChildProcess::Read::kClosed) {
        p->up = false;
        if (!p->stopped) state().news.push_back(p->name + " has gone");
      }
      break;
    }
  }
}

// After every frame: while the client or a scripted player is active, the next frame waits until
// its real time is due, or sooner when the client's socket or a player's pipe has something to
// read. Virtual time then never runs ahead of the answers, however busy the machine is.
void pace() {
  OnlineState& st = state();
  const bool active = st.service && (clientActive() || anyPeerUp());
  if (active) {
    std::vector<pollfd> watched;
    const int socket = clientActive() ? clientSocket.load() : -1;
    if (socket >= 0) watched.push_back(pollfd{socket, POLLIN, 0});
    for (auto& p : st.peers) {
      const int out = p->up && !p->paused ? p->process.outputDescriptor() : -1;
      if (out >= 0) watched.push_back(pollfd{out, POLLIN, 0});
    }
    const auto period = std::chrono::duration<double>(Headless::frameInterval());
    const Clock::time_point due = st.lastFrame + std::chrono::duration_cast<Clock::duration>(period);
    const int left = tessaroo::testing::millisecondsLeft(due);
    if (left > 0) ::poll(watched.data(), watched.size(), left);  // pacing the frames, as a display would
  }
  readPeers();
  st.lastFrame = Clock::now();
}

// Frames until the condition holds or `seconds` of real time have passed (a hang guard).
bool framesUntil(const std::function<bool()>& condition, double seconds = kAnswerSeconds) {
  const Clock::time_point deadline = tessaroo::testing::deadlineAfter(seconds);
  bool ok = condition();
  while (!ok && Clock::now() < deadline && !Headless::hasEnded()) {
    Headless::stepFrame();
    ok = condition();
  }
  return ok;
}

// The first line the player heard, not waited for yet, that starts with `prefix`; "" when none
// comes.
std::string awaitHeard(Peer& peer, const std::string& prefix, double seconds = kAnswerSeconds) {
  std::string found;
  framesUntil(
      [&] {
        for (auto it = peer.heard.begin(); it != peer.heard.end(); ++it) {
          if (it->rfind(prefix, 0) == 0) {
            found = *it;
            peer.heard.erase(it);
            return true;
          }
        }
        return !peer.up;
      },
      seconds);
  return found;
}

void tell(Peer& peer, const std::string& line) { peer.process.writeLine(line); }

// [SECTION] The service and the scripted players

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
  // The game's keep-alives run on frame time; the service would judge them on real time.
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
  // The game's client, made before the game makes it, with its connections watched.
  Cloud::detail::Seams seams;
  seams.ticker = Cloud::detail::makeEngineTicker();
  seams.connector = std::make_unique<WatchedConnector>();
  Cloud::detail::initializeWith(st.apiKey, st.secretKey, "", std::move(seams));
  st.service = std::move(service);
  std::string layoutError;
  st.layoutLoaded = board::loadLayout(board::kLayoutFile, st.layout, layoutError);
  st.news.push_back("multiplayer service ready on a loopback address");
  return true;
}

// "chat <text>,<sender>,<room>,<lobby flag>,<result>": the text may hold commas.
bool splitChat(const std::string& line, std::string* text, std::string* sender) {
  std::size_t end = line.size();
  for (int i = 0; i < 4 && end != std::string::npos && end > 0; ++i) end = line.rfind(',', end - 1);
  if (end == std::string::npos || end < 5) return false;
  *text = line.substr(5, end - 5);
  *sender = line.substr(end + 1, line.find(',', end + 1) - end - 1);
  return true;
}

// The seat of a user at the game's table, as every player there knows it; 0 for a stranger.
int seatOfUser(const std::string& user) {
  if (!state().sceneUser.empty() && user == state().sceneUser) return state().sceneSeat;
  for (auto& p : state().peers) {
    if (p->seated && p->id == user) return p->seat;
  }
  return 0;
}

std::string nameOfSeat(int seat) {
  if (Peer* p = peerAtSeat(seat)) return p->name;
  if (seat != 0 && seat == state().sceneSeat) return state().sceneName;
  return "seat " + std::to_string(seat);
}

// A game message the player received: its own view of the table follows it.
void receive(Peer& peer, const std::string& text, const std::string& sender) {
  OnlineState& st = state();
  if (sender == peer.id) return;  // its own text, already applied
  const online::Message m = online::decodeMessage(text);
  if (m.kind == online::MessageKind::ChatLine) {
    st.news.push_back(withRaw(peer.name + " reads " + Trace::quote(m.line), text));
    return;
  }
  if (m.kind == online::MessageKind::CardInfo) return;  // hands: nothing of the table
  const std::string why = peer.table.receive(seatOfUser(sender), m.seat, m.cell, m.type, m.number);
  if (why == PeerTable::kCopy) {
    if (st.raw) st.news.push_back(withRaw(peer.name + " ignores a copy of the move of " + nameOfSeat(m.seat), text));
  } else if (!why.empty()) {
    st.news.push_back(withRaw(peer.name + " refuses a move from " + nameOfSeat(seatOfUser(sender)) + ": " + why, text));
  } else if (st.raw) {
    st.news.push_back(withRaw(peer.name + " receives the move of " + nameOfSeat(m.seat), text));
  }
}

// What the player's listeners heard, as the trace tells it; "" for what a player would not notice.
std::string tellHeard(const Peer& peer, const std::string& line) {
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
  auto user = [&line]() {
    const std::string who = line.substr(line.rfind(' ') + 1);
    const int seat = seatOfUser(who);
    return seat == 0 ? who : nameOfSeat(seat);
  };
  const std::string& name = peer.name;
  if (starts("connect ")) return name + " connects: result " + line.substr(8, line.find(' ', 8) - 8);
  if (starts("disconnect ")) return name + " signs out";
  if (starts("createRoom ")) return name + " opens table " + field(0) + ": result " + result();
  if (starts("joinRoom ")) return name + " joins table " + field(0) + ": result " + result();
  if (starts("userJoinedRoom ")) return name + " sees " + user() + " join the table";
  if (starts("userLeftRoom ")) return name + " sees " + user() + " leave the table";
  if (starts("paused ")) {
    const std::string who = line.substr(7, line.find(',') - 7);
    const int seat = seatOfUser(who);
    return name + " sees " + (seat == 0 ? who : nameOfSeat(seat)) + " paused";
  }
  if (starts("resumed ")) {
    const std::string who = line.substr(8, line.find(',') - 8);
    const int seat = seatOfUser(who);
    return name + " sees " + (seat == 0 ? who : nameOfSeat(seat)) + " back";
  }
  return "";
}

void hear(Peer& peer, const std::string& raw) {
  if (raw.rfind("ev ", 0) != 0) return;
  OnlineState& st = state();
  const std::string line = mptest::percentDecode(raw.substr(3));
  std::string text, sender;
  if (line.rfind("chat ", 0) == 0 && splitChat(line, &text, &sender)) {
    receive(peer, text, sender);
    if (!text.empty() && text[0] == 'z') return;  // hands: nothing waits for them
  } else {
    const std::string told = tellHeard(peer, line);
    if (!told.empty()) st.news.push_back(told);
  }
  peer.heard.push_back(line);
  if (peer.heard.size() > kHeardLimit) peer.heard.pop_front();
}

Peer* ensurePeer(const std::string& name, std::string* why) {
  OnlineState& st = state();
  if (Peer* p = peerNamed(name)) {
    if (p->up) return p;
    *why = name + " has gone";
    return nullptr;
  }
  const PeerName* known = nullptr;
  for (const PeerName& k : kPeers) {
    if (name == k.name) known = &k;
  }
  if (!known) return *why = "no scripted player is called " + name + " (Bob, Carol or Dave)", nullptr;
  if (!ensureService(why)) return nullptr;
  if (std::string(TESSAROO_ONLINE_PLAYER_BINARY).empty()) return *why = "no scripted player in this build", nullptr;
  auto peer = std::make_unique<Peer>();
  peer->name = known->name;
  peer->id = known->id;
  peer->seat = known->seat;
  ChildProcess::Options spawn;
  spawn.argv = {TESSAROO_ONLINE_PLAYER_BINARY, st.service->address()};
  spawn.environment = {"CLOUD_API_KEY=" + st.apiKey, "CLOUD_SECRET_KEY=" + st.secretKey};
  spawn.logPath = "/dev/null";
  std::string error;
  if (peer->process.spawn(spawn, &error) != ChildProcess::Spawn::kStarted) {
    return *why = name + " did not start (" + error + ")", nullptr;
  }
  peer->up = true;
  Peer* p = peer.get();
  st.peers.push_back(std::move(peer));
  tell(*p, "allowance " + std::to_string(kRecoveryAllowance));
  tell(*p, "connect " + p->id);
  const std::string connected = awaitHeard(*p, "connect ");
  if (connected != "connect 0 0") return *why = name + " could not connect (" + connected + ")", nullptr;
  return p;
}

// The table id of a "joinRoom room{ID,...,RESULT}" line, "" unless RESULT is 0.
std::string joinedTable(const std::string& line) {
  const std::size_t open = line.find('{'), comma = line.find(',');
  if (open == std::string::npos || comma == std::string::npos || line.find(",0}") == std::string::npos) return "";
  return line.substr(open + 1, comma - open - 1);
}

// [SECTION] Checksums

std::uint64_t sceneChecksum(const PlayWithMultiPlayer& g) { return online::tableChecksum(g); }

// The players that can hear the table now: seated, running, not paused.
bool peerListening(const Peer& p) { return p.seated && p.table.ready() && p.up && !p.paused; }

bool allAgree() {
  PlayWithMultiPlayer* g = readyGame();
  if (!g) return false;
  const std::uint64_t scene = sceneChecksum(*g);
  for (auto& p : state().peers) {
    if (peerListening(*p) && p->table.checksum() != scene) return false;
  }
  return true;
}

// Waits (bounded) until every listening player holds the table the scene holds, then prints
// every player's checksum; an error text when they still differ.
std::string printChecksums(Trace& trace, const std::string& when) {
  const bool agree = framesUntil(allAgree, kAnswerSeconds);
  PlayWithMultiPlayer* g = readyGame();
  if (!g) return "no online game is running";
  trace.note(boardLines(*g, when));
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

std::string printMoveChecksums(Trace& trace) {
  return printChecksums(trace, "after move " + std::to_string(++state().moves));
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
  }
  st.moves = 0;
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
    st.sceneUser = g->playerName;
    st.sceneSeat = g->mySeat;
    st.sceneName = seatName(*g, g->mySeat);
    std::string seats;
    for (int s = 1; s <= g->seatCount && s <= board::kMaxPlayers; ++s) {
      seats += (s == 1 ? "; " : ", ") + seatName(*g, s) + " at seat " + std::to_string(s);
    }
    lines.push_back("online game: " + std::to_string(g->seatCount) + " players, design " +
                    (BoardType == board::kDesignSpiral ? "Spiral" : "X") + ", " + std::to_string(g->linesToWin) +
                    " line(s) to win" + seats + (g->seatCount == 4 ? "; teams: seats 1 and 3, seats 2 and 4" : ""));
    for (std::string& row : boardLines(*g, "at the start")) lines.push_back(std::move(row));
    setUpPeerTables();
    return lines;
  }
  const board::BoardState& b = g->boardState();
  // The player's own moves; the scripted players' moves are told when they make them.
  for (int n = 1; n <= board::kBoardCells; ++n) {
    // The mover is the seat whose turn it was (partners share a colour).
    if (snap.currentSeat != g->mySeat) break;
    if (b.IsOccupied[n] && !snap.occupied[n] && !b.IsStar[n]) {
      std::string line = seatName(*g, g->mySeat) + " places a chip on " + cellText(b, n);
      if (st.playedCard != 0 && st.playedCard != b.Tag[n]) line += " with the wild card " + cardText(st.playedCard);
      lines.push_back(line);
    } else if (!b.IsOccupied[n] && snap.occupied[n]) {
      lines.push_back(seatName(*g, g->mySeat) + " takes the chip off " + cellText(b, n));
    }
  }
  for (int s = 1; s <= g->seatCount && s <= board::kMaxPlayers; ++s) {
    if (g->seatLines[s] == snap.lines[s]) continue;
    std::string line = "line completed by " + seatName(*g, s) + ":";
    for (int n = 1; n <= board::kBoardCells; ++n) {
      if (b.InLine[n] && !snap.inLine[n]) line += " " + std::to_string(n);
    }
    lines.push_back(line + " (lines: " + std::to_string(g->seatLines[s]) + " of " + std::to_string(g->linesToWin) + ")");
  }
  if (!snap.popup && popupShown(*g)) {
    snap.popup = true;
    lines.push_back("result: " + g->popupLabel->getString());
    for (std::string& row : boardLines(*g, "at the end")) lines.push_back(std::move(row));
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

// [SECTION] The scripted players' moves

std::string peerMove(Peer& peer, const std::string& cellArg, Trace& trace) {
  PlayWithMultiPlayer* g = readyGame();
  if (!g) return "no online game is running";
  if (!peer.seated || !peer.table.ready()) return peer.name + " is not at the table";
  if (!peer.up || peer.paused) return peer.name + (peer.paused ? " is paused" : " has gone");
  if (peer.table.over()) return "the online game is over for " + peer.name;
  if (peer.table.currentSeat() != peer.seat) return "it is not " + peer.name + "'s turn";
  PeerMove move = peer.table.choose();
  if (!cellArg.empty()) {
    const int cell = std::atoi(cellArg.c_str());
    const board::BoardState& b = peer.table.board();
    if (!board::isOnBoard(cell) || b.IsOccupied[cell]) return "cell " + cellArg + " is not free";
    move = PeerMove{};
    const std::vector<int> hand = peer.table.hand();
    for (std::size_t k = 0; k < hand.size() && move.type == 0; ++k) {
      if (board::canPlace(b, hand[k], cell)) move = PeerMove{online::kMovePlace, cell, int(k) + 1, hand[k]};
    }
    if (move.type == 0) return peer.name + " holds no card for cell " + cellArg;
  }
  if (move.type == 0) return peer.name + " has no card left";
  const board::BoardState before = peer.table.board();
  const int number = peer.table.moves() + 1;
  peer.table.play(move);
  const int next = board::nextSeat(peer.seat, peer.table.seats());
  const std::string text = online::encodeMove(peer.seat, next, move.cell, move.type, number);
  std::string told = peer.name;
  if (move.type == online::kMovePlace) told += " places a chip on " + cellText(before, move.cell);
  else if (move.type == online::kMoveDiscard) told += " throws away " + cardText(move.card);
  trace.note(withRaw(told, text));
  if (!peer.table.lastLine().empty()) {
    std::string line = "line completed by " + peer.name + " on " + peer.name + "'s table:";
    for (int n : peer.table.lastLine()) line += " " + std::to_string(n);
    trace.note(line);
  }
  tell(peer, "chat " + mptest::word(text));
  tell(peer, "chat " + mptest::word(online::encodeCardInfo(peer.seat, peer.table.hand())));
  for (int answer = 0; answer < 2; ++answer) {  // the move and the hand
    if (awaitHeard(peer, "sendChat ").empty()) return peer.name + "'s move was not answered";
  }
  return printMoveChecksums(trace);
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
    trace.note(seatName(*g, g->mySeat) + " throws away " + cardText(hand.Card[move.slot]));
    if (!framesUntil([g] { return g->dustbinShown && g->dustbin && g->dustbin->getNumberOfRunningActions() == 0; }, 3.0)) {
      return "the dustbin did not come";
    }
    Headless::tap(Headless::centerOf(g->dustbin));
  } else {
    Headless::tap(Headless::centerOf(g->cells[move.cell]));
  }
  Headless::stepFrame();
  if (readyGame() != g || (g->currentSeat == g->mySeat && !g->gameOver)) return "the table did not take your move";
  return printMoveChecksums(trace);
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
  for (auto& p : state().peers) {
    if (peerListening(*p) && awaitHeard(*p, "chat m0c" + std::to_string(g->mySeat) + "d").empty()) {
      return p->name + " did not read the line";
    }
  }
  Headless::tap(Headless::centerOf(g->userItem));
  Headless::stepFrame();
  return "";
}

// [SECTION] Commands

// Users at the game's table: the scene and every seated scripted player.
int seatedCount() {
  int count = runningGame() ? 1 : 0;
  for (auto& p : state().peers) count += p->seated ? 1 : 0;
  return count;
}

std::string peerJoin(Peer& peer) {
  OnlineState& st = state();
  if (peer.seated) return peer.name + " is at the table already";
  // The game's table, once the service has made it.
  if (!framesUntil([] {
        PlayWithMultiPlayer* g = runningGame();
        return g && g->roomCreated && !strRoomId.empty();
      })) {
    return "no online table to join";
  }
  tell(peer, "setCustomUserData " + peer.id + " " + mptest::word(online::writeSeatInfo(peer.seat, peer.name)));
  if (awaitHeard(peer, "setCustomUserInfo ").empty()) return peer.name + " could not take seat " + std::to_string(peer.seat);
  peer.seated = true;  // from here on the others know who sits there
  tell(peer, "joinRoom " + strRoomId);
  st.room = joinedTable(awaitHeard(peer, "joinRoom "));
  if (st.room.empty()) return peer.seated = false, peer.name + " could not join table " + strRoomId;
  tell(peer, "subscribeRoom " + st.room);
  if (awaitHeard(peer, "subscribeRoom ").empty()) return peer.name + " could not follow the table";
  if (seatedCount() >= TotalNoOfPlayers && !framesUntil([] { return readyGame() != nullptr; }, 30.0)) {
    return "play did not start";
  }
  return "";
}

std::string peerCreate(Peer& peer) {
  OnlineState& st = state();
  tell(peer, "createRoom test test 2");
  const std::string created = awaitHeard(peer, "createRoom ");
  const std::size_t open = created.find('{'), comma = created.find(',');
  if (open == std::string::npos || comma == std::string::npos || created.find(",0}") == std::string::npos) {
    return peer.name + " could not open a table";
  }
  st.room = created.substr(open + 1, comma - open - 1);
  tell(peer, "joinRoom " + st.room);
  if (joinedTable(awaitHeard(peer, "joinRoom ")).empty()) return peer.name + " could not sit at the table";
  tell(peer, "setCustomRoomData " + st.room + " " + online::writeTableSetup(1, 2));
  peer.seat = 1;
  tell(peer, "setCustomUserData " + peer.id + " " + mptest::word(online::writeSeatInfo(1, peer.name)));
  tell(peer, "subscribeRoom " + st.room);
  if (awaitHeard(peer, "subscribeRoom ").empty()) return peer.name + " could not follow the table";
  peer.seated = true;
  return "";
}

std::string peerLeave(Peer& peer, Trace& trace) {
  if (!peer.up) return peer.name + " is not connected";
  if (!state().room.empty() && peer.seated) tell(peer, "leaveRoom " + state().room);
  tell(peer, "disconnect");
  if (awaitHeard(peer, "disconnect ").empty()) return peer.name + " could not sign out";
  trace.note(peer.name + " leaves the table");
  peer.seated = false;
  return "";
}

std::string peerChat(Peer& peer, const std::string& text, Trace& trace) {
  PlayWithMultiPlayer* g = readyGame();
  if (!g) return "no online game is running";
  if (!peer.seated || !peer.up) return peer.name + " is not at the table";
  const std::string line = peer.name + " : " + text;
  const std::string message = online::encodeChatLine(peer.seat, line);
  trace.note(withRaw(peer.name + " writes " + Trace::quote(text), message));
  tell(peer, "chat " + mptest::word(message));
  if (!framesUntil([line] {
        PlayWithMultiPlayer* now = readyGame();
        return now && now->chatLog && now->chatLog->getString().find(line) != std::string::npos;
      })) {
    return peer.name + "'s line did not reach the table";
  }
  trace.note("chat log shows " + Trace::quote(line));
  return "";
}

// Drops the connection of the scene's client ("you") or of a scripted player at the service, and
// waits until that player has recovered its session.
std::string dropConnection(const ScenarioStep& step, Trace& trace) {
  OnlineState& st = state();
  if (step.args.size() != 1) return "online-drop needs you or a player's name";
  if (!st.service) return "no multiplayer service is running";
  const std::string& who = step.args[0];
  if (who == "you") {
    PlayWithMultiPlayer* g = runningGame();
    if (!g || g->playerName.empty()) return "no online game is running";
    const std::string reply = st.service->command("drop " + g->playerName);
    if (reply != "ok 1") return "the service could not drop you (" + reply + ")";
    trace.note("the service drops your connection");
    Cloud::Client* c = Cloud::Client::getInstance();
    if (!framesUntil([c] { return c && c->getState() != Cloud::ConnectionState::connected; })) {
      return "the loss was not noticed";
    }
    if (!framesUntil([c] { return c && c->getState() == Cloud::ConnectionState::connected; }, 60.0)) {
      return "your connection did not come back";
    }
    trace.note("your connection is back");
    return printChecksums(trace, "after your connection is back");
  }
  Peer* peer = peerNamed(who);
  if (!peer || !peer->up) return who + " is not connected";
  const std::string reply = st.service->command("drop " + peer->id);
  if (reply != "ok 1") return "the service could not drop " + who + " (" + reply + ")";
  trace.note("the service drops " + who + "'s connection");
  if (awaitHeard(*peer, "connect " + std::to_string(Cloud::ResultCode::connection_error_recoverable)).empty()) {
    return who + " did not notice the loss";
  }
  tell(*peer, "recover");
  const std::string back = awaitHeard(*peer, "connect ");
  if (back.rfind("connect " + std::to_string(Cloud::ResultCode::success_recovered), 0) != 0) {
    return who + " could not recover (" + back + ")";
  }
  trace.note(who + "'s connection is back");
  return printChecksums(trace, "after " + who + "'s connection is back");
}

std::string peerCommand(const std::string& name, const std::vector<std::string>& args, Trace& trace) {
  const std::string what = args.empty() ? "" : args[0];
  std::string why;
  if (what == "pause" || what == "resume" || what == "stop") {
    Peer* p = peerNamed(name);
    if (!p || !p->up || p->process.pid() <= 0) return name + " is not running";
    if (what == "pause") {
      if (p->paused) return name + " is paused already";
      ::kill(p->process.pid(), SIGSTOP);
      p->paused = true;
      trace.note(name + " is paused");
    } else if (what == "resume") {
      if (!p->paused) return name + " is not paused";
      ::kill(p->process.pid(), SIGCONT);
      p->paused = false;
      trace.note(name + " resumes");
      return printChecksums(trace, "after " + name + " resumes");
    } else {
      if (p->paused) ::kill(p->process.pid(), SIGCONT);
      p->process.kill();
      p->stopped = true;
      p->up = false;
      p->paused = false;
      trace.note(name + "'s device is gone");
    }
    return "";
  }
  const bool known = what == "join" || what == "create" || what == "move" || what == "chat" || what == "leave";
  if (!known) return "online-peer NAME needs join, create, move [CELL], chat \"TEXT\", leave, pause, resume or stop";
  Peer* peer = ensurePeer(name, &why);
  if (!peer) return why;
  if (what == "join" && args.size() == 1) return peerJoin(*peer);
  if (what == "create" && args.size() == 1) return peerCreate(*peer);
  if (what == "move" && args.size() <= 2) return peerMove(*peer, args.size() == 2 ? args[1] : "", trace);
  if (what == "chat" && args.size() == 2) return peerChat(*peer, args[1], trace);
  if (what == "leave" && args.size() == 1) return peerLeave(*peer, trace);
  return "online-peer " + name + " " + what + ": wrong number of arguments";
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
    std::string why;
    if (g->currentSeat == g->mySeat) {
      why = playerMove(trace);
    } else if (Peer* p = peerAtSeat(g->currentSeat)) {
      why = peerMove(*p, "", trace);
    } else {
      why = "seat " + std::to_string(g->currentSeat) + " has nobody to move it";
    }
    if (!why.empty()) return why;
  }
  if (!framesUntil([] {
        PlayWithMultiPlayer* g = readyGame();
        return g && popupShown(*g);
      }, 10.0)) {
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
  auto visible = [&text] {
    engine::Label* label = Headless::findLabelWithText(text);
    return label && label->isVisibleInTree();
  };
  // Up to SECONDS of virtual time; a hang guard on real time beside it.
  int framesLeft = static_cast<int>(seconds / Headless::frameInterval()) + 1;
  framesUntil([&] { return visible() || framesLeft-- <= 0; }, seconds + kAnswerSeconds);
  if (visible()) return "";
  return "no label read " + Trace::quote(text) + " within " + (step.args.size() == 2 ? step.args[1] : "15") + " s";
}

}  // namespace

void installOnlineHooks(Trace& trace, Scenario& scenario) {
  trace.addEvents(onlineEvents);
  using Info = Scenario::CommandInfo;
  scenario.addCommand("await-text", Info{"await-text \"TEXT\" [SECONDS]",
                                         "frames until a label reads TEXT (15 s of virtual time at most)", awaitText,
                                         nullptr});
  scenario.addCommand(
      "online-peer",
      Info{"online-peer NAME join|create|move [CELL]|chat \"TEXT\"|leave|pause|resume|stop",
           "a scripted player (Bob at seat 2, Carol at 3, Dave at 4): sits at the table, opens one, moves, chats, "
           "leaves, sleeps, wakes or is gone",
           [&trace](const ScenarioStep& step) -> std::string {
             if (step.args.size() < 2) return "online-peer needs a NAME and what it does";
             return peerCommand(step.args[0], std::vector<std::string>(step.args.begin() + 1, step.args.end()), trace);
           },
           [](const ScenarioStep& step) -> std::string {
             return step.args.size() < 2 ? "online-peer needs a NAME and what it does" : "";
           }});
  scenario.addCommand("online-opponent",
                      Info{"online-opponent join|create|move [CELL]|chat \"TEXT\"|leave|pause|resume|stop",
                           "the same as online-peer Bob", [&trace](const ScenarioStep& step) {
                             return peerCommand("Bob", step.args, trace);
                           },
                           nullptr});
  scenario.addCommand("online-drop",
                      Info{"online-drop you|NAME",
                           "the service drops that player's connection; the step ends once the session is recovered",
                           [&trace](const ScenarioStep& step) { return dropConnection(step, trace); },
                           [](const ScenarioStep& step) -> std::string {
                             return step.args.size() == 1 ? "" : "online-drop needs you or a player's name";
                           }});
  scenario.addCommand("online-move", Info{"online-move", "the player's move on their turn, by taps",
                                          [&trace](const ScenarioStep& step) -> std::string {
                                            if (!step.args.empty()) return "online-move takes no argument";
                                            return playerMove(trace);
                                          },
                                          nullptr});
  scenario.addCommand("online-chat", Info{"online-chat \"TEXT\"", "the player writes a chat line through the chat panel",
                                          playerChat, nullptr});
  scenario.addCommand("online-play", Info{"online-play [MOVES]",
                                          "every seat moves in turn until the result (at most MOVES)",
                                          [&trace](const ScenarioStep& step) { return playUntilResult(step, trace); },
                                          nullptr});
  auto rawCheck = [](const ScenarioStep& step) -> std::string {
    return step.args.size() == 1 && (step.args[0] == "on" || step.args[0] == "off") ? "" : "online-raw needs on or off";
  };
  scenario.addCommand("online-raw", Info{"online-raw on|off", "the raw message texts beside the online game's lines",
                                         [rawCheck](const ScenarioStep& step) -> std::string {
                                           const std::string why = rawCheck(step);
                                           if (why.empty()) state().raw = step.args[0] == "on";
                                           return why;
                                         },
                                         rawCheck});
}

void stopOnlineServices() {
  OnlineState& st = state();
  for (auto& p : st.peers) {
    if (p->process.pid() <= 0) continue;
    if (p->paused) ::kill(p->process.pid(), SIGCONT);
    p->process.writeLine("quit");
    p->process.closeStdin();
    if (!p->process.waitExit(5.0)) p->process.kill();
    p->process.closePipes();
    p->up = false;
  }
  if (Cloud::Client::getInstance()) Cloud::Client::terminate();
  st.service.reset();
}

}  // namespace runner
