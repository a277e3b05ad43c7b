// The request operations on the wire: every request's frame byte for byte, the client's own
// refusals (not connected, over a limit, what the encodings cannot carry) reported at once to the
// method that gets the answer, and the UDP forms. The server is the test's end of a socket pair.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <functional>
#include <random>

#include "ClientHarness.h"
#include "Recorders.h"
#include "multiplayer/RequestPayloads.h"

namespace {

using mptest::Access;
using mptest::Bytes;
using Lines = std::vector<std::string>;
using Call = std::function<void(Cloud::Client*)>;
using Props = std::map<std::string, std::string>;
using Keys = std::vector<std::string>;

// Used both as the id given when connecting and in the header of the expected frames, so the two
// cannot drift apart.
constexpr std::uint32_t kSession = 8123;

// The frame a request should be, written from the layout: kind 0, type, session id, request id 0,
// transport, payload type, length, payload.
Bytes expectedFrame(int type, int payloadType, const std::string& payload, int transport = 0) {
  // The header comes to 16 bytes: 2 for kind and type, 4 for the session id, 4 for the request id,
  // 2 for transport and payload type, and 4 for the length. The length counts the payload alone.
  // Transport is 0 for TCP and 2 for the datagram forms.
  Bytes out{0, std::uint8_t(type)};
  mptest::put32(out, kSession);
  mptest::put32(out, 0);
  out.push_back(std::uint8_t(transport));
  out.push_back(std::uint8_t(payloadType));
  mptest::put32(out, std::uint32_t(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Taking ints lets a list mix numbers and characters without a cast on each entry; the values are
// narrowed to bytes here.
Bytes bytes(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(std::uint8_t(v));
  return out;
}

class CloudRequests : public mptest::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    recorders.attach(client);
  }

  // Connected as alice with the session id every expected frame carries.
  void connect() {
    // The session id passed here must be kSession, or the header of each expected frame would
    // differ. Tests about refusals without a connection leave this call out.
    peer = connectAs("alice", int(kSession));
    ASSERT_TRUE(peer);
    ASSERT_EQ(lastEvent(), "connect 0 0");
  }

  // What one call wrote: the frames that reached the server.
  std::vector<mptest::Request> sentBy(const Call& call) {
    call(client);
    return peer->requests(1, 2.0);
  }

  // Returns the listener lines recorded since the last call and clears them, so one case cannot
  // leak into the next.
  Lines heard() {
    Lines out = recorders.lines();
    recorders.lines().clear();
    return out;
  }

  std::unique_ptr<mptest::Peer> peer;
  mptest::AllRecorders recorders;
};

// A map whose text needs escaping on both levels, and the JSON string value it travels as.
const Props kTricky = {{"b", "2"}, {"a", "q\"x\\y"}};
// One level of escaping: the value q"x\y is written as q\"x\\y.
const char* const kTrickyText = R"({"a":"q\"x\\y","b":"2"})";
// The text above, escaped again as a JSON string: its quotes gain a backslash and its backslashes
// double, so q\"x\\y becomes q\\\"x\\\\y. The properties travel as a string holding JSON, not as a
// nested object.
const char* const kTrickyValue = R"("{\"a\":\"q\\\"x\\\\y\",\"b\":\"2\"}")";

// The payloads are compared as bytes, so member order and the lack of spaces matter, not just the
// JSON meaning. The overloads differ on the wire: createRoom without a map sends three members,
// while an empty map adds properties "{}", turnTime 0 and inox true. Requests without arguments
// use payload type 1 and an empty payload; the JSON ones use type 2.
TEST_F(CloudRequests, EveryRequestFramedByteForByte) {
  connect();
  // 255 is there to catch a byte that gets changed as a signed character on its way out.
  unsigned char three[] = {1, 2, 255};
  // Starts with a zero byte, so a payload handled as a C string would end right after the name.
  unsigned char ten[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::string hostile = std::string("q\"b\\c\x01\n\t") + "\xC3\xA9";
  struct Case {
    const char* name;
    Call call;
    int type;
    int payloadType;
    std::string payload;
  } cases[] = {
      {"joinLobby", [](Cloud::Client* c) { c->joinLobby(); }, 2, 2, R"({"isPrimary":true})"},
      {"leaveLobby", [](Cloud::Client* c) { c->leaveLobby(); }, 5, 2, R"({"isPrimary":true})"},
      {"subscribeLobby", [](Cloud::Client* c) { c->subscribeLobby(); }, 3, 2, R"({"isPrimary":true})"},
      {"unsubscribeLobby", [](Cloud::Client* c) { c->unsubscribeLobby(); }, 4, 2, R"({"isPrimary":true})"},
      {"getLiveLobbyInfo", [](Cloud::Client* c) { c->getLiveLobbyInfo(); }, 23, 2, R"({"isPrimary":true})"},
      {"joinRoom", [](Cloud::Client* c) { c->joinRoom("1001"); }, 7, 2, R"({"id":"1001"})"},
      {"joinRoom empty id", [](Cloud::Client* c) { c->joinRoom(""); }, 7, 2, R"({"id":""})"},
      {"leaveRoom", [](Cloud::Client* c) { c->leaveRoom("1001"); }, 10, 2, R"({"id":"1001"})"},
      {"subscribeRoom", [](Cloud::Client* c) { c->subscribeRoom("1001"); }, 8, 2, R"({"id":"1001"})"},
      {"unsubscribeRoom", [](Cloud::Client* c) { c->unsubscribeRoom("1001"); }, 9, 2, R"({"id":"1001"})"},
      {"getLiveRoomInfo", [](Cloud::Client* c) { c->getLiveRoomInfo("1001"); }, 20, 2, R"({"id":"1001"})"},
      {"setCustomRoomData", [](Cloud::Client* c) { c->setCustomRoomData("1001", "2;X"); }, 21, 2,
       R"({"id":"1001","data":"2;X"})"},
      {"deleteRoom", [](Cloud::Client* c) { c->deleteRoom("1001"); }, 11, 2, R"({"id":"1001"})"},
      {"createRoom", [](Cloud::Client* c) { c->createRoom("table", "ann", 4); }, 6, 2,
       R"({"name":"table","owner":"ann","maxUsers":4})"},
      {"createRoom empty properties", [](Cloud::Client* c) { c->createRoom("t", "ann", 4, {}); }, 6, 2,
       R"({"name":"t","owner":"ann","maxUsers":4,"properties":"{}","turnTime":0,"inox":true})"},
      {"createRoom properties", [](Cloud::Client* c) { c->createRoom("t", "ann", 2, kTricky); }, 6, 2,
       std::string(R"({"name":"t","owner":"ann","maxUsers":2,"properties":)") + kTrickyValue +
           R"(,"turnTime":0,"inox":true})"},
      {"createTurnRoom", [](Cloud::Client* c) { c->createTurnRoom("t", "ann", 2, {{"mode", "x"}}, 30); }, 6, 2,
       R"({"name":"t","owner":"ann","maxUsers":2,"properties":"{\"mode\":\"x\"}","turnTime":30,"inox":true})"},
      {"getAllRooms", [](Cloud::Client* c) { c->getAllRooms(); }, 17, 1, ""},
      {"getOnlineUsers", [](Cloud::Client* c) { c->getOnlineUsers(); }, 18, 1, ""},
      {"getLiveUserInfo", [](Cloud::Client* c) { c->getLiveUserInfo("bob"); }, 19, 2, R"({"name":"bob"})"},
      {"setCustomUserData", [](Cloud::Client* c) { c->setCustomUserData("bob", "seat 2"); }, 22, 2,
       R"({"name":"bob","data":"seat 2"})"},
      {"sendChat", [](Cloud::Client* c) { c->sendChat("hi"); }, 12, 2, R"({"chat":"hi"})"},
      {"sendChat escaped", [&](Cloud::Client* c) { c->sendChat(hostile); }, 12, 2,
       "{\"chat\":\"q\\\"b\\\\c\\u0001\\n\\t\xC3\xA9\"}"},
      {"sendChat 511 bytes", [](Cloud::Client* c) { c->sendChat(std::string(511, 'm')); }, 12, 2,
       "{\"chat\":\"" + std::string(511, 'm') + "\"}"},
      {"sendPrivateChat", [](Cloud::Client* c) { c->sendPrivateChat("bob", "psst"); }, 30, 2,
       R"({"to":"bob","chat":"psst"})"},
      {"sendPrivateChat long name", [](Cloud::Client* c) { c->sendPrivateChat(std::string(600, 'n'), "x"); }, 30, 2,
       "{\"to\":\"" + std::string(600, 'n') + "\",\"chat\":\"x\"}"},
      {"sendUpdate", [&](Cloud::Client* c) { c->sendUpdate(three, 3); }, 13, 1, "\x01\x02\xFF"},
      {"sendUpdate empty", [](Cloud::Client* c) { c->sendUpdate(nullptr, 0); }, 13, 1, ""},
      {"sendUpdate 999 bytes", [](Cloud::Client* c) {
         // 999 bytes is the largest update accepted; the refusal test sends 1000. The 511-byte
         // chat is the same kind of boundary, with 512 refused.
         std::vector<unsigned char> data(999, 7);
         c->sendUpdate(data.data(), 999);
       }, 13, 1, std::string(999, '\x07')},
      {"sendPrivateUpdate", [&](Cloud::Client* c) { c->sendPrivateUpdate("bob", ten, 10); }, 32, 1,
       std::string("\x03" "bob", 4) + std::string(reinterpret_cast<char*>(ten), 10)},
      {"sendPrivateUpdate 255-byte name", [&](Cloud::Client* c) { c->sendPrivateUpdate(std::string(255, 'u'), three, 1); },
       32, 1, "\xFF" + std::string(255, 'u') + "\x01"},
      {"lockProperties", [](Cloud::Client* c) { c->lockProperties({{"k", "v"}}); }, 35, 2,
       R"({"lockProperties":"{\"k\":\"v\"}"})"},
      {"lockProperties escaped", [](Cloud::Client* c) { c->lockProperties(kTricky); }, 35, 2,
       std::string(R"({"lockProperties":)") + kTrickyValue + "}"},
      {"unlockProperties three", [](Cloud::Client* c) { c->unlockProperties({"a", "b", "c"}); }, 36, 2,
       R"({"unlockProperties":"a;b;c"})"},
      {"unlockProperties one", [](Cloud::Client* c) { c->unlockProperties({"a"}); }, 36, 2, R"({"unlockProperties":"a"})"},
      {"unlockProperties none", [](Cloud::Client* c) { c->unlockProperties({}); }, 36, 2, R"({"unlockProperties":""})"},
      {"updateRoomProperties empty", [](Cloud::Client* c) { c->updateRoomProperties("1001", {}, {}); }, 25, 2,
       R"({"id":"1001","addOrUpdate":"{}","remove":""})"},
      {"updateRoomProperties", [](Cloud::Client* c) { c->updateRoomProperties("1001", kTricky, {"x", "y"}); }, 25, 2,
       std::string(R"({"id":"1001","addOrUpdate":)") + kTrickyValue + R"(,"remove":"x;y"})"},
      {"joinRoomInUserRange true", [](Cloud::Client* c) { c->joinRoomInUserRange(1, 1, true); }, 37, 2,
       R"({"minUsers":1,"maxUsers":1,"maxPreferred":true})"},
      {"joinRoomInUserRange false", [](Cloud::Client* c) { c->joinRoomInUserRange(0, 3, false); }, 37, 2,
       R"({"minUsers":0,"maxUsers":3,"maxPreferred":false})"},
      {"joinRoomWithProperties", [](Cloud::Client* c) { c->joinRoomWithProperties({{"mode", "x"}}); }, 27, 2,
       R"({"properties":"{\"mode\":\"x\"}"})"},
      {"getRoomsInUserRange", [](Cloud::Client* c) { c->getRoomsInUserRange(1, 3); }, 38, 2,
       R"({"minUsers":1,"maxUsers":3})"},
      {"getRoomWithProperties", [](Cloud::Client* c) { c->getRoomWithProperties({}); }, 29, 2, R"({"properties":"{}"})"},
      {"startGame", [](Cloud::Client* c) { c->startGame(true, "bob"); }, 66, 2, R"({"isDefaultLogic":true,"nextTurn":"bob"})"},
      {"startGame own logic", [](Cloud::Client* c) { c->startGame(false, ""); }, 66, 2,
       R"({"isDefaultLogic":false,"nextTurn":""})"},
      {"stopGame", [](Cloud::Client* c) { c->stopGame(); }, 67, 1, ""},
      {"getMoveHistory", [](Cloud::Client* c) { c->getMoveHistory(); }, 68, 2, R"({"count":5})"},
      {"sendMove", [](Cloud::Client* c) { c->sendMove("c42", "bob"); }, 31, 2, R"({"moveData":"c42","nextTurn":"bob"})"},
      {"setNextTurn", [](Cloud::Client* c) { c->setNextTurn("ann"); }, 69, 2, R"({"nextTurn":"ann"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sent = sentBy(c.call);
    // One frame per call, neither none nor two. The sizes must match before sent[0] may be read,
    // which is why this is an ASSERT.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(mptest::hex(sent[0].raw), mptest::hex(expectedFrame(c.type, c.payloadType, c.payload)));
    // A request that was sent reports nothing by itself; its listener method waits for the
    // server's answer.
    EXPECT_EQ(heard(), Lines{});
  }
}

TEST_F(CloudRequests, PayloadTextsOnTheirOwn) {
  EXPECT_EQ(Cloud::buildPropertiesText({}), "{}");
  EXPECT_EQ(Cloud::buildPropertiesText(kTricky), kTrickyText);
  EXPECT_EQ(Cloud::buildPropertiesText({{"z", "1"}, {"a", "\xC3\xA9"}}), "{\"a\":\"\xC3\xA9\",\"z\":\"1\"}");
  // An empty list gives an empty text, and no separator follows the last key. This differs from
  // the lists readNameList takes, where the last name needs its ';' too.
  EXPECT_EQ(Cloud::buildKeyListText({}), "");
  EXPECT_EQ(Cloud::buildKeyListText({"a"}), "a");
  EXPECT_EQ(Cloud::buildKeyListText({"a", "b", "c"}), "a;b;c");
  unsigned char data[] = {1, 2};
  EXPECT_EQ(Cloud::buildPrivateUpdatePayload("bob", data, 2), bytes({3, 'b', 'o', 'b', 1, 2}));
  // An empty name still has its length byte, so the payload is a single zero.
  EXPECT_EQ(Cloud::buildPrivateUpdatePayload("", nullptr, 0), bytes({0}));

  int length = 0;
  // The builder returns an array the caller must release with delete[], and writes the frame's
  // full length to its last argument. The payload starts after the 16-byte header and is copied
  // into a string before the array is released.
  unsigned char* frame = Cloud::buildCreateRoomRequest("t", "o", 2, "{}", 5, length);
  std::string payload(reinterpret_cast<char*>(frame) + 16, std::size_t(length - 16));
  delete[] frame;
  EXPECT_EQ(payload, R"({"name":"t","owner":"o","maxUsers":2,"properties":"{}","turnTime":5,"inox":true})");
}

// Every operation with a listener method, and the record that method gets for a refusal.
struct Reported {
  const char* name;
  Call call;
  std::string record;  // a %d in it stands for the result code
};

// Works on its own copy of the record, so the table entry can be used again. The record must hold
// a %d, since replace throws for a position that was not found. "sendChat %d" with 5 becomes
// "sendChat 5".
std::string withResult(std::string record, int result) {
  auto at = record.find("%d");
  return record.replace(at, 2, std::to_string(result));
}

std::vector<Reported> everyReportingOperation() {
  // Static because the lambdas run after this function has returned; a static can also be used in
  // them without a capture.
  static unsigned char data[4] = {1, 2, 3, 4};
  // Several operations share an answering method: both createRoom forms and createTurnRoom report
  // through createRoom, the two joins by range or properties through joinRoom, and the two room
  // searches through matchedRooms. In the live records the code goes in the outer result, while
  // the inner room keeps its 0.
  return {
      {"joinLobby", [](Cloud::Client* c) { c->joinLobby(); }, "joinLobby lobby{,,-1,,-,%d}"},
      {"leaveLobby", [](Cloud::Client* c) { c->leaveLobby(); }, "leaveLobby lobby{,,-1,,-,%d}"},
      {"subscribeLobby", [](Cloud::Client* c) { c->subscribeLobby(); }, "subscribeLobby lobby{,,-1,,-,%d}"},
      {"unsubscribeLobby", [](Cloud::Client* c) { c->unsubscribeLobby(); }, "unsubscribeLobby lobby{,,-1,,-,%d}"},
      {"getLiveLobbyInfo", [](Cloud::Client* c) { c->getLiveLobbyInfo(); }, "liveLobbyInfo room{,,-1,,0},,[],%d"},
      {"joinRoom", [](Cloud::Client* c) { c->joinRoom("1"); }, "joinRoom room{,,-1,,%d}"},
      {"leaveRoom", [](Cloud::Client* c) { c->leaveRoom("1"); }, "leaveRoom room{,,-1,,%d}"},
      {"subscribeRoom", [](Cloud::Client* c) { c->subscribeRoom("1"); }, "subscribeRoom room{,,-1,,%d}"},
      {"unsubscribeRoom", [](Cloud::Client* c) { c->unsubscribeRoom("1"); }, "unsubscribeRoom room{,,-1,,%d}"},
      {"getLiveRoomInfo", [](Cloud::Client* c) { c->getLiveRoomInfo("1"); }, "liveRoomInfo liveroom{room{,,-1,,0},,[],{},%d}"},
      {"setCustomRoomData", [](Cloud::Client* c) { c->setCustomRoomData("1", "d"); },
       "setCustomRoomData liveroom{room{,,-1,,0},,[],{},%d}"},
      {"deleteRoom", [](Cloud::Client* c) { c->deleteRoom("1"); }, "deleteRoom room{,,-1,,%d}"},
      {"createRoom", [](Cloud::Client* c) { c->createRoom("t", "o", 4); }, "createRoom room{,,-1,,%d}"},
      {"createRoom properties", [](Cloud::Client* c) { c->createRoom("t", "o", 4, {}); }, "createRoom room{,,-1,,%d}"},
      {"createTurnRoom", [](Cloud::Client* c) { c->createTurnRoom("t", "o", 4, {}, 9); }, "createRoom room{,,-1,,%d}"},
      {"getAllRooms", [](Cloud::Client* c) { c->getAllRooms(); }, "allRooms [] %d"},
      {"getOnlineUsers", [](Cloud::Client* c) { c->getOnlineUsers(); }, "onlineUsers [] %d"},
      {"getLiveUserInfo", [](Cloud::Client* c) { c->getLiveUserInfo("bob"); }, "liveUserInfo ,,,%d"},
      {"setCustomUserData", [](Cloud::Client* c) { c->setCustomUserData("bob", "d"); }, "setCustomUserInfo ,,,%d"},
      {"sendChat", [](Cloud::Client* c) { c->sendChat("hi"); }, "sendChat %d"},
      {"sendChat too long", [](Cloud::Client* c) { c->sendChat(std::string(512, 'x')); }, "sendChat %d"},
      {"sendPrivateChat", [](Cloud::Client* c) { c->sendPrivateChat("bob", "hi"); }, "sendPrivateChat %d"},
      {"sendUpdate", [](Cloud::Client* c) { c->sendUpdate(data, 4); }, "sendUpdate %d"},
      {"sendPrivateUpdate", [](Cloud::Client* c) { c->sendPrivateUpdate("bob", data, 4); }, "sendPrivateUpdate %d"},
      {"lockProperties", [](Cloud::Client* c) { c->lockProperties({{"k", "v"}}); }, "lockProperties %d"},
      {"unlockProperties", [](Cloud::Client* c) { c->unlockProperties({"k"}); }, "unlockProperties %d"},
      {"updateRoomProperties", [](Cloud::Client* c) { c->updateRoomProperties("1", {}, {}); },
       "updateProperty liveroom{room{,,-1,,0},,[],{},%d}"},
      {"joinRoomInUserRange", [](Cloud::Client* c) { c->joinRoomInUserRange(1, 1, true); }, "joinRoom room{,,-1,,%d}"},
      {"joinRoomWithProperties", [](Cloud::Client* c) { c->joinRoomWithProperties({}); }, "joinRoom room{,,-1,,%d}"},
      {"getRoomsInUserRange", [](Cloud::Client* c) { c->getRoomsInUserRange(1, 2); }, "matchedRooms %d"},
      {"getRoomWithProperties", [](Cloud::Client* c) { c->getRoomWithProperties({}); }, "matchedRooms %d"},
      {"startGame", [](Cloud::Client* c) { c->startGame(true, ""); }, "startGame %d"},
      {"stopGame", [](Cloud::Client* c) { c->stopGame(); }, "stopGame %d"},
      {"getMoveHistory", [](Cloud::Client* c) { c->getMoveHistory(); }, "moveHistory %d"},
      {"sendMove", [](Cloud::Client* c) { c->sendMove("m", "b"); }, "sendMove %d"},
      {"setNextTurn", [](Cloud::Client* c) { c->setNextTurn("b"); }, "setNextTurn %d"},
  };
}

TEST_F(CloudRequests, NotConnectedReportsFiveAtOnceToTheAnsweringMethod) {
  for (const Reported& op : everyReportingOperation()) {
    SCOPED_TRACE(op.name);
    // Nothing is pumped between the call and the check, so the report has to come from inside the
    // call. The 512-character chat reports the connection error here, not 4: the connection is
    // checked before the arguments.
    op.call(client);
    EXPECT_EQ(heard(), Lines{withResult(op.record, Cloud::ResultCode::connection_error)});
  }
  // A refused request must not open a connection on its own.
  EXPECT_EQ(connector_->dialCount(), 0u);
}

TEST_F(CloudRequests, ASocketThatIsNotYetAuthenticatedSendsNothing) {
  peer = startConnect("alice");
  ASSERT_TRUE(peer);
  // Takes the authentication request off the wire, so that a later read of this peer would show
  // just what the operations wrote.
  ASSERT_EQ(peer->requests(1).size(), 1u);  // the authentication request
  ASSERT_EQ(client->getState(), Cloud::ConnectionState::connecting);
  for (const Reported& op : everyReportingOperation()) {
    SCOPED_TRACE(op.name);
    op.call(client);
    EXPECT_EQ(heard(), Lines{withResult(op.record, Cloud::ResultCode::connection_error)});
  }
  // The state alone is not enough either: connected without a socket.
  peer->send(mptest::response(1, 1, ""));  // refused: the client drops its socket
  pump();
  events().clear();
  ASSERT_FALSE(Access::hasTcpSocket(client));
  // Forces a pairing of state and socket that the test could not reach by connecting, to show that
  // sendChat looks at the socket as well as the state.
  client->setState(Cloud::ConnectionState::connected);
  client->sendChat("hi");
  EXPECT_EQ(heard(), Lines{"sendChat 5"});
  // Puts the state back to match the missing socket before the fixture is torn down.
  client->setState(Cloud::ConnectionState::disconnected);
  // Covers the whole test: neither the operations during authentication nor the forced state wrote
  // a frame.
  EXPECT_TRUE(peer->requests(1, 0.2).empty());
}

TEST_F(CloudRequests, WithoutTheListenerARefusalCallsNothing) {
  // Clears the six request listeners the table's operations report to. A refusal has to check for
  // a listener before calling it, and must not turn up as a connection event instead.
  client->setRoomRequestListener(nullptr);
  client->setZoneRequestListener(nullptr);
  client->setLobbyRequestListener(nullptr);
  client->setChatRequestListener(nullptr);
  client->setUpdateRequestListener(nullptr);
  client->setTurnBasedRoomRequestListener(nullptr);
  for (const Reported& op : everyReportingOperation()) op.call(client);
  EXPECT_EQ(heard(), Lines{});
  EXPECT_TRUE(events().empty());
}

TEST_F(CloudRequests, ArgumentsTheClientCannotSendAreRefusedAndNothingIsSent) {
  connect();
  std::vector<unsigned char> big(1000, 1);
  unsigned char one[] = {1};
  // The explicit length keeps the zero byte; built from the literal alone, the string would end at
  // "a".
  const std::string zero("a\0b", 3);
  // 8 + 2039 gives the 2047 bytes that are still accepted. The refused cases add one more v, which
  // makes 2048 and reports 7, while the other refusals in this table report 4.
  std::string value2039(2039, 'v');  // {"k":"<v>"} is 8 bytes around the value
  struct {
    const char* name;
    Call call;
    const char* reported;
  } cases[] = {
      {"chat of 512 bytes", [](Cloud::Client* c) { c->sendChat(std::string(512, 'x')); }, "sendChat 4"},
      {"chat of 300 two-byte characters", [](Cloud::Client* c) {
         std::string text;
         // 300 characters of two bytes are 600 bytes, over the 511 allowed, so the limit counts
         // bytes and not characters.
         for (int i = 0; i < 300; ++i) text += "\xC3\xA9";
         c->sendChat(text);
       }, "sendChat 4"},
      {"chat holding a zero byte", [&](Cloud::Client* c) { c->sendChat(zero); }, "sendChat 4"},
      {"private chat of 512 bytes", [](Cloud::Client* c) { c->sendPrivateChat("bob", std::string(512, 'x')); },
       "sendPrivateChat 4"},
      {"private chat to a name with a zero byte", [&](Cloud::Client* c) { c->sendPrivateChat(zero, "hi"); },
       "sendPrivateChat 4"},
      {"update of 1000 bytes", [&](Cloud::Client* c) { c->sendUpdate(big.data(), 1000); }, "sendUpdate 4"},
      {"update of a negative length", [&](Cloud::Client* c) { c->sendUpdate(one, -1); }, "sendUpdate 4"},
      {"update without bytes", [](Cloud::Client* c) { c->sendUpdate(nullptr, 3); }, "sendUpdate 4"},
      {"private update of 1000 bytes", [&](Cloud::Client* c) { c->sendPrivateUpdate("bob", big.data(), 1000); },
       "sendPrivateUpdate 4"},
      {"private update to a 256-byte name", [&](Cloud::Client* c) { c->sendPrivateUpdate(std::string(256, 'u'), one, 1); },
       "sendPrivateUpdate 4"},
      {"unlock of a key holding ';'", [](Cloud::Client* c) { c->unlockProperties({"a", "b;c"}); }, "unlockProperties 4"},
      {"removal of a key holding ';'", [](Cloud::Client* c) { c->updateRoomProperties("1001", {}, {"x;y"}); },
       "updateProperty liveroom{room{,,-1,,0},,[],{},4}"},
      {"lock of a value holding a zero byte", [&](Cloud::Client* c) { c->lockProperties({{"k", zero}}); },
       "lockProperties 4"},
      {"room id holding a zero byte", [&](Cloud::Client* c) { c->joinRoom(zero); }, "joinRoom room{,,-1,,4}"},
      {"property key holding a zero byte", [&](Cloud::Client* c) { c->getRoomWithProperties({{zero, "v"}}); },
       "matchedRooms 4"},
      {"move data holding a zero byte", [&](Cloud::Client* c) { c->sendMove(zero, "bob"); }, "sendMove 4"},
      {"room properties of 2048 bytes", [&](Cloud::Client* c) { c->createRoom("t", "o", 2, {{"k", value2039 + "v"}}); },
       "createRoom room{,,-1,,7}"},
      {"turn room properties of 2048 bytes",
       [&](Cloud::Client* c) { c->createTurnRoom("t", "o", 2, {{"k", value2039 + "v"}}, 5); }, "createRoom room{,,-1,,7}"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.call(client);
    // The refusal is reported within the call, to the same method that would have received the
    // server's answer.
    EXPECT_EQ(heard(), Lines{c.reported});
  }
  // A properties text of exactly 2047 bytes is sent, and the frame that follows every refusal
  // above is the first that reached the server.
  client->createRoom("t", "o", 2, {{"k", value2039}});
  auto sent = peer->requests(1);
  // Frames arrive in the order they were written, so a single createRoom here also proves that the
  // refused calls above wrote nothing.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 6);
  EXPECT_NE(sent[0].payload.find(value2039), std::string::npos);
  EXPECT_EQ(heard(), Lines{});
}

TEST_F(CloudRequests, ARequestFromInsideAListenerIsSentAtOnce) {
  connect();
  struct JoinOnCreate : Cloud::ZoneRequestListener {
    // A local struct cannot use the fixture's client member, so the listener goes through
    // getInstance(). It joins the room named in the answer, here 1001.
    void onCreateRoomDone(Cloud::room_struct room) override { Cloud::Client::getInstance()->joinRoom(room.roomId); }
  } zone;
  client->setZoneRequestListener(&zone);
  peer->send(mptest::response(6, 0, R"({"id":"1001","owner":"alice","maxUsers":4,"name":"t"})"));
  // A single pump dispatches the createRoom answer; the join request has to leave from within that
  // dispatch.
  pump();
  auto sent = peer->requests(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, 7);
  EXPECT_EQ(sent[0].payload, R"({"id":"1001"})");
}

// The UDP forms: the server's UDP end is port 12346 on a loopback address claimed by binding it.
class CloudUdpRequests : public CloudRequests {
 protected:
  void SetUp() override {
    // Seeding from the process id makes test processes that run side by side try different
    // addresses.
    std::mt19937 pick{unsigned(::getpid()) * 40503u};
    // Ends at the first address that could be bound, or after 200 tries. CloudRequests::SetUp is
    // not called: this SetUp makes the client itself, since the address must be known first.
    for (int attempt = 0; attempt < 200 && udp < 0; ++attempt) {
      // The last two parts run from 1 to 250, which stays clear of 0 and 255.
      address = "127.98." + std::to_string(1 + pick() % 250) + "." + std::to_string(1 + pick() % 250);
      udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(12346);
      ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
      // The port is fixed, so a taken address makes bind fail. The socket is then closed and udp
      // set back to -1, which keeps the loop going with a new address.
      if (::bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(udp);
        udp = -1;
      }
    }
    ASSERT_GE(udp, 0);
    // The client is made for the claimed address, so its datagrams to port 12346 arrive at the
    // socket bound above.
    makeClient(address);
    recorders.attach(client);
  }
  void TearDown() override {
    // The fixture is taken down while the server's socket is still open. The check on udp below
    // covers a SetUp that stopped without an address, since TearDown runs then as well.
    CloudRequests::TearDown();
    if (udp >= 0) ::close(udp);
  }

  // Waits up to the timeout, in seconds, for one datagram and returns it. An empty result stands
  // for a timeout or a failed read. One recv takes one datagram, and the buffer is well above the
  // largest one expected here, 1015 bytes.
  Bytes datagram(double timeout = 2.0) {
    pollfd p{udp, POLLIN, 0};
    if (::poll(&p, 1, int(timeout * 1000)) <= 0) return {};
    unsigned char buffer[4096];
    ssize_t got = ::recv(udp, buffer, sizeof buffer, 0);
    return got > 0 ? Bytes(buffer, buffer + got) : Bytes{};
  }

  std::string address;
  int udp = -1;
};

TEST_F(CloudUdpRequests, UpdatesGoAsDatagramsAndRefusalsAreSilent) {
  connect();
  unsigned char three[] = {1, 2, 3};
  std::vector<unsigned char> big(1000, 9);
  // No UDP socket yet: nothing goes anywhere.
  client->sendUdpUpdate(three, 3);
  // Before initUDP there is no socket to send from. Had either call sent something, it would be
  // the first datagram read below, in place of the type 64 frame.
  client->sendPrivateUdpUpdate("bob", three, 3);
  client->initUDP();
  // initUDP announces itself with an empty frame of type 64. It carries the same session id as the
  // TCP requests, with transport 2.
  EXPECT_EQ(mptest::hex(datagram()), mptest::hex(expectedFrame(64, 1, "", 2)));
  // Over the limits: silent as well.
  client->sendUdpUpdate(big.data(), 1000);
  client->sendPrivateUdpUpdate("bob", big.data(), 1000);
  client->sendPrivateUdpUpdate(std::string(256, 'u'), three, 3);
  // Even with the UDP socket open, a state other than connected stops the send. The state is set
  // by hand, so the connection itself stays up.
  client->setState(Cloud::ConnectionState::disconnecting);
  client->sendUdpUpdate(three, 3);
  client->setState(Cloud::ConnectionState::connected);

  client->sendUdpUpdate(three, 3);
  // The first datagram to arrive after the four refused calls is this update, which shows that
  // none of them was sent.
  EXPECT_EQ(mptest::hex(datagram()), mptest::hex(expectedFrame(13, 1, "\x01\x02\x03", 2)));
  client->sendUdpUpdate(big.data(), 999);
  // 999 bytes is the limit here too: the 16-byte header and the payload travel in one datagram.
  EXPECT_EQ(datagram().size(), 16u + 999u);
  client->sendPrivateUdpUpdate("bob", three, 3);
  // The literal is split after \x03 because a hex escape takes in all hex digits that follow, and
  // the b of bob is one. The payload is the length byte 3, the name and the three data bytes.
  EXPECT_EQ(mptest::hex(datagram()), mptest::hex(expectedFrame(32, 1, "\x03" "bob\x01\x02\x03", 2)));
  client->sendUdpUpdate(nullptr, 0);
  // A null pointer with length 0 is a valid empty update: it is sent, with a header and no
  // payload.
  EXPECT_EQ(mptest::hex(datagram()), mptest::hex(expectedFrame(13, 1, "", 2)));
  EXPECT_EQ(heard(), Lines{});
  // Nothing of it went over TCP.
  EXPECT_TRUE(peer->requests(1, 0.2).empty());
}

}  // namespace
