// Rooms, lobby, users, chat, updates, properties, matchmaking and turn-based games, driven by
// two to four raw clients over loopback.
#include <gtest/gtest.h>

#include "ServiceFixture.h"

using rawclient::Frame;
using rawclient::member;
using rawclient::quote;
using Client = std::unique_ptr<rawclient::RawClient>;

// Plays whole scenes against a service started afresh for each test by the fixture. A client sends
// a request by its type number and reads the response of that type; notifications that arrive
// meanwhile wait in that client's inbox in arrival order. Tests compare them one after another, so
// leftovers from the setup have to be removed with drain() before the part under test. The helpers
// cover the usual setup: create() makes a room without entering it, seat() joins and subscribes
// clients, and roomRequest() sends any request that needs only a room id.
class CloudServiceRooms : public ServiceFixture {
 protected:
  std::string create(rawclient::RawClient& c, int capacity, const std::string& extra = "") {
    // extra is pasted in before the closing brace, so it must be empty or start with a comma.
    c.send(6, "{\"name\":\"table\",\"owner\":\"test\",\"maxUsers\":" + std::to_string(capacity) + extra + "}");
    Frame f = c.response(6);
    EXPECT_EQ(f.result, 0) << f.payload;
    // If creation failed this returns "<absent>", and the requests that use the id then fail too.
    return member(f.payload, "id");
  }
  static std::string idPayload(const std::string& id) { return "{\"id\":" + quote(id) + "}"; }
  int roomRequest(rawclient::RawClient& c, uint8_t type, const std::string& id, Frame* out = nullptr) {
    c.send(type, idPayload(id));
    Frame f = c.response(type);
    if (out != nullptr) *out = f;
    // -1 stands for no response in time or one of another type, so it can't be mistaken for a
    // result code.
    return f.kind == 1 ? f.result : -1;
  }
  // Joins and subscribes each client, in order.
  void seat(const std::string& id, std::initializer_list<rawclient::RawClient*> clients) {
    // Seating order matters: user lists and the default turn order follow it. A failed ASSERT
    // leaves only this helper, not the calling test.
    for (auto* c : clients) {
      ASSERT_EQ(roomRequest(*c, 7, id), 0);
      ASSERT_EQ(roomRequest(*c, 8, id), 0);
    }
  }
  static void drain(std::initializer_list<rawclient::RawClient*> clients) {
    for (auto* c : clients) {
      // The round trip brings in everything the service queued earlier. Without it the inbox could
      // look empty while notifications were still on their way.
      c->sync();
      while (c->pendingNotifications() > 0) c->notification();
    }
  }
};

TEST_F(CloudServiceRooms, CreateListJoinAndReadBackRoomAndUserData) {
  Client leader = signIn("leader"), joiner = signIn("joiner");
  joiner->send(3, "{\"isPrimary\":true}");  // the joiner watches the lobby for new rooms
  EXPECT_EQ(joiner->response(3).result, 0);

  std::string id = create(*leader, 2);
  Frame created = joiner->notification();
  EXPECT_EQ(created.type, 1);
  EXPECT_EQ(created.payload, "{\"id\":\"" + id + "\",\"owner\":\"test\",\"name\":\"table\",\"maxUsers\":2}");

  leader->send(17);
  // The id list ends with a semicolon even for a single room.
  EXPECT_EQ(leader->response(17).payload, "{\"ids\":\"" + id + ";\"}");
  Frame joined;
  EXPECT_EQ(roomRequest(*leader, 7, id, &joined), 0);
  EXPECT_EQ(joined.payload, created.payload);
  leader->send(21, "{\"id\":" + quote(id) + ",\"data\":\"b2u2\"}");
  EXPECT_EQ(leader->response(21).result, 0);
  leader->send(22, "{\"name\":\"leader\",\"data\":\"p1uLeader \\\"L\\\"\"}");
  Frame user = leader->response(22);
  // locationId is filled because the leader joined the room above; creating it would not have been
  // enough to list the leader as a user.
  EXPECT_EQ(user.payload, "{\"name\":\"leader\",\"locationId\":\"" + id + "\",\"custom\":\"p1uLeader \\\"L\\\"\"}");

  // Only the joiner is seated, as the leader is in the room already and a second join is no part
  // of this scene.
  seat(id, {joiner.get()});
  Frame live;
  EXPECT_EQ(roomRequest(*joiner, 20, id, &live), 0);
  EXPECT_EQ(live.payload, "{\"id\":\"" + id + "\",\"owner\":\"test\",\"name\":\"table\",\"maxUsers\":2,\"data\":\"b2u2\","
                          "\"usernames\":\"leader;joiner;\",\"properties\":\"{}\"}");
  joiner->send(19, "{\"name\":\"leader\"}");
  EXPECT_EQ(joiner->response(19).payload, user.payload);
  joiner->send(18);
  // These names are in alphabetical order, though the leader signed in first; the room's usernames
  // above are in joining order.
  EXPECT_EQ(joiner->response(18).payload, "{\"names\":\"joiner;leader;\"}");
}

TEST_F(CloudServiceRooms, ChatReachesEverySubscriberInOrderExactlyAsSent) {
  Client a = signIn("a"), b = signIn("b"), c = signIn("c"), watcher = signIn("watcher");
  std::string id = create(*a, 3);
  seat(id, {a.get(), b.get(), c.get()});
  ASSERT_EQ(roomRequest(*watcher, 8, id), 0);  // subscribed without joining
  drain({a.get(), b.get(), c.get(), watcher.get()});

  const std::string texts[] = {"plain", "quote \" and backslash \\", std::string("tab\tnew\nline\x01", 14),
                               "\xc3\xa9t\xc3\xa9 \xe2\x82\xac", std::string(511, 'x')};
  for (const std::string& t : texts) {
    // Each sender waits for its response before the other sends, which fixes one order for all
    // receivers: every text first from a, then from b.
    for (auto* sender : {a.get(), b.get()}) {
      sender->send(12, "{\"chat\":" + quote(t) + "}");
      EXPECT_EQ(sender->response(12).result, 0);
    }
  }
  // The senders are receivers as well, so each of the four clients must get all ten messages.
  for (auto* receiver : {a.get(), b.get(), c.get(), watcher.get()}) {
    for (const std::string& t : texts) {
      for (const char* sender : {"a", "b"}) {
        Frame f = receiver->notification();
        EXPECT_EQ(f.type, 9);
        // locid is a bare number, while ids elsewhere are strings, so id goes in without quotes.
        EXPECT_EQ(f.payload, "{\"chat\":" + quote(t) + ",\"sender\":\"" + sender + "\",\"locid\":" + id +
                                 ",\"isLocationLobby\":false}");
      }
    }
    receiver->sync();
    EXPECT_EQ(receiver->pendingNotifications(), 0u);
  }
  // 511 characters passed above; 512 is the first length refused.
  a->send(12, "{\"chat\":" + quote(std::string(512, 'x')) + "}");
  EXPECT_EQ(a->response(12).result, 4);
}

TEST_F(CloudServiceRooms, RefusalsNeverTouchAnotherRoom) {
  Client a = signIn("a"), b = signIn("b"), c = signIn("c"), d = signIn("d");
  std::string full = create(*a, 2);
  std::string other = create(*c, 2);
  seat(full, {a.get(), b.get()});
  ASSERT_EQ(roomRequest(*c, 7, other), 0);
  c->send(21, "{\"id\":" + quote(other) + ",\"data\":\"mine\"}");
  ASSERT_EQ(c->response(21).result, 0);
  drain({a.get(), b.get(), c.get()});

  struct Case {
    const char* what;
    rawclient::RawClient* who;
    uint8_t type;
    std::string payload;
    int result;
  };
  // The cases share the same rooms and run in order, so a refusal that changed something could
  // also upset the cases after it. Expected results are 2 for something missing, 3 for an act not
  // allowed in this state, 4 for a malformed request and 6 for a full room.
  const Case cases[] = {
      {"join a full room", d.get(), 7, idPayload(full), 6},
      {"join a room while in another", a.get(), 7, idPayload(other), 3},
      {"join a missing room", c.get(), 7, idPayload("999999"), 2},
      {"custom data of a room one is not in", a.get(), 21, "{\"id\":" + quote(other) + ",\"data\":\"x\"}", 3},
      {"leave a room one is not in", a.get(), 10, idPayload(other), 3},
      {"live info of a missing room", a.get(), 20, idPayload("999999"), 2},
      {"delete a room with other users", a.get(), 11, idPayload(full), 3},
      {"custom data of another user", a.get(), 22, "{\"name\":\"c\",\"data\":\"x\"}", 3},
      {"info of a missing user", a.get(), 19, "{\"name\":\"nobody\"}", 2},
      {"room request without an id", a.get(), 7, "{\"room\":\"1\"}", 4},
      {"capacity out of range", a.get(), 6, "{\"name\":\"n\",\"owner\":\"o\",\"maxUsers\":0}", 4},
      {"maxUsers as a text", a.get(), 6, "{\"name\":\"n\",\"owner\":\"o\",\"maxUsers\":\"2\"}", 4},
      {"update room properties of another room", a.get(), 25,
       "{\"id\":" + quote(other) + ",\"addOrUpdate\":\"{}\",\"remove\":\"\"}", 3},
      {"unsubscribe a room never subscribed", a.get(), 9, idPayload(other), 3},
  };
  for (const Case& k : cases) {
    k.who->send(k.type, k.payload);
    Frame f = k.who->response(k.type);
    EXPECT_EQ(f.kind, 1) << k.what;
    EXPECT_EQ(f.result, k.result) << k.what;
  }
  // The results are not checked here, but after a failed request member() would give "<absent>"
  // and the comparisons below would fail.
  Frame live;
  roomRequest(*c, 20, other, &live);
  EXPECT_EQ(member(live.payload, "usernames"), "c;");
  EXPECT_EQ(member(live.payload, "data"), "mine");
  roomRequest(*a, 20, full, &live);
  EXPECT_EQ(member(live.payload, "usernames"), "a;b;");
  c->sync();
  EXPECT_EQ(c->pendingNotifications(), 0u);
}

TEST_F(CloudServiceRooms, LeavingEmptiesAndDestroysARoomAndSignOutLeavesForYou) {
  Client a = signIn("a"), b = signIn("b"), lobby = signIn("lobbyist");
  lobby->send(3, "{\"isPrimary\":true}");
  lobby->response(3);
  std::string id = create(*a, 2);
  // Takes the creation notice out of the inbox, so that the next one the lobby client reads is the
  // room's end.
  EXPECT_EQ(lobby->notification().type, 1);
  seat(id, {a.get(), b.get()});
  drain({a.get(), b.get()});

  b->send(14, "{}");
  EXPECT_EQ(b->response(14).result, 0);
  // closedByPeer() throws away the bytes it reads, so the sign-out response must be read before
  // it.
  EXPECT_TRUE(b->closedByPeer());
  Frame left = a->notification();
  EXPECT_EQ(left.type, 6);
  EXPECT_EQ(member(left.payload, "user"), "b");
  // b's sign-out has already taken b out of the room, so a is the last user and this leave
  // destroys it.
  EXPECT_EQ(roomRequest(*a, 10, id), 0);
  Frame destroyed = lobby->notification();
  EXPECT_EQ(destroyed.type, 2);
  EXPECT_EQ(member(destroyed.payload, "id"), id);
  // With no room left, the listing is the bare ok.
  EXPECT_EQ(command("rooms"), "ok");
}

TEST_F(CloudServiceRooms, LobbyMembershipAndItsNotifications) {
  Client a = signIn("a"), b = signIn("b");
  // a subscribes to the lobby before b joins; otherwise the join notice below would never reach a.
  a->send(3, "{\"isPrimary\":true}");
  EXPECT_EQ(a->response(3).result, 0);
  b->send(2, "{\"isPrimary\":true}");
  Frame joined = b->response(2);
  EXPECT_EQ(joined.payload, "{\"id\":\"1\",\"owner\":\"service\",\"name\":\"lobby\",\"maxUsers\":1024,\"isPrimary\":true}");
  Frame note = a->notification();
  EXPECT_EQ(note.type, 3);
  EXPECT_EQ(member(note.payload, "user"), "b");
  b->send(12, "{\"chat\":\"hello lobby\"}");
  EXPECT_EQ(b->response(12).result, 0);
  EXPECT_EQ(a->notification().payload, "{\"chat\":\"hello lobby\",\"sender\":\"b\",\"locid\":1,\"isLocationLobby\":true}");
  a->send(23, "{\"isPrimary\":true}");
  // a is subscribed but has not joined, so only b is listed.
  EXPECT_EQ(member(a->response(23).payload, "usernames"), "b;");
  b->send(5, "{\"isPrimary\":true}");
  EXPECT_EQ(b->response(5).result, 0);
  EXPECT_EQ(a->notification().type, 4);
  // b has left already, so leaving again is refused and not quietly accepted.
  b->send(5, "{\"isPrimary\":true}");
  EXPECT_EQ(b->response(5).result, 3);
}

TEST_F(CloudServiceRooms, PrivateChatAndUpdatesReachTheirTargets) {
  Client a = signIn("a"), b = signIn("b");
  std::string id = create(*a, 2);
  seat(id, {a.get(), b.get()});
  drain({a.get(), b.get()});
  a->send(30, "{\"to\":\"b\",\"chat\":\"psst\"}");
  EXPECT_EQ(a->response(30).result, 0);
  EXPECT_EQ(b->notification().payload, "{\"sender\":\"a\",\"chat\":\"psst\"}");
  a->send(30, "{\"to\":\"nobody\",\"chat\":\"psst\"}");
  EXPECT_EQ(a->response(30).result, 2);

  // An update is raw bytes, not JSON. The length of 2 keeps the leading nul, and request() marks
  // type 13 with payload type 1, which the notification must carry too.
  a->send(13, std::string("\x00\xff", 2));
  EXPECT_EQ(a->response(13).result, 0);
  for (auto* c : {a.get(), b.get()}) {
    Frame f = c->notification();
    EXPECT_EQ(f.type, 10);
    EXPECT_EQ(f.payloadType, 1);
    EXPECT_EQ(f.payload, std::string("\x00\xff", 2));
  }
  a->send(13, std::string(1000, 'u'));
  EXPECT_EQ(a->response(13).result, 4);
  // The payload is a length byte, the name and then the data. The literals are kept apart because
  // "\x01b" would be read as the single hex escape 0x1B.
  a->send(32, std::string("\x01") + "b" + "data");
  EXPECT_EQ(a->response(32).result, 0);
  Frame priv = b->notification();
  EXPECT_EQ(priv.type, 18);
  // The service puts the sender's name where the target's name stood and passes the data on
  // unchanged.
  EXPECT_EQ(priv.payload, std::string("\x01") + "a" + "data");
  a->send(32, std::string("\x09") + "b");  // name length past the payload
  EXPECT_EQ(a->response(32).result, 4);
}

TEST_F(CloudServiceRooms, LockedPropertiesHoldUntilReleased) {
  Client a = signIn("a"), b = signIn("b");
  // The properties are a JSON text inside a JSON string, so their quotes are escaped once for JSON
  // and once more for C++.
  std::string id = create(*a, 2, ",\"properties\":\"{\\\"mode\\\":\\\"x\\\"}\",\"turnTime\":0,\"inox\":true");
  seat(id, {a.get(), b.get()});
  drain({a.get(), b.get()});

  // One request both sets seat to "a" and locks it, so the notification lists seat among the
  // properties and among the locks.
  a->send(35, "{\"lockProperties\":\"{\\\"seat\\\":\\\"a\\\"}\"}");
  EXPECT_EQ(a->response(35).result, 0);
  std::string change = "{\"id\":\"" + id + "\",\"owner\":\"test\",\"name\":\"table\",\"maxUsers\":2,\"sender\":\"a\","
                       "\"properties\":\"{\\\"mode\\\":\\\"x\\\",\\\"seat\\\":\\\"a\\\"}\",\"lockProperties\":\"{\\\"seat\\\":\\\"a\\\"}\"}";
  for (auto* c : {a.get(), b.get()}) {
    Frame f = c->notification();
    EXPECT_EQ(f.type, 11);
    EXPECT_EQ(f.payload, change);
  }
  const std::string update = "{\"id\":" + quote(id) + ",\"addOrUpdate\":\"{\\\"seat\\\":\\\"b\\\"}\",\"remove\":\"\"}";
  b->send(25, update);
  // The lock belongs to a, so b's update is refused even though b is in the room.
  EXPECT_EQ(b->response(25).result, 3);
  b->send(36, "{\"unlockProperties\":\"seat\"}");
  EXPECT_EQ(b->response(36).result, 3);  // b holds no lock on it
  a->send(36, "{\"unlockProperties\":\"seat\"}");
  EXPECT_EQ(a->response(36).result, 0);
  // Clears the notices caused by the unlock before the update is tried again.
  drain({a.get(), b.get()});
  // The same payload as before now goes through, which shows that only the lock stood in its way.
  b->send(25, update);
  Frame done = b->response(25);
  EXPECT_EQ(done.result, 0);
  EXPECT_EQ(member(done.payload, "properties"), "{\"mode\":\"x\",\"seat\":\"b\"}");
  b->send(25, "{\"id\":" + quote(id) + ",\"addOrUpdate\":\"{}\",\"remove\":\"mode;seat\"}");
  EXPECT_EQ(member(b->response(25).payload, "properties"), "{}");
  b->send(25, "{\"id\":" + quote(id) + ",\"addOrUpdate\":\"{\\\"k\\\":\\\"" + std::string(2100, 'v') + "\\\"}\",\"remove\":\"\"}");
  // The value of 2100 characters is too large for the room's properties, which has a result code
  // of its own.
  EXPECT_EQ(b->response(25).result, 7);
}

TEST_F(CloudServiceRooms, MatchmakingByUserCountAndByProperties) {
  Client leader = signIn("leader"), second = signIn("second"), third = signIn("third"), fourth = signIn("fourth");
  std::string empty = create(*leader, 2);
  std::string waiting = create(*leader, 2, ",\"properties\":\"{\\\"board\\\":\\\"2\\\"}\",\"turnTime\":0,\"inox\":true");
  // From here waiting has one user and empty has none, which is what the ranges below tell apart.
  ASSERT_EQ(roomRequest(*leader, 7, waiting), 0);

  // Type 38 only lists matching rooms, while type 37 also joins one. Both bounds count the users
  // present: 1 to 1 fits waiting but not empty.
  second->send(38, "{\"minUsers\":1,\"maxUsers\":1}");
  EXPECT_EQ(second->response(38).payload, "{\"" + waiting + "\":{\"name\":\"table\",\"owner\":\"test\",\"maxUsers\":2}}");
  second->send(37, "{\"minUsers\":1,\"maxUsers\":1,\"maxPreferred\":true}");
  Frame matched = second->response(37);
  EXPECT_EQ(matched.result, 0);
  EXPECT_EQ(member(matched.payload, "id"), waiting);  // seated at the table with one user
  // second has taken the last seat, so waiting now holds 2 users and empty still 0; no room has
  // exactly 1.
  third->send(37, "{\"minUsers\":1,\"maxUsers\":1,\"maxPreferred\":true}");
  EXPECT_EQ(third->response(37).result, 2);  // the table is full now, nobody else waits

  // Listing by properties still shows a full room; only joining by them, below, is refused.
  third->send(29, "{\"properties\":\"{\\\"board\\\":\\\"2\\\"}\"}");
  EXPECT_EQ(third->response(29).payload, "{\"" + waiting + "\":{\"name\":\"table\",\"owner\":\"test\",\"maxUsers\":2}}");
  third->send(27, "{\"properties\":\"{\\\"board\\\":\\\"2\\\"}\"}");
  EXPECT_EQ(third->response(27).result, 6);  // the only match is full
  // An empty set of properties matches every room, so the full one is passed over and third lands
  // in empty.
  third->send(27, "{\"properties\":\"{}\"}");
  Frame any = third->response(27);
  EXPECT_EQ(any.result, 0);
  EXPECT_EQ(member(any.payload, "id"), empty);
  // third sits in empty now, so it has 1 user and fits 0 to 1, while waiting with 2 does not.
  fourth->send(37, "{\"minUsers\":0,\"maxUsers\":1,\"maxPreferred\":false}");
  Frame fewest = fourth->response(37);
  EXPECT_EQ(fewest.result, 0);
  EXPECT_EQ(member(fewest.payload, "id"), empty);
  // The lower bound is above the upper one, so the request is malformed rather than without a
  // match.
  fourth->send(37, "{\"minUsers\":2,\"maxUsers\":1,\"maxPreferred\":false}");
  EXPECT_EQ(fourth->response(37).result, 4);
}

TEST_F(CloudServiceRooms, TurnBasedGameMovesHistoryAndTurns) {
  Client a = signIn("a"), b = signIn("b"), c = signIn("c");
  std::string id = create(*a, 3);
  seat(id, {a.get(), b.get(), c.get()});
  drain({a.get(), b.get(), c.get()});

  b->send(31, "{\"moveData\":\"m0\",\"nextTurn\":\"\"}");
  EXPECT_EQ(b->response(31).result, 3);  // no game yet
  // With default logic the turn goes round in joining order, a to b to c and back to a, starting
  // from the user named here.
  a->send(66, "{\"isDefaultLogic\":true,\"nextTurn\":\"a\"}");
  EXPECT_EQ(a->response(66).result, 0);
  for (auto* x : {a.get(), b.get(), c.get()})
    EXPECT_EQ(x->notification().payload, "{\"id\":\"" + id + "\",\"sender\":\"a\",\"nextTurn\":\"a\"}");
  b->send(31, "{\"moveData\":\"m0\",\"nextTurn\":\"\"}");
  EXPECT_EQ(b->response(31).result, 3);  // not b's turn

  struct Step {
    rawclient::RawClient* who;
    const char* name;
    const char* data;
    const char* next;
  };
  const Step steps[] = {{a.get(), "a", "cell 12", "b"}, {b.get(), "b", "cell \"7\"", "c"}, {c.get(), "c", "cell 99", "a"}};
  for (const Step& s : steps) {
    // The nextTurn sent with a move has no effect under default logic; each step's next field
    // holds the user the service must pick instead.
    s.who->send(31, "{\"moveData\":" + quote(s.data) + ",\"nextTurn\":\"ignored\"}");
    EXPECT_EQ(s.who->response(31).result, 0);
    // All three read the notice, the mover included, so every inbox is empty before the next step.
    for (auto* x : {a.get(), b.get(), c.get()}) {
      Frame f = x->notification();
      EXPECT_EQ(f.type, 13);
      EXPECT_EQ(f.payload, "{\"id\":\"" + id + "\",\"sender\":\"" + s.name + "\",\"nextTurn\":\"" + s.next +
                               "\",\"moveData\":" + quote(s.data) + "}");
    }
  }
  // Of the three moves the last two come back, oldest first: b's and c's, without a's "cell 12".
  b->send(68, "{\"count\":2}");
  EXPECT_EQ(b->response(68).payload,
            "{\"history\":[{\"id\":\"" + id + "\",\"sender\":\"b\",\"moveData\":\"cell \\\"7\\\"\",\"nextTurn\":\"c\"},"
            "{\"id\":\"" + id + "\",\"sender\":\"c\",\"moveData\":\"cell 99\",\"nextTurn\":\"a\"}]}");
  // It is a's turn after the three moves, and a hands it to c, skipping b.
  a->send(69, "{\"nextTurn\":\"c\"}");
  EXPECT_EQ(a->response(69).result, 0);
  EXPECT_EQ(member(b->notification().payload, "nextTurn"), "c");
  a->send(67);
  EXPECT_EQ(a->response(67).result, 0);
  drain({a.get(), b.get(), c.get()});
  // The game has been stopped already, so stopping it again is refused.
  a->send(67);
  EXPECT_EQ(a->response(67).result, 3);
}

TEST_F(CloudServiceRooms, AnExpiredTurnPassesToTheNextUser) {
  Client a = signIn("a"), b = signIn("b");
  // turnTime is one second here, which keeps the wait for the expiry short.
  std::string id = create(*a, 2, ",\"properties\":\"{}\",\"turnTime\":1,\"inox\":true");
  seat(id, {a.get(), b.get()});
  a->send(66, "{\"isDefaultLogic\":true,\"nextTurn\":\"\"}");
  EXPECT_EQ(a->response(66).result, 0);
  // Removes the notices of seating and game start. It has to finish within the one-second turn, or
  // it would swallow the expiry notice awaited below.
  drain({a.get(), b.get()});
  Frame passed = b->notification(5.0);
  EXPECT_EQ(passed.type, 13);
  // An expired turn is reported like a move by the user who let it pass, with empty moveData.
  EXPECT_EQ(passed.payload, "{\"id\":\"" + id + "\",\"sender\":\"a\",\"nextTurn\":\"b\",\"moveData\":\"\"}");
}
