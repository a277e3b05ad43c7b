// Many connect, lose and recover cycles with the main thread busy while each connect thread runs:
// the hand-off through the socket status is the only shared path (the ThreadSanitizer build
// watches every one of these).
#include <gtest/gtest.h>

#include <random>

#include "ClientHarness.h"

namespace {

using mptest::Access;
using mptest::response;

class CloudCycles : public mptest::ClientFixture {
 protected:
  // Frames and calls that stay refused for the whole attempt, until the thread has published.
  void busyUntilPublished() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Access::socketStatus(client) == Cloud::socket_connecting && std::chrono::steady_clock::now() < deadline) {
      // Refused: the state is connecting or recovering until a frame has seen the outcome.
      client->connect("other");
      client->recoverConnection();
      frame();
    }
  }

  // The server end answers the authentication of the attempt just published.
  std::unique_ptr<mptest::Peer> accept(int sessionId) {
    auto peer = connector_->takePeer();
    if (!peer) return nullptr;
    if (peer->requests(1).size() != 1u) return nullptr;
    peer->send(response(1, 0, "{\"sessionid\":\"" + std::to_string(sessionId) + "\"}"));
    EXPECT_TRUE(frameUntil([this] { return client->getState() != Cloud::ConnectionState::connecting &&
                                           client->getState() != Cloud::ConnectionState::recovering; }));
    return peer;
  }
};

TEST_F(CloudCycles, ConnectLoseRecover) {
  client->setRecoveryAllowance(60);
  std::mt19937 random(4101);
  int recovered = 0;
  int refusedRecoveries = 0;
  for (int cycle = 0; cycle < 150; ++cycle) {
    SCOPED_TRACE(cycle);
    events().clear();
    client->connect("alice");
    busyUntilPublished();
    auto peer = accept(1000 + cycle);
    ASSERT_TRUE(peer);
    ASSERT_EQ(client->getState(), Cloud::ConnectionState::connected);

    for (int round = 0; round < 3; ++round) {
      peer->close();  // lost
      ASSERT_TRUE(frameUntil([this] { return client->getState() == Cloud::ConnectionState::disconnected; }));
      ASSERT_EQ(lastEvent(), "connect 9 0");
      bool unreachable = random() % 4 == 0;
      connector_->refuse = unreachable;
      client->recoverConnection();
      busyUntilPublished();
      if (unreachable) {
        frame();
        ASSERT_EQ(lastEvent(), "connect 9 0");
        ++refusedRecoveries;
        connector_->refuse = false;
        client->recoverConnection();
        busyUntilPublished();
      }
      peer = accept(1000 + cycle);
      ASSERT_TRUE(peer);
      ASSERT_EQ(lastEvent(), "connect 8 0");
      ++recovered;
    }
    client->disconnect();
    ASSERT_TRUE(frameUntil([this] { return lastEvent() == "disconnect 0"; }));
  }
  EXPECT_EQ(recovered, 450);
  EXPECT_GT(refusedRecoveries, 0);
}

TEST_F(CloudCycles, AttemptsThatFailWhileTheMainThreadPolls) {
  std::mt19937 random(4103);
  for (int cycle = 0; cycle < 300; ++cycle) {
    events().clear();
    connector_->refuse = random() % 2 == 0;
    client->connect("alice");
    busyUntilPublished();
    frame();
    if (connector_->refuse) {
      ASSERT_EQ(lastEvent(), "connect 5 0") << cycle;
    } else {
      auto peer = connector_->takePeer();
      ASSERT_TRUE(peer);
      peer->close();  // closed before any answer
      ASSERT_TRUE(frameUntil([this] { return client->getState() == Cloud::ConnectionState::disconnected; }));
      ASSERT_EQ(lastEvent(), "connect 5 0") << cycle;
    }
  }
}

}  // namespace
