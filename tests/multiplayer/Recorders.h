/*
 * Turns each listener call into one line of text and collects the lines in a Journal, in the order
 * the calls arrive. The show overloads render the service's records, and the recorder structs put
 * a short event word in front and append the result. All recorders inside an AllRecorders share
 * its one journal, so the order of calls across different listeners can be checked too. The client
 * is given plain pointers to the recorders, so the AllRecorders object must stay alive and in
 * place while the client can still call them.
 */
#pragma once
// Listeners that write every call they get as one line, so a test compares what reached the game.

#include <map>
#include <string>
#include <vector>

#include "multiplayer/Client.h"
#include "multiplayer/Listeners.h"

namespace mptest {

// The order is id, owner, maxUsers, name, result, with nothing escaped, so test values should hold
// no commas or braces. A record left at its defaults with result 2 prints as room{,,-1,,2}.
inline std::string show(const Cloud::room_struct& r) {
  return "room{" + r.roomId + "," + r.owner + "," + std::to_string(r.maxUsers) + "," + r.name + "," +
         std::to_string(r.result) + "}";
}
// A lobby that is not primary shows "-" in that place, so the number of fields stays the same:
// defaults with result 6 give lobby{,,-1,,-,6}.
inline std::string show(const Cloud::lobby_struct& l) {
  return "lobby{" + l.lobbyId + "," + l.owner + "," + std::to_string(l.maxUsers) + "," + l.name + "," +
         (l.isPrimary ? "primary" : "-") + "," + std::to_string(l.result) + "}";
}
// The separator goes before every entry but the first: ann and bob give [ann|bob]. An empty list
// gives [], and so does a list holding a single empty string.
inline std::string show(const std::vector<std::string>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "|" : "") + list[i];
  return out + "]";
}
// std::map iterates in key order, so the text does not depend on the order in which the service
// sent the properties: b=2 then a=1 still prints {a=1,b=2}.
inline std::string show(const std::map<std::string, std::string>& m) {
  std::string out = "{";
  bool first = true;
  for (auto& [k, v] : m) {
    out += (first ? "" : ",") + k + "=" + v;
    first = false;
  }
  return out + "}";
}
// Two results appear here: the nested room prints its own inside its braces, and the answer's
// result comes last. An update refused with 2 reads liveroom{room{r1,ann,4,table,0},...,2}.
inline std::string show(const Cloud::liveroom_struct& r) {
  return "liveroom{" + show(r.room) + "," + r.customData + "," + show(r.users) + "," + show(r.properties) + "," +
         std::to_string(r.result) + "}";
}
inline std::string show(const Cloud::move_struct& m) {
  return "move{" + m.sender + "," + m.moveData + "," + m.nextTurn + "," + m.roomId + "}";
}
// Bytes print as unsigned decimals, so 0, 255, 7 becomes "0 255 7". A count of zero gives an empty
// string without reading the pointer.
inline std::string showBytes(const unsigned char* bytes, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? " " : "") + std::to_string(bytes[i]);
  return out;
}
inline std::string flag(bool b) { return b ? "true" : "false"; }

// Nothing here locks, so the listener calls and the test's reading have to happen on the same
// thread.
struct Journal {
  std::vector<std::string> lines;
  void add(std::string line) { lines.push_back(std::move(line)); }
};

// Each override writes exactly one line, so a missing or doubled call shows up as a difference in
// the number of lines.
struct NotificationRecorder : Cloud::NotificationListener {
  explicit NotificationRecorder(Journal& j) : journal(j) {}
  // Held by reference: the journal must outlive the recorder, and several recorders may write to
  // the same one.
  Journal& journal;
  void onRoomCreated(Cloud::room_struct r) override { journal.add("roomCreated " + show(r)); }
  void onRoomDestroyed(Cloud::room_struct r) override { journal.add("roomDestroyed " + show(r)); }
  void onUserLeftRoom(Cloud::room_struct r, std::string u) override { journal.add("userLeftRoom " + show(r) + " " + u); }
  void onUserJoinedRoom(Cloud::room_struct r, std::string u) override { journal.add("userJoinedRoom " + show(r) + " " + u); }
  void onUserLeftLobby(Cloud::lobby_struct l, std::string u) override { journal.add("userLeftLobby " + show(l) + " " + u); }
  void onUserJoinedLobby(Cloud::lobby_struct l, std::string u) override { journal.add("userJoinedLobby " + show(l) + " " + u); }
  void onChatReceived(Cloud::chat_struct c) override {
    journal.add("chat " + c.chat + "," + c.sender + "," + std::to_string(c.locId) + "," + flag(c.isLocationLobby) + "," +
                std::to_string(c.result));
  }
  void onPrivateChatReceived(std::string s, std::string c) override { journal.add("privateChat " + s + "," + c); }
  // The bytes are turned into text during the call, so the journal keeps no pointer into the
  // client's buffer.
  void onUpdatePeersReceived(unsigned char* b, int n, bool udp) override {
    journal.add("updatePeers [" + showBytes(b, n) + "] " + std::to_string(n) + " " + flag(udp));
  }
  // An empty sender leaves two spaces in a row before the bracket, as in "privateUpdate  [9 8] 2
  // false".
  void onPrivateUpdateReceived(std::string s, unsigned char* b, int n, bool udp) override {
    journal.add("privateUpdate " + s + " [" + showBytes(b, n) + "] " + std::to_string(n) + " " + flag(udp));
  }
  // Two maps follow the sender: first the changed properties, then the lock owners. A change
  // without locks ends in {}.
  void onUserChangeRoomProperty(Cloud::room_struct r, std::string s, Cloud::Properties p, Cloud::Properties l) override {
    journal.add("propertyChange " + show(r) + " " + s + " " + show(p) + " " + show(l));
  }
  void onUserPaused(std::string u, std::string id, bool lobby) override { journal.add("paused " + u + "," + id + "," + flag(lobby)); }
  void onUserResumed(std::string u, std::string id, bool lobby) override { journal.add("resumed " + u + "," + id + "," + flag(lobby)); }
  void onGameStarted(std::string s, std::string id, std::string next) override { journal.add("gameStarted " + s + "," + id + "," + next); }
  void onGameStopped(std::string s, std::string id) override { journal.add("gameStopped " + s + "," + id); }
  void onMoveCompleted(Cloud::move_struct m) override { journal.add("moveCompleted " + show(m)); }
  void onNextTurnRequest(std::string last) override { journal.add("nextTurn " + last); }
};

struct RoomRecorder : Cloud::RoomRequestListener {
  explicit RoomRecorder(Journal& j) : journal(j) {}
  Journal& journal;
  void onSubscribeRoomDone(Cloud::room_struct r) override { journal.add("subscribeRoom " + show(r)); }
  void onUnsubscribeRoomDone(Cloud::room_struct r) override { journal.add("unsubscribeRoom " + show(r)); }
  void onJoinRoomDone(Cloud::room_struct r) override { journal.add("joinRoom " + show(r)); }
  void onLeaveRoomDone(Cloud::room_struct r) override { journal.add("leaveRoom " + show(r)); }
  // This answer and the next two carry the same kind of record, so only the leading word tells
  // which method was called.
  void onGetLiveRoomInfoDone(Cloud::liveroom_struct r) override { journal.add("liveRoomInfo " + show(r)); }
  void onSetCustomRoomDataDone(Cloud::liveroom_struct r) override { journal.add("setCustomRoomData " + show(r)); }
  void onUpdatePropertyDone(Cloud::liveroom_struct r) override { journal.add("updateProperty " + show(r)); }
  void onLockPropertiesDone(int result) override { journal.add("lockProperties " + std::to_string(result)); }
  void onUnlockPropertiesDone(int result) override { journal.add("unlockProperties " + std::to_string(result)); }
};

struct ZoneRecorder : Cloud::ZoneRequestListener {
  explicit ZoneRecorder(Journal& j) : journal(j) {}
  Journal& journal;
  void onCreateRoomDone(Cloud::room_struct r) override { journal.add("createRoom " + show(r)); }
  void onDeleteRoomDone(Cloud::room_struct r) override { journal.add("deleteRoom " + show(r)); }
  void onGetAllRoomsDone(Cloud::liveresult_struct r) override { journal.add("allRooms " + show(r.list) + " " + std::to_string(r.result)); }
  void onGetOnlineUsersDone(Cloud::liveresult_struct r) override { journal.add("onlineUsers " + show(r.list) + " " + std::to_string(r.result)); }
  // The line puts the location before the custom data, and the same order is used for
  // setCustomUserInfo below.
  void onGetLiveUserInfoDone(Cloud::liveuser_struct u) override {
    journal.add("liveUserInfo " + u.name + "," + u.locationId + "," + u.customData + "," + std::to_string(u.result));
  }
  void onSetCustomUserInfoDone(Cloud::liveuser_struct u) override {
    journal.add("setCustomUserInfo " + u.name + "," + u.locationId + "," + u.customData + "," + std::to_string(u.result));
  }
  void onGetMatchedRoomsDone(Cloud::matchedroom_struct m) override {
    // The result comes before the rooms because their number varies; with no rooms the line is
    // just "matchedRooms 5".
    std::string out = "matchedRooms " + std::to_string(m.result);
    for (auto& r : m.roomData) out += " " + show(r);
    journal.add(out);
  }
};

struct LobbyRecorder : Cloud::LobbyRequestListener {
  explicit LobbyRecorder(Journal& j) : journal(j) {}
  Journal& journal;
  void onJoinLobbyDone(Cloud::lobby_struct l) override { journal.add("joinLobby " + show(l)); }
  void onLeaveLobbyDone(Cloud::lobby_struct l) override { journal.add("leaveLobby " + show(l)); }
  void onSubscribeLobbyDone(Cloud::lobby_struct l) override { journal.add("subscribeLobby " + show(l)); }
  void onUnsubscribeLobbyDone(Cloud::lobby_struct l) override { journal.add("unsubscribeLobby " + show(l)); }
  void onGetLiveLobbyInfoDone(Cloud::livelobby_struct l) override {
    // The inner room text ends with its own result, and the answer's result closes the line:
    // room{r1,ann,4,table,0},x,[a|b],0.
    journal.add("liveLobbyInfo " + show(l.room) + "," + l.customData + "," + show(l.users) + "," + std::to_string(l.result));
  }
};

struct ChatRecorder : Cloud::ChatRequestListener {
  explicit ChatRecorder(Journal& j) : journal(j) {}
  Journal& journal;
  void onSendChatDone(int r) override { journal.add("sendChat " + std::to_string(r)); }
  void onSendPrivateChatDone(int r) override { journal.add("sendPrivateChat " + std::to_string(r)); }
};

struct UpdateRecorder : Cloud::UpdateRequestListener {
  explicit UpdateRecorder(Journal& j) : journal(j) {}
  Journal& journal;
  void onSendUpdateDone(int r) override { journal.add("sendUpdate " + std::to_string(r)); }
  void onSendPrivateUpdateDone(int r) override { journal.add("sendPrivateUpdate " + std::to_string(r)); }
};

struct TurnRecorder : Cloud::TurnBasedRoomRequestListener {
  explicit TurnRecorder(Journal& j) : journal(j) {}
  Journal& journal;
  void onStartGameDone(int r) override { journal.add("startGame " + std::to_string(r)); }
  void onStopGameDone(int r) override { journal.add("stopGame " + std::to_string(r)); }
  void onSendMoveDone(int r) override { journal.add("sendMove " + std::to_string(r)); }
  // Result first, then one move{...} per entry in the order received, so a failed request leaves
  // only "moveHistory 5".
  void onGetMoveHistoryDone(int r, std::vector<Cloud::move_struct> moves) override {
    std::string out = "moveHistory " + std::to_string(r);
    for (auto& m : moves) out += " " + show(m);
    journal.add(out);
  }
  void onSetNextTurnDone(int r) override { journal.add("setNextTurn " + std::to_string(r)); }
};

// Every listener, registered on a client at once.
struct AllRecorders {
  // Declared first so that it is constructed before the recorders that refer to it and destroyed
  // after them. A copy of this struct would have recorders still writing to the source's journal.
  Journal journal;
  NotificationRecorder notification{journal};
  RoomRecorder room{journal};
  ZoneRecorder zone{journal};
  LobbyRecorder lobby{journal};
  ChatRecorder chat{journal};
  UpdateRecorder update{journal};
  TurnRecorder turn{journal};

  // Replaces seven listeners of the client. The connection request listener is not touched, so one
  // set by the test stays in place.
  void attach(Cloud::Client* c) {
    c->setNotificationListener(&notification);
    c->setRoomRequestListener(&room);
    c->setZoneRequestListener(&zone);
    c->setLobbyRequestListener(&lobby);
    c->setChatRequestListener(&chat);
    c->setUpdateRequestListener(&update);
    c->setTurnBasedRoomRequestListener(&turn);
  }
  // Returned by mutable reference so a test can clear the lines between steps.
  std::vector<std::string>& lines() { return journal.lines; }
};

}  // namespace mptest
