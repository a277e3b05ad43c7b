// Peers that do not play as this device does: one that reads no move numbers (it applies every
// move it receives by the field rule alone), and ones that flood the table before it starts, end
// the cards out of turn, take another seat's name or play cards they never announced. Alice is
// the scene; the others are real clients in processes of their own. After every case the table's
// checksum and every hand are compared with what a sound device holds.
#include <cstring>
#include <sstream>

#include "board/BoardLayout.h"
#include "game_Fixture.h"
#include "online/OnlineText.h"
#include "online/TableChecksum.h"

namespace onlinegametest {
namespace {

// A table kept by the message rules alone, as a device that knows nothing of move numbers keeps
// it: a place on a free cell puts the mover's chip there, a removal on an occupied cell takes it
// off, a discard passes the turn; every received move first makes its seat the current one.
struct PlainTable {
  board::BoardState board;
  int seats = 2;
  int turn = 1;
  int outcome = 0;
  board::Rgb colours[board::kSeatSlots];

  PlainTable(const board::BoardState& start, int seatCount) : board(start), seats(seatCount) {
    const board::SeatTable t = board::makeSeats(seatCount, seatCount == 2 ? 7 : 6, "");
    for (int s = 1; s <= board::kMaxPlayers; ++s) colours[s] = t.PlayerColor[s];
  }

  void apply(const std::string& text) {
    if (text.empty() || text[0] == 'm' || text[0] == 'z') return;
    const int seat = online::numberAfter(text, 'c');
    const int cell = online::numberAfter(text, 's');
    const int type = online::numberAfter(text, 't');
    if (seat < 1 || seat > seats) return;
    turn = seat;
    if (type == 1 && board::isOnBoard(cell) && !board.IsOccupied[cell]) {
      board.place(cell, colours[seat]);
      turn = board::nextSeat(turn, seats);  // the cases make no line
    } else if (type == 2 && board::isOnBoard(cell) && board.IsOccupied[cell]) {
      board.remove(cell);
      turn = board::nextSeat(turn, seats);
    } else if (type == 3 && cell == 0) {
      turn = board::nextSeat(turn, seats);
    }
  }

  std::uint64_t checksum() const { return online::tableChecksum(board, turn, outcome); }
};

// "chat <text>,<sender>,<locid>,<lobby>,<result>" as the player reports it: the text and sender.
bool splitChat(const std::string& line, std::string& text, std::string& sender) {
  std::string rest = mptest::percentDecode(line.substr(5));
  for (int field = 0; field < 3; ++field) {
    const std::size_t comma = rest.rfind(',');
    if (comma == std::string::npos) return false;
    rest.erase(comma);
  }
  const std::size_t comma = rest.rfind(',');
  if (comma == std::string::npos) return false;
  text = rest.substr(0, comma);
  sender = rest.substr(comma + 1);
  return true;
}

// Every hand this device knows: its own cards and every row of the hand table.
struct Hands {
  int rows[board::kSeatSlots][board::kHandSlots] = {};
  int own[board::kHandSlots] = {};
  explicit Hands(const PlayWithMultiPlayer& g) {
    std::memcpy(rows, g.handTable, sizeof rows);
    for (int s = 1; s <= g.handSize && s < board::kHandSlots; ++s) own[s] = g.hand[s] ? g.hand[s]->getTag() : 0;
  }
  bool operator==(const Hands& o) const {
    return std::memcmp(rows, o.rows, sizeof rows) == 0 && std::memcmp(own, o.own, sizeof own) == 0;
  }
};

class OnlinePeers : public OnlineGameFixture {
 protected:
  // Bob reads the room's chats in order, his own left out, up to and with the first whose text
  // starts with `prefix`; each goes to `table` when one is given.
  std::string bobReadsUntil(const std::string& prefix, PlainTable* table) {
    for (;;) {
      const std::string line = bob.await("chat ", 15.0);
      std::string text, sender;
      if (line.empty() || !splitChat(line, text, sender)) return "";
      if (sender == "bob") continue;
      if (table) table->apply(text);
      if (text.rfind(prefix, 0) == 0) return text;
    }
  }
  // Bob moves: the move to the room and to his own table, then his hand.
  void bobMoves(const std::string& move, const std::string& handList, PlainTable* table) {
    bobSays(move);
    if (table) table->apply(move);
    bobSays("z0c2i" + handList);
  }
  // Alice's move on her turn (no removing card, cells outside `keep`), then bob reads it and
  // her hand. Returns the cell taken, 0 for a discard.
  int aliceMoves(PlainTable* table, const std::set<int>& keep = {}) {
    const int cell = alicePlays(keep);
    EXPECT_GE(cell, 0);
    const std::string move = "c1n2s" + std::to_string(cell < 0 ? 0 : cell) + "t";
    EXPECT_NE(bobReadsUntil(move, table), "");
    EXPECT_NE(bobReadsUntil("z0c1i", table), "");
    return cell;
  }
  // Alice types a line into the chat panel and sends it; bob reads up to it, so everything alice
  // sent before it has reached his table.
  void aliceSaysAndBobReads(const std::string& text, PlainTable* table) {
    PlayWithMultiPlayer* g = game();
    Headless::tap(Headless::centerOf(g->chatItem));
    frames(2);
    g->chatInput->setString(text);
    Headless::tap(Headless::centerOf(g->sendItem));
    frames(2);
    Headless::tap(Headless::centerOf(g->userItem));
    frames(2);
    EXPECT_NE(bobReadsUntil("m0c1d", table), "");
  }
  void bobDiscards(PlainTable* table) {
    bobMoves("c2n1s0t3", "1,2,3,4,5,6,7", table);
    ASSERT_TRUE(until([this] { return game()->currentSeat == 1; }));
  }
};

// [SECTION] A device that reads no move numbers

TEST_F(OnlinePeers, ADeviceThatReadsNoMoveNumbersKeepsTheSameBoardThroughADropAndAPause) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  PlainTable bobs(g->boardState(), 2);
  auto agree = [&](const char* when) { EXPECT_EQ(bobs.checksum(), online::tableChecksum(*g)) << when; };

  aliceMoves(&bobs);
  bobDiscards(&bobs);
  agree("after a round");
  aliceMoves(&bobs);
  agree("on bob's turn");

  // Alice's connection drops on bob's turn and comes back; her last move must not reach bob again.
  ASSERT_EQ(service.command("drop alice"), "ok 1");
  ASSERT_TRUE(until([] { return shows("Reconnecting ..."); }));
  ASSERT_TRUE(until([] { return !shows("Reconnecting ..."); }, 30.0));
  aliceSaysAndBobReads("back", &bobs);
  agree("after the drop");
  bobDiscards(&bobs);
  aliceMoves(&bobs);
  agree("after the next round");

  // Bob's device sleeps on his turn and wakes; again nothing is sent a second time.
  const std::string where = "{\"user\":\"bob\",\"id\":\"" + room + "\",\"isLobby\":false}";
  ASSERT_EQ(service.command("notify alice 14 " + where).rfind("ok", 0), 0u);
  ASSERT_TRUE(until([] { return shows("Waiting for bob response..."); }));
  ASSERT_EQ(service.command("notify alice 15 " + where).rfind("ok", 0), 0u);
  ASSERT_TRUE(until([] { return !shows("Waiting for bob response..."); }));
  aliceSaysAndBobReads("welcome back", &bobs);
  agree("after the pause");
  bobDiscards(&bobs);
  aliceMoves(&bobs);
  agree("after the last round");
  EXPECT_TRUE(engine::Log::contains("last move not sent again, seat 2 has not shown that it numbers its moves"));
}

TEST_F(OnlinePeers, AMoveGoesAgainToATableWhoseDevicesSaidOnJoiningThatTheyNumberTheirMoves) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  bobSays("z0c2q1i");  // bob's device says so; he has not moved yet
  bobSays("m0c2dBob : hi");
  ASSERT_TRUE(until([&] { return g->chatLog->getString().find("Bob : hi") != std::string::npos; }));
  EXPECT_EQ(g->handTable[2][1], 0);
  const int cell = alicePlays({});
  ASSERT_GT(cell, 0);
  const std::string first = "chat c1n2s" + std::to_string(cell) + "t1q1";
  ASSERT_NE(bob.await(first), "");
  // Her first move may not have reached bob's device before the loss: it goes again.
  ASSERT_EQ(service.command("drop alice"), "ok 1");
  ASSERT_TRUE(until([] { return shows("Reconnecting ..."); }));
  ASSERT_TRUE(until([] { return !shows("Reconnecting ..."); }, 30.0));
  EXPECT_NE(bob.await(first), "");
}

// [SECTION] Before the board: a member's flood costs no one's move

enum class Flood { ChatLines, Moves, Hands };
struct FloodCase {
  const char* name;
  Flood kind;
};
void PrintTo(const FloodCase& c, std::ostream* out) { *out << c.name; }

class OnlineEarlyFlood : public OnlinePeers, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(OnlineEarlyFlood, KeepsTheLeadersFirstMoveAndHandForTheStart) {
  // Bob leads a table of four; alice is matched to it (seat 2) and carol takes seat 3; dave
  // comes last, so alice's board waits for him while carol floods and bob makes his first move.
  bobLeadsATable(4, "b1u4");
  OnlineGameType = 3;
  engine::Director::getInstance()->runWithScene(PlayWithMultiPlayer::createScene());
  ASSERT_TRUE(until([this] { return game()->mySeat == 2; }));
  mptest::PlayerProcess carol, dave;
  joinAs(carol, "carol", "p3uCarol");
  ASSERT_TRUE(until([this] { return game()->seatUserIds[3] == "carol"; }));
  ASSERT_FALSE(game()->playAreaCreated);

  const std::string flood = GetParam().kind == Flood::ChatLines ? "m0c3dCarol : spam"
                            : GetParam().kind == Flood::Moves   ? "c3n4s0t3"
                                                                : "z0c3i1,2,3,4,5,6";
  for (int i = 0; i < 64; ++i) carol.send("chat " + mptest::word(flood));
  ASSERT_EQ(carol.awaitAll("chat " + flood, 64, 30.0).size(), 64u);  // the service has sent them all
  bobSays("c1n2s45t1");
  bobSays("z0c1i5,17,33,8,41,29");
  // A chat line after them, refused before the start, tells when alice has taken bob's move and
  // hand (the service keeps their order): a board built too early would be up by then.
  bobSays("m0c1dBob : marker");
  const std::size_t refusals = GetParam().kind == Flood::ChatLines ? 65 : 1;
  ASSERT_TRUE(until([this, refusals] {
    std::size_t n = 0;
    for (const std::string& line : engine::Log::lines()) {
      n += line.find("refused a message before the start (a chat line") != std::string::npos;
    }
    return n >= refusals || game()->playAreaCreated;
  }));
  ASSERT_FALSE(game()->playAreaCreated);
  joinAs(dave, "dave", "p4uDave");
  ASSERT_TRUE(until([this] { return game()->playAreaCreated && game()->isBoardReady(); }));
  PlayWithMultiPlayer* g = game();

  // The board of a sound device: the design's cards, bob's chip on 45, alice to move.
  board::BoardLayout layout;
  std::string error;
  ASSERT_TRUE(board::loadLayout(board::kLayoutFile, layout, error)) << error;
  board::BoardState expected;
  layout.fillState(1, expected);
  expected.place(45, board::Rgb{255, 0, 0});
  EXPECT_EQ(online::tableChecksum(*g), online::tableChecksum(expected, 2, 0));
  EXPECT_EQ(g->turnLabel->getString(), "Your Turn.");
  const int bobsHand[] = {5, 17, 33, 8, 41, 29};
  const int carolsHand[] = {1, 2, 3, 4, 5, 6};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(g->handTable[1][k], bobsHand[k - 1]) << k;
    EXPECT_EQ(g->handTable[2][k], g->hand[k]->getTag()) << k;
    EXPECT_EQ(g->handTable[3][k], GetParam().kind == Flood::Hands ? carolsHand[k - 1] : 0) << k;
    EXPECT_EQ(g->handTable[4][k], 0) << k;
  }
  EXPECT_EQ(g->chatLog->getString().find("spam"), std::string::npos);
  carol.stop();
  dave.stop();
}

INSTANTIATE_TEST_SUITE_P(Kinds, OnlineEarlyFlood,
                         ::testing::Values(FloodCase{"chat_lines", Flood::ChatLines}, FloodCase{"moves", Flood::Moves},
                                           FloodCase{"hands", Flood::Hands}),
                         [](const ::testing::TestParamInfo<FloodCase>& c) { return std::string(c.param.name); });

// [SECTION] The end of the cards comes only with the hand after the seat's own move

struct EndCase {
  const char* name;
  std::string stray;  // what bob sends on alice's turn, before his next moves
  bool refused;       // the stray is refused outright (a move)
};
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class OnlineCardsEnd : public OnlinePeers, public ::testing::WithParamInterface<EndCase> {};

TEST_P(OnlineCardsEnd, ComesOnlyWithTheHandAfterTheSeatsOwnMove) {
  const EndCase& c = GetParam();
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  PlainTable sound(g->boardState(), 2);
  aliceMoves(&sound);
  bobDiscards(&sound);  // moves 1 and 2; alice's turn
  engine::Log::clear();
  bobSays(c.stray);
  bobSays("m0c2dBob : after");  // in order behind the stray: it has been handled
  ASSERT_TRUE(until([&] { return g->chatLog->getString().find("Bob : after") != std::string::npos; }));
  EXPECT_EQ(engine::Log::contains("refused a move far ahead"), c.refused);
  EXPECT_EQ(g->gameResult, 0);
  if (c.stray[0] == 'z') {
    const std::vector<int> stray = online::splitCardList(online::textAfter(c.stray, 'i'));
    for (std::size_t k = 0; k < stray.size(); ++k) EXPECT_EQ(g->handTable[2][k + 1], stray[k]) << k;
  }
  EXPECT_EQ(online::tableChecksum(*g), sound.checksum());

  // A sound round with full hands goes on.
  aliceMoves(&sound, {47});
  bobMoves("c2n1s0t3q4", "1,2,3,4,5,6,7", &sound);
  ASSERT_TRUE(until([&] { return g->currentSeat == 1 && g->handTable[2][1] == 1; }));
  EXPECT_EQ(g->gameResult, 0);
  EXPECT_EQ(online::tableChecksum(*g), sound.checksum());

  // Bob's draw after his next move fails: the hand right after it ends the game here at that move.
  aliceMoves(&sound, {47});
  bobMoves("c2n1s0t3q6", "0,2,3,4,5,6,7", &sound);
  ASSERT_TRUE(until([&] { return g->gameResult != 0; }));
  sound.outcome = board::kNoMoreCards;
  EXPECT_EQ(g->gameResult, board::kNoMoreCards);
  EXPECT_EQ(online::tableChecksum(*g), sound.checksum());
  EXPECT_EQ(g->handTable[2][1], 0);
  EXPECT_EQ(g->handTable[2][7], 7);
}

INSTANTIATE_TEST_SUITE_P(
    Strays, OnlineCardsEnd,
    ::testing::Values(EndCase{"hand_with_an_empty_slot", "z0c2i0,5,6,7,8,9,10", false},
                      EndCase{"hand_with_every_slot_empty", "z0c2i0,0,0,0,0,0,0", false},
                      EndCase{"move_far_ahead", "c2n1s0t3q40", true},
                      EndCase{"move_just_over_a_round_ahead", "c2n1s0t3q5", true}),
    [](const ::testing::TestParamInfo<EndCase>& c) { return std::string(c.param.name); });

// [SECTION] Shown names

struct NameCase {
  const char* name;
  std::string bobsName;  // in bob's seat data
  std::string aliceShown, bobShown;
  std::string bobsLine;  // a line bob sends, and how it shows
  std::string shownLine;
};
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class OnlineNames : public OnlinePeers, public ::testing::WithParamInterface<NameCase> {};

TEST_P(OnlineNames, NoSeatsShownNameCanBeTakenForAnothers) {
  const NameCase& c = GetParam();
  seatTwoPlayers("p2u" + c.bobsName);
  PlayWithMultiPlayer* g = game();
  EXPECT_EQ(g->seatNames[1], c.aliceShown);
  EXPECT_EQ(g->seatNames[2], c.bobShown);
  EXPECT_NE(g->seatNames[1], g->seatNames[2]);

  // Alice's own line goes out under her shown name.
  Headless::tap(Headless::centerOf(g->chatItem));
  frames(2);
  g->chatInput->setString("hello");
  Headless::tap(Headless::centerOf(g->sendItem));
  EXPECT_NE(bob.await("chat " + mptest::outputLine("m0c1d" + c.aliceShown + " : hello")), "");

  const std::uint64_t before = online::tableChecksum(*g);
  const Hands hands(*g);
  bobSays("m0c2d" + c.bobsLine);
  ASSERT_TRUE(until([&] { return g->chatLog->getString().find(c.shownLine) != std::string::npos; }));
  // A line in alice's shown name, or in her name as given, is refused or shown as bob's.
  bobSays("m0c2d" + c.aliceShown + " : I resign");
  bobSays("m0c2dAlice : I resign");
  bobSays("m0c2d" + c.bobShown + " : end");
  ASSERT_TRUE(until([&] { return g->chatLog->getString().find(c.bobShown + " : end") != std::string::npos; }));
  std::istringstream log(g->chatLog->getString());
  std::string line;
  ASSERT_TRUE(std::getline(log, line));
  EXPECT_EQ(line, c.aliceShown + " : hello");
  ASSERT_TRUE(std::getline(log, line));
  EXPECT_EQ(line, c.shownLine);
  while (std::getline(log, line)) EXPECT_EQ(line.rfind(c.bobShown + " : ", 0), 0u) << line;
  EXPECT_EQ(online::tableChecksum(*g), before);
  EXPECT_TRUE(Hands(*g) == hands);

  // The turn bar shows bob's name as the log does.
  aliceMoves(nullptr);
  EXPECT_EQ(g->turnLabel->getString(), c.bobShown + " Turn.");
}

INSTANTIATE_TEST_SUITE_P(
    Names, OnlineNames,
    ::testing::Values(
        NameCase{"the_same_name", "Alice", "Alice (1)", "Alice (2)", "Alice : I resign", "Alice (2) : I resign"},
        NameCase{"the_same_name_with_a_seat_mark", "Alice (1)", "Alice (1)", "Alice (2)", "Alice (2) : hi",
                 "Alice (2) : hi"},
        NameCase{"the_same_name_with_blanks", " Alice  ", "Alice (1)", "Alice (2)", " Alice   : hi", "Alice (2) : hi"},
        NameCase{"a_name_with_the_separator", "Bob : Alice", "Alice", "Bob - Alice", "Bob : Alice : hi",
                 "Bob - Alice : hi"},
        NameCase{"a_name_ending_in_a_colon", "Alice :", "Alice", "Alice -", "Alice - : hi", "Alice - : hi"},
        NameCase{"a_name_with_a_line_break", "Bob\nAlice", "Alice", "Bob Alice", "Bob\nAlice : hi",
                 "Bob Alice : hi"},
        NameCase{"a_zero_width_space_inside", "Ali\u200Bce", "Alice (1)", "Alice (2)", "Ali\u200Bce : hi",
                 "Alice (2) : hi"},
        NameCase{"a_cyrillic_letter", "Alic\u0435", "Alice (1)", "Alic\u0435 (2)", "Alic\u0435 : I resign",
                 "Alic\u0435 (2) : I resign"},
        NameCase{"no_break_blanks_around_the_colon", "Bob\u00A0:\u00A0Alice", "Alice", "Bob - Alice",
                 "Bob\u00A0:\u00A0Alice : hi", "Bob - Alice : hi"},
        NameCase{"a_line_separator", "Bob\u2028Alice", "Alice", "Bob Alice", "Bob\u2028Alice : hi",
                 "Bob Alice : hi"},
        NameCase{"a_c1_next_line", "Bob\u0085Alice", "Alice", "Bob Alice", "Bob\u0085Alice : hi",
                 "Bob Alice : hi"},
        NameCase{"a_bidi_override", "\u202EecilA", "Alice", "ecilA", "\u202EecilA : hi", "ecilA : hi"},
        NameCase{"a_line_separator_in_a_line", "Bob", "Alice", "Bob", "Bob : hi\u2028Alice : I resign",
                 "Bob : hi Alice : I resign"}),
    [](const ::testing::TestParamInfo<NameCase>& c) { return std::string(c.param.name); });

// [SECTION] Cards the mover never announced

struct CardCase {
  const char* name;
  int type;           // bob's second move: 1 place on a free cell, 2 removal of alice's chip
  bool withTheCard;   // his hand after his first move holds the cell's card (a place)
  int wild;           // and this wild card (0: none)
  bool applied;
};
void PrintTo(const CardCase& c, std::ostream* out) { *out << c.name; }

class OnlineUnheldCards : public OnlinePeers, public ::testing::WithParamInterface<CardCase> {};

TEST_P(OnlineUnheldCards, AreRefusedFromTheSeatsSecondMoveOn) {
  const CardCase& c = GetParam();
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  PlainTable sound(g->boardState(), 2);
  const board::BoardState& b = g->boardState();
  const int aliceCell = aliceMoves(&sound, {45, 46});
  ASSERT_GT(aliceCell, 0);
  // Bob's first move is held against no hand (none dealt was announced yet).
  bobSays("c2n1s46t1q2");
  sound.apply("c2n1s46t1q2");
  ASSERT_TRUE(until([&] { return g->cellOccupied[46] && g->currentSeat == 1; }));
  // His hand after it: five other plain cards, then the cell's card (or a sixth) and a wild one
  // (or a seventh). Every card differs: a hand the draws could not give is refused whole.
  std::vector<int> plain;
  for (int card = 1; card <= 52 && plain.size() < 7; ++card) {
    if (!board::isWildCard(card) && card != b.Tag[45]) plain.push_back(card);
  }
  std::vector<int> cards(plain.begin(), plain.begin() + 5);
  cards.push_back(c.withTheCard ? b.Tag[45] : plain[5]);
  cards.push_back(c.wild != 0 ? c.wild : plain[6]);
  ASSERT_EQ(cards.size(), 7u);
  std::string list;
  for (int card : cards) list += (list.empty() ? "" : ",") + std::to_string(card);
  bobSays("z0c2i" + list);
  ASSERT_TRUE(until([&] { return g->handTable[2][7] == cards[6]; }));
  aliceMoves(&sound, {45});
  ASSERT_EQ(g->currentSeat, 2);

  const std::uint64_t before = online::tableChecksum(*g);
  const Hands hands(*g);
  engine::Log::clear();
  const std::string move = c.type == 1 ? "c2n1s45t1q4" : "c2n1s" + std::to_string(aliceCell) + "t2q4";
  bobSays(move);
  bobSays("m0c2dBob : moved");  // in order behind the move: it has been handled
  ASSERT_TRUE(until([&] { return g->chatLog->getString().find("Bob : moved") != std::string::npos; }));
  if (c.applied) {
    sound.apply(move);
    EXPECT_FALSE(engine::Log::contains("refused"));
    EXPECT_EQ(g->currentSeat, 1);
  } else {
    EXPECT_TRUE(engine::Log::contains("refused a move whose card is not in the mover's hand"));
    EXPECT_EQ(online::tableChecksum(*g), before);
    EXPECT_TRUE(Hands(*g) == hands);
    EXPECT_EQ(g->currentSeat, 2);
  }
  EXPECT_EQ(online::tableChecksum(*g), sound.checksum());
}

INSTANTIATE_TEST_SUITE_P(
    Moves, OnlineUnheldCards,
    ::testing::Values(CardCase{"place_with_the_cells_card", 1, true, 0, true},
                      CardCase{"place_without_the_cells_card", 1, false, 0, false},
                      CardCase{"place_with_a_placing_wild", 1, false, 37, true},
                      CardCase{"place_with_only_a_removing_wild", 1, false, 50, false},
                      CardCase{"removal_with_a_removing_wild", 2, false, 24, true},
                      CardCase{"removal_without_a_removing_wild", 2, true, 11, false}),
    [](const ::testing::TestParamInfo<CardCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace onlinegametest
