// The client's life: the singleton, connect, authentication answers, loss and recovery,
// disconnect, and the refusals while a connect thread runs.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <climits>

#include "ClientHarness.h"
#include "Recorders.h"

namespace {

using mptest::Access;
using mptest::Bytes;
using mptest::response;
using Cloud::ConnectionState::connected;
using Cloud::ConnectionState::connecting;
using Cloud::ConnectionState::disconnected;
using Cloud::ConnectionState::disconnecting;
using Cloud::ConnectionState::recovering;

using Events = std::vector<std::string>;

// Takes the client through whole connection lives using the harness's connector and manual clock.
// A connect or recover call starts an attempt whose dial runs on its own thread; waitAttempt waits
// for that thread, and the client's update, run by frame or pump, then reads the server's answer
// and calls the listener. Outcomes therefore arrive in events() during an update, as texts like
// "connect 1 3" with result and reason, whereas a refused call reports 4 before it returns. State,
// session id and sockets are checked along with the events, since they have to change together.
class CloudLifecycle : public mptest::ClientFixture {};

// A plain test without the fixture, because no client may exist when it starts. A second
// initializeWith leaves the first client with its key and host in place; new values take effect
// only after terminate.
TEST(CloudSingleton, ExistsOnlyAfterInitializeAndUntilTerminate) {
  EXPECT_EQ(Cloud::Client::getInstance(), nullptr);
  Cloud::detail::Seams first;
  first.ticker = std::make_unique<mptest::ManualTicker>();
  Cloud::detail::initializeWith("key-1", "secret-1", "127.0.0.1", std::move(first));
  Cloud::Client* client = Cloud::Client::getInstance();
  ASSERT_NE(client, nullptr);
  Cloud::detail::Seams second;
  second.ticker = std::make_unique<mptest::ManualTicker>();
  Cloud::detail::initializeWith("key-2", "secret-2", "127.0.0.2", std::move(second));
  EXPECT_EQ(Cloud::Client::getInstance(), client);
  EXPECT_EQ(Access::apiKey(client), "key-1");
  EXPECT_EQ(Access::host(client), "127.0.0.1");
  Cloud::Client::terminate();
  EXPECT_EQ(Cloud::Client::getInstance(), nullptr);
  Cloud::detail::Seams third;
  third.ticker = std::make_unique<mptest::ManualTicker>();
  Cloud::detail::initializeWith("key-3", "secret-3", "", std::move(third));
  EXPECT_EQ(Access::apiKey(Cloud::Client::getInstance()), "key-3");
  Cloud::Client::terminate();
}

TEST_F(CloudLifecycle, StartsDisconnectedAndClosed) {
  EXPECT_EQ(client->getState(), disconnected);
  EXPECT_EQ(Access::socketStatus(client), Cloud::socket_closed);
  EXPECT_EQ(client->getSessionID(), 0);
  // The update already runs before any connect, as it is what later reports how an attempt ended.
  EXPECT_TRUE(ticker_->updateRunning());
  frames(5);
  EXPECT_TRUE(events().empty());
}

TEST_F(CloudLifecycle, ConnectWithoutANameIsRefused) {
  client->connect("");
  // No frame has run yet, so the refusal was reported from inside connect, and nothing was dialed.
  EXPECT_EQ(events(), Events{"connect 4 0"});
  EXPECT_EQ(client->getState(), disconnected);
  EXPECT_EQ(connector_->dialCount(), 0u);
}

TEST_F(CloudLifecycle, ConnectAuthenticatesWithSessionZeroAndConnects) {
  Cloud::CloudSessionID = 55;  // a fresh connect starts from 0
  auto peer = startConnect("alice");
  ASSERT_TRUE(peer);
  ASSERT_EQ(connector_->dialed.size(), 1u);
  char text[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &connector_->dialed[0].sin_addr, text, sizeof text);
  EXPECT_EQ(std::string(text), "127.0.0.9");
  // Port and address are held in network byte order, hence ntohs and inet_ntop before comparing.
  EXPECT_EQ(ntohs(connector_->dialed[0].sin_port), 12346);

  auto requests = peer->requests(1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].type, 1);
  EXPECT_EQ(requests[0].session, 0u);
  EXPECT_EQ(requests[0].transport, 0);
  EXPECT_EQ(requests[0].payloadType, 2);
  // A successful dial is not yet a connection: the state stays connecting until the service has
  // accepted the authentication.
  EXPECT_EQ(client->getState(), connecting);

  peer->send(response(1, 0, R"({"sessionid":"8123"})"));
  pump();
  EXPECT_EQ(events(), Events{"connect 0 0"});
  EXPECT_EQ(client->getState(), connected);
  EXPECT_EQ(client->getSessionID(), 8123);
  EXPECT_TRUE(Access::keepAliveScheduled(client));
}

// The id is read as leading digits after optional spaces and a sign: "  -42x" gives -42, "abc"
// gives 0, and a value too large for int stops at INT_MAX. A missing or non-text id gives 0, and
// the client still counts as connected.
TEST_F(CloudLifecycle, SessionIdTexts) {
  struct {
    const char* payload;
    int expected;
  } cases[] = {
      {R"({"sessionid":"8123"})", 8123},
      {R"({})", 0},
      {R"({"sessionid":"  -42x"})", -42},
      {R"({"sessionid":"abc"})", 0},
      {R"({"sessionid":8123})", 0},  // a number, not the text the service sends
      {R"({"sessionid":"99999999999"})", INT_MAX},
  };
  for (auto& c : cases) {
    auto peer = startConnect();
    ASSERT_TRUE(peer);
    peer->requests(1);
    peer->send(response(1, 0, c.payload));
    pump();
    EXPECT_EQ(client->getState(), connected) << c.payload;
    EXPECT_EQ(client->getSessionID(), c.expected) << c.payload;
    // The next round's connect would be refused with 4 if this connection were still up.
    client->disconnect();
    pump();
  }
}

// A reason is taken only from result 1 with a JSON payload (type 2): reasonCode 3 is passed on,
// and a missing one becomes -1. With payload type 1, or with result 4, the reason is 0 although
// the text holds a 3.
TEST_F(CloudLifecycle, RefusedAuthenticationsReportTheServiceCodes) {
  struct {
    int result;
    const char* payload;
    int payloadType;
    const char* expected;
  } cases[] = {
      {1, R"({"reasonCode":3})", 2, "connect 1 3"},
      {1, R"({})", 2, "connect 1 -1"},
      {1, R"({"reasonCode":3})", 1, "connect 1 0"},
      {4, R"({"reasonCode":3})", 2, "connect 4 0"},
  };
  for (auto& c : cases) {
    events().clear();
    auto peer = startConnect();
    ASSERT_TRUE(peer);
    peer->requests(1);
    peer->send(response(1, c.result, c.payload, c.payloadType));
    pump();
    EXPECT_EQ(events(), Events{c.expected});
    EXPECT_EQ(client->getState(), disconnected);
    EXPECT_FALSE(Access::hasTcpSocket(client));
    EXPECT_FALSE(Access::keepAliveScheduled(client));
    EXPECT_TRUE(peer->closedByClient());
    frames(10);  // nothing more is reported for this attempt
    EXPECT_EQ(events(), Events{c.expected});
  }
}

TEST_F(CloudLifecycle, StrayAuthenticationAnswersAreIgnored) {
  auto peer = connectAs("alice", 7);
  ASSERT_TRUE(peer);
  events().clear();
  // A second answer while connected: neither a refusal nor a new session.
  peer->send(response(1, 1, R"({"reasonCode":3})"));
  // Were this taken as a new login, the session would change from 7 to 99.
  peer->send(response(1, 0, R"({"sessionid":"99"})"));
  pump();
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(client->getState(), connected);
  EXPECT_EQ(client->getSessionID(), 7);
  EXPECT_TRUE(Access::hasTcpSocket(client));
}

// Both answers arrive in one piece. The refusal ends the attempt, so the success behind it must
// find nothing waiting for it; otherwise the client would end up connected with session 5.
TEST_F(CloudLifecycle, AnswerAfterARefusalInTheSameReadIsIgnored) {
  auto peer = startConnect();
  ASSERT_TRUE(peer);
  peer->requests(1);
  peer->send(mptest::concat({response(1, 1, R"({"reasonCode":2})"), response(1, 0, R"({"sessionid":"5"})")}));
  pump();
  EXPECT_EQ(events(), Events{"connect 1 2"});
  EXPECT_EQ(client->getState(), disconnected);
  EXPECT_EQ(client->getSessionID(), 0);
}

// A listener that reconnects from inside its callback, as a game might.
struct Reconnector : Cloud::ConnectionRequestListener {
  Cloud::Client* client = nullptr;
  std::vector<std::string> events;
  void onConnectDone(int result, int reason) override {
    events.push_back("connect " + std::to_string(result) + " " + std::to_string(reason));
    // Only a refusal reconnects, so the later "connect 0 0" does not start yet another attempt.
    if (result == 1) client->connect("again");
  }
};

// The callback starts a new attempt while the old stream is still being decoded, so the state is
// connecting again and cannot tell the old frames from new ones. The rest of the old bytes has to
// be dropped: the success, the notification and the cut-off header.
TEST_F(CloudLifecycle, OldStreamFramesNeverReachANewAttempt) {
  Reconnector reconnector;
  reconnector.client = client;
  client->setConnectionRequestListener(&reconnector);
  mptest::AllRecorders recorders;
  recorders.attach(client);
  auto peer = startConnect();
  ASSERT_TRUE(peer);
  peer->requests(1);
  connector_->hold();  // the new attempt's thread will stay in its dial
  peer->send(mptest::concat({response(1, 1, R"({"reasonCode":2})"), response(1, 0, R"({"sessionid":"5"})"),
                             mptest::notification(12, R"({"sender":"x","chat":"y"})"), Bytes{2, 12, 0}}));
  frame();
  EXPECT_EQ(reconnector.events, Events{"connect 1 2"});
  EXPECT_EQ(client->getState(), connecting);
  EXPECT_TRUE(recorders.lines().empty());
  // The three bytes of the unfinished notification, if kept, would be joined to the start of the
  // new stream and shift all its frames.
  EXPECT_FALSE(Access::hasPendingBytes(client));
  connector_->release();
  ASSERT_TRUE(waitAttempt());
  auto second = connector_->takePeer();
  ASSERT_TRUE(second);
  second->requests(1);
  second->send(response(1, 0, R"({"sessionid":"6"})"));
  pump();
  EXPECT_EQ(reconnector.events, (Events{"connect 1 2", "connect 0 0"}));
  EXPECT_EQ(client->getSessionID(), 6);
}

TEST_F(CloudLifecycle, LossWithARecoverableSessionThenRecovery) {
  // With an allowance set, a loss reports 9 and keeps the session id for recoverConnection;
  // without one it reports 5 and clears the id.
  client->setRecoveryAllowance(60);
  auto peer = connectAs("alice", 8123);
  ASSERT_TRUE(peer);
  peer->close();
  pump();
  EXPECT_EQ(lastEvent(), "connect 9 0");
  EXPECT_EQ(client->getState(), disconnected);
  EXPECT_EQ(client->getSessionID(), 8123);

  client->recoverConnection();
  EXPECT_EQ(client->getState(), recovering);
  ASSERT_TRUE(waitAttempt());
  peer = connector_->takePeer();
  ASSERT_TRUE(peer);
  auto auth = peer->requests(1);
  ASSERT_EQ(auth.size(), 1u);
  EXPECT_EQ(auth[0].session, 8123u);  // the resuming authentication carries the old session
  peer->send(response(1, 0, R"({"sessionid":"8123"})"));
  pump();
  // A resumed session is reported as 8, where a fresh connect gives 0.
  EXPECT_EQ(lastEvent(), "connect 8 0");
  EXPECT_EQ(client->getState(), connected);
}

TEST_F(CloudLifecycle, RecoveryThatCannotReachTheServerReportsNineAgain) {
  client->setRecoveryAllowance(60);
  auto peer = connectAs("alice", 8123);
  peer->close();
  pump();
  // Refusing starts only now, since the first connection had to succeed.
  connector_->refuse = true;
  client->recoverConnection();
  ASSERT_TRUE(waitAttempt());
  frame();
  EXPECT_EQ(events(), (Events{"connect 0 0", "connect 9 0", "connect 9 0"}));
  // The id survives the failed recovery, so another one can still be tried.
  EXPECT_EQ(client->getSessionID(), 8123);
}

TEST_F(CloudLifecycle, LossWithoutAllowanceForgetsTheSession) {
  auto peer = connectAs("alice", 8123);
  peer->close();
  pump();
  EXPECT_EQ(lastEvent(), "connect 5 0");
  EXPECT_EQ(client->getSessionID(), 0);
  // With the session id at 0 there is nothing to resume, so the call is refused at once with 4.
  client->recoverConnection();
  EXPECT_EQ(lastEvent(), "connect 4 0");
  EXPECT_EQ(client->getState(), disconnected);
}

TEST_F(CloudLifecycle, FreshConnectThatCannotReachTheServerReportsFive) {
  connector_->refuse = true;
  client->connect("alice");
  ASSERT_TRUE(waitAttempt());
  // The failure reaches the listener in the update after the attempt has ended.
  frame();
  EXPECT_EQ(events(), Events{"connect 5 0"});
  EXPECT_FALSE(Access::hasTcpSocket(client));
}

TEST_F(CloudLifecycle, AThreadThatCannotStartIsReportedAsAFailedConnect) {
  connector_->threadsAllowed = false;
  client->connect("alice");
  // The status must be back to closed when connect returns. If it stayed at connecting with no
  // thread to end it, later calls would be refused as if an attempt were running.
  EXPECT_EQ(Access::socketStatus(client), Cloud::socket_closed);
  frame();
  EXPECT_EQ(events(), Events{"connect 5 0"});
  EXPECT_EQ(client->getState(), disconnected);
  connector_->threadsAllowed = true;
  // A normal connect afterwards shows that the failed start left nothing behind that blocks one.
  EXPECT_TRUE(connectAs());
}

TEST_F(CloudLifecycle, ASilentServiceIsALostConnectionAfterTheAnswerTimeOut) {
  auto peer = startConnect();
  ASSERT_TRUE(peer);
  advance(Cloud::kAuthAnswerTimeout - 0.5);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(client->getState(), connecting);
  // The clock goes from 0.5 s before the time-out to 0.5 s after it.
  advance(1.0);
  EXPECT_EQ(events(), Events{"connect 5 0"});
  EXPECT_TRUE(peer->closedByClient());
}

// The same time-out as for a fresh connect, but here a recoverable session exists, so the result
// is 9 instead of 5 and session 31 is kept.
TEST_F(CloudLifecycle, ASilentServiceDuringRecoveryReportsNine) {
  client->setRecoveryAllowance(60);
  auto peer = connectAs("alice", 31);
  peer->close();
  pump();
  client->recoverConnection();
  ASSERT_TRUE(waitAttempt());
  advance(Cloud::kAuthAnswerTimeout + 0.5);
  EXPECT_EQ(lastEvent(), "connect 9 0");
  EXPECT_EQ(client->getSessionID(), 31);
}

TEST_F(CloudLifecycle, DisconnectSignsOutAndCompletesTwoFramesLater) {
  auto peer = connectAs("alice", 8123);
  // Takes out whatever has already arrived, so that the sign-out is the only request read below.
  peer->requests(0, 0.1);
  client->disconnect();
  EXPECT_EQ(client->getState(), disconnecting);
  auto signOut = peer->requests(1);
  ASSERT_EQ(signOut.size(), 1u);
  EXPECT_EQ(signOut[0].type, 14);
  EXPECT_EQ(signOut[0].payload, "{}");
  // The sign-out still carries the old id, so the session may be cleared only after this frame is
  // built.
  EXPECT_EQ(signOut[0].session, 8123u);
  // No frame has run since disconnect: the request was sent and the socket closed within the call,
  // and only the report waits for the second update.
  EXPECT_TRUE(peer->closedByClient());
  frame();
  EXPECT_EQ(lastEvent(), "connect 0 0");
  frame();
  EXPECT_EQ(lastEvent(), "disconnect 0");
  EXPECT_EQ(client->getState(), disconnected);
  EXPECT_EQ(client->getSessionID(), 0);
  EXPECT_FALSE(Access::hasTcpSocket(client));
}

TEST_F(CloudLifecycle, DisconnectWithoutAConnectionIsRefusedAtOnce) {
  client->disconnect();
  EXPECT_EQ(events(), Events{"disconnect 4"});
}

TEST_F(CloudLifecycle, SecondDisconnectFindsNoDescriptor) {
  auto peer = connectAs();
  client->disconnect();
  // The first call has already closed the socket, so this one is refused at once, while the first
  // still completes with 0 two frames later.
  client->disconnect();
  EXPECT_EQ(lastEvent(), "disconnect 4");
  frames(2);
  EXPECT_EQ(lastEvent(), "disconnect 0");
}

TEST_F(CloudLifecycle, ConnectWhileConnectedIsRefused) {
  auto peer = connectAs();
  client->connect("bob");
  EXPECT_EQ(lastEvent(), "connect 4 0");
  // The refusal has to come before the new name is stored, or the live connection would carry the
  // name "bob".
  EXPECT_EQ(Access::userName(client), "alice");
}

// While a connect thread works, nothing it reads or writes is touched from the main thread.
class CloudAttemptRunning : public mptest::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    // The hold keeps the connect thread inside its dial, and waitDialing returns once it is there,
    // so each test body runs while the attempt is in progress.
    connector_->hold();
    client->connect("alice");
    ASSERT_TRUE(connector_->waitDialing());
  }
  void TearDown() override {
    // A held thread never finishes, so the release must come before the wait, and both before the
    // base class ends the client.
    connector_->release();
    waitAttempt();
    ClientFixture::TearDown();
  }
};

TEST_F(CloudAttemptRunning, RefusesEveryLifecycleCall) {
  client->connect("bob");
  client->recoverConnection();
  client->recoverConnectionWithSessionID(44, "carol");
  client->disconnect();
  client->initUDP();
  // setGeo is ignored without a report, which is why six calls leave only five events.
  client->setGeo("eu");
  frames(3);
  EXPECT_EQ(events(), (Events{"connect 4 0", "connect 4 0", "connect 4 0", "disconnect 4", "udp 4"}));
  EXPECT_EQ(client->getState(), connecting);
  // The stored values are read only after the thread has ended. The names, session 44 and "eu"
  // from the refused calls must have left no trace.
  connector_->release();
  ASSERT_TRUE(waitAttempt());
  EXPECT_EQ(Access::userName(client), "alice");
  EXPECT_EQ(client->getSessionID(), 0);
  EXPECT_EQ(Access::geo(client), "");
  EXPECT_EQ(Access::host(client), "127.0.0.9");
  EXPECT_FALSE(Access::hasUdpSocket(client));
}

TEST_F(CloudLifecycle, RecoverWithSessionIdKeepsItsValuesWhenRefused) {
  auto peer = connectAs();
  // With no connect thread running, the id and name are stored before the call is refused. During
  // a running attempt the same call stores neither.
  client->recoverConnectionWithSessionID(44, "carol");  // refused: still connected
  EXPECT_EQ(lastEvent(), "connect 4 0");
  EXPECT_EQ(client->getSessionID(), 44);
  EXPECT_EQ(Access::userName(client), "carol");
}

TEST_F(CloudLifecycle, RecoverWithSessionIdResumesThatSession) {
  // No earlier connection is needed: the id and name passed in take the place of those a login
  // would have left.
  client->recoverConnectionWithSessionID(321, "dora");
  EXPECT_EQ(client->getState(), recovering);
  ASSERT_TRUE(waitAttempt());
  auto peer = connector_->takePeer();
  auto auth = peer->requests(1);
  ASSERT_EQ(auth.size(), 1u);
  EXPECT_EQ(auth[0].session, 321u);
  EXPECT_NE(auth[0].payload.find("\"user\":\"dora\""), std::string::npos);
}

TEST_F(CloudLifecycle, SetGeoForgetsTheHost) {
  // Accepted because no attempt is running; the same call during one changes neither host nor geo.
  client->setGeo("eu");
  EXPECT_EQ(Access::host(client), "");
  EXPECT_EQ(Access::geo(client), "eu");
}

TEST_F(CloudLifecycle, TerminateStopsTheUpdateAndFreesTheSockets) {
  auto peer = connectAs();
  Cloud::Client::terminate();
  EXPECT_EQ(Cloud::Client::getInstance(), nullptr);
  EXPECT_TRUE(peer->closedByClient());
  // terminate destroyed the client, so the pointer would dangle.
  client = nullptr;
}

TEST_F(CloudLifecycle, TerminateWaitsForARunningAttempt) {
  connector_->hold();
  client->connect("alice");
  ASSERT_TRUE(connector_->waitDialing());
  // terminate blocks this thread until the connect thread ends, and that one is held in its dial,
  // so the release has to come from a third thread or the test would hang.
  std::thread releaser([this] { connector_->release(); });
  Cloud::Client::terminate();
  // A std::thread destroyed without being joined would end the whole program.
  releaser.join();
  EXPECT_EQ(Cloud::Client::getInstance(), nullptr);
}

}  // namespace
