// Chat under load: 50 real clients, each a process of its own (mp_player), in rooms of four on
// one stand-in service over loopback, each sending 200 texts. Every text must reach every other
// member of its room once, in the order its sender sent it: a test of counts, not of speed. Each
// sender keeps only a few texts unanswered, so the pace follows the service's answers and a busy
// machine slows the run down instead of piling up queues behind which keep-alive answers would
// come too late. The waits are hang guards far above the normal time (seconds); CTest runs these
// tests one at a time. The throughput and delivery times are printed (a report, not a pass mark).
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "ClientHarness.h"
#include "PlayerProcess.h"
#include "StandIn.h"

namespace {

constexpr int kPlayers = 50;
constexpr int kRoomSize = 4;
constexpr int kTexts = 200;
// Texts a sender may have sent and not yet seen answered.
constexpr int kWindow = 8;
// Hang guards: a wait for the service or a player that normally takes well under a second each,
// and the whole exchange, which normally takes a few seconds.
constexpr double kAnswerGuard = 120.0;
constexpr double kExchangeGuard = 300.0;

std::int64_t monotonicNs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::string nameOf(int player) {
  char name[8];
  std::snprintf(name, sizeof name, "u%02d", player);
  return name;
}

// One run: every player sends its texts `intervalMs` apart (0: one a frame, as fast as the
// service answers them), never more than kWindow unanswered, and the run is judged and reported.
void run(int intervalMs, const char* label) {
  mptest::StandIn service;
  mptest::StandIn::Options options;
  options.apiKey = mptest::kApiKey;
  options.secretKey = mptest::kSecretKey;
  std::string error;
  ASSERT_TRUE(service.start(options, &error)) << error;

  std::vector<std::unique_ptr<mptest::PlayerProcess>> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(std::make_unique<mptest::PlayerProcess>());
    ASSERT_TRUE(players.back()->start(service.address(), mptest::kApiKey, mptest::kSecretKey));
    players.back()->send("connect " + nameOf(i));
  }
  for (int i = 0; i < kPlayers; ++i) ASSERT_EQ(players[i]->await("connect ", kAnswerGuard), "connect 0 0") << nameOf(i);

  // Rooms of four in seat order (the last one holds what is left); the first seat creates it.
  std::vector<std::vector<int>> rooms;
  for (int first = 0; first < kPlayers; first += kRoomSize) {
    std::vector<int> members;
    for (int i = first; i < std::min(kPlayers, first + kRoomSize); ++i) members.push_back(i);
    rooms.push_back(members);
  }
  for (const auto& members : rooms) {
    auto& creator = *players[members[0]];
    creator.send("createRoom load " + nameOf(members[0]) + " " + std::to_string(kRoomSize));
    std::string line = creator.await("createRoom ", kAnswerGuard);
    ASSERT_EQ(line.rfind("createRoom room{", 0), 0u) << line;
    std::string id = line.substr(16, line.find(',') - 16);
    for (int m : members) {
      players[m]->send("joinRoom " + id);
      players[m]->send("subscribeRoom " + id);
    }
    for (int m : members) {
      ASSERT_EQ(players[m]->await("joinRoom ", kAnswerGuard).rfind("joinRoom room{" + id + ",", 0), 0u);
      ASSERT_EQ(players[m]->await("subscribeRoom ", kAnswerGuard).rfind("subscribeRoom room{" + id + ",", 0), 0u);
      std::string others;
      for (int o : members) {
        if (o != m) others += " " + nameOf(o);
      }
      players[m]->send("expect " + std::to_string(kTexts) + others);
    }
  }

  std::int64_t start = monotonicNs();
  for (auto& player : players) player->send("chats " + std::to_string(kTexts) + " " + std::to_string(intervalMs) + " " + std::to_string(kWindow));
  std::int64_t lastComplete = start;
  for (int i = 0; i < kPlayers; ++i) {
    std::string line = players[i]->awaitReply("complete ", kExchangeGuard);
    ASSERT_FALSE(line.empty()) << nameOf(i) << " did not hear every text in time";
    lastComplete = std::max(lastComplete, std::int64_t(std::stoll(line.substr(9))));
  }

  long deliveries = 0;
  std::vector<long> latencies;
  for (int i = 0; i < kPlayers; ++i) {
    players[i]->send("stats");
    std::string stats = players[i]->awaitReply("stats ", kAnswerGuard);
    EXPECT_EQ(stats.rfind("stats ok=1 ", 0), 0u) << nameOf(i) << ": " << stats;
    EXPECT_NE(stats.find(" sent=" + std::to_string(kTexts) + " answered=" + std::to_string(kTexts) + " refused=0"),
              std::string::npos)
        << stats;
    std::string lat = players[i]->awaitReply("lat", kAnswerGuard);
    std::istringstream words(lat.substr(3));
    for (long us; words >> us;) latencies.push_back(us);
  }
  for (const auto& members : rooms) deliveries += long(members.size()) * long(members.size() - 1) * kTexts;
  // Each delivery to another member was timed once.
  EXPECT_EQ(long(latencies.size()), deliveries);

  for (int i = 0; i < kPlayers; ++i) EXPECT_EQ(players[i]->stop(), 0) << nameOf(i) << " did not end cleanly";

  std::sort(latencies.begin(), latencies.end());
  double seconds = double(lastComplete - start) / 1e9;
  auto percentile = [&](double q) {
    return latencies.empty() ? 0L : latencies[std::min(latencies.size() - 1, std::size_t(q * double(latencies.size())))];
  };
  std::printf("load (%s): %d clients, %zu rooms, %d texts each: %ld deliveries to other members in %.3f s = %.0f per s; "
              "delivery median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              label, kPlayers, rooms.size(), kTexts, deliveries, seconds, double(deliveries) / seconds,
              double(percentile(0.5)) / 1000.0, double(percentile(0.99)) / 1000.0,
              double(latencies.empty() ? 0 : latencies.back()) / 1000.0);
  ::testing::Test::RecordProperty("deliveries_per_second", std::to_string(long(double(deliveries) / seconds)));
  ::testing::Test::RecordProperty("median_us", std::to_string(percentile(0.5)));
  ::testing::Test::RecordProperty("p99_us", std::to_string(percentile(0.99)));
}

// As fast as the service answers: its throughput, each sender's window kept full.
TEST(CloudLoad, FiftyClientsChatInRoomsOfFourAtFullSpeed) {
  run(0, "full speed");
}

// A text every 10 ms from each player (up to 5000 a second in all): the delivery time of one text.
TEST(CloudLoad, FiftyClientsChatInRoomsOfFourPaced) {
  run(10, "paced 10 ms");
}

}  // namespace
