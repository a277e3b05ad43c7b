/*
 * Builds one client on the first call to client() and returns the same pointer afterwards, so
 * state that one input leaves in it is still there for the next. The ticker goes in through the
 * seams before the client is fetched, and a single listener object is then registered for each
 * listener interface it implements. Callbacks pass what they receive to the touch overloads, which
 * add sizes and numbers to one shared counter, sink.
 */
#pragma once
// One client for a fuzzer's whole run: no engine (its ticker does nothing) and no connection;
// every listener reads what it is given, so the records are fully touched.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "multiplayer/Client.h"
#include "multiplayer/internal/Seams.h"

namespace fuzzing {

// The callbacks passed in are dropped, not stored, so no update or keep-alive tick can come from
// this ticker.
class IdleTicker final : public Cloud::detail::Ticker {
 public:
  void startUpdate(std::function<void(float)>) override {}
  void stopUpdate() override {}
  void startKeepAlive(float, std::function<void(float)>) override {}
  void stopKeepAlive() override {}
};

// Sums sizes so nothing is optimised away.
inline std::size_t sink = 0;
inline void touch(const std::string& s) { sink += s.size(); }
inline void touch(const Cloud::room_struct& r) {
  touch(r.roomId);
  touch(r.owner);
  touch(r.name);
  // A negative number becomes a huge std::size_t and wraps: adding -1 lowers sink by one.
  sink += std::size_t(r.maxUsers) + std::size_t(r.result);
}
inline void touch(const Cloud::Properties& p) {
  for (auto& [k, v] : p) touch(k), touch(v);
}
inline void touch(const std::vector<std::string>& list) {
  for (auto& s : list) touch(s);
}
inline void touch(const Cloud::move_struct& m) {
  touch(m.sender), touch(m.moveData), touch(m.nextTurn), touch(m.roomId);
}

// Records and strings arrive by value, so a call has already copied them before touch reads the
// sizes.
struct Everything : Cloud::ConnectionRequestListener, Cloud::NotificationListener, Cloud::RoomRequestListener,
                    Cloud::ZoneRequestListener, Cloud::LobbyRequestListener, Cloud::ChatRequestListener,
                    Cloud::UpdateRequestListener, Cloud::TurnBasedRoomRequestListener {
  void onConnectDone(int a, int b) override { sink += std::size_t(a + b); }
  void onRoomCreated(Cloud::room_struct r) override { touch(r); }
  void onRoomDestroyed(Cloud::room_struct r) override { touch(r); }
  void onUserLeftRoom(Cloud::room_struct r, std::string u) override { touch(r), touch(u); }
  void onUserJoinedRoom(Cloud::room_struct r, std::string u) override { touch(r), touch(u); }
  void onUserLeftLobby(Cloud::lobby_struct l, std::string u) override { touch(l.lobbyId), touch(u); }
  void onUserJoinedLobby(Cloud::lobby_struct l, std::string u) override { touch(l.name), touch(u); }
  void onChatReceived(Cloud::chat_struct c) override { touch(c.chat), touch(c.sender), sink += std::size_t(c.locId); }
  void onPrivateChatReceived(std::string s, std::string c) override { touch(s), touch(c); }
  // Reads the bytes themselves, not just the count, so an n larger than the buffer becomes an
  // out-of-range read that a sanitizer can report. Zero or negative n reads nothing.
  void onUpdatePeersReceived(unsigned char* b, int n, bool) override { for (int i = 0; i < n; ++i) sink += b[i]; }
  void onPrivateUpdateReceived(std::string s, unsigned char* b, int n, bool) override {
    touch(s);
    for (int i = 0; i < n; ++i) sink += b[i];
  }
  void onUserChangeRoomProperty(Cloud::room_struct r, std::string s, Cloud::Properties p, Cloud::Properties l) override {
    touch(r), touch(s), touch(p), touch(l);
  }
  void onUserPaused(std::string u, std::string id, bool) override { touch(u), touch(id); }
  void onUserResumed(std::string u, std::string id, bool) override { touch(u), touch(id); }
  void onGameStarted(std::string a, std::string b, std::string c) override { touch(a), touch(b), touch(c); }
  void onGameStopped(std::string a, std::string b) override { touch(a), touch(b); }
  void onMoveCompleted(Cloud::move_struct m) override { touch(m); }
  void onNextTurnRequest(std::string s) override { touch(s); }
  void onJoinRoomDone(Cloud::room_struct r) override { touch(r); }
  void onGetLiveRoomInfoDone(Cloud::liveroom_struct r) override { touch(r.room), touch(r.users), touch(r.properties); }
  void onUpdatePropertyDone(Cloud::liveroom_struct r) override { touch(r.properties); }
  void onGetAllRoomsDone(Cloud::liveresult_struct r) override { touch(r.list); }
  void onGetLiveUserInfoDone(Cloud::liveuser_struct u) override { touch(u.name), touch(u.customData); }
  void onGetMatchedRoomsDone(Cloud::matchedroom_struct m) override {
    for (auto& r : m.roomData) touch(r);
  }
  void onGetLiveLobbyInfoDone(Cloud::livelobby_struct l) override { touch(l.users); }
  void onGetMoveHistoryDone(int, std::vector<Cloud::move_struct> moves) override {
    for (auto& m : moves) touch(m);
  }
};

inline Cloud::Client* client() {
  // Static storage lets the lambda below use the object without a capture and keeps its address
  // valid after this function returns.
  static Everything listeners;
  static Cloud::Client* instance = [] {
    // The client's debugging lines go to standard output; libFuzzer reports on standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    Cloud::detail::Seams seams;
    // The ticker must be set before the next call, because seams is moved away there.
    seams.ticker = std::make_unique<IdleTicker>();
    Cloud::detail::initializeWith("fuzz-key", "fuzz-secret", "127.0.0.1", std::move(seams));
    Cloud::Client* c = Cloud::Client::getInstance();
    // The same object is passed each time, but each setter receives a pointer to a different base
    // of it. An interface added to Everything needs its own call here.
    c->setConnectionRequestListener(&listeners);
    c->setNotificationListener(&listeners);
    c->setRoomRequestListener(&listeners);
    c->setZoneRequestListener(&listeners);
    c->setLobbyRequestListener(&listeners);
    c->setChatRequestListener(&listeners);
    c->setUpdateRequestListener(&listeners);
    c->setTurnBasedRoomRequestListener(&listeners);
    return c;
  }();
  return instance;
}

}  // namespace fuzzing
