// One device at an online table: the real online game scene with its own Cloud::Client in the
// headless engine, in a process of its own (the client is a singleton). It seats itself as the
// test says, plays its own turns through the engine's touch driver when told to, and reports
// the table's checksum after every move it sees, so a test can compare the devices.
//
// Start: CLOUD_API_KEY=... CLOUD_SECRET_KEY=... online_device <lookup endpoint> <user id>
//        <display name> <game seed> <writable folder>
// The device's draws and choices follow the game seed and its seat, so a game replays the same
// whichever device wins which seat.
// Input, one command a line:
//   create <players> <design>   found a table (the create-a-table mode)
//   match                       automatch (a table of two)
//   join <room id>              browse the tables and pick the row of that room
//   list <room id>              browse the tables until that room is listed, without picking it
//   pick                        pick the listed room's row
//   play                        make this seat's move by touches
//   deck <cells>                once seated: the cards run out as soon as more than <cells> cells
//                               are occupied (the corners included), for a game that ends so
//   back                        the back key, as a player who quits the table
//   status                      one status line
//   shows                       what the result popup says
//   table                       the table as this device holds it
//   cell <n>                    the card shown on cell n and whether it is occupied
//   names                       the seats' shown names, the turn bar and the chat log's last line
//   quit
// Output:
//   ready                                   the engine runs
//   room <id>                               the room this device created or joined
//   listed <id>                             the room's row can be picked
//   unlisted <id>                           the list offers no table: the room has no row
//   seated <seat> <seats> <checksum>        the board is built
//   move <n> <checksum> <turn> <result>     after the n-th change of the table
//   play ok <kind> <slot> <cell> | play refused <why>   the answer to "play"
//   deck ok
//   back ok
//   status link=<client state> overlay=<0|1> turn=<seat> seat=<seat> result=<r> moves=<n> popup=<0|1>
//   shows <the popup's text> | shows -      (- while the popup is hidden)
//   table <checksum> <hands> <chat lines>   <hands>: a digest of every row of the hand table (the
//                                           own row is the own hand), equal on every device once
//                                           every seat has moved and its hand has arrived
//   cell <n> <card> <0|1>
//   names <seat 1>|<seat 2>|...|<turn bar>|<last chat line>
//   bye
// The frame loop runs on real time (a few milliseconds a frame), as a device's would.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "board/Sequences.h"
#include "engine/Headless.h"
#include "engine/engine.h"
#include "multiplayer/Client.h"
#include "online/PlayWithMultiPlayer.h"
#include "online/TableChecksum.h"
#include "shell/GameGlobals.h"

namespace {

using engine::Headless;

// The reports' own stream: the game and the engine write their log lines to standard output
// too, so those go elsewhere and cannot cut into a report (a sanitizer still reports on standard
// error).
FILE* reports = stdout;

void say(const std::string& line) {
  std::fprintf(reports, "%s\n", line.c_str());
  std::fflush(reports);
}

PlayWithMultiPlayer* game() {
  engine::Director* d = engine::Director::peekInstance();
  engine::Scene* scene = d ? d->getRunningScene() : nullptr;
  if (!scene) return nullptr;
  for (engine::Node* child : scene->getChildren()) {
    if (auto* layer = dynamic_cast<PlayWithMultiPlayer*>(child)) return layer;
  }
  return nullptr;
}

bool boardReady(const PlayWithMultiPlayer* g) { return g && g->playAreaCreated && g->isBoardReady(); }

board::Rgb colourOf(const PlayWithMultiPlayer& g, int seat) {
  const engine::Color3B& c = g.seatColours[seat];
  return board::Rgb{c.r, c.g, c.b};
}

// [SECTION] Choosing a move: the board rules decide what is legal; the choice prefers a line,
// then a cell beside the seat's own chips, then throws a dead card away.

struct Choice {
  enum class Kind { None, Place, Remove, Discard };
  Kind kind = Kind::None;
  int slot = 0;
  int cell = 0;
};

const char* kindName(Choice::Kind kind) {
  switch (kind) {
    case Choice::Kind::Place: return "place";
    case Choice::Kind::Remove: return "remove";
    case Choice::Kind::Discard: return "discard";
    case Choice::Kind::None: break;
  }
  return "none";
}

// Occupied neighbours (of the eight) held by `colour` or corners, outside completed lines.
int friendsAround(const board::BoardState& b, int cell, board::Rgb colour) {
  int count = 0;
  const int row = board::rowOf(cell), column = board::columnOf(cell);
  for (int dr = -1; dr <= 1; ++dr) {
    for (int dc = -1; dc <= 1; ++dc) {
      const int r = row + dr, c = column + dc;
      if ((dr == 0 && dc == 0) || r < 1 || r > 10 || c < 1 || c > 10) continue;
      const int n = (r - 1) * 10 + c;
      if (b.IsOccupied[n] && !b.InLine[n] && (b.Owner[n] == colour || b.IsStar[n])) ++count;
    }
  }
  return count;
}

Choice choose(const PlayWithMultiPlayer& g, std::mt19937& rng) {
  const board::BoardState& b = g.boardState();
  const board::Rgb own = colourOf(g, g.mySeat);
  Choice best;
  int bestScore = -1000;
  auto consider = [&](Choice c, int score) {
    score = score * 8 + static_cast<int>(rng() % 8);  // ties go to chance, replayable by seed
    if (score > bestScore) bestScore = score, best = c;
  };
  for (int slot = 1; slot <= g.handSize && slot < board::kHandSlots; ++slot) {
    if (!g.hand[slot]) continue;
    const int card = g.hand[slot]->getTag();
    if (board::isRemovingWild(card)) {
      for (int n = 1; n <= board::kBoardCells; ++n) {
        if (!board::canRemove(b, own, card, n)) continue;
        // Worth a card only against a growing group of another seat.
        consider({Choice::Kind::Remove, slot, n}, friendsAround(b, n, b.Owner[n]) >= 2 ? 20 : -50);
      }
      continue;
    }
    if (board::isDeadCard(b, card)) {
      consider({Choice::Kind::Discard, slot, 0}, -20);
      continue;
    }
    for (int n = 1; n <= board::kBoardCells; ++n) {
      if (!board::canPlace(b, card, n)) continue;
      board::BoardState after = b;
      after.place(n, own);
      int score = board::findLine(after, n).found() ? 100 : friendsAround(b, n, own) * 3;
      if (board::isPlacingWild(card) && score < 100) score -= 10;  // kept for a cell no other card reaches
      consider({Choice::Kind::Place, slot, n}, score);
    }
  }
  return best;
}

// [SECTION] The device

class Device {
 public:
  explicit Device(unsigned gameSeed) : gameSeed_(gameSeed) {}

  void command(const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "create") {
      int players = 2, design = 1;
      words >> players >> design;
      OnlineGameType = 2;
      TotalNoOfPlayers = players;
      BoardType = design;
      enter();
    } else if (verb == "match") {
      OnlineGameType = 3;
      enter();
    } else if (verb == "join" || verb == "list") {
      words >> joinRoom_;
      pickNow_ = verb == "join";
      OnlineGameType = 1;
      enter();
    } else if (verb == "pick") {
      pickNow_ = true;
    } else if (verb == "play") {
      play();
    } else if (verb == "deck") {
      // The draw's threshold is read from the hand size when the board is built; a lower one
      // on every device brings the same end early.
      int cells = 96;
      words >> cells;
      TotalNoOfCards = 96 - cells;
      say("deck ok");
    } else if (verb == "back") {
      Headless::pressBack();
      say("back ok");
    } else if (verb == "status") {
      status();
    } else if (verb == "shows") {
      PlayWithMultiPlayer* g = game();
      const bool shown = g && g->popupLayer && g->popupLabel && g->popupLayer->getScale() == 1.0f;
      say("shows " + (shown ? g->popupLabel->getString() : std::string("-")));
    } else if (verb == "table") {
      table();
    } else if (verb == "names") {
      PlayWithMultiPlayer* g = game();
      if (!boardReady(g)) return say("names -");
      std::string names = "names ";
      for (int seat = 1; seat <= g->seatCount; ++seat) names += g->seatNames[seat] + "|";
      const std::string& log = g->chatLog->getString();
      say(names + g->turnLabel->getString() + "|" + log.substr(log.rfind('\n') == std::string::npos ? 0 : log.rfind('\n') + 1));
    } else if (verb == "cell") {
      int n = 0;
      words >> n;
      PlayWithMultiPlayer* g = game();
      if (!boardReady(g) || !board::isOnBoard(n)) return say("cell -");
      say("cell " + std::to_string(n) + " " + std::to_string(g->boardState().Tag[n]) + " " +
          (g->cellOccupied[n] ? "1" : "0"));
    } else if (verb == "quit") {
      running_ = false;
    } else {
      say("unknown " + verb);
    }
  }

  // One frame, then what changed.
  void frame() {
    ::poll(nullptr, 0, 2);
    Headless::stepFrame();
    observe();
  }

  bool running() const { return running_; }

 private:
  void enter() { engine::Director::getInstance()->runWithScene(PlayWithMultiPlayer::createScene()); }

  void observe() {
    PlayWithMultiPlayer* g = game();
    if (!g) return;
    if (strRoomId != room_) {
      room_ = strRoomId;
      say("room " + room_);
    }
    if (!joinRoom_.empty()) pickRow(*g);
    if (!g->playAreaCreated && g->mySeat != seededSeat_) {
      // The hand is dealt when play starts, from the seat held then.
      seededSeat_ = g->mySeat;
      engine::Random::seed(seatSeed(seededSeat_));
      rng_.seed(seatSeed(seededSeat_));
    }
    if (!boardReady(g)) return;
    const std::uint64_t sum = online::tableChecksum(*g);
    if (!seated_) {
      seated_ = true;
      last_ = sum;
      say("seated " + std::to_string(g->mySeat) + " " + std::to_string(g->seatCount) + " " +
          online::checksumText(sum));
      return;
    }
    if (sum == last_) return;
    last_ = sum;
    ++moves_;
    say("move " + std::to_string(moves_) + " " + online::checksumText(sum) + " " + std::to_string(g->currentSeat) +
        " " + std::to_string(g->gameResult));
  }

  // The row of the wanted room, once it is listed and can be joined: tapped once, when asked to.
  void pickRow(PlayWithMultiPlayer& g) {
    if (g.createTableMenu && !listed_ && !unlisted_ && !joinRoom_.empty()) {
      unlisted_ = true;
      say("unlisted " + joinRoom_);
    }
    if (!g.roomListMenu || !g.roomListView || !g.roomListView->isVisible()) return;
    for (engine::Node* child : g.roomListMenu->getChildren()) {
      auto* row = dynamic_cast<engine::MenuItem*>(child);
      if (!row || std::to_string(row->getTag()) != joinRoom_ || !row->isEnabled()) continue;
      if (!listed_) {
        listed_ = true;
        say("listed " + joinRoom_);
      }
      if (!pickNow_) return;
      joinRoom_.clear();
      Headless::tap(Headless::centerOf(row));
      return;
    }
  }

  void status() {
    PlayWithMultiPlayer* g = game();
    Cloud::Client* c = Cloud::Client::getInstance();
    std::ostringstream out;
    out << "status link=" << (c ? c->getState() : -1) << " overlay=" << (g && g->overlay ? 1 : 0)
        << " turn=" << (g ? g->currentSeat : 0) << " seat=" << (g ? g->mySeat : 0)
        << " result=" << (g ? g->gameResult : 0) << " moves=" << moves_
        << " popup=" << (g && g->popupLayer && g->popupLayer->getScale() == 1.0f ? 1 : 0);
    say(out.str());
  }

  void table() {
    PlayWithMultiPlayer* g = game();
    if (!boardReady(g)) return say("table -");
    std::uint64_t hands = 1469598103934665603ull;  // FNV-1a
    for (int s = 1; s <= g->seatCount; ++s) {
      for (int k = 1; k <= g->handSize && k < board::kHandSlots; ++k) {
        hands = (hands ^ static_cast<std::uint64_t>(g->handTable[s][k] & 0xff)) * 1099511628211ull;
      }
    }
    const std::string& log = g->chatLog ? g->chatLog->getString() : std::string();
    const std::size_t lines = log.empty() ? 0 : 1 + static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
    say("table " + online::checksumText(online::tableChecksum(*g)) + " " + online::checksumText(hands) + " " +
        std::to_string(lines));
  }

  // Taps as a player would: the card, then the cell; a dead card goes to the dustbin once it has
  // slid in. The answer says whether the table changed.
  void play() {
    PlayWithMultiPlayer* g = game();
    if (!boardReady(g)) return say("play refused no-board");
    if (g->currentSeat != g->mySeat) return say("play refused not-my-turn");
    const Choice c = choose(*g, rng_);
    if (c.kind == Choice::Kind::None) return say("play refused no-move");
    const std::uint64_t before = online::tableChecksum(*g);
    if (g->selectedSlot != c.slot) Headless::tap(Headless::centerOf(g->hand[c.slot]));
    frame();
    if (c.kind == Choice::Kind::Discard) {
      for (int i = 0; i < 300 && g->dustbin && (!g->dustbinShown || g->dustbin->getNumberOfRunningActions() != 0); ++i)
        frame();
      if (g->dustbin) Headless::tap(Headless::centerOf(g->dustbin));
    } else {
      Headless::tap(Headless::centerOf(g->cells[c.cell]));
    }
    frame();
    if (online::tableChecksum(*g) == before) return say("play refused unchanged");
    say(std::string("play ok ") + kindName(c.kind) + " " + std::to_string(c.slot) + " " + std::to_string(c.cell));
  }

  unsigned seatSeed(int seat) const { return gameSeed_ * 10u + static_cast<unsigned>(seat); }

  unsigned gameSeed_;
  int seededSeat_ = 0;
  std::mt19937 rng_;
  bool running_ = true;
  bool seated_ = false;
  std::uint64_t last_ = 0;
  int moves_ = 0;
  std::string room_;
  std::string joinRoom_;
  bool pickNow_ = false;
  bool listed_ = false;
  bool unlisted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: online_device <lookup endpoint> <user id> <name> <seed> <writable folder>\n");
    return 2;
  }
  if (!std::getenv("CLOUD_API_KEY") || !std::getenv("CLOUD_SECRET_KEY")) return 2;
  const unsigned seed = static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10));
  const int reportFd = ::dup(1);
  // ONLINE_DEVICE_LOG=1 keeps the game's log, on standard error, for a game being replayed.
  const int quiet = std::getenv("ONLINE_DEVICE_LOG") ? ::dup(2) : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (reportFd < 0 || quiet < 0 || ::dup2(quiet, 1) < 0 || !(reports = ::fdopen(reportFd, "w"))) return 3;
  ::close(quiet);

  engine::HeadlessOptions options;
  options.writablePath = std::string(argv[5]) + "/";
  options.resourcePath = TESSAROO_RESOURCES_DIR;
  options.seed = seed;
  options.startup = nullptr;
  if (!Headless::start(options)) return 3;
  resetGameGlobals();
  Cloud::Client::setLookupEndpoint(argv[1]);
  strUserId = argv[2];
  strUserName = argv[3];
  isPlayAsGaust = true;
  GuestLife = 1;

  Device device(seed);
  say("ready");
  std::string input;
  while (device.running()) {
    pollfd p{0, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
      char buffer[4096];
      const ssize_t n = ::read(0, buffer, sizeof buffer);
      if (n <= 0) break;  // the test is gone
      input.append(buffer, static_cast<std::size_t>(n));
    }
    for (auto newline = input.find('\n'); newline != std::string::npos; newline = input.find('\n')) {
      const std::string line = input.substr(0, newline);
      input.erase(0, newline + 1);
      device.command(line);
    }
    device.frame();
  }
  Cloud::Client::terminate();
  Headless::shutdown();
  say("bye");
  return 0;
}
