// The service's state and rules: sessions, the lobby, rooms, subscriptions, properties and
// turn-based games. It knows no socket: the server feeds it frames and events with the time,
// and carries out the actions it returns (writes, datagrams, closes). Single-threaded.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Json.h"
#include "Protocol.h"

namespace cloudsvc {

using ConnId = uint64_t;

struct UdpEndpoint {
  uint32_t address = 0;  // host byte order
  uint16_t port = 0;
  bool operator==(const UdpEndpoint& o) const { return address == o.address && port == o.port; }
  bool operator!=(const UdpEndpoint& o) const { return !(*this == o); }
};

struct Action {
  enum Kind { SendTcp, SendUdp, Close, Abort };
  Kind kind = SendTcp;
  ConnId conn = 0;
  UdpEndpoint endpoint;
  Bytes bytes;
};

struct WorldConfig {
  std::string apiKey;
  std::string secretKey;
  std::optional<double> recoveryAllowance;  // nullopt: what the client asks for
  enum class KeepAlive { Client, Fixed, Off } keepAlive = KeepAlive::Client;
  double keepAliveSeconds = 6;
  double authTimeout = 10;
  std::optional<double> maxClockSkew;
  uint32_t seed = 1;
  std::function<int64_t()> utcNow;  // seconds since the epoch, for the clock-skew check
};

class World {
 public:
  using Log = std::function<void(const std::string&)>;
  World(WorldConfig config, Log log);

  // Events from the server. `now` is a monotonic clock in seconds.
  void connectionOpened(ConnId conn, double now);
  void frameReceived(ConnId conn, const RequestFrame& frame, double now);
  void connectionLost(ConnId conn, double now);
  // The client broke the protocol: its session ends at once, with no recovery allowance.
  void connectionRejected(ConnId conn, double now);
  void datagramReceived(const UdpEndpoint& from, const uint8_t* data, size_t size, double now);
  void advance(double now);
  std::optional<double> nextDeadline() const;
  std::vector<Action> takeActions();

  // Control channel.
  std::vector<ConnId> connectionsOf(const std::string& who) const;  // "*" for all
  std::optional<UdpEndpoint> udpOf(const std::string& user) const;
  void setAnswerKeepAlives(const std::string& who, bool answer);
  std::string status(const std::string& user) const;
  std::string users() const;
  std::string rooms() const;
  bool authenticated(ConnId conn) const;

 private:
  struct Session {
    uint32_t id = 0;
    std::string name;
    std::string custom;
    ConnId conn = 0;  // 0 while paused
    double allowance = 0;
    double expiresAt = 0;
    std::string room;  // joined room id, or empty
    bool inLobby = false;
    bool lobbySubscribed = false;
    std::set<std::string> subscriptions;
    std::optional<UdpEndpoint> udp;
    bool udpAcked = false;
  };
  struct Move {
    std::string roomId, sender, moveData, nextTurn;
  };
  struct Room {
    std::string id, name, owner, data;
    int maxUsers = 0;
    uint64_t order = 0;
    uint32_t creator = 0;
    std::vector<std::string> users;  // join order
    std::set<std::string> subscribers;
    StringMap properties;
    StringMap locks;  // key -> user holding the lock
    int turnTime = 0;
    bool gameRunning = false;
    bool defaultLogic = true;
    bool nextTurnPending = false;
    std::string turn;
    double turnDeadline = 0;
    std::deque<Move> history;
  };
  struct Conn {
    ConnId id = 0;
    uint32_t session = 0;
    double openedAt = 0;
    double lastHeard = 0;
    double timeout = 0;  // 0: none
  };
  struct Ctx {
    Conn& conn;
    Session& s;
    const RequestFrame& frame;
    double now;
  };

  void handleAuth(Conn& conn, const RequestFrame& frame, double now);
  void refuseAuth(Conn& conn, uint8_t result, int reason, const std::string& why);
  void dispatch(Ctx& c);
  void handleLobby(Ctx& c);
  void handleCreateRoom(Ctx& c, JsonIn& in);
  void handleRoomRequest(Ctx& c, JsonIn& in);
  void handleChat(Ctx& c, JsonIn& in);
  void handlePrivateChat(Ctx& c, JsonIn& in);
  void handleUpdate(Session& s, const Bytes& data, bool viaUdp);
  void handlePrivateUpdate(Session& s, const Bytes& payload, bool viaUdp, ConnId answerTo);
  void handleUserInfo(Ctx& c, JsonIn& in);
  void handleProperties(Ctx& c, JsonIn& in);
  void handleMatch(Ctx& c, JsonIn& in);
  void handleTurn(Ctx& c, JsonIn& in);

  void respond(ConnId conn, uint8_t type, uint8_t result, const std::string& payload = {});
  void sendTo(const Session& s, const Bytes& frame);
  void sendToUdpOrTcp(const Session& s, const Bytes& frame, bool preferUdp);
  // Sends `frame` to every named subscriber that has a session, `except` left out.
  void notifyAll(const std::set<std::string>& subscribers, const Bytes& frame, const std::string& except);
  void notifyRoom(const Room& r, const Bytes& frame, const std::string& except = {});
  void notifyLobby(const Bytes& frame, const std::string& except = {});
  void close(ConnId conn, bool abort);

  std::string roomJson(const Room& r) const;
  std::string liveRoomJson(const Room& r) const;
  void roomMembers(JsonOut& out, const Room& r) const;
  std::string lobbyJson() const;
  std::string userJson(const Session& s) const;
  std::string propertyChangeJson(const Room& r, const std::string& sender) const;
  std::string locationOf(const Session& s) const;

  Session* sessionByName(const std::string& name);
  const Session* sessionByName(const std::string& name) const;
  Room* room(const std::string& id);
  bool joinRoomCore(Session& s, Room& r, uint8_t type, ConnId answerTo);
  void leaveRoomCore(Session& s, Room& r, double now);
  void leaveLobbyCore(Session& s);
  void destroyRoom(const std::string& id);
  void pauseSession(Session& s, double now);
  void endSession(uint32_t id, double now, const std::string& why);
  void passTurn(Room& r, std::string from, double now);
  std::string nextInOrder(const Room& r, const std::string& user) const;
  bool isMember(const Room& r, const std::string& user) const;

  WorldConfig config_;
  Log log_;
  std::mt19937 random_;
  std::map<ConnId, Conn> conns_;
  std::map<uint32_t, Session> sessions_;
  std::map<std::string, uint32_t> names_;
  std::map<std::string, Room> rooms_;
  std::set<std::string> lobbyUsers_;
  std::set<std::string> lobbySubscribers_;
  uint64_t nextRoomId_ = 1001;
  uint64_t roomOrder_ = 0;
  bool ignoreKeepAlivesAll_ = false;
  std::set<std::string> ignoreKeepAlives_;
  std::vector<Action> actions_;
};

// Splits a key-list text ("a;b;c") into its keys; empty keys are dropped.
std::vector<std::string> splitKeyList(const std::string& text);

}  // namespace cloudsvc
