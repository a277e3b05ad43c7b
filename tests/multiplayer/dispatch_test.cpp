// Answers and notifications routed to their listener methods with their records, listeners that
// override only part of an interface, and null listeners.
#include <gtest/gtest.h>

#include <cstdio>

#include "ClientHarness.h"
#include "Recorders.h"

namespace {

using mptest::Bytes;
using mptest::notification;
using mptest::response;
using Lines = std::vector<std::string>;

// Runs raw frames through the client's receive callback and compares the journal afterwards, with
// no socket traffic needed for the frames themselves.
class CloudDispatch : public mptest::ClientFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first, so that attach registers the recorders on a client the harness
    // has finished preparing.
    ClientFixture::SetUp();
    listeners.attach(client);
  }

  // Returns only the lines caused by this one call. The journal is read as soon as the callback
  // returns, so dispatch has to happen inside that call.
  Lines feed(const Bytes& frame) {
    // The callback takes a writable buffer, so it gets a copy and the caller's frame stays as it
    // was.
    Bytes copy = frame;
    client->socketNewMsgCallback(copy.data(), int(copy.size()));
    Lines out = listeners.lines();
    // Emptying the journal here keeps one case's lines out of the next case's comparison.
    listeners.lines().clear();
    return out;
  }

  mptest::AllRecorders listeners;
};

// Only the members, without braces, so each test can append further fields before closing the
// object.
const char* const kRoom = R"("id":"r1","owner":"ann","maxUsers":4,"name":"table")";

// Several types share one method: 7, 24, 27 and 37 all end in joinRoom, and 28, 29 and 38 in
// matchedRooms. Fields absent from the payload show their defaults, such as -1 for maxUsers.
TEST_F(CloudDispatch, EveryAnswerReachesItsMethod) {
  std::string room = std::string("{") + kRoom + "}";
  // The properties are a JSON object inside a JSON string, hence the escaped quotes, and are
  // decoded in a second step. They are given as b then a to show that the recorded order is by
  // key.
  std::string live = std::string("{") + kRoom +
                     R"(,"data":"cd","usernames":"ann;bob;","properties":"{\"b\":\"2\",\"a\":\"1\"}"})";
  // Names and ids count only when a ";" ends them: "a;b;c" gives [a|b] and "r1;r2" gives [r1]. A
  // failed result does not always discard the payload: type 25 with result 2 still reports the
  // room, while type 68 with result 5 reports no moves although the payload holds one.
  struct {
    int type;
    int result;
    std::string payload;
    const char* expected;
  } cases[] = {
      {2, 0, R"({"id":"l1","owner":"o","maxUsers":50,"name":"n","isPrimary":true})", "joinLobby lobby{l1,o,50,n,primary,0}"},
      {3, 0, R"({"id":"l1"})", "subscribeLobby lobby{l1,,-1,,-,0}"},
      {4, 6, "", "unsubscribeLobby lobby{,,-1,,-,6}"},
      {5, 0, R"({"id":"l1"})", "leaveLobby lobby{l1,,-1,,-,0}"},
      {23, 0, std::string("{") + kRoom + R"(,"data":"x","usernames":"a;b;c"})", "liveLobbyInfo room{r1,ann,4,table,0},x,[a|b],0"},
      {6, 0, room, "createRoom room{r1,ann,4,table,0}"},
      {11, 3, room, "deleteRoom room{r1,ann,4,table,3}"},
      {7, 2, "", "joinRoom room{,,-1,,2}"},
      {24, 0, room, "joinRoom room{r1,ann,4,table,0}"},
      {27, 0, room, "joinRoom room{r1,ann,4,table,0}"},
      {37, 0, room, "joinRoom room{r1,ann,4,table,0}"},
      {8, 0, room, "subscribeRoom room{r1,ann,4,table,0}"},
      {9, 0, room, "unsubscribeRoom room{r1,ann,4,table,0}"},
      {10, 0, room, "leaveRoom room{r1,ann,4,table,0}"},
      {20, 0, live, "liveRoomInfo liveroom{room{r1,ann,4,table,0},cd,[ann|bob],{a=1,b=2},0}"},
      {21, 0, live, "setCustomRoomData liveroom{room{r1,ann,4,table,0},cd,[ann|bob],{a=1,b=2},0}"},
      {25, 2, live, "updateProperty liveroom{room{r1,ann,4,table,0},cd,[ann|bob],{a=1,b=2},2}"},
      {35, 0, "", "lockProperties 0"},
      {36, 4, "", "unlockProperties 4"},
      {19, 0, R"({"name":"bob","custom":"seat 2","locationId":"r1"})", "liveUserInfo bob,r1,seat 2,0"},
      {22, 0, R"({"name":"bob","custom":"c","locationId":"l"})", "setCustomUserInfo bob,l,c,0"},
      {17, 0, R"({"ids":"r1;r2;"})", "allRooms [r1|r2] 0"},
      {17, 0, R"({"ids":"r1;r2"})", "allRooms [r1] 0"},
      {18, 0, R"({"names":"ann;"})", "onlineUsers [ann] 0"},
      {28, 0, R"({"r1":{"name":"a","owner":"o","maxUsers":2},"r2":{}})", "matchedRooms 0 room{r1,o,2,a,0} room{r2,,-1,,0}"},
      {29, 0, R"({"r3":{"maxUsers":3}})", "matchedRooms 0 room{r3,,3,,0}"},
      {38, 5, "", "matchedRooms 5"},
      {12, 0, "", "sendChat 0"},
      {30, 4, "", "sendPrivateChat 4"},
      {13, 0, "", "sendUpdate 0"},
      {32, 0, "", "sendPrivateUpdate 0"},
      {66, 0, "", "startGame 0"},
      {67, 0, "", "stopGame 0"},
      {31, 0, "", "sendMove 0"},
      {69, 0, "", "setNextTurn 0"},
      {68, 0, R"({"history":[{"id":"r1","sender":"a","moveData":"m","nextTurn":"b"}]})", "moveHistory 0 move{a,m,b,r1}"},
      {68, 5, R"({"history":[{"id":"r1","sender":"a","moveData":"m","nextTurn":"b"}]})", "moveHistory 5"},
  };
  for (auto& c : cases) {
    // The whole list is compared, so a second line from any recorder fails the case as well as a
    // wrong one.
    EXPECT_EQ(feed(response(c.type, c.result, c.payload)), Lines{c.expected}) << "type " << c.type;
  }
}

TEST_F(CloudDispatch, ResultBytesReachListenersAsUnsignedCodes) {
  // The service's codes fill a whole byte: 128 and above must not turn negative on the way.
  struct {
    int type;
    // Each text must hold exactly one %d, because it serves as the format for a single int below.
    const char* expected;  // %d: the code
  } routes[] = {
      {12, "sendChat %d"},
      {35, "lockProperties %d"},
      {7, "joinRoom room{,,-1,,%d}"},
      {2, "joinLobby lobby{,,-1,,-,%d}"},
      {17, "allRooms [] %d"},
      {38, "matchedRooms %d"},
      {68, "moveHistory %d"},
  };
  // 127 and 128 lie on the two sides of the sign bit: read as a signed char, 128 would arrive as
  // -128 and 255 as -1.
  for (int code : {0, 4, 127, 128, 200, 254, 255}) {
    for (auto& route : routes) {
      // The longest text, "joinRoom room{,,-1,,255}", has 24 characters, well within the buffer.
      char expected[64];
      std::snprintf(expected, sizeof expected, route.expected, code);
      EXPECT_EQ(feed(response(route.type, code, "")), Lines{expected}) << "type " << route.type;
    }
  }
}

TEST_F(CloudDispatch, AnswersWithoutAListenerOrARouteAreConsumed) {
  // The sign-out answer and unknown types call nothing; the next frame is dispatched normally.
  Bytes stream = mptest::concat({response(14, 0, "{}"), response(99, 0, "{}"), response(63, 0, ""),
                                 response(12, 0, "")});
  // All four frames arrive in one buffer. The chat answer is found only if each of the three
  // before it is skipped by its exact size.
  EXPECT_EQ(feed(stream), Lines{"sendChat 0"});
  client->setChatRequestListener(nullptr);
  // A null listener drops the answer without a call, and the empty list also shows that no other
  // recorder got it.
  EXPECT_EQ(feed(response(12, 0, "")), Lines{});
}

TEST_F(CloudDispatch, NotJsonPayloadsGiveTheDefaults) {
  // A payload that cannot be parsed still leads to the call, with every field at its default and
  // the result taken from the frame.
  EXPECT_EQ(feed(response(20, 0, "\x01\x02 not json", 1)), Lines{"liveRoomInfo liveroom{room{,,-1,,0},,[],{},0}"});
  // A value of the wrong type, here a number where a string is expected, is treated like a missing
  // one and gives an empty list.
  EXPECT_EQ(feed(response(17, 0, R"({"ids":5})")), Lines{"allRooms [] 0"});
}

// The return value is the whole frame, so a caller can step to the next one: 9 bytes before a
// 30-byte payload make 39 for an answer, and 8 before the same payload make 38 for a notification.
TEST_F(CloudDispatch, HandlersReturnTheFrameSize) {
  Bytes r = response(12, 0, std::string(30, ' '));
  EXPECT_EQ(client->handleResponse(reinterpret_cast<char*>(r.data()), 0), 39);
  Bytes n = notification(9, mptest::Bytes(30, ' '));
  EXPECT_EQ(client->handleNotify(reinterpret_cast<char*>(n.data()), 0), 38);
  // The size must not depend on a listener being set; otherwise the frames behind this one would
  // be read from the wrong offset.
  client->setNotificationListener(nullptr);
  EXPECT_EQ(client->handleNotify(reinterpret_cast<char*>(n.data()), 0), 38);
}

TEST_F(CloudDispatch, EveryNotificationReachesItsMethod) {
  // The brace is left open on purpose: some rows close it at once, others add a user, sender or
  // properties first.
  std::string room = std::string("{") + kRoom;
  // Type 18 starts with the length of the sender's name: 3, b, o, b, 1, 2 is "bob" with the bytes
  // 1 and 2, and a leading 0 means an empty sender. Type 10 has no such prefix, so its whole
  // payload is the update. When a property key appears twice the first value stays, giving {a=1}.
  struct {
    int type;
    Bytes payload;
    const char* expected;
  } cases[] = {
      {1, mptest::text(room + "}"), "roomCreated room{r1,ann,4,table,0}"},
      {2, mptest::text(room + "}"), "roomDestroyed room{r1,ann,4,table,0}"},
      {3, mptest::text(R"({"id":"l1","isPrimary":true,"user":"cy"})"), "userJoinedLobby lobby{l1,,-1,,primary,0} cy"},
      {4, mptest::text(R"({"id":"l1","user":"cy"})"), "userLeftLobby lobby{l1,,-1,,-,0} cy"},
      {5, mptest::text(room + R"(,"user":"cy"})"), "userJoinedRoom room{r1,ann,4,table,0} cy"},
      {6, mptest::text(room + R"(,"user":"cy"})"), "userLeftRoom room{r1,ann,4,table,0} cy"},
      {9, mptest::text(R"({"chat":"hi","sender":"bob","locid":7,"isLocationLobby":false})"), "chat hi,bob,7,false,0"},
      {9, mptest::text(R"({"chat":"hi","sender":"bob"})"), "chat hi,bob,-1,false,0"},
      {10, Bytes{}, "updatePeers [] 0 false"},
      {10, Bytes{0, 255, 7}, "updatePeers [0 255 7] 3 false"},
      {11, mptest::text(room + R"(,"sender":"ann","properties":"{\"a\":\"1\",\"a\":\"2\"}"})"),
       "propertyChange room{r1,ann,4,table,0} ann {a=1} {}"},
      {11, mptest::text(room + R"(,"sender":"ann","properties":"{}","lockProperties":"{\"k\":\"ann\"}"})"),
       "propertyChange room{r1,ann,4,table,0} ann {} {k=ann}"},
      {12, mptest::text(R"({"sender":"bob","chat":"psst"})"), "privateChat bob,psst"},
      {13, mptest::text(R"({"id":"r1","sender":"a","nextTurn":"b","moveData":"m"})"), "moveCompleted move{a,m,b,r1}"},
      {14, mptest::text(R"({"user":"ann","id":"r5","isLobby":false})"), "paused ann,r5,false"},
      {15, mptest::text(R"({"user":"ann","id":"l1","isLobby":true})"), "resumed ann,l1,true"},
      {16, mptest::text(R"({"id":"r1","sender":"ann","nextTurn":"bob"})"), "gameStarted ann,r1,bob"},
      {17, mptest::text(R"({"id":"r1","sender":"ann"})"), "gameStopped ann,r1"},
      {18, Bytes{3, 'b', 'o', 'b', 1, 2}, "privateUpdate bob [1 2] 2 false"},
      {18, Bytes{0, 9, 8}, "privateUpdate  [9 8] 2 false"},
      {18, Bytes{3, 'b', 'o', 'b'}, "privateUpdate bob [] 0 false"},
      {19, mptest::text(R"({"lastTurn":"bob"})"), "nextTurn bob"},
  };
  for (auto& c : cases) {
    // Types 10 and 18 carry raw bytes and the others JSON, so the frames are built with a
    // different last argument.
    EXPECT_EQ(feed(notification(c.type, c.payload, c.type == 10 || c.type == 18 ? 1 : 2)), Lines{c.expected})
        << "type " << c.type;
  }
}

TEST_F(CloudDispatch, NotificationsThatCallNothing) {
  for (int type : {7, 8, 20, 0, 127}) EXPECT_EQ(feed(notification(type, "{\"user\":\"a\"}")), Lines{}) << type;
  // The length byte promises five characters but two follow, so the update is dropped instead of
  // reading past the payload.
  EXPECT_EQ(feed(notification(18, Bytes{5, 'b', 'o'}, 1)), Lines{});
  // An empty payload lacks even the length byte and is dropped too.
  EXPECT_EQ(feed(notification(18, Bytes{}, 1)), Lines{});
  client->setNotificationListener(nullptr);
  EXPECT_EQ(feed(notification(9, R"({"chat":"hi","sender":"bob"})")), Lines{});
}

// Overrides only one method: the other answers of its interface reach empty defaults.
struct OnlyCreate : Cloud::ZoneRequestListener {
  int created = 0;
  void onCreateRoomDone(Cloud::room_struct) override { ++created; }
};

TEST_F(CloudDispatch, PartialListenersAndReplacedListeners) {
  OnlyCreate only;
  client->setZoneRequestListener(&only);
  // These answers belong to the same interface but are not overridden, so they must leave the
  // counter alone; only the type 6 answer after them raises it to 1.
  for (int type : {11, 17, 18, 19, 22, 29}) feed(response(type, 0, "{}"));
  feed(response(6, 0, "{}"));
  EXPECT_EQ(only.created, 1);

  mptest::Journal second;
  mptest::RoomRecorder replacement(second);
  client->setRoomRequestListener(&replacement);
  // The fixture's own room recorder must stay silent once replaced; the line turns up in the
  // second journal instead.
  EXPECT_EQ(feed(response(7, 0, "{}")), Lines{});
  EXPECT_EQ(second.lines, Lines{"joinRoom room{,,-1,,0}"});

  // The plain base classes: every method is there and does nothing.
  Cloud::ConnectionRequestListener connectionBase;
  Cloud::NotificationListener notificationBase;
  Cloud::RoomRequestListener roomBase;
  Cloud::ZoneRequestListener zoneBase;
  Cloud::LobbyRequestListener lobbyBase;
  Cloud::ChatRequestListener chatBase;
  Cloud::UpdateRequestListener updateBase;
  Cloud::TurnBasedRoomRequestListener turnBase;
  client->setNotificationListener(&notificationBase);
  client->setRoomRequestListener(&roomBase);
  client->setZoneRequestListener(&zoneBase);
  client->setLobbyRequestListener(&lobbyBase);
  client->setChatRequestListener(&chatBase);
  client->setUpdateRequestListener(&updateBase);
  client->setTurnBasedRoomRequestListener(&turnBase);
  client->setConnectionRequestListener(&connectionBase);
  // Sweeps the types from 0 to 127 in both directions, known or not. Nothing is compared: the loop
  // passes when every call returns normally.
  for (int type = 0; type < 128; ++type) {
    // An answer of type 1 is the one that completes a connect, as the cycle tests send it, so it
    // is kept out of this sweep. The notification of type 1 is skipped along with it and is
    // covered by the table above.
    if (type == 1) continue;
    feed(response(type, 0, "{}"));
    feed(notification(type, "{}"));
  }
}

}  // namespace
