// The client on the engine's own scheduler: its per-frame update runs in every Director step and
// the keep-alive ticks every 2.0 s of virtual time, the first one 2.0 s after it was started.
#include <gtest/gtest.h>

#include "ClientHarness.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"

namespace {

using mptest::Access;
using mptest::response;

class CloudEngineTicker : public ::testing::Test {
 protected:
  void TearDown() override {
    Cloud::Client::terminate();
    engine::Director::destroyInstance();
    Cloud::CloudSessionID = 0;
    Cloud::RECOVERY_ALLOWANCE_TIME = 0;
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->step(1.0f / 60.0f);
  }
};

TEST_F(CloudEngineTicker, UpdateEveryStepAndKeepAliveEveryTwoSeconds) {
  auto ticker = Cloud::detail::makeEngineTicker();
  int updates = 0;
  int ticks = 0;
  ticker->startUpdate([&](float) { ++updates; });
  step(10);
  EXPECT_EQ(updates, 10);
  ticker->startKeepAlive(2.0f, [&](float) { ++ticks; });
  step(119);  // 1.983 s
  EXPECT_EQ(ticks, 0);
  step(1);  // 2.0 s
  EXPECT_EQ(ticks, 1);
  step(120);
  EXPECT_EQ(ticks, 2);
  ticker->stopKeepAlive();
  ticker->stopUpdate();
  step(240);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(updates, 250);
  EXPECT_EQ(engine::Director::getInstance()->getScheduler()->getTimerCount(), 0u);
}

TEST_F(CloudEngineTicker, InitializeSchedulesTheClientAndTerminateUnschedulesIt) {
  Cloud::Client::initialize(mptest::kApiKey, mptest::kSecretKey, "127.0.0.1");
  ASSERT_NE(Cloud::Client::getInstance(), nullptr);
  EXPECT_GT(engine::Director::getInstance()->getScheduler()->getTimerCount(), 0u);
  step(3);
  Cloud::Client::terminate();
  EXPECT_EQ(engine::Director::getInstance()->getScheduler()->getTimerCount(), 0u);
  step(3);
}

TEST_F(CloudEngineTicker, AConnectedClientKeepsAliveOnVirtualTime) {
  auto connector = std::make_unique<mptest::PairConnector>();
  mptest::PairConnector* pairs = connector.get();
  Cloud::detail::Seams seams;
  seams.ticker = Cloud::detail::makeEngineTicker();
  seams.connector = std::move(connector);
  Cloud::detail::initializeWith(mptest::kApiKey, mptest::kSecretKey, "127.0.0.9", std::move(seams));
  Cloud::Client* client = Cloud::Client::getInstance();
  mptest::ConnectionRecorder connection;
  client->setConnectionRequestListener(&connection);

  client->connect("alice");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Access::socketStatus(client) == Cloud::socket_connecting && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  auto peer = pairs->takePeer();
  ASSERT_TRUE(peer);
  ASSERT_EQ(peer->requests(1).size(), 1u);
  peer->send(response(1, 0, R"({"sessionid":"9"})"));
  step();  // the answer is read and the keep-alive started
  ASSERT_EQ(connection.events, std::vector<std::string>{"connect 0 0"});

  auto keepAlives = [&] {
    int n = 0;
    for (auto& r : peer->requests(0, 0.02)) n += r.type == 63;
    return n;
  };
  // The timer starts counting with the step after the one whose update started it.
  step(239);  // 3.983 s: the 2 s tick only noted that nothing was sent
  EXPECT_EQ(keepAlives(), 0);
  step(1);  // 4.0 s
  EXPECT_EQ(keepAlives(), 1);
  step(119);
  EXPECT_EQ(keepAlives(), 0);
  step(1);  // 6.0 s
  EXPECT_EQ(keepAlives(), 1);
  EXPECT_EQ(Access::unansweredKeepAlives(client), 2);
  step(239);  // 9.983 s: the third went out at 8 s
  EXPECT_EQ(keepAlives(), 1);
  EXPECT_EQ(Access::unansweredKeepAlives(client), 3);
  step(1);  // 10.0 s: the fifth tick with three unanswered declares the loss
  EXPECT_EQ(connection.events, std::vector<std::string>{"connect 0 0"});
  step();  // and the next update reports it
  EXPECT_EQ(connection.events, (std::vector<std::string>{"connect 0 0", "connect 5 0"}));
}

}  // namespace
