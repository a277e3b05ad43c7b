// Two to four real clients, each in a process of its own (mp_player), playing against one
// stand-in service over loopback: rooms, lobby, chat, custom data, locks, matchmaking, updates
// over TCP and UDP, and a turn-based game, as every player hears them.
#include <gtest/gtest.h>

#include <memory>

#include "ClientHarness.h"
#include "PlayerProcess.h"
#include "StandIn.h"

namespace {

using mptest::word;
using Lines = std::vector<std::string>;

// gtest builds a new fixture for each test, so every test has a service and players of its own,
// and no room, lock or session carries over. The players are declared after the service and are
// therefore destroyed before it.
class CloudScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    mptest::StandIn::Options options;
    options.apiKey = mptest::kApiKey;
    options.secretKey = mptest::kSecretKey;
    std::string error;
    // A fatal failure here makes gtest skip the test body, but TearDown still runs; it then finds
    // no players and does nothing.
    ASSERT_TRUE(service.start(options, &error)) << error;
  }

  // Players connected under these names, in this order.
  void seat(std::initializer_list<const char*> names) {
    // All players are started and told to connect before the first answer is awaited, so they
    // connect side by side. A player's place in the list is the seat number that p() and ask()
    // take: with {"alice", "bob"}, bob is 1.
    for (const char* name : names) {
      auto player = std::make_unique<mptest::PlayerProcess>();
      // The assertion leaves only seat(), not the calling test. A player that did not start is not
      // added to the list, so TearDown does not stop it.
      ASSERT_TRUE(player->start(service.address(), mptest::kApiKey, mptest::kSecretKey));
      player->send(std::string("connect ") + name);
      players.push_back(std::move(player));
    }
    for (auto& player : players) ASSERT_EQ(player->await("connect "), "connect 0 0");
  }

  // Every player ends cleanly: no crash, no sanitizer report.
  void TearDown() override {
    // EXPECT rather than ASSERT, so that one player's bad exit code does not keep the others from
    // being stopped.
    for (auto& player : players) EXPECT_EQ(player->stop(), 0);
  }

  // at() throws for a seat nobody took, which gtest reports as a failure instead of reading past
  // the end of the vector.
  mptest::PlayerProcess& p(std::size_t seatIndex) { return *players.at(seatIndex); }

  // Sends a command and returns the first answer line starting with `prefix`.
  std::string ask(std::size_t seatIndex, const std::string& command, const std::string& prefix) {
    p(seatIndex).send(command);
    return p(seatIndex).await(prefix);
  }

  // Creates a room as the first player and returns its id.
  std::string createRoom(const std::string& command) {
    std::string line = ask(0, command, "createRoom ");
    // rfind with position 0 can match only at the very start, so this is a starts-with test.
    EXPECT_EQ(line.rfind("createRoom room{", 0), 0u) << line;
    // The id lies between the brace and the first comma: in "createRoom room{12,alice,..." start
    // is 16, the comma is at 18, and the two characters between them are the id. An answer such as
    // room{,,-1,,2} yields an empty id, which the check below reports.
    auto start = line.find('{') + 1;
    std::string id = line.substr(start, line.find(',', start) - start);
    EXPECT_FALSE(id.empty()) << line;
    return id;
  }

  // Joins and subscribes the room for each of these players.
  void enter(const std::string& roomId, std::initializer_list<std::size_t> seats) {
    for (std::size_t s : seats) {
      // The comma after the id keeps room 1 from matching an answer about room 12. Each player has
      // both answers before the next one starts, so the joining order is the order of the seats.
      EXPECT_EQ(ask(s, "joinRoom " + roomId, "joinRoom ").rfind("joinRoom room{" + roomId + ",", 0), 0u) << s;
      EXPECT_EQ(ask(s, "subscribeRoom " + roomId, "subscribeRoom ").rfind("subscribeRoom room{" + roomId + ",", 0), 0u);
    }
  }

  mptest::StandIn service;
  std::vector<std::unique_ptr<mptest::PlayerProcess>> players;
};

TEST_F(CloudScenario, FourPlayersCreateListJoinSubscribeAndChatInOrder) {
  seat({"alice", "bob", "cy", "dee"});
  std::string id = createRoom("createRoom table alice 4");
  EXPECT_EQ(ask(1, "getAllRooms", "allRooms "), "allRooms [" + id + "] 0");
  enter(id, {0, 1, 2, 3});
  // Inside liveroom the fields are the room, its custom data (empty here), the users in it, the
  // properties (none) and the result code.
  EXPECT_EQ(ask(3, "getLiveRoomInfo " + id, "liveRoomInfo "),
            "liveRoomInfo liveroom{room{" + id + ",alice,4,table,0},,[alice|bob|cy|dee],{},0}");

  // Five rounds, every player speaking in each; the texts carry what JSON must escape.
  const char* names[] = {"alice", "bob", "cy", "dee"};
  // The lines go in by round and then by seat, so entry i belongs to sender i % 4: entry 9 is
  // bob's text of round 2.
  Lines sent;
  for (int round = 0; round < 5; ++round) {
    for (std::size_t s = 0; s < 4; ++s) {
      // Quotes, a backslash, a tab, a control byte and UTF-8 sequences of two and three bytes. The
      // round number makes each text of a sender different, so a lost or swapped one shows up.
      std::string text = std::string(names[s]) + " says \"" + std::to_string(round) + "\" \\ \t\x01 \xC3\xA9\xE2\x9C\x93";
      p(s).send("chat " + word(text));
      sent.push_back("chat " + text + "," + names[s] + "," + id + ",false,0");
    }
  }
  // Every subscriber (the sender among them) hears all twenty once, each sender's in its order,
  // and all in the same order, the one in which the service took them.
  std::vector<Lines> heard(4);
  for (std::size_t s = 0; s < 4; ++s) {
    // Five rounds of four speakers make twenty lines for each listener.
    heard[s] = p(s).awaitAll("chat ", 20);
    ASSERT_EQ(heard[s].size(), 20u) << names[s];
    EXPECT_EQ(p(s).await("chat ", 0.3), "") << "a chat text came twice";
  }
  // Comparing everyone with the first player is enough to prove that all four lists are equal.
  for (std::size_t s = 1; s < 4; ++s) EXPECT_EQ(heard[s], heard[0]) << names[s];
  // The four processes race, so the order between senders cannot be foretold; only each sender's
  // own order is compared with what was sent. For sender 1 the expected lines are entries 1, 5, 9,
  // 13 and 17.
  for (std::size_t sender = 0; sender < 4; ++sender) {
    Lines expected, got;
    for (std::size_t i = sender; i < sent.size(); i += 4) expected.push_back(mptest::outputLine(sent[i]));
    for (const std::string& line : heard[0]) {
      // The name counts only between commas and followed by the room id, as in the sender field.
      // Inside the text the name is followed by " says", so the text itself cannot match.
      if (line.find(std::string(",") + names[sender] + "," + id + ",") != std::string::npos) got.push_back(line);
    }
    EXPECT_EQ(got, expected) << names[sender];
  }
}

TEST_F(CloudScenario, CustomRoomAndUserDataAreReadBack) {
  seat({"alice", "bob"});
  std::string id = createRoom("createRoom t alice 2");
  // Bob stays out for now, which is why the answer to setCustomRoomData lists alice alone.
  enter(id, {0});
  // The text is full of characters that mean something elsewhere: separators, quotes and
  // backslashes. The backslash at the end would swallow the closing quote of a JSON string if it
  // were not escaped.
  std::string seats = "seats:alice=1;bob=2 \"board\":\\X\\";
  EXPECT_EQ(ask(0, "setCustomRoomData " + id + " " + word(seats), "setCustomRoomData "),
            mptest::outputLine("setCustomRoomData liveroom{room{" + id + ",alice,2,t,0}," + seats + ",[alice],{},0}"));
  // The answer line is named setCustomUserInfo although the command is setCustomUserData, so the
  // prefix differs from the command.
  EXPECT_EQ(ask(0, "setCustomUserData alice " + word("seat 1"), "setCustomUserInfo "),
            "setCustomUserInfo alice," + id + ",seat 1,0");
  enter(id, {1});
  // Bob did not set the data and joined after it was set, so what he reads must have come through
  // the service.
  EXPECT_EQ(ask(1, "getLiveRoomInfo " + id, "liveRoomInfo "),
            mptest::outputLine("liveRoomInfo liveroom{room{" + id + ",alice,2,t,0}," + seats + ",[alice|bob],{},0}"));
  EXPECT_EQ(ask(1, "getLiveUserInfo alice", "liveUserInfo "), "liveUserInfo alice," + id + ",seat 1,0");
  EXPECT_EQ(ask(1, "getOnlineUsers", "onlineUsers "), "onlineUsers [alice|bob] 0");
  // Another user's data is not bob's to set, and a room that is not there answers 2.
  EXPECT_EQ(ask(1, "setCustomUserData alice x", "setCustomUserInfo "), "setCustomUserInfo alice," + id + ",seat 1,3");
  // For a room that does not exist the asked id comes back with empty fields, -1 for the number of
  // seats and the code at the end.
  EXPECT_EQ(ask(1, "getLiveRoomInfo 999", "liveRoomInfo "), "liveRoomInfo liveroom{room{999,,-1,,0},,[],{},2}");
}

TEST_F(CloudScenario, LocksAreHeldAndReleased) {
  seat({"alice", "bob"});
  // The room starts with color=red, so that property is part of each property list below until bob
  // removes it.
  std::string id = createRoom("createRoomWith t alice 2 color=red");
  enter(id, {0, 1});
  std::string room = "room{" + id + ",alice,2,t,0}";
  EXPECT_EQ(ask(0, "lock turn=alice", "lockProperties "), "lockProperties 0");
  // Both subscribers hear the change, the one who made it included: first all properties, then the
  // locked ones with their holder. Both lines have to be read here, because the next await for
  // "propertyChange " would otherwise return this one.
  for (std::size_t s : {0, 1}) {
    EXPECT_EQ(p(s).await("propertyChange "), "propertyChange " + room + " alice {color=red,turn=alice} {turn=alice}");
  }
  // Held by alice: bob can neither change, lock nor unlock it.
  std::string refused = ask(1, "updateProps " + id + " turn=bob", "updateProperty ");
  // A refused update still answers with the room as it stands, turn=alice unchanged, and 3 as the
  // code.
  EXPECT_EQ(refused, "updateProperty liveroom{" + room + ",,[alice|bob],{color=red,turn=alice},3}");
  EXPECT_EQ(ask(1, "lock turn=bob", "lockProperties "), "lockProperties 3");
  EXPECT_EQ(ask(1, "unlock turn", "unlockProperties "), "unlockProperties 3");
  // A key the key list cannot carry never leaves the client.
  EXPECT_EQ(ask(1, "unlock " + word("turn;color"), "unlockProperties "), "unlockProperties 4");
  // Released, it is bob's to take.
  EXPECT_EQ(ask(0, "unlock turn", "unlockProperties "), "unlockProperties 0");
  // Unlocking takes away the lock but not the value: turn=alice stays among the properties while
  // the second list becomes empty.
  for (std::size_t s : {0, 1}) {
    EXPECT_EQ(p(s).await("propertyChange "), "propertyChange " + room + " alice {color=red,turn=alice} {}");
  }
  EXPECT_EQ(ask(1, "lock turn=bob", "lockProperties "), "lockProperties 0");
  EXPECT_EQ(p(0).await("propertyChange "), "propertyChange " + room + " bob {color=red,turn=bob} {turn=bob}");
  // One update adds score and removes color, the minus sign marking a key to remove. The key turn
  // is not named and keeps its value.
  EXPECT_EQ(ask(1, "updateProps " + id + " score=1 -color", "updateProperty "),
            "updateProperty liveroom{" + room + ",,[alice|bob],{score=1,turn=bob},0}");
  EXPECT_EQ(ask(0, "getLiveRoomInfo " + id, "liveRoomInfo "),
            "liveRoomInfo liveroom{" + room + ",,[alice|bob],{score=1,turn=bob},0}");
}

TEST_F(CloudScenario, AutomatchByUserRangeSeatsTwoAndAFullRoomIsRefused) {
  seat({"alice", "bob", "cy"});
  std::string id = createRoom("createRoom auto alice 2");
  // With alice alone inside, the room has one user, and that is the number the ranges below are
  // compared with.
  enter(id, {0});
  // Left open before the result code, so that the same text serves for the accepted join (0) and
  // the refused one (6).
  std::string room = "room{" + id + ",alice,2,auto,";
  EXPECT_EQ(ask(1, "joinRange 1 1 1", "joinRoom "), "joinRoom " + room + "0}");
  EXPECT_EQ(service.command("rooms"), "ok " + id + ":2/2");
  EXPECT_EQ(ask(2, "joinRoom " + id, "joinRoom "), "joinRoom " + room + "6}");
  // The room now has two users, so a range of 1 to 1 finds nothing and the answer is an empty room
  // with code 2. The range 2 to 2 on the next line finds it, although it is full.
  EXPECT_EQ(ask(2, "joinRange 1 1 1", "joinRoom "), "joinRoom room{,,-1,,2}");
  EXPECT_EQ(ask(2, "getRange 2 2", "matchedRooms "), "matchedRooms 0 room{" + id + ",alice,2,auto,0}");
  // By properties: a second table that matches, joined by cy.
  std::string second = [&] {
    p(1).send("createRoomWith second bob 4 mode=fast");
    std::string line = p(1).await("createRoom ");
    auto start = line.find('{') + 1;
    return line.substr(start, line.find(',', start) - start);
  }();
  EXPECT_EQ(ask(2, "getWith mode=fast", "matchedRooms "), "matchedRooms 0 room{" + second + ",bob,4,second,0}");
  // The key exists with another value, so this shows that values are compared and not just keys.
  EXPECT_EQ(ask(2, "joinWith mode=slow", "joinRoom "), "joinRoom room{,,-1,,2}");
  EXPECT_EQ(ask(2, "joinWith mode=fast", "joinRoom "), "joinRoom room{" + second + ",bob,4,second,0}");
}

TEST_F(CloudScenario, ATurnBasedGameMovesAndKeepsItsHistory) {
  seat({"alice", "bob", "cy"});
  std::string id = createRoom("createTurnRoom game alice 3 0 rules=std");
  enter(id, {0, 1, 2});
  EXPECT_EQ(ask(0, "startGame 1 alice", "startGame "), "startGame 0");
  for (std::size_t s : {0, 1, 2}) EXPECT_EQ(p(s).await("gameStarted "), "gameStarted alice," + id + ",alice");

  // A row without a next player is a refused move: it has an answer for the sender but no
  // notification to wait for.
  struct {
    std::size_t seat;
    const char* move;
    const char* answer;
    const char* next;
  } moves[] = {
      {0, "c12", "sendMove 0", "bob"},
      {0, "c13", "sendMove 3", nullptr},  // not alice's turn any more
      {1, "c44", "sendMove 0", "cy"},
      {2, "c87", "sendMove 0", "alice"},
  };
  const char* names[] = {"alice", "bob", "cy"};
  for (auto& m : moves) {
    EXPECT_EQ(ask(m.seat, std::string("move ") + m.move + " ~", "sendMove "), m.answer) << m.move;
    if (m.next == nullptr) continue;
    for (std::size_t s : {0, 1, 2}) {
      // The turn passes in joining order and wraps around: alice, bob, cy and then alice again.
      // The player who moved hears the move too.
      EXPECT_EQ(p(s).await("moveCompleted "), std::string("moveCompleted move{") + names[m.seat] + "," + m.move + "," +
                                                    m.next + "," + id + "}");
    }
  }
  // The history runs from the oldest move to the newest and leaves out c13, which was refused.
  EXPECT_EQ(ask(1, "moveHistory", "moveHistory "), "moveHistory 0 move{alice,c12,bob," + id + "} move{bob,c44,cy," + id +
                                                        "} move{cy,c87,alice," + id + "}");
  // After c87 it is alice's turn, so she may hand it on. Cy gets it although bob would be next,
  // and the notification is a move with empty data.
  EXPECT_EQ(ask(0, "setNextTurn cy", "setNextTurn "), "setNextTurn 0");
  EXPECT_EQ(p(2).await("moveCompleted "), "moveCompleted move{alice,,cy," + id + "}");
  EXPECT_EQ(ask(0, "stopGame", "stopGame "), "stopGame 0");
  for (std::size_t s : {0, 1, 2}) EXPECT_EQ(p(s).await("gameStopped "), "gameStopped alice," + id);
  // Cy was given the turn just before, so the refusal comes from the stopped game and not from a
  // wrong turn.
  EXPECT_EQ(ask(2, "move c1 ~", "sendMove "), "sendMove 3");
}

TEST_F(CloudScenario, TheLobbyAndTheRoomsItAnnounces) {
  seat({"alice", "bob"});
  const std::string lobby = "lobby{1,service,1024,lobby,primary,";
  // Bob has to subscribe before alice joins, or he would miss her arrival. Subscribing does not
  // put him in the lobby: the user list below holds only alice.
  EXPECT_EQ(ask(1, "subscribeLobby", "subscribeLobby "), "subscribeLobby " + lobby + "0}");
  EXPECT_EQ(ask(0, "joinLobby", "joinLobby "), "joinLobby " + lobby + "0}");
  EXPECT_EQ(p(1).await("userJoinedLobby "), "userJoinedLobby " + lobby + "0} alice");
  EXPECT_EQ(ask(1, "getLiveLobbyInfo", "liveLobbyInfo "), "liveLobbyInfo room{1,service,1024,lobby,0},,[alice],0");
  p(0).send("chat " + word("hello lobby"));
  // Lobby chat carries the lobby's id, 1, and true where room chat has false.
  EXPECT_EQ(p(1).await("chat "), "chat hello lobby,alice,1,true,0");
  EXPECT_EQ(ask(0, "leaveLobby", "leaveLobby "), "leaveLobby " + lobby + "0}");
  EXPECT_EQ(p(1).await("userLeftLobby "), "userLeftLobby " + lobby + "0} alice");

  std::string id = createRoom("createRoom brief alice 3");
  // Bob is in no room; his lobby subscription, still open, brings him the news of rooms made and
  // deleted.
  EXPECT_EQ(p(1).await("roomCreated "), "roomCreated room{" + id + ",alice,3,brief,0}");
  EXPECT_EQ(ask(0, "deleteRoom " + id, "deleteRoom "), "deleteRoom room{" + id + ",alice,3,brief,0}");
  EXPECT_EQ(p(1).await("roomDestroyed "), "roomDestroyed room{" + id + ",alice,3,brief,0}");
  EXPECT_EQ(ask(1, "unsubscribeLobby", "unsubscribeLobby "), "unsubscribeLobby " + lobby + "0}");
  EXPECT_EQ(ask(1, "joinRoom " + id, "joinRoom "), "joinRoom room{" + id + ",,-1,,2}");
}

TEST_F(CloudScenario, PrivateChatAndUpdatesOverTcpAndUdp) {
  seat({"alice", "bob"});
  std::string id = createRoom("createRoom t alice 2");
  enter(id, {0, 1});
  // enter() finishes with alice before bob begins, so she is already subscribed when he joins and
  // hears of it.
  EXPECT_EQ(p(0).await("userJoinedRoom "), "userJoinedRoom room{" + id + ",alice,2,t,0} bob");
  std::string secret = "psst: \"meet\" at \\\\c4\\ \r\n\xF0\x9F\x83\x8F";
  EXPECT_EQ(ask(0, "privateChat bob " + word(secret), "sendPrivateChat "), "sendPrivateChat 0");
  EXPECT_EQ(p(1).await("privateChat "), mptest::outputLine("privateChat alice," + secret));

  // The argument is hex: 0102ff is the three bytes 1, 2 and 255. The notification ends with their
  // number and whether they came over UDP.
  EXPECT_EQ(ask(0, "update 0102ff", "sendUpdate "), "sendUpdate 0");
  for (std::size_t s : {0, 1}) EXPECT_EQ(p(s).await("updatePeers "), "updatePeers [1 2 255] 3 false");
  EXPECT_EQ(ask(0, "privateUpdate bob 0a0b", "sendPrivateUpdate "), "sendPrivateUpdate 0");
  EXPECT_EQ(p(1).await("privateUpdate "), "privateUpdate alice [10 11] 2 false");

  for (std::size_t s : {0, 1}) EXPECT_EQ(ask(s, "udp", "udp "), "udp 0");
  // Both players must show udp=1 at the service before the next updates, which are expected to
  // arrive marked as UDP.
  ASSERT_TRUE(service.waitFor("status alice", "ok live room=" + id + " udp=1"));
  ASSERT_TRUE(service.waitFor("status bob", "ok live room=" + id + " udp=1"));
  p(0).send("udpUpdate 0c0d0e");
  EXPECT_EQ(p(1).await("updatePeers "), "updatePeers [12 13 14] 3 true");
  p(0).send("privateUdpUpdate bob 0f");
  EXPECT_EQ(p(1).await("privateUpdate "), "privateUpdate alice [15] 1 true");
}

TEST_F(CloudScenario, HostileTextsReachTheOtherPlayerExactlyAsSent) {
  seat({"alice", "bob"});
  std::string id = createRoom("createRoom t alice 2");
  enter(id, {0, 1});
  std::string controls;
  for (int c = 1; c < 0x20; ++c) controls += char(c);
  std::string mixed;
  while (mixed.size() < 509) mixed += "\xC3\xA9\"\\";
  // The piece is four bytes long, so the loop stops at 512 and the cut leaves 127 whole pieces and
  // one byte. That byte is the first half of a two-byte character, so the longest text is also
  // broken UTF-8.
  mixed.resize(509);
  mixed += "ok";  // 511 bytes, the longest text sent
  // The entry at index 3, the one that is not UTF-8, is used again for the custom data below, so
  // its place matters.
  const std::string texts[] = {
      "\"quoted\" and \\back\\slashed\\\\",
      controls + "\x7F",
      "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x83\x8F \xE4\xB8\xAD",
      "not UTF-8: \xFF\xFE\xC3 end",
      "\\u0041 is not A, \\n is not a newline",
      mixed,
  };
  for (const std::string& text : texts) {
    p(0).send("chat " + word(text));
    EXPECT_EQ(p(1).await("chat "), mptest::outputLine("chat " + text + ",alice," + id + ",false,0"));
  }
  // One byte more is refused by the sender's client, and nothing reaches bob.
  EXPECT_EQ(ask(0, "chat " + word(mixed + "!"), "sendChat 4"), "sendChat 4");
  p(0).send("chat " + word("after"));
  // This text serves as a marker: had the refused one gone out, bob would read it first and the
  // comparison would fail.
  EXPECT_EQ(p(1).await("chat "), "chat after,alice," + id + ",false,0");
  // Custom data goes the same way.
  EXPECT_EQ(ask(0, "setCustomRoomData " + id + " " + word(texts[3]), "setCustomRoomData "),
            mptest::outputLine("setCustomRoomData liveroom{room{" + id + ",alice,2,t,0}," + texts[3] + ",[alice|bob],{},0}"));
  EXPECT_EQ(ask(1, "getLiveRoomInfo " + id, "liveRoomInfo "),
            mptest::outputLine("liveRoomInfo liveroom{room{" + id + ",alice,2,t,0}," + texts[3] + ",[alice|bob],{},0}"));
}

}  // namespace
