#include "TableSimulation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "board/BoardRules.h"
#include "online/OnlineText.h"
#include "online/TableChecksum.h"
#include "online/TableMarks.h"
#include "online/TableRules.h"

namespace tablesim {

namespace {

using online::TableRules;

// Far above the longest sound schedule (a game is at most about a hundred moves, each a few
// deliveries per device).
constexpr int kMaxSteps = 20000;

// A notification or answer on its way to one device.
struct Note {
  enum Kind { Chat, Paused, Resumed, Left, LiveRoom } kind = Chat;
  std::string user;  // the sender (Chat) or the user concerned
  std::string text;
  std::vector<std::string> users;  // LiveRoom
  bool hostile = false;            // a hostile seat's own text, not one its model sent
};

// A text on its way from one device to the service, or a request.
struct Upload {
  enum Kind { Chat, LiveRoomRequest, Leave } kind = Chat;
  std::string text;
  bool hostile = false;
};

enum class Session { Alive, Paused, Ended };

// How a leaver goes.
enum class Leaving { BackKey, Killed, SignedInElsewhere, AllowancePassed };

struct Device {
  TableRules model;
  std::string user;
  int seat = 0;
  bool subscribed = false;
  bool started = false;
  Session session = Session::Alive;
  int pausedAt = 0;           // the step its session paused
  int recoverAt = -1;         // the step it comes back (-1: it does not)
  bool leaving = false;       // it goes for good (no recovery)
  bool remaining = true;      // still at the table
  std::deque<Note> down;      // notifications on their way to it, in the service's order
  std::deque<Upload> up;      // its texts on their way to the service
  std::vector<std::string> outbox;  // texts kept while not connected
  std::mt19937 cards;
  std::mt19937 choices;
  bool connected() const { return session == Session::Alive && remaining; }
};

class Simulation {
 public:
  explicit Simulation(std::uint64_t seed) : Seed(seed), Rng(static_cast<std::mt19937::result_type>(seed * 2654435761u + 7)) {}

  Outcome run();

 private:
  // [SECTION] Helpers

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Rng); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  void trace(const std::string& what) const {
    if (Tracing) std::fprintf(stderr, "[%d] %s\n", Step, what.c_str());
  }
  void fail(const std::string& what) {
    if (!Result.ok) return;
    Result.ok = false;
    std::ostringstream out;
    out << "seed " << Seed << ", step " << Step << ": " << what;
    Result.failure = out.str();
  }

  std::vector<std::string> liveUsers() const {
    std::vector<std::string> users;
    for (const auto& d : Devices) {
      if (d->subscribed && d->session != Session::Ended) users.push_back(d->user);
    }
    return users;
  }

  // The service tells every other subscribed device whose session is alive.
  void broadcast(const Device& from, Note note) {
    for (auto& d : Devices) {
      if (d.get() == &from || !d->subscribed || d->session != Session::Alive) continue;
      d->down.push_back(note);
    }
  }

  void send(Device& d, const std::string& text, bool hostile = false) {
    if (!d.connected()) {
      if (!hostile) d.outbox.push_back(text);
      return;
    }
    Upload u;
    u.text = text;
    u.hostile = hostile;
    d.up.push_back(u);
  }

  void take(Device& d, TableRules::Effects effects) {
    for (const std::string& note : effects.notes) trace("  " + d.user + ": " + note);
    for (const std::string& text : effects.send) {
      trace("  " + d.user + " sends " + text);
      send(d, text);
    }
    if (effects.readLiveRoom && d.connected()) {
      Upload u;
      u.kind = Upload::LiveRoomRequest;
      d.up.push_back(u);
    }
  }

  // [SECTION] The service

  void serviceTakes(Device& d) {
    Upload u = d.up.front();
    d.up.pop_front();
    trace("service takes from " + d.user + ": " + (u.kind == Upload::Chat ? u.text : u.kind == Upload::Leave ? "leave" : "live room?"));
    switch (u.kind) {
      case Upload::Chat: {
        Note n;
        n.kind = Note::Chat;
        n.user = d.user;
        n.text = u.text;
        n.hostile = u.hostile;
        for (auto& other : Devices) {
          if (other.get() != &d && other->subscribed && other->session == Session::Alive) other->down.push_back(n);
        }
        break;
      }
      case Upload::LiveRoomRequest: {
        Note n;
        n.kind = Note::LiveRoom;
        n.users = liveUsers();
        d.down.push_back(n);
        break;
      }
      case Upload::Leave:
        endSession(d);
        break;
    }
  }

  void pauseSession(Device& d) {
    if (d.session != Session::Alive) return;
    trace(d.user + " paused");
    d.session = Session::Paused;
    d.pausedAt = Step;
    loseConnection(d, Note::Paused);
  }

  void endSession(Device& d) {
    if (d.session == Session::Ended) return;
    trace(d.user + " ended");
    d.session = Session::Ended;
    d.remaining = false;
    loseConnection(d, Note::Left);
  }

  // What was on its way either side is lost with the connection; the others are told `kind`.
  void loseConnection(Device& d, Note::Kind kind) {
    d.down.clear();
    d.up.clear();
    Note n;
    n.kind = kind;
    n.user = d.user;
    broadcast(d, n);
  }

  void resumeSession(Device& d) {
    trace(d.user + " resumed");
    d.session = Session::Alive;
    Note n;
    n.kind = Note::Resumed;
    n.user = d.user;
    broadcast(d, n);
    // The device: its kept texts first, then what the model asks for on its recovery.
    std::vector<std::string> kept;
    kept.swap(d.outbox);
    for (const std::string& text : kept) send(d, text);
    if (d.started) take(d, d.model.recovered());
  }

  // [SECTION] Devices

  void deliver(Device& d) {
    Note n = d.down.front();
    d.down.pop_front();
    static const char* const kinds[] = {"chat", "paused", "resumed", "left", "live room"};
    trace(d.user + " gets " + kinds[n.kind] + " " + n.user + " " + n.text);
    const std::uint64_t before = d.started ? online::tableChecksum(d.model) : 0;
    const int movesBefore = d.model.movesApplied();
    switch (n.kind) {
      case Note::Chat:
        if (!d.started) {
          d.model.receivedBeforeStart(n.user, n.text);
        } else {
          take(d, d.model.received(n.user, n.text));
        }
        break;
      case Note::Paused:
        take(d, d.model.userPaused(n.user));
        break;
      case Note::Resumed:
        take(d, d.model.userResumed(n.user));
        break;
      case Note::Left:
        take(d, d.model.userGone(n.user));
        break;
      case Note::LiveRoom:
        take(d, d.model.liveRoom(n.users));
        break;
    }
    if (n.hostile && d.started &&
        (online::tableChecksum(d.model) != before || d.model.movesApplied() != movesBefore)) {
      fail("a hostile text changed " + d.user + "'s board: " + n.text);
    }
  }

  void begin(Device& d) {
    TableRules::Seating seating;
    seating.seats = Seats;
    seating.mySeat = d.seat;
    seating.handSize = Seats == 2 ? 7 : 6;
    for (auto& other : Devices) {
      seating.users[other->seat] = other->user;
      seating.shownNames[other->seat] = "N" + std::to_string(other->seat);
      seating.givenNames[other->seat] = seating.shownNames[other->seat];
    }
    d.started = true;
    trace(d.user + " begins");
    TableRules::Effects e =
        d.model.begin(seating, Board, [&d] { return std::uniform_int_distribution<int>(1, 52)(d.cards); });
    d.model.setThresholdHandSize(Threshold);
    take(d, std::move(e));
  }

  // The device's own move on its turn: a random legal one.
  bool play(Device& d) {
    const TableRules& m = d.model;
    if (!d.started || !m.touchAllowed(d.connected())) return false;
    struct Option {
      int slot, cell, type;
    };
    std::vector<Option> options;
    const board::Rgb own = m.colourOf(d.seat);
    for (int slot = 1; slot <= m.handSize(); ++slot) {
      const int card = m.handCard(slot);
      if (card == 0) continue;
      if (board::isDeadCard(m.board(), card)) options.push_back({slot, 0, online::kMoveDiscard});
      for (int n = 1; n <= board::kBoardCells; ++n) {
        if (board::canPlace(m.board(), card, n)) options.push_back({slot, n, online::kMovePlace});
        if (board::canRemove(m.board(), own, card, n)) options.push_back({slot, n, online::kMoveRemove});
      }
    }
    if (options.empty()) {
      fail(d.user + " holds no legal move");
      return false;
    }
    const Option o = options[std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(d.choices)];
    std::vector<int> shown;
    for (int k = 1; k <= m.handSize(); ++k) shown.push_back(m.handCard(k));
    TableRules::Effects e = d.model.ownMove(shown, o.slot, o.cell, o.type,
                                            [&d] { return std::uniform_int_distribution<int>(1, 52)(d.cards); });
    if (e.applied.empty()) {
      fail(d.user + "'s legal move was refused");
      return false;
    }
    trace(d.user + " moves " + d.model.moveText(d.model.movesApplied()) + " result " + std::to_string(d.model.gameResult()));
    take(d, std::move(e));
    return true;
  }

  // [SECTION] Hostile texts: each must be refused by every device

  void hostileText(Device& h) {
    const TableRules& m = h.model;
    if (!h.started || !h.connected()) return;
    const int seats = m.seatCount();
    const int n = m.movesApplied();
    const int other = h.seat % seats + 1;
    const int cell = pick(1, 100);
    std::string text;
    switch (pick(0, 11)) {
      case 0:  // a move for another seat
        text = online::encodeMove(other, other % seats + 1, cell, 1, n + 1);
        break;
      case 1:  // a move far ahead
        text = online::encodeMove(h.seat, 1, cell, 1, n + seats + 1 + pick(0, 50));
        break;
      case 2:  // a move ahead but not at the seat's turn
        text = online::encodeMove(h.seat, 1, cell, 1, n + 1 + (h.seat % seats));
        if ((n + (h.seat % seats)) % seats + 1 == h.seat) return;
        break;
      case 3:  // a move carrying an impossible hand: both placing wild cards
        text = online::encodeMoveWithHand(h.seat, 1, cell, 1, n + 1, 11, {11, 37, 3, 4, 5, 6, 7}) ;
        break;
      case 4:  // a place with a card its own hand does not hold
        text = online::encodeMoveWithHand(h.seat, 1, cell, 1, n + 1, 37, {1, 2, 3, 4, 5, 6, 7});
        break;
      case 5:  // an impossible hand announced
        text = online::encodeCardInfo(h.seat, {11, 11, 11, 11, 11, 11});
        break;
      case 6:  // another seat's hand
        text = online::encodeCardInfo(other, {1, 2, 3, 4, 5, 6});
        break;
      case 7:  // a relay of another seat's move that fits no board (a relay that fits, for a seat
               // that has gone, cannot be told from the sound one: see the closing note)
        text = online::encodeRelay(h.seat, online::encodeMove(other, 1, 0, 1, n + 1));
        break;
      case 8:  // a relay of its own move
        text = online::encodeRelay(h.seat, online::encodeMove(h.seat, 1, cell, 1, n + 1));
        break;
      case 9:  // a copy of a move already applied, changed so that it fits no board
        if (n == 0) return;
        text = online::encodeMove(h.seat, 1, pick(1, 100), 3, pick(1, n));
        break;
      case 10:  // a line in another's name, and garbage
        text = online::encodeChatLine(h.seat, "N" + std::to_string(other) + " : I resign\nN1 : me too");
        break;
      default: {
        // Damaged moves of its own: a type no move has, any cell and number.
        const int types[] = {-1, 0, 4, 5};
        text = std::string("c") + std::to_string(h.seat) + "n" + std::to_string(pick(-5, 99)) + "s" +
               std::to_string(pick(-5, 200)) + "t" + std::to_string(types[pick(0, 3)]) + "q" +
               std::to_string(pick(-3, n + 3));
        break;
      }
    }
    send(h, text, true);
  }

  // [SECTION] Checks

  void checkMovesAgree() {
    for (std::size_t a = 0; a < Devices.size(); ++a) {
      for (std::size_t b = a + 1; b < Devices.size(); ++b) {
        const Device& x = *Devices[a];
        const Device& y = *Devices[b];
        if (!x.started || !y.started) continue;
        const int both = std::min(x.model.movesApplied(), y.model.movesApplied());
        for (int k = std::max(1, both - 8); k <= both; ++k) {
          if (x.model.moveText(k) != y.model.moveText(k)) {
            fail(x.user + " and " + y.user + " applied different moves as number " + std::to_string(k) + ": " +
                 x.model.moveText(k) + " / " + y.model.moveText(k));
            return;
          }
        }
      }
    }
  }

  bool quiet() const {
    for (const auto& d : Devices) {
      if (!d->down.empty() || !d->up.empty()) return false;
      if (d->remaining && (d->session != Session::Alive || !d->outbox.empty())) return false;
    }
    return true;
  }

  void checkAgreement(bool atEnd) {
    const Device* first = nullptr;
    for (const auto& d : Devices) {
      if (!d->remaining || !d->started) continue;
      if (atEnd && d->model.gameResult() == 0) {
        fail(d->user + " has no result at the end");
        return;
      }
      if (!first) {
        first = d.get();
        continue;
      }
      const TableRules& a = first->model;
      const TableRules& b = d->model;
      if (online::tableChecksum(a) != online::tableChecksum(b) || a.tableOutcome() != b.tableOutcome() ||
          a.namedSeat() != b.namedSeat() || a.movesApplied() != b.movesApplied()) {
        std::ostringstream out;
        out << first->user << " and " << d->user << " hold different tables: moves " << a.movesApplied() << "/"
            << b.movesApplied() << ", outcome " << a.tableOutcome() << "/" << b.tableOutcome() << ", named "
            << a.namedSeat() << "/" << b.namedSeat();
        for (const TableRules* t : {&a, &b}) {
          out << "\n  moves:";
          for (int k = 1; k <= t->movesApplied(); ++k) out << " " << t->moveText(k);
        }
        fail(out.str());
        return;
      }
    }
  }

  // [SECTION] The schedule

  void setUp();
  void stepOnce();
  bool anyoneToBegin();

  std::uint64_t Seed;
  bool Tracing = std::getenv("TABLE_SIM_TRACE") != nullptr;
  std::mt19937 Rng;
  Outcome Result;
  int Step = 0;
  int Seats = 2;
  int Threshold = 7;
  int Allowance = 60;
  bool Together = false;
  int HostileSeat = 0;
  int HostileBudget = 0;
  board::BoardState Board;
  std::vector<std::unique_ptr<Device>> Devices;
  // Planned faults: drops and pauses left, leavers and when they go.
  int DropsLeft = 0;
  struct Leave {
    int seat = 0;
    int afterMoves = 0;  // goes once the table has this many moves (as the first device sees them)
    Leaving how = Leaving::BackKey;
    bool done = false;
  };
  std::vector<Leave> Leaves;
  int JoinNext = 1;
};

void Simulation::setUp() {
  Seats = pick(2, 4);
  // A short deck ends games sooner and for lack of cards; a full one by their lines.
  const int deckCells = chance(70) ? pick(20, 80) : 96 - (Seats == 2 ? 7 : 6);
  Threshold = 96 - deckCells;
  Allowance = pick(40, 160);
  Together = chance(50);
  HostileSeat = chance(30) ? pick(1, Seats) : 0;
  HostileBudget = HostileSeat ? pick(5, 40) : 0;
  DropsLeft = pick(0, 4);
  // A board of cards: every number twice, the corners starred.
  int tags[board::kCellSlots] = {};
  bool stars[board::kCellSlots] = {};
  std::vector<int> deck;
  for (int c = 1; c <= 52; ++c) {
    if (board::isWildCard(c)) continue;
    deck.push_back(c);
    deck.push_back(c);
  }
  std::shuffle(deck.begin(), deck.end(), Rng);
  std::size_t next = 0;
  for (int n = 1; n <= board::kBoardCells; ++n) {
    if (board::isCornerCell(n)) {
      stars[n] = true;
      continue;
    }
    tags[n] = deck[next++ % deck.size()];
  }
  Board.setUp(tags, stars);
  for (int s = 1; s <= Seats; ++s) {
    auto d = std::make_unique<Device>();
    d->seat = s;
    d->user = "u" + std::to_string(s);
    d->cards.seed(static_cast<std::mt19937::result_type>(Seed * 31 + static_cast<unsigned>(s)));
    d->choices.seed(static_cast<std::mt19937::result_type>(Seed * 17 + static_cast<unsigned>(s)));
    Devices.push_back(std::move(d));
  }
  const int leavers = Seats == 2 ? pick(0, 1) : pick(0, 2);
  std::vector<int> order;
  for (int s = 1; s <= Seats; ++s) order.push_back(s);
  std::shuffle(order.begin(), order.end(), Rng);
  for (int k = 0; k < leavers; ++k) {
    Leave l;
    l.seat = order[static_cast<std::size_t>(k)];
    l.afterMoves = pick(0, 12);
    l.how = static_cast<Leaving>(pick(0, 3));
    Leaves.push_back(l);
  }
  Result.leavers = leavers;
}

bool Simulation::anyoneToBegin() {
  for (auto& d : Devices) {
    if (!d->subscribed) return false;
  }
  return true;
}

void Simulation::stepOnce() {
  ++Step;
  // Joining: one by one each joiner subscribes once the one before it has; together, in any
  // order. A joiner says on joining that it numbers its moves.
  if (JoinNext <= Seats && (Together ? chance(50) : true)) {
    std::vector<Device*> waiting;
    for (auto& d : Devices) {
      if (!d->subscribed) waiting.push_back(d.get());
    }
    Device* joiner = Together ? waiting[static_cast<std::size_t>(pick(0, static_cast<int>(waiting.size()) - 1))]
                              : waiting.front();
    joiner->subscribed = true;
    ++JoinNext;
    if (joiner->seat != 1) send(*joiner, online::encodeNumbersMark(joiner->seat));
    return;
  }

  // Drops and leaves come once every device plays (a seat lost before play is the seating's
  // business, not the table's).
  bool allPlay = true;
  for (auto& d : Devices) allPlay = allPlay && d->started;
  std::vector<std::function<void()>> actions;
  for (auto& dp : Devices) {
    Device& d = *dp;
    if (!d.remaining) continue;
    if (anyoneToBegin() && !d.started && chance(30)) actions.push_back([this, &d] { begin(d); });
    if (!d.down.empty() && d.connected()) {
      // Deliveries are likelier than anything else, so messages mostly flow.
      for (int k = 0; k < 3; ++k) actions.push_back([this, &d] { deliver(d); });
    }
    if (!d.up.empty() && d.connected()) {
      for (int k = 0; k < 3; ++k) actions.push_back([this, &d] { serviceTakes(d); });
    }
    if (d.started && d.model.touchAllowed(d.connected())) actions.push_back([this, &d] { play(d); });
    // A device waiting on a paused seat reads the table's users now and then.
    if (d.started && d.connected() && !d.model.waitingFor().empty() && d.model.gameResult() == 0 && chance(10)) {
      actions.push_back([this, &d] {
        Upload u;
        u.kind = Upload::LiveRoomRequest;
        d.up.push_back(u);
      });
    }
    // A drop, with a recovery within the allowance.
    if (DropsLeft > 0 && allPlay && d.connected() && !d.leaving && chance(3)) {
      actions.push_back([this, &d] {
        --DropsLeft;
        pauseSession(d);
        d.recoverAt = Step + pick(1, Allowance - 1);
      });
    }
    if (d.session == Session::Paused && !d.leaving && d.recoverAt >= 0 && Step >= d.recoverAt) {
      actions.push_back([this, &d] { resumeSession(d); });
    }
    // A paused session past its allowance ends; the sign-in elsewhere ends it sooner.
    if (d.session == Session::Paused && Step - d.pausedAt >= Allowance) {
      actions.push_back([this, &d] { endSession(d); });
    }
    if (d.seat == HostileSeat && HostileBudget > 0 && chance(20)) {
      actions.push_back([this, &d] {
        --HostileBudget;
        hostileText(d);
      });
    }
  }
  // Leavers, once the table has come far enough on the leaver's own board.
  for (Leave& l : Leaves) {
    if (!allPlay) break;
    Device& d = *Devices[static_cast<std::size_t>(l.seat - 1)];
    const bool due = d.model.movesApplied() >= l.afterMoves || d.model.gameResult() != 0;
    if (l.done || !d.started || !d.remaining || !due || !chance(10)) continue;
    actions.push_back([this, &l, &d] {
      trace(d.user + " leaves (" + std::to_string(static_cast<int>(l.how)) + ")");
      l.done = true;
      d.leaving = true;
      switch (l.how) {
        case Leaving::BackKey:
          if (d.connected()) {
            Upload u;
            u.kind = Upload::Leave;
            d.up.push_back(u);
          } else {
            pauseSession(d);
          }
          break;
        case Leaving::Killed:
        case Leaving::AllowancePassed:
          pauseSession(d);
          break;
        case Leaving::SignedInElsewhere:
          pauseSession(d);
          d.pausedAt = Step - Allowance + pick(1, 5);
          break;
      }
    });
  }
  if (actions.empty()) return;
  actions[static_cast<std::size_t>(pick(0, static_cast<int>(actions.size()) - 1))]();
}

Outcome Simulation::run() {
  setUp();
  while (Result.ok && Step < kMaxSteps) {
    stepOnce();
    if (!Result.ok) break;
    checkMovesAgree();
    if (quiet() && JoinNext > Seats) {
      bool allStarted = true;
      for (auto& d : Devices) allStarted = allStarted && (d->started || !d->remaining);
      if (allStarted) checkAgreement(false);
    }
    // The end: nothing in flight, nobody away, every remaining device with a result.
    bool over = quiet() && JoinNext > Seats;
    int remaining = 0;
    for (auto& d : Devices) {
      if (!d->remaining) continue;
      ++remaining;
      over = over && d->started && d->model.gameResult() != 0;
    }
    bool leavesDone = true;
    for (const Leave& l : Leaves) leavesDone = leavesDone && (l.done || !Devices[static_cast<std::size_t>(l.seat - 1)]->remaining);
    if (remaining == 0 || (over && leavesDone)) break;
  }
  if (Result.ok && Step >= kMaxSteps) fail("the table stalled (no end within " + std::to_string(kMaxSteps) + " steps)");
  if (Result.ok) checkAgreement(true);
  Result.steps = Step;
  for (auto& d : Devices) {
    if (d->remaining && d->started) {
      Result.moves = d->model.movesApplied();
      Result.endedByLeave = d->model.gameResult() == TableRules::kResultSeatLeft;
    }
  }
  return Result;
}

}  // namespace

Outcome runSchedule(std::uint64_t seed) { return Simulation(seed).run(); }

}  // namespace tablesim
