// Whole online games of two, three and four players, each player a device of its own (the real
// scene and client in the headless engine, online_device) against the stand-in service. After
// every move every device reports the table's checksum; all must agree, every move, until the
// game has a result. The same games run again with the connection dropped at chosen points and a
// device frozen while its session is paused: after recovery play goes on and the devices agree.
//
// Moves are made one at a time, on the test's word, so a fault lands exactly where it is meant
// to: the test waits for every device to report a move before the next one is asked for.
// A failing game replays from its seed (the service's sessions, every device's draws and
// choices); ONLINE_DEVICE_LOG=1 in the environment keeps the devices' game logs on standard error.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PlayerProcess.h"
#include "StandIn.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kApiKey = "c4ca4238a0b923820dcc509a6f75849bc4ca4238a0b923820dcc509a6f75849b";
constexpr const char* kSecretKey = "eccbc87e4b5ce2fe28308fd9f2a7baf3eccbc87e4b5ce2fe28308fd9f2a7baf3";
const char* const kNames[] = {"", "Ann", "Ben", "Cid", "Dee"};

// Far above a normal game (tens of moves); a game that needs more does not end.
constexpr int kMaxMoves = 150;
// Hang guards, far above the normal time on a busy machine.
constexpr double kAnswerSeconds = 30.0;
constexpr double kRecoverySeconds = 90.0;

enum class Fault {
  DropLeaderBeforeStart,    // the leader's connection, after the first joiner is in
  DropOnOwnTurn,            // the mover's connection, then the mover tries to play
  DropOnAnothersTurn,       // another device's connection, then the mover tries to play
  DropBetweenMoveAndHand,   // a receiver's connection once it has the move, its hand still on the way
  PauseAndResume,           // a device frozen, its session paused by a loss, then thawed
  DropWhileMoveTravels,     // a receiver's connection while the move is on its way to it
};

const char* faultName(Fault f) {
  switch (f) {
    case Fault::DropLeaderBeforeStart: return "drop the leader before the start";
    case Fault::DropOnOwnTurn: return "drop on the mover's own turn";
    case Fault::DropOnAnothersTurn: return "drop on another's turn";
    case Fault::DropBetweenMoveAndHand: return "drop between a move and its hand";
    case Fault::PauseAndResume: return "pause and resume";
    case Fault::DropWhileMoveTravels: return "drop while a move travels";
  }
  return "?";
}

struct PlannedFault {
  int beforeMove;  // the fault comes before this move is asked for (0: while seating)
  Fault fault;
};

// A player who goes for good once a number of moves have been made, while the next mover or
// while waiting for another's turn.
enum class Leaving {
  None,
  Killed,             // the device's process dies (SIGKILL); its session ends after the allowance
  BackKey,            // the player quits with the back key
  SignedInElsewhere,  // the device sleeps, its session paused; the same user name signs in anew
};
enum class Leaver { NextMover, WaitingSeat };
struct LeavePlan {
  Leaving how = Leaving::None;
  int afterMove = 0;
  Leaver who = Leaver::NextMover;
};

const char* leavingName(Leaving how) {
  switch (how) {
    case Leaving::Killed: return "killed";
    case Leaving::BackKey: return "back key";
    case Leaving::SignedInElsewhere: return "signed in elsewhere";
    case Leaving::None: break;
  }
  return "none";
}

enum class Joining {
  Matched,   // automatch (two players)
  OneByOne,  // each joiner picks the table from the list once the one before is in
  Together,  // every joiner lists the table first, then all pick it at once (they race for the seats)
};

struct GameCase {
  const char* name;
  int players;
  int design;
  Joining joining;
  unsigned seed;
  std::vector<PlannedFault> faults;
  // 0: the full deck. Otherwise the cards run out once more cells than this are occupied, too
  // few chips for any seat or team to complete what it needs: the game ends with no more cards.
  int deckCells = 0;
  LeavePlan leave{};
  // Leaves that meet a device that is away (LeaveWhileAway): 1 the leaver's move travels to a slow
  // device, the leaver quits, that device drops and recovers; 2 seat 1 sleeps (its session
  // paused), the last seat quits and then seat 2, seat 1 wakes. After leave.afterMove moves.
  int away = 0;
};

// The service's recovery allowance at a table where a player goes for good: short, so that a
// lost session ends soon.
constexpr const char* kShortAllowance = "1";

void PrintTo(const GameCase& c, std::ostream* out) { *out << c.name; }

// One device's line "move <n> <checksum> <turn> <result>".
struct MoveLine {
  std::string checksum;
  int turn = 0;
  int result = 0;
};

MoveLine parseMove(const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  int n = 0;
  MoveLine m;
  words >> verb >> n >> m.checksum >> m.turn >> m.result;
  return m;
}

// "status link=0 overlay=0 ...": the value of one field, -1 when it is missing.
int statusField(const std::string& line, const std::string& field) {
  const auto at = line.find(" " + field + "=");
  return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + field.size() + 2);
}

class WholeGame : public ::testing::TestWithParam<GameCase> {
 protected:
  struct Device {
    mptest::PlayerProcess process;
    testsupport::TempDir folder{"online-device"};
    std::string user;
    int seat = 0;
    std::string startChecksum;
    bool killed = false;  // its process was killed: it answers nothing and cannot end cleanly
  };

  void SetUp() override {
    const GameCase& c = GetParam();
    mptest::StandIn::Options options{kApiKey, kSecretKey,
                                     {"--keepalive-timeout", "off", "--seed", std::to_string(c.seed)}};
    if (c.leave.how != Leaving::None) {
      options.extraArgs.push_back("--recovery-allowance");
      options.extraArgs.push_back(kShortAllowance);
    }
    std::string error;
    ASSERT_TRUE(service.start(options, &error)) << error;
    for (int k = 1; k <= c.players; ++k) {
      auto d = startDevice("p" + std::to_string(k), kNames[k]);
      ASSERT_NE(d, nullptr);
      devices.push_back(std::move(d));
    }
  }

  std::unique_ptr<Device> startDevice(const std::string& user, const std::string& name) {
    auto d = std::make_unique<Device>();
    d->user = user;
    if (!d->folder.ok()) return nullptr;
    if (!d->process.startProgram({ONLINE_DEVICE_BINARY, service.lookupEndpoint(), d->user, name,
                                  std::to_string(GetParam().seed), d->folder.path()},
                                 kApiKey, kSecretKey)) {
      return nullptr;
    }
    if (d->process.awaitReply("ready", kAnswerSeconds).empty()) return nullptr;
    return d;
  }

  void TearDown() override {
    for (auto* list : {&devices, &newcomers}) {
      for (auto& d : *list) {
        if (d->process.pid() > 0) ::kill(d->process.pid(), SIGCONT);  // a frozen device must hear "quit"
        const int code = d->process.stop();
        if (!d->killed) {
          EXPECT_EQ(code, 0) << d->user << " did not end cleanly";
        }
      }
    }
  }

  bool planned(int beforeMove, Fault fault) const {
    for (const PlannedFault& p : GetParam().faults) {
      if (p.beforeMove == beforeMove && p.fault == fault) return true;
    }
    return false;
  }

  std::string status(Device& d) {
    d.process.send("status");
    return d.process.awaitReply("status ", kAnswerSeconds);
  }

  // Every device connected and free of overlays: the losses recovered, the pauses announced over.
  bool allRecovered() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRecoverySeconds);
    while (std::chrono::steady_clock::now() < deadline) {
      bool all = true;
      for (auto& d : devices) {
        const std::string s = status(*d);
        all = all && statusField(s, "link") == 0 && statusField(s, "overlay") == 0;
      }
      if (all) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling other processes
    }
    return false;
  }

  // Polls a device's status (bounded) until one of its fields satisfies `holds`.
  template <class Holds>
  bool statusComes(Device& d, const std::string& field, Holds holds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRecoverySeconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (holds(statusField(status(d), field))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polling another process
    }
    return false;
  }
  // The device's client has noticed its lost connection.
  bool noticesLoss(Device& d) {
    return statusComes(d, "link", [](int link) { return link > 0; });
  }
  // The device shows an overlay (a pause announced to it).
  bool showsOverlay(Device& d) {
    return statusComes(d, "overlay", [](int overlay) { return overlay == 1; });
  }

  void drop(Device& d) { ASSERT_EQ(service.command("drop " + d.user), "ok 1") << d.user; }

  // The leader founds the table and the others join it; every seat is held by one device and
  // every device builds the same board.
  void seatTable() {
    const GameCase& c = GetParam();
    Device& leader = *devices[0];
    leader.process.send("create " + std::to_string(c.players) + " " + std::to_string(c.design));
    const std::string roomLine = leader.process.awaitReply("room ", kAnswerSeconds);
    ASSERT_NE(roomLine, "") << "the leader has no table";
    room = roomLine.substr(5);
    const bool together = c.joining == Joining::Together;
    for (std::size_t k = 1; together && k < devices.size(); ++k) devices[k]->process.send("list " + room);
    for (std::size_t k = 1; together && k < devices.size(); ++k) {
      ASSERT_EQ(devices[k]->process.awaitReply("listed ", kAnswerSeconds), "listed " + room) << devices[k]->user;
    }
    for (std::size_t k = 1; together && k < devices.size(); ++k) devices[k]->process.send("pick");
    for (std::size_t k = 1; k < devices.size(); ++k) {
      if (!together) devices[k]->process.send(c.joining == Joining::Matched ? std::string("match") : "join " + room);
      ASSERT_EQ(devices[k]->process.awaitReply("room ", kAnswerSeconds), "room " + room) << devices[k]->user;
      if (k == 1 && planned(0, Fault::DropLeaderBeforeStart)) {
        drop(leader);
        ASSERT_TRUE(noticesLoss(leader));
      }
    }
    std::map<int, int> seats;
    for (auto& d : devices) {
      const std::string line = d->process.awaitReply("seated ", kRecoverySeconds);
      ASSERT_NE(line, "") << d->user << " never started";
      std::istringstream words(line);
      std::string verb;
      int seatCount = 0;
      words >> verb >> d->seat >> seatCount >> d->startChecksum;
      EXPECT_EQ(seatCount, c.players) << d->user;
      seats[d->seat] += 1;
      bySeat[d->seat] = d.get();
    }
    for (int s = 1; s <= c.players; ++s) ASSERT_EQ(seats[s], 1) << "seat " << s << " is not held by exactly one device";
    for (auto& d : devices) EXPECT_EQ(d->startChecksum, devices[0]->startChecksum) << d->user;
    for (auto& d : devices) {
      if (c.deckCells == 0) break;
      d->process.send("deck " + std::to_string(c.deckCells));
      ASSERT_NE(d->process.awaitReply("deck ok", kAnswerSeconds), "") << d->user;
    }
  }

  // The mover's answer to "play": "play ok ..." or "play refused <why>".
  std::string tryPlay(Device& mover) {
    mover.process.send("play");
    return mover.process.awaitReply("play ", kAnswerSeconds);
  }

  // The faults planned before move n, then the move itself. While the table waits for a lost
  // or paused device, the mover tries to play as a person would; a move refused then is made
  // again once every device has recovered.
  void makeMove(int n, Device& mover) {
    Device* other = nullptr;
    for (auto& d : devices) {
      if (d.get() != &mover) other = d.get();
    }
    bool waits = false;
    Device* frozen = nullptr;
    if (planned(n, Fault::DropOnOwnTurn)) {
      drop(mover);
      ASSERT_TRUE(noticesLoss(mover));
      waits = true;
    }
    if (planned(n, Fault::DropOnAnothersTurn)) {
      drop(*other);
      ASSERT_TRUE(noticesLoss(*other));
      ASSERT_TRUE(showsOverlay(mover)) << "the mover was not told of the pause";
      waits = true;
    }
    if (planned(n, Fault::PauseAndResume)) {
      ASSERT_EQ(::kill(other->process.pid(), SIGSTOP), 0);
      frozen = other;
      drop(*other);
      ASSERT_TRUE(showsOverlay(mover)) << "the mover was not told of the pause";
      waits = true;
    }
    const bool dropReceiver = planned(n, Fault::DropBetweenMoveAndHand);
    // The receiver's frames trickle in, so its loss comes after the move and before the hand.
    if (dropReceiver) {
      ASSERT_EQ(service.command("split 4 20 " + other->user), "ok");
    }
    // The receiver's frames are held back, so it is lost while the move is on its way to it.
    const bool dropInFlight = planned(n, Fault::DropWhileMoveTravels);
    if (dropInFlight) {
      ASSERT_EQ(service.command("delay 500 " + other->user), "ok");
    }
    std::string answer = tryPlay(mover);
    if (dropInFlight) {
      drop(*other);
      ASSERT_TRUE(noticesLoss(*other));
      waits = true;
    }
    if (frozen) {
      ASSERT_EQ(::kill(frozen->process.pid(), SIGCONT), 0);
    }
    if (answer.rfind("play ok", 0) != 0) {
      ASSERT_TRUE(waits && answer == "play refused unchanged") << mover.user << ": " << answer;
      ASSERT_TRUE(allRecovered()) << "the table did not recover";
      answer = tryPlay(mover);
      ASSERT_EQ(answer.rfind("play ok", 0), 0u) << mover.user << ": " << answer;
    }
    if (dropReceiver) {
      const std::string line = other->process.awaitReply("move " + std::to_string(n) + " ", kAnswerSeconds);
      ASSERT_NE(line, "") << other->user << " reported no move " << n;
      drop(*other);
      ASSERT_TRUE(noticesLoss(*other));
      taken[other] = line;
      waits = true;
    }
    if (waits) {
      ASSERT_TRUE(allRecovered()) << "the table did not recover";
    }
  }

  // Moves 1..count from seat 1 on, every device agreeing after each, and no result yet: the
  // game runs when a player leaves. `turn` is then the seat to move.
  void playBeforeTheLeave(int count, int& turn) {
    turn = 1;
    for (int n = 1; n <= count; ++n) {
      ASSERT_NO_FATAL_FAILURE(makeMove(n, *bySeat[turn]));
      const MoveLine m = agreeOnMove(n);
      ASSERT_FALSE(::testing::Test::HasFailure()) << "the devices parted at move " << n;
      ASSERT_EQ(m.result, 0) << "the game ended before the player left";
      turn = m.turn;
    }
  }

  // Every device's line for move n; they must all agree.
  MoveLine agreeOnMove(int n) {
    MoveLine first;
    for (auto& d : devices) {
      std::string line = taken[d.get()];
      if (line.empty()) line = d->process.awaitReply("move " + std::to_string(n) + " ", kAnswerSeconds);
      if (line.empty()) {
        ADD_FAILURE() << d->user << " reported no move " << n;
        continue;
      }
      const MoveLine m = parseMove(line);
      if (first.checksum.empty()) first = m;
      EXPECT_EQ(m.checksum, first.checksum) << d->user << " disagrees at move " << n << " (" << line << ")";
    }
    taken.clear();
    return first;
  }

  std::vector<std::unique_ptr<Device>> devices;
  std::vector<std::unique_ptr<Device>> newcomers;  // devices that join after the table was seated
  std::map<int, Device*> bySeat;
  std::map<Device*, std::string> taken;  // move lines read early, by the fault that needed them
  mptest::StandIn service;
  std::string room;
};

TEST_P(WholeGame, EveryDeviceAgreesAfterEveryMoveUntilTheResult) {
  const GameCase& c = GetParam();
  std::string plan = std::string(c.name) + ", seed " + std::to_string(c.seed);
  for (const PlannedFault& f : c.faults) plan += "; " + std::string(faultName(f.fault)) + " before move " + std::to_string(f.beforeMove);
  SCOPED_TRACE(plan);
  ASSERT_NO_FATAL_FAILURE(seatTable());
  if (planned(0, Fault::DropLeaderBeforeStart)) {
    ASSERT_TRUE(allRecovered()) << "the leader did not come back";
  }

  int turn = 1;
  int moves = 0;
  MoveLine last;
  while (last.result == 0 && moves < kMaxMoves) {
    ++moves;
    ASSERT_NE(bySeat.count(turn), 0u) << "no device holds seat " << turn;
    ASSERT_NO_FATAL_FAILURE(makeMove(moves, *bySeat[turn]));
    last = agreeOnMove(moves);
    ASSERT_FALSE(::testing::Test::HasFailure()) << "the devices parted at move " << moves;
    turn = last.turn;
  }
  EXPECT_NE(last.result, 0) << "no result after " << moves << " moves";
  if (c.deckCells != 0) {
    EXPECT_EQ(last.result, 10) << "the cards did not run out";
  }
  std::printf("%s: result %d on the first device after %d moves\n", c.name, last.result, moves);
}

// Seeds chosen so that the games with the full deck end by their lines; the short decks end for
// lack of cards, at the draw of one device and on all of them at once.
const GameCase kGames[] = {
    {"two_matched", 2, 1, Joining::Matched, 11, {}},
    {"three_listed", 3, 1, Joining::OneByOne, 12, {}},
    {"four_listed_together_spiral", 4, 2, Joining::Together, 13, {}},
    {"two_with_drops", 2, 2, Joining::OneByOne, 21,
     {{0, Fault::DropLeaderBeforeStart}, {3, Fault::DropOnOwnTurn}, {6, Fault::DropBetweenMoveAndHand}}},
    {"two_matched_with_drop_and_pause", 2, 1, Joining::Matched, 24,
     {{2, Fault::DropOnAnothersTurn}, {5, Fault::PauseAndResume}, {8, Fault::DropWhileMoveTravels}}},
    {"three_with_drops_and_pause", 3, 1, Joining::Together, 22,
     {{0, Fault::DropLeaderBeforeStart}, {4, Fault::DropOnAnothersTurn}, {8, Fault::PauseAndResume},
      {12, Fault::DropWhileMoveTravels}}},
    {"three_with_drops_in_the_first_round", 3, 1, Joining::OneByOne, 25,
     {{1, Fault::DropWhileMoveTravels}, {2, Fault::DropBetweenMoveAndHand}}},
    {"four_with_drops_and_pause", 4, 1, Joining::OneByOne, 23,
     {{5, Fault::DropBetweenMoveAndHand}, {9, Fault::DropOnOwnTurn}, {13, Fault::DropOnAnothersTurn},
      {17, Fault::PauseAndResume}}},
    // A drop while a first-round move travels, at tables whose players joined together (a joiner
    // may miss another's mark that it numbers its moves).
    {"three_together_drop_in_the_first_round", 3, 1, Joining::Together, 26,
     {{1, Fault::DropWhileMoveTravels}, {2, Fault::DropWhileMoveTravels}}},
    {"four_together_drop_in_the_first_round", 4, 2, Joining::Together, 27,
     {{2, Fault::DropWhileMoveTravels}, {3, Fault::DropWhileMoveTravels}}},
    {"two_out_of_cards", 2, 1, Joining::Matched, 31, {}, 16},
    {"three_out_of_cards_with_drop", 3, 2, Joining::OneByOne, 32, {{5, Fault::DropOnAnothersTurn}}, 12},
    {"four_out_of_cards_with_pause", 4, 1, Joining::Together, 33, {{6, Fault::PauseAndResume}}, 16},
};

INSTANTIATE_TEST_SUITE_P(OnlineTable, WholeGame, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<GameCase>& game) { return std::string(game.param.name); });

}  // namespace

namespace {

// The same tables with a player who goes for good. Every remaining device ends the game at the
// same move with the same checksum, says in its popup who left, shows no overlay waiting for the
// gone seat, and nobody can move on.
class TableWithAPlayerGone : public WholeGame {
 protected:
  void SetUp() override {
    ::signal(SIGPIPE, SIG_IGN);  // a killed device's input pipe has no reader
    WholeGame::SetUp();
  }

  void leave(Device& leaver) {
    const LeavePlan& plan = GetParam().leave;
    switch (plan.how) {
      case Leaving::Killed:
        ASSERT_EQ(::kill(leaver.process.pid(), SIGKILL), 0);
        leaver.killed = true;
        break;
      case Leaving::BackKey:
        leaver.process.send("back");
        ASSERT_NE(leaver.process.awaitReply("back ok", kAnswerSeconds), "");
        break;
      case Leaving::SignedInElsewhere: {
        ASSERT_EQ(::kill(leaver.process.pid(), SIGSTOP), 0);
        drop(leaver);
        for (auto& d : devices) {
          if (d.get() != &leaver) {
            ASSERT_TRUE(showsOverlay(*d)) << d->user << " was not told of the pause";
          }
        }
        // The same user on a second device: its sign-in ends the paused session, and its list
        // does not offer the table, whose game has begun.
        auto second = startDevice(leaver.user, "Second");
        ASSERT_NE(second, nullptr);
        second->process.send("list " + room);
        ASSERT_EQ(second->process.awaitReply("unlisted ", kRecoverySeconds), "unlisted " + room);
        newcomers.push_back(std::move(second));
        break;
      }
      case Leaving::None:
        break;
    }
  }
};

TEST_P(TableWithAPlayerGone, EveryRemainingDeviceEndsTheSameWayAndNoneWaitsOnTheGoneSeat) {
  const GameCase& c = GetParam();
  SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(c.seed) + ", " + leavingName(c.leave.how) +
               " after move " + std::to_string(c.leave.afterMove));
  ASSERT_NO_FATAL_FAILURE(seatTable());
  int turn = 1;
  ASSERT_NO_FATAL_FAILURE(playBeforeTheLeave(c.leave.afterMove, turn));
  Device& mover = *bySeat[turn];
  Device& leaver = c.leave.who == Leaver::NextMover ? mover : *bySeat[turn % c.players + 1];
  ASSERT_NO_FATAL_FAILURE(leave(leaver));

  const std::string said = "shows " + std::string(kNames[leaver.seat]) + " left the table.";
  std::string first;
  for (auto& d : devices) {
    if (d.get() == &leaver) continue;
    const std::string end = "move " + std::to_string(c.leave.afterMove + 1) + " ";
    const std::string line = d->process.awaitReply(end, kRecoverySeconds);
    ASSERT_NE(line, "") << d->user << " never ended the game";
    const MoveLine m = parseMove(line);
    EXPECT_EQ(m.result, 20) << d->user << ": " << line;
    EXPECT_EQ(m.turn, turn) << d->user << ": the turn moved";
    if (first.empty()) first = m.checksum;
    EXPECT_EQ(m.checksum, first) << d->user << " ended another way";
    EXPECT_TRUE(statusComes(*d, "popup", [](int popup) { return popup == 1; })) << d->user << " shows no popup";
    EXPECT_EQ(statusField(status(*d), "overlay"), 0) << d->user << " still waits";
    d->process.send("shows");
    const std::string shows = d->process.awaitReply("shows ", kAnswerSeconds);
    EXPECT_EQ(shows, said) << d->user;
    std::printf("%s: %s (seat %d) %s; %s (seat %d) %s\n", c.name, leaver.user.c_str(), leaver.seat,
                leavingName(c.leave.how), d->user.c_str(), d->seat, shows.c_str());
  }
  // Nobody moves on at an ended table: the mover's touches change nothing.
  if (&mover != &leaver) {
    EXPECT_EQ(tryPlay(mover), "play refused unchanged");
  }
}

const GameCase kGamesWithAPlayerGone[] = {
    {"four_killed_next_mover", 4, 1, Joining::OneByOne, 41, {}, 0, {Leaving::Killed, 5, Leaver::NextMover}},
    {"four_killed_waiting_seat", 4, 2, Joining::OneByOne, 42, {}, 0, {Leaving::Killed, 6, Leaver::WaitingSeat}},
    {"two_back_key_next_mover", 2, 1, Joining::Matched, 43, {}, 0, {Leaving::BackKey, 3, Leaver::NextMover}},
    {"two_back_key_waiting_seat", 2, 1, Joining::Matched, 44, {}, 0, {Leaving::BackKey, 4, Leaver::WaitingSeat}},
    {"three_back_key_next_mover", 3, 1, Joining::OneByOne, 45, {}, 0, {Leaving::BackKey, 4, Leaver::NextMover}},
    {"three_back_key_waiting_seat", 3, 2, Joining::OneByOne, 46, {}, 0, {Leaving::BackKey, 5, Leaver::WaitingSeat}},
    {"three_signed_in_elsewhere", 3, 1, Joining::OneByOne, 47, {}, 0,
     {Leaving::SignedInElsewhere, 3, Leaver::WaitingSeat}},
};

INSTANTIATE_TEST_SUITE_P(OnlineTable, TableWithAPlayerGone, ::testing::ValuesIn(kGamesWithAPlayerGone),
                         [](const ::testing::TestParamInfo<GameCase>& game) { return std::string(game.param.name); });

}  // namespace

namespace {

// Leaves that meet a device that is away. Every remaining device ends on the same table (board,
// turn and outcome in its checksum), with a popup that names the same seat, and nobody waits.
class LeaveWhileAway : public WholeGame {
 protected:
  void SetUp() override {
    ::signal(SIGPIPE, SIG_IGN);
    WholeGame::SetUp();
  }

  // The same table on every remaining device: one checksum, a result, the popup up, the same text
  // in it, no overlay. Polled (bounded): the away device catches up in its own time.
  void expectTheSameEnd(const std::vector<Device*>& remaining) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRecoverySeconds);
    std::vector<std::string> tables, shows, statuses;
    for (;;) {
      tables.clear();
      shows.clear();
      statuses.clear();
      bool settled = true;
      for (Device* d : remaining) {
        d->process.send("table");
        const std::string table = d->process.awaitReply("table ", kAnswerSeconds);
        tables.push_back(table.substr(0, table.find(' ', 6)));
        d->process.send("shows");
        shows.push_back(d->process.awaitReply("shows ", kAnswerSeconds));
        statuses.push_back(status(*d));
        settled = settled && statusField(statuses.back(), "result") != 0 && statusField(statuses.back(), "popup") == 1 &&
                  statusField(statuses.back(), "overlay") == 0 && statusField(statuses.back(), "link") == 0 &&
                  tables.back() == tables.front() && shows.back() == shows.front();
      }
      if (settled || std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling other processes
    }
    for (std::size_t k = 0; k < remaining.size(); ++k) {
      EXPECT_EQ(tables[k], tables[0]) << remaining[k]->user << " ended on another table";
      EXPECT_EQ(shows[k], shows[0]) << remaining[k]->user;
      EXPECT_NE(statusField(statuses[k], "result"), 0) << remaining[k]->user << ": " << statuses[k];
      EXPECT_EQ(statusField(statuses[k], "overlay"), 0) << remaining[k]->user << " still waits: " << statuses[k];
      std::printf("%s: %s %s\n", GetParam().name, remaining[k]->user.c_str(), shows[k].c_str());
    }
  }

  void quits(Device& d) {
    d.process.send("back");
    ASSERT_NE(d.process.awaitReply("back ok", kAnswerSeconds), "");
  }
};

TEST_P(LeaveWhileAway, EveryRemainingDeviceEndsOnTheSameTable) {
  const GameCase& c = GetParam();
  SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(c.seed));
  ASSERT_NO_FATAL_FAILURE(seatTable());
  int turn = 1;
  ASSERT_NO_FATAL_FAILURE(playBeforeTheLeave(c.leave.afterMove, turn));
  std::vector<Device*> remaining;
  if (c.away == 1) {
    Device& leaver = *bySeat[turn];
    Device& away = *bySeat[turn % c.players + 1];
    ASSERT_EQ(service.command("delay 1500 " + away.user), "ok");
    ASSERT_EQ(tryPlay(leaver).rfind("play ok", 0), 0u);
    for (auto& d : devices) {
      if (d.get() == &leaver || d.get() == &away) continue;
      ASSERT_NE(d->process.awaitReply("move " + std::to_string(c.leave.afterMove + 1) + " ", kAnswerSeconds), "")
          << d->user;
    }
    ASSERT_NO_FATAL_FAILURE(quits(leaver));
    drop(away);
    ASSERT_TRUE(noticesLoss(away));
    for (auto& d : devices) {
      if (d.get() != &leaver) remaining.push_back(d.get());
    }
  } else {
    // Seat 1 sleeps; the last seat quits, then seat 2.
    Device& away = *bySeat[1];
    ASSERT_EQ(::kill(away.process.pid(), SIGSTOP), 0);
    drop(away);
    Device& first = *bySeat[c.players];
    Device& second = *bySeat[2];
    for (auto& d : devices) {
      if (d.get() != &away) {
        ASSERT_TRUE(showsOverlay(*d)) << d->user << " was not told of the pause";
      }
    }
    ASSERT_NO_FATAL_FAILURE(quits(first));
    ASSERT_NO_FATAL_FAILURE(quits(second));
    ASSERT_EQ(::kill(away.process.pid(), SIGCONT), 0);
    for (auto& d : devices) {
      if (d.get() != &first && d.get() != &second) remaining.push_back(d.get());
    }
  }
  expectTheSameEnd(remaining);
}

const GameCase kAwayGames[] = {
    {"three_leavers_move_to_an_away_device", 3, 1, Joining::OneByOne, 51, {}, 0, {Leaving::None, 3}, 1},
    {"four_leavers_move_to_an_away_device", 4, 1, Joining::OneByOne, 52, {}, 0, {Leaving::None, 5}, 1},
    {"three_two_leave_while_one_is_away", 3, 2, Joining::OneByOne, 53, {}, 0, {Leaving::None, 4}, 2},
    {"four_two_leave_while_one_is_away", 4, 1, Joining::OneByOne, 54, {}, 0, {Leaving::None, 6}, 2},
};

INSTANTIATE_TEST_SUITE_P(OnlineTable, LeaveWhileAway, ::testing::ValuesIn(kAwayGames),
                         [](const ::testing::TestParamInfo<GameCase>& game) { return std::string(game.param.name); });

}  // namespace
