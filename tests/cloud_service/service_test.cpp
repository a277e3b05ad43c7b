// The service over real loopback sockets: authentication, keep-alive, recovery, UDP, the host
// lookup, the fault commands and the process's own limits.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "ServiceFixture.h"

using rawclient::Frame;
using rawclient::member;
using rawclient::request;

namespace {

// A whole HTTP exchange; returns every byte the lookup endpoint sent, and the reads one by one.
std::string httpGet(const std::string& address, uint16_t port, const std::string& target,
                    std::vector<std::string>* reads = nullptr) {
  // The target goes out as given and the reply is read until the peer closes, with no look at
  // Content-Length. If the connection fails the result is an empty string, which callers then see
  // as a missing status line or an empty body.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    ::close(fd);
    return {};
  }
  std::string req = "GET " + target + " HTTP/1.1\r\nHost: " + address + "\r\nAccept: */*\r\n\r\n";
  ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
  std::string all;
  while (true) {
    pollfd p{fd, POLLIN, 0};
    // The five seconds apply to each wait, not to the whole exchange. A stalled endpoint ends the
    // loop, and what has arrived so far is returned.
    if (::poll(&p, 1, 5000) <= 0) break;
    char b[4096];
    ssize_t n = ::recv(fd, b, sizeof b, 0);
    if (n <= 0) break;
    all.append(b, static_cast<size_t>(n));
    // One entry per recv keeps the moments of arrival apart, which the chunked test needs; the
    // joined text alone would hide them.
    if (reads != nullptr) reads->emplace_back(b, static_cast<size_t>(n));
  }
  ::close(fd);
  return all;
}

// Cuts at the first blank line and drops its four bytes. Chunk sizes stay in the result, and a
// reply with no blank line gives the same empty string as a reply with an empty body.
std::string bodyOf(const std::string& http) {
  size_t at = http.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : http.substr(at + 4);
}

}  // namespace

// ---------------------------------------------------------------- authentication

class CloudServiceAuth : public ServiceFixture {};

TEST_F(CloudServiceAuth, AcceptedAnswerCarriesTheSessionIdAsText) {
  auto c = connectRaw();
  Frame f = c->auth("alice");
  ASSERT_EQ(f.kind, 1);
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(f.payloadType, 2);
  EXPECT_EQ(f.payload, "{\"sessionid\":\"" + std::to_string(c->session) + "\"}");
  EXPECT_NE(c->session, 0u);
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  // The tests use this form wherever the rest of a command's answer is of no interest.
  EXPECT_EQ(command("status alice").rfind("ok live room=- udp=0 session=" + std::to_string(c->session), 0), 0u);
}

// Each row spoils one thing in a login that is otherwise valid, so the result can be blamed on
// that one change. Well-formed but unacceptable fields give result 1 with a reason code; a payload
// that cannot be read as expected gives result 4 with no body.
TEST_F(CloudServiceAuth, RefusalsCarryTheirResultAndReasonAndCloseTheConnection) {
  struct Case {
    const char* what;
    std::string payload;
    int result;
    std::string body;
  };
  rawclient::AuthFields base;
  base.user = "bob";
  // Works on a copy of base, so one row's change cannot leak into the next.
  auto with = [&](auto change) {
    rawclient::AuthFields a = base;
    change(a);
    return rawclient::authPayload(a);
  };
  const Case cases[] = {
      {"wrong API key", with([](auto& a) { a.apiKey = std::string(64, '0'); }), 1, "{\"reasonCode\":1}"},
      {"signed with another secret", with([](auto& a) { a.secretKey = std::string(64, '1'); }), 1, "{\"reasonCode\":2}"},
      {"signature not percent-encoded",
       with([](auto& a) { a.signatureOverride = "yL90/HustROhEhRA+DEcfkpBE1k="; }), 1, "{\"reasonCode\":2}"},
      {"other version", with([](auto& a) { a.version = "Native_1.9"; }), 1, "{\"reasonCode\":3}"},
      {"hour with a leading zero", with([](auto& a) { a.timeStamp = "2026-03-05T07:04:09.000Z"; }), 1, "{\"reasonCode\":4}"},
      {"user name with a semicolon", with([](auto& a) { a.user = "b;ob"; }), 1, "{\"reasonCode\":5}"},
      {"not JSON", "apiKey=x", 4, ""},
      {"keepalive as a text", [&] {
         // The 13 characters replaced are the quoted name (11), the colon and the digit 6. If the
         // helper's default keepalive changes, find returns npos and replace throws, so this text
         // must follow it.
         std::string p = rawclient::authPayload(base);
         return p.replace(p.find("\"keepalive\":6"), 13, "\"keepalive\":\"6\"");
       }(), 4, ""},
  };
  for (const Case& c : cases) {
    auto client = connectRaw();
    client->sendBytes(request(1, c.payload, 0));
    Frame f = client->response(1);
    EXPECT_EQ(f.kind, 1) << c.what;
    EXPECT_EQ(f.result, c.result) << c.what;
    EXPECT_EQ(f.payload, c.body) << c.what;
    // A refused login costs the client its connection, unlike the refused requests tested further
    // down, after which the same connection goes on working.
    EXPECT_TRUE(client->closedByPeer()) << c.what;
  }
  // A bare "ok" lists no names: none of the refused logins left a user behind.
  EXPECT_EQ(command("users"), "ok");
}

// The first client has to stay in scope, since its open connection is what makes the name taken.
// The reason code is 5, the same as for a user name with a forbidden character.
TEST_F(CloudServiceAuth, ASecondLiveLoginWithTheSameNameIsRefused) {
  auto first = signIn("carol");
  auto second = connectRaw();
  Frame f = second->auth("carol");
  EXPECT_EQ(f.result, 1);
  EXPECT_EQ(f.payload, "{\"reasonCode\":5}");
}

// Sends one bad request after another down a single connection. Result 1 marks a missing or wrong
// session id, result 4 a request that is wrong in itself, and the connection must survive them
// all.
TEST_F(CloudServiceAuth, RequestsBeforeAuthenticationOrUnderAnotherSessionIdAreRefused) {
  auto c = connectRaw();
  // Session id 0 is what a client has before it signs in. The refusal must leave the connection
  // open, because the login two lines below uses it.
  c->sendBytes(request(17, "", 0));
  EXPECT_EQ(c->response(17).result, 1);
  c->auth("dave");
  c->sendBytes(request(17, "", c->session + 1));
  EXPECT_EQ(c->response(17).result, 1);
  c->sendBytes(request(17, "", c->session, 0, 2));  // payload type 2 with no payload
  EXPECT_EQ(c->response(17).result, 4);
  c->sendBytes(request(50, "{}", c->session));  // no such request type
  EXPECT_EQ(c->response(50).result, 4);
  c->sendBytes(request(1, rawclient::authPayload([] { rawclient::AuthFields a; a.user = "dave"; return a; }()), c->session));
  EXPECT_EQ(c->response(1).result, 4);  // a second authentication on the same connection
  // An ordinary request last, to show that the refusals before it harmed neither the connection
  // nor the session.
  c->send(17);
  EXPECT_EQ(c->response(17).result, 0);
}

// Starts its own service instead of using the fixture, because it needs a log file and verbose
// output, and has to stop the process before reading the log. It provokes the events that handle
// keys: a good login, a badly signed one and a lookup with the key in its URL.
TEST(CloudServiceAuthLog, KeysAndSignaturesNeverReachTheLog) {
  // The process id keeps test runs going on at the same time from sharing a file. The remove below
  // clears what an earlier run with the same id may have left.
  std::string log = ::testing::TempDir() + "cloud_service_log_" + std::to_string(::getpid()) + ".txt";
  std::remove(log.c_str());
  {
    cloud_testing::CloudServiceOptions options;
    options.apiKey = rawclient::kApiKey;
    options.secretKey = rawclient::kSecretKey;
    options.logPath = log;
    options.extraArgs = {"--verbose"};
    cloud_testing::CloudServiceProcess service(options);
    std::string error;
    ASSERT_TRUE(service.start(&error)) << error;
    rawclient::RawClient good, bad;
    ASSERT_TRUE(good.connect(service.address()));
    EXPECT_EQ(good.auth("erin").result, 0);
    ASSERT_TRUE(bad.connect(service.address()));
    rawclient::AuthFields a;
    a.user = "frank";
    // The API key is right and only the signing secret differs, so the refusal comes from the
    // signature check.
    a.secretKey = std::string(64, '2');
    EXPECT_EQ(bad.auth(a).result, 1);
    EXPECT_NE(bodyOf(httpGet(service.address(), service.lookupPort(), "/lookup?api=" + rawclient::kApiKey)), "");
    service.stop();
  }
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // Checked first because the three searches after it would also succeed on an empty or missing
  // log.
  EXPECT_NE(text.str().find("authentication refused"), std::string::npos);
  EXPECT_EQ(text.str().find(rawclient::kApiKey), std::string::npos);
  EXPECT_EQ(text.str().find(rawclient::kSecretKey), std::string::npos);
  // "%3D" is a percent-encoded "=", the padding at the end of a Base64 signature, so a logged
  // signature would be found without knowing its value.
  EXPECT_EQ(text.str().find("%3D"), std::string::npos);
  std::remove(log.c_str());
}

// ---------------------------------------------------------------- keep-alive and recovery

class CloudServiceKeepAlive : public ServiceFixture {};

// Goes through answering, ignoring and answering again, so the command is shown to be reversible
// on a live connection.
TEST_F(CloudServiceKeepAlive, AnsweredUntilTheServiceIsToldToIgnoreThem) {
  auto c = signIn("alice");
  c->send(63, "{}");
  Frame f = c->response(63);
  EXPECT_EQ(f.kind, 1);
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(f.payload, "");
  EXPECT_EQ(command("keepalive ignore alice"), "ok");
  c->send(63, "{}");
  c->send(17);
  EXPECT_EQ(c->response(17).kind, 1);  // the next answer is the room list: the keep-alive got none
  EXPECT_EQ(command("keepalive answer alice"), "ok");
  c->send(63, "{}");
  EXPECT_EQ(c->response(63).kind, 1);
}

class CloudServiceShortKeepAlive : public ServiceFixture {
  // Short enough for the test to wait out, as the client sends nothing after signing in.
  std::vector<std::string> serviceArgs() const override { return {"--keepalive-timeout", "0.3"}; }
};

// Silence leads to "paused" and not to "none": the session is kept for recovery as if the
// connection had broken, while the service closes the socket itself.
TEST_F(CloudServiceShortKeepAlive, AConnectionThatFallsSilentIsTreatedAsLost) {
  auto c = signIn("alice");
  EXPECT_TRUE(service_->waitFor("status alice", "ok paused", 5.0));
  EXPECT_TRUE(c->closedByPeer());
}

class CloudServiceRecovery : public ServiceFixture {
 protected:
  // alice and bob in one room, bob subscribed to it.
  void seat() {
    alice = signIn("alice");
    bob = signIn("bob");
    // Type 6 creates the room, 7 joins it and 8 subscribes to it. Creating does not seat the
    // creator, so alice joins as well, and the two users fill the limit of 2.
    alice->send(6, "{\"name\":\"t\",\"owner\":\"t\",\"maxUsers\":2}");
    room = member(alice->response(6).payload, "id");
    alice->send(7, "{\"id\":\"" + room + "\"}");
    // A failed ASSERT leaves only seat(), not the test that called it, so the first failure
    // reported is the one to look at.
    ASSERT_EQ(alice->response(7).result, 0);
    bob->send(7, "{\"id\":\"" + room + "\"}");
    ASSERT_EQ(bob->response(7).result, 0);
    bob->send(8, "{\"id\":\"" + room + "\"}");
    ASSERT_EQ(bob->response(8).result, 0);
  }
  // Replaces the alice client, so the caller must copy the old session id before this call.
  // Passing that id to auth is what makes the login a resumption; the outcome is returned
  // unchecked, since one test expects success and another a refusal.
  Frame resume(uint32_t session) {
    alice = connectRaw();
    rawclient::AuthFields a;
    a.user = "alice";
    return alice->auth(a, session);
  }
  std::unique_ptr<rawclient::RawClient> alice, bob;
  // The id from the creation answer, empty until seat() has run.
  std::string room;
};

class CloudServiceLongRecovery : public CloudServiceRecovery {
  // Far longer than the test takes, so the pause cannot run out between the drop and the
  // resumption.
  std::vector<std::string> serviceArgs() const override { return {"--recovery-allowance", "30"}; }
};

TEST_F(CloudServiceLongRecovery, ALostSessionResumesWithinTheAllowance) {
  seat();
  uint32_t session = alice->session;
  // The number after "ok" counts the connections dropped; for an unknown user it is 0.
  EXPECT_EQ(command("drop alice"), "ok 1");
  EXPECT_TRUE(alice->closedByPeer());
  // Only bob can see the pause, because he is subscribed to the room. Type 14 reports the pause
  // and type 15 below the return.
  Frame paused = bob->notification();
  EXPECT_EQ(paused.type, 14);
  EXPECT_EQ(paused.payload, "{\"user\":\"alice\",\"id\":\"" + room + "\",\"isLobby\":false}");
  EXPECT_EQ(command("status alice"), "ok paused room=" + room);

  Frame f = resume(session);
  EXPECT_EQ(f.result, 0);
  // The resumed session keeps its old id; a fresh login would also give result 0, so this line
  // tells the two apart.
  EXPECT_EQ(alice->session, session);
  Frame resumed = bob->notification();
  EXPECT_EQ(resumed.type, 15);
  EXPECT_EQ(resumed.payload, "{\"user\":\"alice\",\"id\":\"" + room + "\",\"isLobby\":false}");
  // Still seated: the room lists both users.
  alice->send(20, "{\"id\":\"" + room + "\"}");
  EXPECT_EQ(member(alice->response(20).payload, "usernames"), "alice;bob;");
}

// The 0 is the allowance the client asks for. It wins over the 30 seconds the service was started
// with, so the session ends with no paused time to resume in.
TEST_F(CloudServiceLongRecovery, AClientThatAskedForNoAllowanceIsGoneAtOnce) {
  auto c = signIn("zed", 0);
  EXPECT_EQ(command("drop zed"), "ok 1");
  EXPECT_TRUE(service_->waitFor("status zed", "ok none", 5.0));
}

class CloudServiceShortRecovery : public CloudServiceRecovery {
  std::vector<std::string> serviceArgs() const override { return {"--recovery-allowance", "0.3"}; }
};

// The same path as the successful resumption, but waiting past 0.3 seconds. Bob first hears of the
// pause (14) and then of the departure (6), and the late login gets reason code 6.
TEST_F(CloudServiceShortRecovery, AResumptionAfterTheAllowanceIsRefused) {
  seat();
  uint32_t session = alice->session;
  EXPECT_EQ(command("drop alice"), "ok 1");
  EXPECT_EQ(bob->notification().type, 14);
  // Waits for the service's own word that the session is gone instead of sleeping for a fixed
  // time, so the resumption cannot come too early on a slow machine.
  EXPECT_TRUE(service_->waitFor("status alice", "ok none", 5.0));
  Frame left = bob->notification();
  EXPECT_EQ(left.type, 6);
  EXPECT_EQ(member(left.payload, "user"), "alice");
  Frame f = resume(session);
  EXPECT_EQ(f.result, 1);
  EXPECT_EQ(f.payload, "{\"reasonCode\":6}");
}

// ---------------------------------------------------------------- UDP

class CloudServiceUdp : public ServiceFixture {};

// All three users subscribe to the room but only alice and bob set up UDP, so one update can be
// followed along both routes. Alice does the set-up by hand to check its bytes; bob uses the
// helper.
TEST_F(CloudServiceUdp, InitialisationIsAcknowledgedAndUpdatesTravelByUdpWhereTheyCan) {
  auto alice = signIn("alice");
  auto bob = signIn("bob");
  auto carol = signIn("carol");
  alice->send(6, "{\"name\":\"t\",\"owner\":\"t\",\"maxUsers\":3}");
  std::string room = member(alice->response(6).payload, "id");
  for (auto* c : {alice.get(), bob.get(), carol.get()}) {
    c->send(7, "{\"id\":\"" + room + "\"}");
    ASSERT_EQ(c->response(7).result, 0);
    c->send(8, "{\"id\":\"" + room + "\"}");
    ASSERT_EQ(c->response(8).result, 0);
  }
  ASSERT_TRUE(alice->openUdp());
  // The last argument is the transport byte, 2 for UDP and 0 for TCP.
  alice->sendUdp(request(64, "", alice->session, 2));
  // The explicit length is needed because the text holds zero bytes; without it the string would
  // end at the first one.
  EXPECT_EQ(alice->recvUdp(), std::string("\x01\x40\x00\x00\x01\x00\x00\x00\x00", 9));
  alice->sendUdp(request(65, "", alice->session, 2));
  // The test reads no answer to request 65, so it polls the status until the channel counts as
  // open. Sending an update sooner could race with that change.
  EXPECT_TRUE(service_->waitFor("status alice", "ok live room=" + room + " udp=1", 5.0));
  ASSERT_TRUE(bob->initUdp());
  EXPECT_TRUE(service_->waitFor("status bob", "ok live room=" + room + " udp=1", 5.0));

  // Datagrams that are not the service's to take are ignored: wrong session, TCP transport byte.
  alice->sendUdp(request(13, "zz", alice->session + 1, 2));
  alice->sendUdp(request(13, "zz", alice->session, 0));

  alice->sendUdp(request(13, std::string("\x01\x02\x03", 3), alice->session, 2));
  // Reads as notification (2), type 10, a zero byte, payload type 1, then the length 3 in four
  // bytes and the data. Being the first datagram to arrive, it also shows that the two before it
  // were ignored.
  EXPECT_EQ(bob->recvUdp(), std::string("\x02\x0a\x00\x01\x00\x00\x00\x03\x01\x02\x03", 11));
  // The sender gets its own update back as well.
  EXPECT_EQ(alice->recvUdp(), std::string("\x02\x0a\x00\x01\x00\x00\x00\x03\x01\x02\x03", 11));
  Frame byTcp = carol->notification();  // carol has no UDP channel
  EXPECT_EQ(byTcp.type, 10);
  EXPECT_EQ(byTcp.payloadType, 1);
  EXPECT_EQ(byTcp.payload, std::string("\x01\x02\x03", 3));
  carol->sync();
  EXPECT_EQ(carol->pendingNotifications(), 0u);  // the two bad datagrams delivered nothing

  // A private update by UDP names the sender in front of the data.
  alice->sendUdp(request(32, std::string("\x03") + "bob" + "\x09", alice->session, 2));
  // The length 7 is one byte for the name's length, five for "alice" and one of data. The literals
  // are split because "a" is a hex digit and would be taken into the escape before it.
  EXPECT_EQ(bob->recvUdp(), std::string("\x02\x12\x00\x01\x00\x00\x00\x07\x05", 9) + "alice" + "\x09");
}

// ---------------------------------------------------------------- faults

class CloudServiceFaults : public ServiceFixture {};

TEST_F(CloudServiceFaults, DelayHoldsEveryFrameForTheGivenTime) {
  auto c = signIn("alice");
  EXPECT_EQ(command("delay 300 alice"), "ok");
  // Started after the command is answered, so only the delayed reply is timed. There is a lower
  // bound but no upper one, which keeps a busy machine from failing the test.
  auto start = std::chrono::steady_clock::now();
  c->send(63, "{}");
  EXPECT_EQ(c->response(63).kind, 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(CloudServiceFaults, SplitWritesAFrameInSmallPieces) {
  auto c = signIn("alice");
  EXPECT_EQ(command("split 4 50 alice"), "ok");
  c->send(18);
  std::string all;
  std::vector<size_t> sizes;
  // The first test makes sure the nine header bytes are there before the length at offset 5 is
  // read. Here that length is 18, so the loop ends at 27 bytes.
  while (all.size() < 9 || all.size() < 9 + rawclient::readBe32(all, 5)) {
    std::string piece = c->readRaw();
    // An empty read adds nothing to the text, so without this check the loop might never end.
    ASSERT_FALSE(piece.empty());
    sizes.push_back(piece.size());
    all += piece;
  }
  EXPECT_EQ(all, std::string("\x01\x12\x00\x00\x02\x00\x00\x00\x12", 9) + "{\"names\":\"alice;\"}");
  EXPECT_GT(sizes.size(), 1u);
  // Only the first read is held to four bytes. TCP keeps no boundaries, so later pieces may be
  // joined in one read.
  EXPECT_LE(sizes[0], 4u);
}

// Each frame is read before the next command is given; otherwise two could arrive in one read and
// the exact comparisons would fail.
TEST_F(CloudServiceFaults, BadAndHandMadeFramesAreWrittenAsAsked) {
  auto c = signIn("alice");
  EXPECT_EQ(command("send-malformed alice"), "ok");
  // Sixteen bytes whose first, 7, is neither a response (1) nor a notification (2).
  EXPECT_EQ(c->readRaw(), std::string("\x07") + std::string(15, '\0'));
  EXPECT_EQ(command("send-oversized alice"), "ok");
  // The header announces 2147483647 bytes of payload and none follow.
  EXPECT_EQ(c->readRaw(), std::string("\x01\x14\x00\x00\x02\x7f\xff\xff\xff", 9));
  EXPECT_EQ(command("send-raw alice 01 3f 00 00 01 00 00 00 00"), "ok");
  EXPECT_EQ(c->readRaw(), std::string("\x01\x3f\x00\x00\x01\x00\x00\x00\x00", 9));
  // The space inside the value checks that the command passes on the rest of its line whole
  // instead of cutting it at blanks.
  const std::string json = "{\"lastTurn\":\"a b\"}";
  EXPECT_EQ(command("notify alice 19 " + json), "ok");
  EXPECT_EQ(c->readRaw(), std::string("\x02\x13\x00\x02", 4) + rawclient::be32(static_cast<uint32_t>(json.size())) + json);
  // Here the hex digits are written without spaces: 03, then 62 6f 62 for "bob", then two data
  // bytes, six in all.
  EXPECT_EQ(command("notify-raw alice 18 03626f620102"), "ok");
  EXPECT_EQ(c->readRaw(), std::string("\x02\x12\x00\x01\x00\x00\x00\x06\x03" "bob\x01\x02", 14));
  EXPECT_EQ(command("notify-udp alice 10 aa").rfind("error", 0), 0u);  // no UDP channel yet
  EXPECT_EQ(command("send-raw nobody 00").rfind("error", 0), 0u);
}

TEST_F(CloudServiceFaults, ASilentServiceAcceptsButNeverAnswers) {
  EXPECT_EQ(command("silent on"), "ok");
  auto c = connectRaw();
  c->sendBytes(request(1, rawclient::authPayload([] { rawclient::AuthFields a; a.user = "quiet"; return a; }()), 0));
  // The TCP connection itself succeeds, so silence is the only sign the client gets. The status
  // that follows shows that the login was not carried out either.
  EXPECT_TRUE(c->silentFor(300));
  EXPECT_EQ(command("status quiet"), "ok none");
  EXPECT_EQ(command("silent off"), "ok");
  auto d = signIn("loud");  // later connections are served again
}

// One frame has an impossible first byte; the other is a valid request whose length field, at
// offset 12, is overwritten with 1073741824.
TEST_F(CloudServiceFaults, AClientThatSendsAMalformedFrameIsDropped) {
  const std::string bad[] = {
      std::string("\x05\x00\x00\x00", 4),
      request(12, "", 1).replace(12, 4, rawclient::be32(1u << 30)),
  };
  for (const std::string& bytes : bad) {
    // The same name is used in both rounds, which works only because the wait below sees the first
    // session gone; a live one would make the second login fail.
    auto c = signIn("mallory");
    c->sendBytes(bytes);
    EXPECT_TRUE(c->closedByPeer());
    // A protocol violation ends the session: it is not kept for recovery.
    EXPECT_TRUE(service_->waitFor("status mallory", "ok none", 5.0));
  }
}

TEST_F(CloudServiceFaults, DropEndsTheTcpConnection) {
  auto c = signIn("alice");
  EXPECT_EQ(command("drop alice"), "ok 1");
  EXPECT_TRUE(c->closedByPeer());
  EXPECT_EQ(command("drop nobody"), "ok 0");
  EXPECT_EQ(command("frobnicate").rfind("error", 0), 0u);
}

// ---------------------------------------------------------------- host lookup

class CloudServiceLookup : public ServiceFixture {
 protected:
  std::string get(const std::string& target, std::vector<std::string>* reads = nullptr) {
    return httpGet(service_->address(), service_->lookupPort(), target, reads);
  }
};

// Each row sets a mode, makes one request and resets, so the rows do not depend on their order. A
// wrong key, a wrong path and the refuse mode are alike to the client: 404 with an empty object.
TEST_F(CloudServiceLookup, AnswersItsAddressAndObeysItsFaults) {
  const std::string query = "/lookup?api=" + rawclient::kApiKey + "&geo=eu";
  const std::string self = service_->address();
  struct Case {
    const char* command;
    std::string target;
    std::string status;
    std::string body;
  };
  const Case cases[] = {
      {"lookup normal", query, "HTTP/1.1 200 OK", "{\"address\":\"" + self + "\"}"},
      {"lookup normal", "/lookup?api=" + rawclient::kApiKey, "HTTP/1.1 200 OK", "{\"address\":\"" + self + "\"}"},
      {"lookup normal", "/lookup?api=wrong", "HTTP/1.1 404 Not Found", "{}"},
      {"lookup normal", "/other?api=" + rawclient::kApiKey, "HTTP/1.1 404 Not Found", "{}"},
      {"lookup refuse", query, "HTTP/1.1 404 Not Found", "{}"},
      {"lookup wrong-member", query, "HTTP/1.1 200 OK", "{\"host\":\"" + self + "\",\"address\":\"" + self + "\"}"},
      {"lookup address 127.9.9.9", query, "HTTP/1.1 200 OK", "{\"address\":\"127.9.9.9\"}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(command(c.command), "ok");
    std::string answer = get(c.target);
    // Takes the first line only. An empty answer gives an empty status, so a failed connection
    // fails here too.
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.status) << c.command << " " << c.target;
    EXPECT_EQ(bodyOf(answer), c.body) << c.command << " " << c.target;
    EXPECT_EQ(command("reset"), "ok");
  }
  EXPECT_EQ(command("lookup address 10.0.0.5").rfind("error", 0), 0u);
}

TEST_F(CloudServiceLookup, AChunkedAnswerArrivesInTwoPieces) {
  EXPECT_EQ(command("lookup chunked 300"), "ok");
  std::vector<std::string> reads;
  std::string answer = get("/lookup?api=" + rawclient::kApiKey, &reads);
  EXPECT_NE(answer.find("Transfer-Encoding: chunked"), std::string::npos);
  char size[8];
  // The second chunk has eight characters besides the address: six before it and two after. With a
  // nine-character address that is 17, written in hex as 11.
  std::snprintf(size, sizeof size, "%zx", 8 + service_->address().size());
  EXPECT_EQ(bodyOf(answer), "6\r\n{\"addr\r\n" + std::string(size) + "\r\ness\":\"" + service_->address() + "\"}\r\n0\r\n\r\n");
  // Guards the index on the next line, and shows that the chunks were sent apart and not merely
  // framed apart.
  ASSERT_GE(reads.size(), 2u);
  EXPECT_EQ(reads[0].find("ess\""), std::string::npos);  // the first read ends inside the member name
}

// ---------------------------------------------------------------- the process

TEST(CloudServiceBinary, RefusesToBindOutsideLoopback) {
  // "::1" and "localhost" mean loopback too, yet are refused like the outside addresses.
  for (const char* address : {"10.0.0.5", "0.0.0.0", "::1", "localhost"}) {
    cloud_testing::CloudServiceOptions options;
    options.apiKey = "k";
    options.secretKey = "s";
    options.address = address;
    cloud_testing::CloudServiceProcess service(options);
    std::string error;
    EXPECT_FALSE(service.start(&error)) << address;
    // WEXITSTATUS has a meaning only if the process exited by itself, so WIFEXITED is asked first.
    // Status 2 sets this refusal apart from a normal stop, which gives 0.
    EXPECT_TRUE(WIFEXITED(service.exitStatus()) && WEXITSTATUS(service.exitStatus()) == 2) << address;
  }
}

// Closing the service's standard input stands in for the parent's death, when the system would
// close that end of the pipe.
TEST(CloudServiceBinary, StopsOnSigtermAndWhenItsParentGoesAway) {
  for (bool bySignal : {true, false}) {
    cloud_testing::CloudServiceOptions options;
    options.apiKey = "k";
    options.secretKey = "s";
    cloud_testing::CloudServiceProcess service(options);
    std::string error;
    ASSERT_TRUE(service.start(&error)) << error;
    if (bySignal) ::kill(service.pid(), SIGTERM);
    else service.closeStdin();
    // Gives up after ten seconds so that a hung service fails the test instead of blocking it; the
    // poll without descriptors is just a 10 ms sleep.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (service.running() && std::chrono::steady_clock::now() < deadline) ::poll(nullptr, 0, 10);
    EXPECT_FALSE(service.running()) << bySignal;
    // Status 0 also shows that SIGTERM was handled: a process killed by the signal would not count
    // as exited.
    EXPECT_TRUE(WIFEXITED(service.exitStatus()) && WEXITSTATUS(service.exitStatus()) == 0) << bySignal;
  }
}

// Nothing connects, signals or closes the input, so the 0.3 seconds of idleness are the only cause
// left for the exit.
TEST(CloudServiceBinary, ExitsByItselfWhenIdle) {
  cloud_testing::CloudServiceOptions options;
  options.apiKey = "k";
  options.secretKey = "s";
  options.idleExitSeconds = 0.3;
  cloud_testing::CloudServiceProcess service(options);
  std::string error;
  ASSERT_TRUE(service.start(&error)) << error;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (service.running() && std::chrono::steady_clock::now() < deadline) ::poll(nullptr, 0, 10);
  EXPECT_FALSE(service.running());
  EXPECT_TRUE(WIFEXITED(service.exitStatus()) && WEXITSTATUS(service.exitStatus()) == 0);
}
