// A table of three where seat 3 is not a device of ours: a real client (mp_player) that sends what
// a broken or hostile device could. Seats 1 and 2 are whole devices (online_device), each in a
// process of its own. After every hostile text both devices must hold the same table and the
// same hands, the ones a sound device holds; the sound moves of seat 3 still play, and the game
// ends for lack of cards at the same move on both when seat 3's hand after its own move says so.
// Seat 3's seat data gives seat 1's name; both devices show the two apart.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PlayerProcess.h"
#include "StandIn.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kApiKey = "a1d0c6e83f027327d8461063f4ac58a6a1d0c6e83f027327d8461063f4ac58a6";
constexpr const char* kSecretKey = "b6d767d2f8ed5d21a44b0e5886680cb9b6d767d2f8ed5d21a44b0e5886680cb9";
constexpr double kAnswerSeconds = 30.0;

// "table <checksum> <hands> <chat lines>" of one device.
struct Table {
  std::string checksum, hands;
  int chatLines = -1;
  bool operator==(const Table& o) const { return checksum == o.checksum && hands == o.hands; }
};

class HostileSeat : public ::testing::Test {
 protected:
  struct Device {
    mptest::PlayerProcess process;
    testsupport::TempDir folder{"online-device"};
  };

  void SetUp() override {
    mptest::StandIn::Options options{kApiKey, kSecretKey, {"--keepalive-timeout", "off", "--seed", "41"}};
    std::string error;
    ASSERT_TRUE(service.start(options, &error)) << error;
    const char* users[] = {"p1", "p2"};
    const char* names[] = {"Ann", "Ben"};
    for (int k = 0; k < 2; ++k) {
      devices[k] = std::make_unique<Device>();
      ASSERT_TRUE(devices[k]->folder.ok());
      const std::vector<std::string> argv{ONLINE_DEVICE_BINARY, service.lookupEndpoint(), users[k], names[k], "41",
                                          devices[k]->folder.path()};
      ASSERT_TRUE(devices[k]->process.startProgram(argv, kApiKey, kSecretKey));
      ASSERT_NE(devices[k]->process.awaitReply("ready", kAnswerSeconds), "");
    }
    ASSERT_TRUE(eve.startProgram({MP_PLAYER_BINARY, service.address()}, kApiKey, kSecretKey));
  }

  void TearDown() override {
    for (auto& d : devices) {
      if (d) {
        EXPECT_EQ(d->process.stop(), 0) << "a device did not end cleanly";
      }
    }
    eve.stop();
  }

  // Ann founds a table of three, Ben picks it from the list, Eve joins it at seat 3.
  void seatTable() {
    Device& ann = *devices[0];
    Device& ben = *devices[1];
    ann.process.send("create 3 1");
    const std::string roomLine = ann.process.awaitReply("room ", kAnswerSeconds);
    ASSERT_NE(roomLine, "");
    const std::string room = roomLine.substr(5);
    ben.process.send("join " + room);
    ASSERT_EQ(ben.process.awaitReply("room ", kAnswerSeconds), "room " + room);
    eve.send("connect eve");
    ASSERT_NE(eve.await("connect 0"), "");
    // Eve's seat data gives Ann's name: both devices tell the two apart.
    eve.send("setCustomUserData eve p3uAnn");
    eve.send("joinRoom " + room);
    ASSERT_NE(eve.await("joinRoom room{" + room), "");
    eve.send("subscribeRoom " + room);
    ASSERT_NE(eve.await("subscribeRoom room{"), "");
    for (auto& d : devices) ASSERT_EQ(d->process.awaitReply("seated ", kAnswerSeconds).rfind("seated ", 0), 0u);
  }

  Table tableOf(Device& d) {
    d.process.send("table");
    std::istringstream words(d.process.awaitReply("table ", kAnswerSeconds));
    std::string verb;
    Table t;
    words >> verb >> t.checksum >> t.hands >> t.chatLines;
    return t;
  }
  // Both devices' tables, once they agree (a message may still be on its way to one of them).
  Table agreedTable() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    Table a, b;
    do {
      a = tableOf(*devices[0]);
      b = tableOf(*devices[1]);
      if (a == b) return a;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polling other processes
    } while (std::chrono::steady_clock::now() < deadline);
    ADD_FAILURE() << "the devices hold different tables: " << a.checksum << "/" << a.hands << " and " << b.checksum
                  << "/" << b.hands;
    return a;
  }

  // Eve's text, then a chat line of hers; once both devices show that line, the text before it
  // has been handled on both.
  void eveSaysThenSyncs(const std::string& text) {
    const Table before[] = {tableOf(*devices[0]), tableOf(*devices[1])};
    eve.send("chat " + mptest::word(text));
    eve.send("chat " + mptest::word("m0c3dAnn : ok"));
    for (int k = 0; k < 2; ++k) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (tableOf(*devices[k]).chatLines <= before[k].chatLines && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polling another process
      }
    }
  }

  // The device's move, reported by both; returns the move line's "<checksum> <turn> <result>".
  std::string deviceMoves(int k, int n) {
    devices[k]->process.send("play");
    EXPECT_EQ(devices[k]->process.awaitReply("play ", kAnswerSeconds).rfind("play ok", 0), 0u);
    return bothReport(n);
  }
  std::string bothReport(int n) {
    std::string lines[2];
    for (int k = 0; k < 2; ++k) {
      lines[k] = devices[k]->process.awaitReply("move " + std::to_string(n) + " ", kAnswerSeconds);
      EXPECT_NE(lines[k], "") << "device " << k + 1 << " reported no move " << n;
      if (!lines[k].empty()) lines[k] = lines[k].substr(lines[k].find(' ', 5) + 1);
    }
    EXPECT_EQ(lines[0], lines[1]) << "at move " << n;
    return lines[0];
  }
  // Eve's sound move (her move text, then her hand), reported by both devices.
  std::string eveMoves(const std::string& move, const std::string& hand, int n) {
    eve.send("chat " + mptest::word(move));
    eve.send("chat " + mptest::word("z0c3i" + hand));
    return bothReport(n);
  }

  std::string namesOn(int k) {
    devices[k]->process.send("names");
    return devices[k]->process.awaitReply("names ", kAnswerSeconds);
  }

  // The card on cell n of Ann's board, and whether the cell is occupied.
  int cardOn(int n, bool* occupied = nullptr) {
    devices[0]->process.send("cell " + std::to_string(n));
    std::istringstream words(devices[0]->process.awaitReply("cell ", kAnswerSeconds));
    std::string verb;
    int cell = 0, shown = 0, taken = 1;
    words >> verb >> cell >> shown >> taken;
    if (occupied) *occupied = taken != 0;
    return shown;
  }
  // A free cell other than `other` whose card is, or is not, `card`; 0 when there is none.
  int freeCell(bool withCard, int card, int other = 0) {
    for (int n = 2; n < 100; ++n) {
      bool occupied = true;
      const int shown = cardOn(n, &occupied);
      if (!occupied && shown != 0 && (shown == card) == withCard && n != other) return n;
    }
    return 0;
  }

  // A free cell other than `other` whose card is none of `cards`; 0 when there is none.
  int freeCellOutside(const std::set<int>& cards, int other) {
    for (int n = 2; n < 100; ++n) {
      bool occupied = true;
      const int shown = cardOn(n, &occupied);
      if (!occupied && shown != 0 && cards.count(shown) == 0 && n != other) return n;
    }
    return 0;
  }

  mptest::StandIn service;
  std::unique_ptr<Device> devices[2];
  mptest::PlayerProcess eve;
};

TEST_F(HostileSeat, BothDevicesRefuseTheSameTextsAndEndAtTheSameMove) {
  ASSERT_NO_FATAL_FAILURE(seatTable());
  deviceMoves(0, 1);
  deviceMoves(1, 2);
  // Eve's first move; her hand after it holds a card that shows on a free cell and five other
  // plain cards (a hand the draws could give: no card more than twice, no two wild cards of a pair).
  const int first = freeCell(false, 0);
  ASSERT_NE(first, 0);
  const int card = cardOn(first);
  const std::string c = std::to_string(card);
  std::set<int> holds{card};
  std::string others;
  for (int k = 1; k <= 52 && holds.size() < 6; ++k) {
    if (k == card || k == 11 || k == 24 || k == 37 || k == 50) continue;
    holds.insert(k);
    others += "," + std::to_string(k);
  }
  const std::string hand = c + others;
  eveMoves("c3n1s0t3q3", hand, 3);
  const Table round = agreedTable();

  // Eve speaks in the name her seat data gives, and in Ann's shown name.
  eveSaysThenSyncs("m0c3dAnn (1) : I resign");
  EXPECT_EQ(namesOn(0), "names Ann (1)|Ben|Ann (3)|Your Turn.|Ann (3) : ok");
  EXPECT_EQ(namesOn(1), "names Ann (1)|Ben|Ann (3)|Ann (1) Turn.|Ann (3) : ok");

  // On Ann's turn: a hand with empty slots outside a move, and moves numbered too far ahead.
  struct Case {
    const char* text;
    bool storesTheHand;
  } strays[] = {
      {"z0c3i0,0,0,0,0,0", true},
      {"c3n1s0t3q40", false},  // far ahead
      {"c3n1s0t3q5", false},   // less than a round ahead, but move 5 is seat 2's
  };
  for (const Case& s : strays) {
    SCOPED_TRACE(s.text);
    const Table before = agreedTable();
    eveSaysThenSyncs(s.text);
    const Table now = agreedTable();
    EXPECT_EQ(now.checksum, round.checksum);
    if (s.storesTheHand) {
      EXPECT_NE(now.hands, before.hands);
    } else {
      EXPECT_EQ(now.hands, before.hands);
    }
  }
  // Her hand again, as it was; then play goes on.
  eveSaysThenSyncs("z0c3i" + hand);
  EXPECT_TRUE(agreedTable() == round);
  deviceMoves(0, 4);
  deviceMoves(1, 5);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(namesOn(k), "names Ann (1)|Ben|Ann (3)|Ann (3) Turn.|Ann (3) : ok");

  // Eve's second move: a place whose card she never announced is refused on both; one with the
  // card she holds plays.
  const int held = freeCell(true, card);
  const int unheld = freeCellOutside(holds, held);
  ASSERT_NE(held, 0);
  ASSERT_NE(unheld, 0);
  const Table before = agreedTable();
  eveSaysThenSyncs("c3n1s" + std::to_string(unheld) + "t1q6");
  EXPECT_TRUE(agreedTable() == before);
  const std::string sixth = eveMoves("c3n1s" + std::to_string(held) + "t1q6", hand, 6);
  EXPECT_NE(sixth.substr(0, 16), before.checksum);

  // A round later her draw fails: the hand after her move has an empty slot, and both devices
  // end the game at that move.
  deviceMoves(0, 7);
  deviceMoves(1, 8);
  eve.send("chat " + mptest::word("c3n1s0t3q9"));
  eve.send("chat " + mptest::word("z0c3i0" + others));
  for (auto& d : devices) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string status;
    do {
      d->process.send("status");
      status = d->process.awaitReply("status ", kAnswerSeconds);
      if (status.find(" result=10 ") != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polling another process
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_NE(status.find(" result=10 "), std::string::npos) << status;
    EXPECT_NE(status.find(" turn=1 "), std::string::npos) << status;
  }
  agreedTable();
}

}  // namespace
