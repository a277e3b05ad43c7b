// The table's rules as tables of cases: a few devices' models at one table, the events each sees
// written as a short script, and the decisions that must come out. Events:
//   "m S"        seat S makes its own move (the first legal place of its hand)
//   "d S>T"      T gets every text of S's not yet delivered to it, in order; "d1 S>T" only the next
//   "skip S>T"   T never gets S's texts sent so far (it was away)
//   "say S>T x"  T gets the text x from seat S
//   "gone S@T", "paused S@T", "resumed S@T"   T is told that seat S's user left, paused, resumed
//   "back T"     T's own connection came back
//   "live T: 1 2"  T reads the table's users: those of the seats listed
//   "deck T N"   on T the cards run out once more than N cells are occupied
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "online/OnlineText.h"
#include "online/TableChecksum.h"
#include "online/TableMarks.h"
#include "online/TableRules.h"

namespace {

using online::TableRules;

std::string userOf(int seat) { return "u" + std::to_string(seat); }

class Desk {
 public:
  explicit Desk(int seats, bool startMarks = true) : Seats(seats) {
    int tags[board::kCellSlots] = {};
    bool stars[board::kCellSlots] = {};
    for (int n = 1; n <= board::kBoardCells; ++n) {
      if (board::isCornerCell(n)) {
        stars[n] = true;
      } else {
        // Every plain card twice, none of the four wild cards on a cell.
        const int plain[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                             25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 38, 39, 40, 41, 42, 43, 44, 45,
                             46, 47, 48, 49, 51, 52};
        tags[n] = plain[(n * 7) % 48];
      }
    }
    board::BoardState start;
    start.setUp(tags, stars);
    for (int s = 1; s <= seats; ++s) {
      TableRules::Seating seating;
      seating.seats = seats;
      seating.mySeat = s;
      seating.handSize = seats == 2 ? 7 : 6;
      for (int t = 1; t <= seats; ++t) {
        seating.users[t] = userOf(t);
        seating.shownNames[t] = seating.givenNames[t] = "N" + std::to_string(t);
      }
      Cards[s].seed(static_cast<unsigned>(100 + s));
      TableRules::Effects e = Model[s].begin(seating, start, draw(s));
      if (startMarks) take(s, std::move(e));
    }
  }

  TableRules& operator[](int seat) { return Model[seat]; }

  TableRules::CardSource draw(int seat) {
    return [this, seat] { return std::uniform_int_distribution<int>(1, 52)(Cards[seat]); };
  }

  void take(int seat, TableRules::Effects e) {
    for (std::string& text : e.send) Out[seat].push_back(text);
    for (std::string& note : e.notes) Notes[seat].push_back(note);
    if (e.readLiveRoom) ReadsLive[seat] = true;
  }

  // The first legal place of the seat's hand, else a discard.
  void move(int s) {
    TableRules& m = Model[s];
    std::vector<int> hand;
    for (int k = 1; k <= m.handSize(); ++k) hand.push_back(m.handCard(k));
    for (int k = 1; k <= m.handSize(); ++k) {
      const int card = m.handCard(k);
      if (board::isRemovingWild(card)) continue;
      for (int n = 1; n <= board::kBoardCells; ++n) {
        if (!board::canPlace(m.board(), card, n)) continue;
        TableRules::Effects e = m.ownMove(hand, k, n, online::kMovePlace, draw(s));
        ASSERT_FALSE(e.applied.empty()) << "seat " << s << " could not move";
        take(s, std::move(e));
        return;
      }
    }
    for (int k = 1; k <= m.handSize(); ++k) {
      if (!board::isDeadCard(m.board(), m.handCard(k))) continue;
      take(s, m.ownMove(hand, k, 0, online::kMoveDiscard, draw(s)));
      return;
    }
    FAIL() << "seat " << s << " holds no move";
  }

  void say(int from, int to, const std::string& text) { take(to, Model[to].received(userOf(from), text)); }

  void run(const std::string& event) {
    std::istringstream words(event);
    std::string verb, arg;
    words >> verb >> arg;
    int a = 0, b = 0;
    const auto pair = [&](char sep) {
      const std::size_t at = arg.find(sep);
      a = std::stoi(arg.substr(0, at));
      b = std::stoi(arg.substr(at + 1));
    };
    if (verb == "m") {
      move(std::stoi(arg));
    } else if (verb == "d" || verb == "d1" || verb == "skip") {
      pair('>');
      std::size_t& next = Cursor[{a, b}];
      const std::size_t end = verb == "d1" ? std::min(next + 1, Out[a].size()) : Out[a].size();
      for (; next < end; ++next) {
        if (verb != "skip") say(a, b, Out[a][next]);
      }
    } else if (verb == "say") {
      pair('>');
      std::string text;
      words >> text;
      say(a, b, text);
    } else if (verb == "gone" || verb == "paused" || verb == "resumed") {
      pair('@');
      TableRules& m = Model[b];
      take(b, verb == "gone" ? m.userGone(userOf(a)) : verb == "paused" ? m.userPaused(userOf(a)) : m.userResumed(userOf(a)));
    } else if (verb == "deck") {
      int cells = 96;
      words >> cells;
      Model[std::stoi(arg)].setThresholdHandSize(96 - cells);
    } else if (verb == "back") {
      take(std::stoi(arg), Model[std::stoi(arg)].recovered());
    } else if (verb == "live") {
      const int t = std::stoi(arg);
      std::vector<std::string> users;
      for (int s; words >> s;) users.push_back(userOf(s));
      take(t, Model[t].liveRoom(users));
    } else {
      ADD_FAILURE() << "unknown event " << event;
    }
  }

  bool noted(int seat, const std::string& part) const {
    for (const std::string& n : Notes[seat]) {
      if (n.find(part) != std::string::npos) return true;
    }
    return false;
  }
  bool sent(int seat, const std::string& text) const {
    return std::find(Out[seat].begin(), Out[seat].end(), text) != Out[seat].end();
  }
  std::uint64_t sum(int seat) const { return online::tableChecksum(Model[seat]); }

  int Seats;
  TableRules Model[5];
  std::mt19937 Cards[5];
  std::vector<std::string> Out[5];
  std::vector<std::string> Notes[5];
  bool ReadsLive[5] = {};
  std::map<std::pair<int, int>, std::size_t> Cursor;
};

struct Case {
  const char* name;
  int seats;
  std::vector<std::string> events;
  std::function<void(Desk&)> expect;
  bool startMarks = true;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class TableRulesCase : public ::testing::TestWithParam<Case> {};

TEST_P(TableRulesCase, DecidesAsEveryDeviceMust) {
  const Case& c = GetParam();
  Desk desk(c.seats, c.startMarks);
  for (const std::string& e : c.events) {
    SCOPED_TRACE(e);
    ASSERT_NO_FATAL_FAILURE(desk.run(e));
  }
  c.expect(desk);
}

// The marks every device sends at the start, delivered to all.
std::vector<std::string> marksDelivered(int seats) {
  std::vector<std::string> events;
  for (int a = 1; a <= seats; ++a) {
    for (int b = 1; b <= seats; ++b) {
      if (a != b) events.push_back("d " + std::to_string(a) + ">" + std::to_string(b));
    }
  }
  return events;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Case kFaults[] = {
    // 1. A leaver's last move on its way to a device that was away: a device that holds it
    // relays it, and the away device ends on the same board.
    {"leavers_last_move_reaches_the_away_device", 3,
     marksDelivered(3) + std::vector<std::string>{"m 1", "d 1>2", "d 1>3", "m 2", "d 2>1", "d 2>3", "m 3", "d 3>2",
                                                  "skip 3>1", "gone 3@2", "back 1", "live 1: 1 2", "resumed 1@2",
                                                  "d 2>1"},
     [](Desk& d) {
       EXPECT_EQ(d[1].movesApplied(), 3);
       EXPECT_EQ(d[1].gameResult(), TableRules::kResultSeatLeft);
       EXPECT_EQ(d.sum(1), d.sum(2));
       EXPECT_TRUE(d[1].moveText(3) == d[2].moveText(3));
       EXPECT_TRUE(d.ReadsLive[1]);
     }},
    // The relay can come before the away device knows the seat has gone: it waits for that.
    {"relay_before_the_leave_is_known_waits_for_it", 3,
     marksDelivered(3) + std::vector<std::string>{"m 1", "d 1>2", "d 1>3", "m 2", "d 2>1", "d 2>3", "m 3", "d 3>2",
                                                  "skip 3>1", "gone 3@2", "d 2>1", "back 1", "live 1: 1 2"},
     [](Desk& d) {
       EXPECT_EQ(d[1].movesApplied(), 3);
       EXPECT_EQ(d.sum(1), d.sum(2));
     }},
    // 2. Two seats leave while a third device is away: every device names the same seat, the one
    // that stopped playing first (seat 2, whose last move is earlier than seat 4's), whatever
    // order it learns of them in.
    {"two_leave_one_away_all_name_one_seat", 4,
     marksDelivered(4) + std::vector<std::string>{"m 1", "d 1>2", "d 1>3", "d 1>4", "m 2", "d 2>1", "d 2>3", "d 2>4",
                                                  "m 3", "d 3>1", "d 3>2", "d 3>4", "m 4", "d 4>1", "d 4>2", "d 4>3",
                                                  "gone 4@3", "gone 2@3", "back 1", "live 1: 1 3"},
     [](Desk& d) {
       EXPECT_EQ(d[3].namedSeat(), 2);
       EXPECT_EQ(d[1].namedSeat(), 2);
       EXPECT_EQ(d.sum(1), d.sum(3));
     }},
    // 3. A move kept ahead is applied when its turn comes, also after its sender has left.
    {"kept_move_of_a_seat_gone_since_is_applied", 3,
     marksDelivered(3) + std::vector<std::string>{"m 1", "d 1>2", "d 1>3", "m 2", "d 2>3", "m 3", "d 3>1", "gone 3@1",
                                                  "d 2>1"},
     [](Desk& d) {
       EXPECT_TRUE(d.noted(1, "kept move number 3"));
       EXPECT_EQ(d[1].movesApplied(), 3);
       EXPECT_EQ(d[1].moveText(3), d[3].moveText(3));
     }},
    // 5. A hand no deal or draw could give is refused whole, and a move is held against the hand
    // it carries, which every device holds alike.
    {"impossible_hand_refused", 2, marksDelivered(2) + std::vector<std::string>{"say 2>1 z0c2i11,37,3,4,5,6,7",
                                                                               "say 2>1 z0c2i11,11,11,11,11,11,11"},
     [](Desk& d) {
       EXPECT_EQ(d[1].handTable()[2][1], 0);
       EXPECT_TRUE(d.noted(1, "refused a hand message"));
     }},
    {"move_with_both_placing_wilds_in_its_hand_refused", 2,
     marksDelivered(2) + std::vector<std::string>{"m 1", "d 1>2", "say 2>1 c2n1s45t1q2p11h11,37,3,4,5,6,7"},
     [](Desk& d) {
       EXPECT_EQ(d[1].movesApplied(), 1);
       EXPECT_TRUE(d.noted(1, "not in the mover's hand"));
     }},
    {"move_whose_card_is_not_in_its_hand_refused", 2,
     marksDelivered(2) + std::vector<std::string>{"m 1", "d 1>2", "say 2>1 c2n1s45t1q2p37h1,2,3,4,5,6,7"},
     [](Desk& d) { EXPECT_EQ(d[1].movesApplied(), 1); }},
    {"a_seat_that_carried_its_hand_must_go_on", 2,
     marksDelivered(2) + std::vector<std::string>{"m 1", "d 1>2", "m 2", "d 2>1", "m 1", "d 1>2",
                                                  "say 2>1 c2n1s0t3q4"},
     [](Desk& d) {
       EXPECT_EQ(d[1].movesApplied(), 3);
       EXPECT_TRUE(d.noted(1, "not in the mover's hand"));
     }},
    // 6. A device dropped while a first-round move travels gets it again: every device said at the
    // start that it numbers its moves, and the dropped one says so again when it is back.
    {"first_round_move_sent_again_after_a_drop", 3,
     marksDelivered(3) + std::vector<std::string>{"m 1", "d 1>2", "skip 1>3", "paused 3@1", "paused 3@2", "back 3",
                                                  "resumed 3@1", "resumed 3@2", "d 1>3"},
     [](Desk& d) {
       EXPECT_EQ(d[3].movesApplied(), 1);
       EXPECT_EQ(d.sum(3), d.sum(1));
     }},
    // The re-send stays safe for a device that reads no numbers: one that never said it numbers
    // its moves is sent nothing again.
    {"no_resend_to_a_seat_that_never_said_it_numbers", 2,
     std::vector<std::string>{"d 2>1", "m 1", "skip 1>2", "resumed 2@1"},
     [](Desk& d) {
       EXPECT_TRUE(d.noted(1, "last move not sent again, seat 2"));
       EXPECT_EQ(std::count(d.Out[1].begin(), d.Out[1].end(), d[1].moveText(1)), 1);
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Faults, TableRulesCase, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Case>& c) {
                           std::string name = c.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// 4. A numbering mark goes with its user: a newcomer under the same name that reads no numbers is
// not sent moves again.
TEST(TableRules, ANumberingMarkOfAUserWhoLeftBeforePlayDoesNotCountForANewcomer) {
  TableRules m;
  m.receivedBeforeStart("u2", online::encodeNumbersMark(2));
  m.userLeftBeforeStart("u2");
  Desk desk(2, false);  // for its board
  TableRules::Seating seating;
  seating.seats = 2;
  seating.mySeat = 1;
  seating.handSize = 7;
  seating.users[1] = "u1";
  seating.users[2] = "u2";
  m.begin(seating, desk[1].board(), desk.draw(1));
  std::vector<int> hand;
  for (int k = 1; k <= 7; ++k) hand.push_back(m.handCard(k));
  int slot = 0, cell = 0;
  for (int k = 1; k <= 7 && !cell; ++k) {
    for (int n = 1; n <= 100 && !cell; ++n) {
      if (!board::isRemovingWild(hand[k - 1]) && board::canPlace(m.board(), hand[k - 1], n)) slot = k, cell = n;
    }
  }
  ASSERT_FALSE(m.ownMove(hand, slot, cell, online::kMovePlace, desk.draw(1)).applied.empty());
  const TableRules::Effects resumed = m.userResumed("u2");
  EXPECT_EQ(std::count(resumed.send.begin(), resumed.send.end(), m.moveText(1)), 0);
}

// [SECTION] The review's changes: each breaks one of these

const Case kLeaves[] = {
    // A leave never overwrites a game that already has a result.
    {"leave_after_a_result_keeps_it", 2, std::vector<std::string>{"deck 1 4", "m 1", "gone 2@1"},
     [](Desk& d) {
       EXPECT_EQ(d[1].gameResult(), board::kNoMoreCards);
       EXPECT_EQ(d[1].tableOutcome(), board::kNoMoreCards);
     }},
    // A gone user is waited on no more when a pause for it arrives.
    {"pause_of_a_gone_user_is_not_waited_on", 3, std::vector<std::string>{"gone 2@1", "paused 2@1"},
     [](Desk& d) { EXPECT_TRUE(d[1].waitingFor().empty()); }},
    // No live-room read is missed after a recovery, and the read ends the game of a seat gone.
    {"recovery_reads_the_room_and_the_room_ends_the_game", 3, std::vector<std::string>{"back 1", "live 1: 1 2"},
     [](Desk& d) {
       EXPECT_TRUE(d.ReadsLive[1]);
       EXPECT_EQ(d[1].gameResult(), TableRules::kResultSeatLeft);
       EXPECT_EQ(d[1].namedSeat(), 3);
     }},
    // A move ahead at a number that is not its seat's turn is refused, not kept.
    {"move_ahead_at_another_seats_turn_is_refused", 3,
     marksDelivered(3) + std::vector<std::string>{"say 3>1 c3n1s45t1q3", "say 2>1 c2n3s45t1q3"},
     [](Desk& d) {
       EXPECT_TRUE(d.noted(1, "kept move number 3"));
       EXPECT_TRUE(d.noted(1, "refused a move far ahead of the game (number 3)"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Leaves, TableRulesCase, ::testing::ValuesIn(kLeaves),
                         [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

// A late move that decides the game replaces the leave's outcome, as on its sender's board.
TEST(TableRules, ALateMoveThatCompletesALineReplacesTheLeave) {
  Desk desk(3);
  TableRules& m = desk[2];
  // Three rounds: seat 1 (a device that carries no hands) puts chips on 2, 3 and 4 beside the
  // corner 1, seat 2 plays away from the row, seat 3 discards.
  int number = 0;
  for (int cell : {2, 3, 4}) {
    desk.say(1, 2, online::encodeMove(1, 2, cell, online::kMovePlace, ++number));
    std::vector<int> hand;
    for (int k = 1; k <= m.handSize(); ++k) hand.push_back(m.handCard(k));
    bool moved = false;
    for (int k = 1; k <= m.handSize() && !moved; ++k) {
      for (int n = 21; n <= 90 && !moved; ++n) {
        if (board::isPlacingWild(hand[k - 1]) || board::isRemovingWild(hand[k - 1])) continue;
        if (board::canPlace(m.board(), hand[k - 1], n)) {
          moved = !m.ownMove(hand, k, n, online::kMovePlace, desk.draw(2)).applied.empty();
        }
      }
    }
    ASSERT_TRUE(moved);
    ++number;
    desk.say(3, 2, online::encodeMove(3, 1, 0, online::kMoveDiscard, ++number));
  }
  ASSERT_EQ(m.movesApplied(), 9);
  ASSERT_EQ(m.currentSeat(), 1);
  desk.take(2, m.userGone("u3"));
  ASSERT_EQ(m.gameResult(), TableRules::kResultSeatLeft);
  // Seat 1's move on its way when seat 3 left: its line decides.
  desk.say(1, 2, online::encodeMove(1, 2, 5, online::kMovePlace, ++number));
  EXPECT_EQ(m.gameResult(), board::kHumanLost);
  EXPECT_EQ(m.tableOutcome(), online::kSeatWon + 1);
}

// Out of cards, told by the hand after a move (a device of the previous version): the game ends at
// that very move only.
TEST(TableRules, AnEmptySlotEndsTheGameOnlyAtTheMoveItFollows) {
  struct Step {
    int from;  // 1: this device's own move
    const char* text;
    int result;  // after the step
  };
  struct OutCase {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      // The hand comes right after seat 2's move: the end.
      {"right_after", {{2, "c2n3s0t3q2", 0}, {2, "z0c2i0,1,2,3,4,5", board::kNoMoreCards}}},
      // Seat 3 moved before seat 2's hand came here: the end is judged at seat 2's move only.
      {"after_a_later_move", {{2, "c2n3s0t3q2", 0}, {3, "c3n1s0t3q3", 0}, {2, "z0c2i0,1,2,3,4,5", 0}}},
      // The move came ahead of the one before it: the end comes once it is applied.
      {"kept_ahead", {{3, "c3n1s0t3q3", 0}, {3, "z0c3i0,1,2,3,4,5", 0}, {2, "c2n3s0t3q2", board::kNoMoreCards}}},
      // Seat 2's next move is kept ahead and its hand says the draw after it failed: not the end
      // at seat 2's earlier move, which is the last applied here, but at the kept one.
      {"kept_move_of_the_last_mover",
       {{2, "c2n3s0t3q2", 0},
        {2, "c2n3s0t3q5", 0},
        {2, "z0c2i0,1,2,3,4,5", 0},
        {3, "c3n1s0t3q3", 0},
        {1, "", board::kNoMoreCards}}},
  };
  for (const OutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk(3);
    // Seat 1 has moved first; seat 2 and 3 discard without carrying their hands (older devices).
    desk.move(1);
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.text);
      if (s.from == 1) {
        desk.move(1);
      } else {
        desk.say(s.from, 1, s.text);
      }
      EXPECT_EQ(desk[1].gameResult(), s.result);
    }
  }
}

}  // namespace
