// The keep-alive: one request per 2 s tick, only after a whole tick without other traffic, and a
// loss after three unanswered ones.
#include <gtest/gtest.h>

#include "ClientHarness.h"
#include "multiplayer/Auth.h"

namespace {

using mptest::Access;
using mptest::response;

// Runs the keep-alive on the harness's manual clock, each test starting from a connection
// authenticated with session 8123. advance moves the time and so fires the ticks, while the peer
// plays the server: its received requests show what the client sent, and its type 63 answers lower
// the unanswered count once a pump has read them. A tick after a quiet interval sends a request,
// but one that finds three unanswered ends the connection instead.
class CloudKeepAlive : public mptest::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    peer = connectAs("alice", 8123);
    ASSERT_TRUE(peer);
    ASSERT_EQ(lastEvent(), "connect 0 0");
    start = ticker_->time;
  }

  // Keep-alive requests the server has seen since the last call.
  int keepAlivesSeen() {
    int n = 0;
    for (auto& r : peer->requests(0, 0.05)) {
      // Other requests, such as the type 12 frames of sendTraffic, are passed over without being
      // counted.
      if (r.type == 63) {
        EXPECT_EQ(r.payload, "{}");
        EXPECT_EQ(r.session, 8123u);
        ++n;
      }
    }
    return n;
  }

  // Some other request, as the game's traffic.
  void sendTraffic() {
    int length = 0;
    unsigned char* frame = Cloud::buildCloudRequest(12, std::string("{\"chat\":\"x\"}"), length, 0);
    // The frame goes straight to the client's TCP socket, so it counts as traffic only if idleness
    // is judged from what the socket sent.
    Access::tcpSocket(client)->sockSend(reinterpret_cast<char*>(frame), length);
    // sockSend leaves the frame with the caller, who frees it.
    delete[] frame;
  }

  std::unique_ptr<mptest::Peer> peer;
  double start = 0.0;
};

TEST_F(CloudKeepAlive, IdleConnectionSendsOneEveryTickAfterTheFirst) {
  advance(1.9);
  EXPECT_EQ(ticker_->keepAliveTicks, 0);
  advance(0.2);  // first tick at 2.0 s: only notes that nothing was sent
  EXPECT_EQ(ticker_->keepAliveTicks, 1);
  EXPECT_EQ(keepAlivesSeen(), 0);
  for (int tick = 2; tick <= 10; ++tick) {
    // The clock stands at 2.1 s before the loop, so each step ends 0.1 s past exactly one tick.
    advance(2.0);
    EXPECT_EQ(keepAlivesSeen(), 1) << "tick " << tick;
    // Without these answers the count would reach three at the fourth tick and the fifth would end
    // the connection.
    peer->send(response(63, 0, "{}"));
  }
  pump();
  EXPECT_EQ(Access::unansweredKeepAlives(client), 0);
  EXPECT_EQ(client->getState(), Cloud::ConnectionState::connected);
  EXPECT_EQ(lastEvent(), "connect 0 0");
}

// Sends fall at 0, 1, 2 and so on up to 19 s, so no 2 s interval between ticks is quiet.
TEST_F(CloudKeepAlive, TrafficEverySecondSendsNone) {
  for (int second = 0; second < 20; ++second) {
    sendTraffic();
    advance(1.0);
  }
  EXPECT_EQ(keepAlivesSeen(), 0);
  EXPECT_EQ(Access::unansweredKeepAlives(client), 0);
  EXPECT_EQ(client->getState(), Cloud::ConnectionState::connected);
}

TEST_F(CloudKeepAlive, SilentServerIsALossAfterThreeUnansweredOnes) {
  // The allowance makes the loss recoverable: it is reported as 9 instead of 5 and the session id
  // is kept.
  Cloud::RECOVERY_ALLOWANCE_TIME = 60;
  advance(8.0 + 0.5);  // ticks at 2 (idle noted), 4, 6, 8 (three keep-alives)
  EXPECT_EQ(keepAlivesSeen(), 3);
  EXPECT_EQ(Access::unansweredKeepAlives(client), 3);
  EXPECT_EQ(client->getState(), Cloud::ConnectionState::connected);
  // The clock is now at 9.9 s, just short of the fifth tick.
  advance(1.4);
  EXPECT_EQ(lastEvent(), "connect 0 0");
  advance(0.2);  // the fifth tick, 10 s after the last send, declares the loss
  EXPECT_EQ(lastEvent(), "connect 9 0");
  EXPECT_EQ(client->getSessionID(), 8123);
  EXPECT_FALSE(ticker_->keepAliveRunning());
  EXPECT_TRUE(peer->closedByClient());
}

TEST_F(CloudKeepAlive, AnswersLowerTheCountButNeverBelowZero) {
  Access::setUnansweredKeepAlives(client, 2);
  peer->send(response(63, 0, "{}"));
  pump();
  EXPECT_EQ(Access::unansweredKeepAlives(client), 1);
  // The count is 1 here, so the first answer brings it to 0 and the other two must leave it there.
  peer->send(mptest::concat({response(63, 0, "{}"), response(63, 0, "{}"), response(63, 0, "{}")}));
  pump();
  EXPECT_EQ(Access::unansweredKeepAlives(client), 0);
}

TEST_F(CloudKeepAlive, StopsWhenTheConnectionEnds) {
  client->disconnect();
  frames(2);
  EXPECT_EQ(lastEvent(), "disconnect 0");
  EXPECT_FALSE(ticker_->keepAliveRunning());
  // Long enough for five ticks if the timer were still running.
  advance(10.0);
  EXPECT_EQ(ticker_->keepAliveTicks, 0);
}

TEST_F(CloudKeepAlive, EverySuccessfulAuthenticationRestartsIt) {
  Cloud::RECOVERY_ALLOWANCE_TIME = 60;
  peer->close();
  pump();
  ASSERT_EQ(lastEvent(), "connect 9 0");
  client->recoverConnection();
  ASSERT_TRUE(waitAttempt());
  peer = connector_->takePeer();
  peer->requests(1);
  // A leftover count of 2 shows that the new authentication itself resets it, as the server sends
  // no type 63 answer here.
  Access::setUnansweredKeepAlives(client, 2);
  peer->send(response(1, 0, "{\"sessionid\":\"8123\"}"));
  pump();
  EXPECT_EQ(lastEvent(), "connect 8 0");
  EXPECT_EQ(ticker_->keepAliveStarts, 2u);
  EXPECT_EQ(Access::unansweredKeepAlives(client), 0);
}

}  // namespace
