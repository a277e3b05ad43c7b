// The client against the stand-in service over real loopback sockets: lookup, authentication,
// keep-alive, loss and recovery, the UDP side channel, every notification, and the faults the
// service can be told to make.
#include <gtest/gtest.h>

#include "ClientHarness.h"
#include "Recorders.h"
#include "StandIn.h"

namespace {

using mptest::Access;
using Events = std::vector<std::string>;
using Lines = std::vector<std::string>;

// Runs one client inside the test process, with frames and a hand-driven ticker moving its time. A
// test calls startService, gives the service any fault it should show, then calls startClient and
// connects; connected() does all this for the plain case. Connection reports gather in events(),
// notifications in the recorders.
class CloudService : public mptest::ClientFixture {
 protected:
  void SetUp() override {}  // each test starts its service first, then its client

  void startService(std::vector<std::string> extraArgs = {}, const std::string& secret = mptest::kSecretKey) {
    mptest::StandIn::Options options;
    options.apiKey = mptest::kApiKey;
    options.secretKey = secret;
    options.extraArgs = std::move(extraArgs);
    std::string error;
    ASSERT_TRUE(service.start(options, &error)) << error;
    // The endpoint is set on the class and not on one client, so it outlives the test; TearDown
    // replaces it.
    Cloud::Client::setLookupEndpoint(service.lookupEndpoint());
  }

  // A client on real sockets; an empty host makes it look the server up.
  void startClient(const std::string& host, const std::string& secret = mptest::kSecretKey) {
    // The session id is a global and would otherwise carry over from an earlier test in the same
    // process.
    Cloud::CloudSessionID = 0;
    auto ticker = std::make_unique<mptest::ManualTicker>();
    // The plain pointer has to be taken before the ticker is moved into the seams, since the
    // unique_ptr is null afterwards. The fixture keeps it without owning it.
    ticker_ = ticker.get();
    Cloud::detail::Seams seams;
    seams.ticker = std::move(ticker);  // the POSIX connector: a real TCP connect
    Cloud::detail::initializeWith(mptest::kApiKey, secret, host, std::move(seams));
    client = Cloud::Client::getInstance();
    client->setConnectionRequestListener(&connection);
    recorders.attach(client);
  }

  void TearDown() override {
    // The base fixture is torn down while the service is still running; only then is the service
    // stopped.
    ClientFixture::TearDown();
    service.stop();
    Cloud::Client::setLookupEndpoint("http://127.0.0.1:12345");
  }

  // Frames until the connection listener has heard `count` reports (bounded).
  bool reports(std::size_t count, double timeout = 10.0) {
    // The count is the total since events() was last cleared, not the number of new reports: a
    // test that has kept one report waits for two.
    return frameUntil([&] { return events().size() >= count; }, timeout);
  }

  // A connected client named alice.
  void connected(const std::vector<std::string>& serviceArgs = {}) {
    startService(serviceArgs);
    startClient(service.address());
    client->connect("alice");
    ASSERT_TRUE(reports(1));
    ASSERT_EQ(events(), Events{"connect 0 0"});
    // Cleared so that a test using this helper counts its own reports from zero.
    events().clear();
  }

  // The result of the wait is ignored on purpose of the caller's comparison: after a timeout the
  // list is merely short, and the test shows what did arrive. Taking a copy and clearing the
  // recorder keeps one call's lines out of the next.
  std::vector<std::string> heard(std::size_t count, double timeout = 5.0) {
    frameUntil([&] { return recorders.lines().size() >= count; }, timeout);
    auto out = recorders.lines();
    recorders.lines().clear();
    return out;
  }

  mptest::StandIn service;
  mptest::AllRecorders recorders;
};

TEST_F(CloudService, LookupThenConnectThenAuthenticationAccepted) {
  startService();
  // With no host given the client has to ask the lookup endpoint; the host it ends up with must be
  // the service's own address.
  startClient("");
  client->connect("alice");
  ASSERT_TRUE(reports(1));
  EXPECT_EQ(events(), Events{"connect 0 0"});
  EXPECT_EQ(Access::host(client), service.address());
  EXPECT_NE(client->getSessionID(), 0);
  EXPECT_EQ(service.command("status alice").rfind("ok live", 0), 0u);
}

TEST_F(CloudService, AWrongSignatureIsRefused) {
  startService();
  // Client and service hold different secrets here, so the signature the client makes does not
  // match.
  startClient(service.address(), std::string(64, 'f'));
  client->connect("alice");
  ASSERT_TRUE(reports(1));
  EXPECT_EQ(events()[0].rfind("connect 1 ", 0), 0u) << events()[0];
  EXPECT_EQ(client->getState(), Cloud::ConnectionState::disconnected);
  EXPECT_FALSE(Access::hasTcpSocket(client));
  // Thirty more frames give a second report or a renewed attempt the time to show itself.
  frames(30);
  EXPECT_EQ(events().size(), 1u);
}

TEST_F(CloudService, AWrongApiKeyIsRefused) {
  startService();
  // startClient() passes the right API key in each case, so its steps are repeated here with
  // another one. The recorders stay unattached, as only the connection report matters.
  Cloud::CloudSessionID = 0;
  auto ticker = std::make_unique<mptest::ManualTicker>();
  ticker_ = ticker.get();
  Cloud::detail::Seams seams;
  seams.ticker = std::move(ticker);
  Cloud::detail::initializeWith(std::string(64, '0'), mptest::kSecretKey, service.address(), std::move(seams));
  client = Cloud::Client::getInstance();
  client->setConnectionRequestListener(&connection);
  client->connect("alice");
  ASSERT_TRUE(reports(1));
  EXPECT_EQ(events()[0].rfind("connect 1 ", 0), 0u) << events()[0];
}

TEST_F(CloudService, ARefusedLookupReportsOneAndTwentyTwo) {
  startService();
  // The fault is set before the client exists, so the very first lookup already meets it.
  ASSERT_EQ(service.command("lookup refuse").rfind("ok", 0), 0u);
  startClient("");
  client->connect("alice");
  ASSERT_TRUE(reports(1));
  EXPECT_EQ(events(), Events{"connect 1 22"});
  EXPECT_EQ(Access::host(client), "");
}

TEST_F(CloudService, ALookupWhoseFirstMemberIsNotTheAddressGivesNoHost) {
  startService();
  ASSERT_EQ(service.command("lookup wrong-member").rfind("ok", 0), 0u);
  startClient("");
  client->connect("alice");
  ASSERT_TRUE(reports(1));
  // The lookup was answered but held no usable address, which is reported as 5, unlike the refused
  // lookup with its 1. In both cases the host stays empty.
  EXPECT_EQ(events(), Events{"connect 5 0"});
  EXPECT_EQ(Access::host(client), "");
}

TEST_F(CloudService, ALookupAnswerInTwoChunksIsRead) {
  startService();
  ASSERT_EQ(service.command("lookup chunked 50").rfind("ok", 0), 0u);
  startClient("");
  client->connect("alice");
  ASSERT_TRUE(reports(1));
  EXPECT_EQ(events(), Events{"connect 0 0"});
}

TEST_F(CloudService, KeepAlivesGoOutOnlyWhenIdleAndAreAnswered) {
  connected();
  advance(2.0);  // the first tick only notes that nothing was sent
  for (int tick = 2; tick <= 8; ++tick) {
    // Waiting for the answer advances frame time by wall time, which shifts the next keep-alive
    // within the coming 2 s on a loaded machine: look for it at every frame of them.
    bool sent = false;
    // 120 frames cover the 2 s between keep-alives, at 60 frames a second.
    for (int i = 0; i < 120 && !sent; ++i) {
      frame();
      // The counter goes to 1 when a keep-alive leaves and back to 0 when its answer is read, so
      // the two waits see both halves of the exchange.
      sent = Access::unansweredKeepAlives(client) == 1;
    }
    EXPECT_TRUE(sent) << "tick " << tick;
    ASSERT_TRUE(frameUntil([this] { return Access::unansweredKeepAlives(client) == 0; })) << "tick " << tick;
  }
  // With other traffic every second no keep-alive goes out at all.
  for (int second = 0; second < 12; ++second) {
    int length = 0;
    // The builder returns an array that the caller must free with delete[]. Inside this loop the
    // variable hides the fixture's frame(), so time is moved with advance().
    unsigned char* frame = Cloud::buildCloudRequest(17, std::string(), length, 0);
    Access::tcpSocket(client)->sockSend(reinterpret_cast<char*>(frame), length);
    delete[] frame;
    // One second is shorter than the 2 s interval, so each check finds recent traffic. The twelve
    // rounds span about six intervals.
    advance(1.0);
    EXPECT_EQ(Access::unansweredKeepAlives(client), 0) << "second " << second;
  }
  EXPECT_EQ(client->getState(), Cloud::ConnectionState::connected);
  EXPECT_TRUE(events().empty());
}

TEST_F(CloudService, ThreeUnansweredKeepAlivesAreALoss) {
  connected();
  ASSERT_EQ(service.command("keepalive ignore alice").rfind("ok", 0), 0u);
  // The tick at 2 s sends nothing, so three keep-alives are out by 9.9 s and no loss is reported
  // yet.
  advance(9.9);  // keep-alives at 4, 6 and 8 s, none answered
  EXPECT_EQ(Access::unansweredKeepAlives(client), 3);
  EXPECT_TRUE(events().empty());
  // This passes the tick at 10 s, which finds three unanswered keep-alives and reports the loss
  // instead of sending a fourth.
  advance(0.2);
  EXPECT_EQ(events(), Events{"connect 5 0"});
}

TEST_F(CloudService, ADroppedConnectionIsRecoveredWithinTheAllowance) {
  startService();
  startClient(service.address());
  client->setRecoveryAllowance(60);  // sent at authentication: the service keeps the session that long
  client->connect("alice");
  ASSERT_TRUE(reports(1));
  ASSERT_EQ(events(), Events{"connect 0 0"});
  // Kept for the comparison at the end: the same id after recovery shows that the old session was
  // resumed and no new one made.
  int session = client->getSessionID();
  events().clear();

  EXPECT_EQ(service.command("drop alice"), "ok 1");
  ASSERT_TRUE(reports(1));
  EXPECT_EQ(events(), Events{"connect 9 0"});
  // The service has to show the session as paused before the client asks for it back.
  EXPECT_TRUE(service.waitFor("status alice", "ok paused"));
  client->recoverConnection();
  // The report of the loss is still in the list, so the recovery is the second one, at index 1.
  ASSERT_TRUE(reports(2));
  EXPECT_EQ(events()[1], "connect 8 0");
  EXPECT_EQ(client->getSessionID(), session);
  EXPECT_EQ(service.command("status alice").rfind("ok live", 0), 0u);
}

TEST_F(CloudService, RecoveryAfterTheAllowanceIsRefused) {
  // The service keeps a lost session for 0.3 s only, whatever the client asks for. The client, set
  // to 60, still reports the loss as recoverable with 9.
  startService({"--recovery-allowance", "0.3"});
  startClient(service.address());
  client->setRecoveryAllowance(60);
  client->connect("alice");
  ASSERT_TRUE(reports(1));
  ASSERT_EQ(events()[0], "connect 0 0");
  EXPECT_EQ(service.command("drop alice"), "ok 1");
  ASSERT_TRUE(reports(2));
  EXPECT_EQ(events()[1], "connect 9 0");
  ASSERT_TRUE(service.waitFor("status alice", "ok none"));  // the session has expired
  client->recoverConnection();
  ASSERT_TRUE(reports(3));
  // The exact code is left open; what counts is that the client is neither recovered (8) nor
  // connected anew (0).
  EXPECT_NE(events()[2], "connect 8 0") << events()[2];
  EXPECT_NE(events()[2], "connect 0 0");
  EXPECT_EQ(client->getState(), Cloud::ConnectionState::disconnected);
}

TEST_F(CloudService, TheUdpInitialisationIsAcknowledged) {
  connected();
  client->initUDP();
  // The UDP result arrives through the same connection listener, so it is counted like a
  // connection report.
  ASSERT_TRUE(reports(1));
  EXPECT_EQ(events(), Events{"udp 0"});
  EXPECT_TRUE(service.waitFor("status alice", "ok live"));
  EXPECT_NE(service.command("status alice").find("udp=1"), std::string::npos);
}

TEST_F(CloudService, EveryNotificationReachesTheListener) {
  connected();
  // The members stand without their braces, so that a case can add others, such as the user,
  // before closing the object.
  const std::string room = R"("id":"r1","owner":"ann","maxUsers":4,"name":"t")";
  struct {
    // notify takes JSON and notify-raw takes hex. In 03626f620102 the 03 is the length of the
    // name, 626f62 is "bob", and the bytes 1 and 2 are the update.
    std::string command;
    // Members missing from the JSON show as defaults: the lobby l1 comes without a name or size
    // and is printed with empty fields and -1, and without isPrimary it has a dash instead of
    // "primary".
    const char* expected;
  } cases[] = {
      {"notify alice 1 {" + room + "}", "roomCreated room{r1,ann,4,t,0}"},
      {"notify alice 2 {" + room + "}", "roomDestroyed room{r1,ann,4,t,0}"},
      {R"(notify alice 3 {"id":"l1","isPrimary":true,"user":"cy"})", "userJoinedLobby lobby{l1,,-1,,primary,0} cy"},
      {R"(notify alice 4 {"id":"l1","user":"cy"})", "userLeftLobby lobby{l1,,-1,,-,0} cy"},
      {"notify alice 5 {" + room + R"(,"user":"cy"})", "userJoinedRoom room{r1,ann,4,t,0} cy"},
      {"notify alice 6 {" + room + R"(,"user":"cy"})", "userLeftRoom room{r1,ann,4,t,0} cy"},
      {R"(notify alice 9 {"chat":"hi","sender":"bob","locid":7,"isLocationLobby":false})", "chat hi,bob,7,false,0"},
      {"notify-raw alice 10 0102ff", "updatePeers [1 2 255] 3 false"},
      {"notify alice 11 {" + room + R"(,"sender":"ann","properties":"{\"a\":\"1\"}","lockProperties":"{}"})",
       "propertyChange room{r1,ann,4,t,0} ann {a=1} {}"},
      {R"(notify alice 12 {"sender":"bob","chat":"psst"})", "privateChat bob,psst"},
      {R"(notify alice 13 {"id":"r1","sender":"a","nextTurn":"b","moveData":"m"})", "moveCompleted move{a,m,b,r1}"},
      {R"(notify alice 14 {"user":"ann","id":"r5","isLobby":false})", "paused ann,r5,false"},
      {R"(notify alice 15 {"user":"ann","id":"r5","isLobby":false})", "resumed ann,r5,false"},
      {R"(notify alice 16 {"id":"r1","sender":"ann","nextTurn":"bob"})", "gameStarted ann,r1,bob"},
      {R"(notify alice 17 {"id":"r1","sender":"ann"})", "gameStopped ann,r1"},
      {"notify-raw alice 18 03626f620102", "privateUpdate bob [1 2] 2 false"},
      {R"(notify alice 19 {"lastTurn":"bob"})", "nextTurn bob"},
  };
  for (auto& c : cases) {
    ASSERT_EQ(service.command(c.command).rfind("ok", 0), 0u) << c.command;
    // Each notification is read and cleared before the next is sent, so a wrong one is blamed on
    // its own command.
    EXPECT_EQ(heard(1), Lines{c.expected}) << c.command;
  }
  // Over UDP the two update types arrive marked as such.
  client->initUDP();
  // The client must have reported its UDP channel before the service is told to use it.
  ASSERT_TRUE(reports(1));
  ASSERT_EQ(service.command("notify-udp alice 10 0a0b").rfind("ok", 0), 0u);
  EXPECT_EQ(heard(1), Lines{"updatePeers [10 11] 2 true"});
  ASSERT_EQ(service.command("notify-udp alice 18 03616e6e0102").rfind("ok", 0), 0u);
  EXPECT_EQ(heard(1), Lines{"privateUpdate ann [1 2] 2 true"});
}

TEST_F(CloudService, SplitAndDelayedFramesArriveWhole) {
  connected();
  ASSERT_EQ(service.command("split 3 1 alice").rfind("ok", 0), 0u);
  // The JSON leaves out isLocationLobby, which the listener then hears as false.
  ASSERT_EQ(service.command(R"(notify alice 9 {"chat":"split into parts","sender":"bob","locid":1})").rfind("ok", 0), 0u);
  EXPECT_EQ(heard(1), Lines{"chat split into parts,bob,1,false,0"});
  // Splitting is switched off first, so that the delay is tried alone.
  ASSERT_EQ(service.command("split 0 0").rfind("ok", 0), 0u);
  ASSERT_EQ(service.command("delay 50 alice").rfind("ok", 0), 0u);
  ASSERT_EQ(service.command(R"(notify alice 12 {"sender":"bob","chat":"late"})").rfind("ok", 0), 0u);
  EXPECT_EQ(heard(1), Lines{"privateChat bob,late"});
}

TEST_F(CloudService, MalformedAndOversizedFramesAreALostConnection) {
  // All cases run on one client, which reconnects after each, so they also show that a broken
  // stream does no harm to the next connection. The size 1048577 is one more than 2 to the power
  // of 20.
  struct {
    const char* command;
  } cases[] = {
      {"send-malformed alice"},
      {"send-oversized alice"},
      {"send-oversized alice 1048577"},
      {"send-raw alice 020900027fffffff"},
  };
  connected();
  for (auto& c : cases) {
    SCOPED_TRACE(c.command);
    events().clear();
    ASSERT_EQ(service.command(c.command).rfind("ok", 0), 0u);
    ASSERT_TRUE(reports(1));
    EXPECT_EQ(events(), Events{"connect 5 0"});
    // Bytes left over here would be read as the start of the next connection's stream.
    EXPECT_FALSE(Access::hasPendingBytes(client));
    events().clear();
    client->connect("alice");
    ASSERT_TRUE(reports(1));
    ASSERT_EQ(events(), Events{"connect 0 0"});
  }
}

TEST_F(CloudService, ASilentServiceIsALostConnection) {
  startService();
  ASSERT_EQ(service.command("silent on").rfind("ok", 0), 0u);
  startClient(service.address());
  client->connect("alice");
  // The TCP connection itself succeeds; what stays away is the answer to the authentication.
  ASSERT_TRUE(frameUntil([this] { return Access::socketStatus(client) == Cloud::socket_connected; }));
  // Half a second beyond the limit, so that the timeout has surely been passed.
  advance(Cloud::kAuthAnswerTimeout + 0.5);
  EXPECT_EQ(events(), Events{"connect 5 0"});
}

TEST_F(CloudService, SignOutEndsTheSession) {
  connected();
  client->disconnect();
  ASSERT_TRUE(reports(1));
  EXPECT_EQ(events(), Events{"disconnect 0"});
  // A sign-out leaves no session behind, whereas a dropped connection with an allowance leaves a
  // paused one.
  EXPECT_TRUE(service.waitFor("status alice", "ok none"));
}

TEST_F(CloudService, ManyConnectLoseRecoverCycles) {
  startService();
  startClient(service.address());
  client->setRecoveryAllowance(60);
  client->connect("alice");
  ASSERT_TRUE(reports(1));
  ASSERT_EQ(events()[0], "connect 0 0");
  for (int cycle = 0; cycle < 25; ++cycle) {
    SCOPED_TRACE(cycle);
    // Clearing at the start of each cycle keeps the loss at index 0 and the recovery at index 1 in
    // all 25 rounds. The client is never connected afresh, so each round builds on the recovery
    // before it.
    events().clear();
    ASSERT_EQ(service.command("drop alice"), "ok 1");
    ASSERT_TRUE(reports(1));
    ASSERT_EQ(events()[0], "connect 9 0");
    ASSERT_TRUE(service.waitFor("status alice", "ok paused"));
    client->recoverConnection();
    ASSERT_TRUE(reports(2));
    ASSERT_EQ(events()[1], "connect 8 0");
  }
}

}  // namespace
