// Cloud::Client, the one object through which the game reaches the multiplayer service.
//
// Threads: everything runs on the engine's main thread except the connect thread that each
// accepted connect or recovery starts. That thread writes host, lookupFailed, tcpSocket and
// idleSinceLastTick (through the authentication send), and last of all stores socketStatus with
// release order; the main thread loads socketStatus with acquire order before it reads any of them
// and touches none of them while it reads socket_connecting. Listeners are called on the main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/Framing.h"
#include "multiplayer/Listeners.h"
#include "multiplayer/Records.h"
#include "multiplayer/RequestPayloads.h"

namespace Cloud {

namespace ConnectionState {
enum : int { connected = 0, connecting = 1, disconnected = 2, disconnecting = 3, recovering = 4 };
}

enum SocketStatus : int { socket_connecting = 1, socket_connected = 2, socket_closed = 3 };

// Seconds the service keeps a lost session; sent at authentication, and above 0 it makes a loss
// with a session recoverable. Atomic because the connect thread reads it for the authentication.
extern std::atomic<int> RECOVERY_ALLOWANCE_TIME;
// Nothing reads or writes it.
extern bool AUTO_RECOVER;

// One console line: "Cloud:", the time stamp, ":" and the message.
void cloudTrace(std::string message);

namespace Utility {
class Socket;
class UdpSocket;
}  // namespace Utility

namespace detail {
class Ticker;
class Connector;
struct ClientAccess;
struct Seams;
void initializeWith(std::string apiKey, std::string secretKey, std::string host, Seams&& seams);
}  // namespace detail

// Seconds of frame time the client waits for the authentication answer once the connection is
// up; a silent service is then treated as a lost connection. Of the order of the keep-alive's loss.
constexpr float kAuthAnswerTimeout = 10.0f;
// Keep-alive tick interval (seconds) and the unanswered keep-alives that count as a loss.
constexpr float kKeepAliveInterval = 2.0f;
constexpr int kMaxUnansweredKeepAlives = 3;

class Client {
 public:
  // Creates the client on the first call, storing the keys (settings, never logged) and the host
  // (empty: look it up); later calls change nothing. Schedules the per-frame update.
  static void initialize(std::string apiKey, std::string secretKey, std::string host);
  static Client* getInstance();
  // Destroys the client. Waits for a running connect thread to publish its outcome first.
  // Not to be called from inside a listener callback.
  static void terminate();

  // Base URL of the host-lookup endpoint ("http://host:port"), a setting of the installation;
  // read when an attempt starts.
  static void setLookupEndpoint(std::string url);
  static std::string getLookupEndpoint();

  void setConnectionRequestListener(ConnectionRequestListener* listener) { connectionListener = listener; }
  void setLobbyRequestListener(LobbyRequestListener* listener) { lobbyListener = listener; }
  void setNotificationListener(NotificationListener* listener) { notificationListener = listener; }
  void setChatRequestListener(ChatRequestListener* listener) { chatListener = listener; }
  void setRoomRequestListener(RoomRequestListener* listener) { roomListener = listener; }
  void setTurnBasedRoomRequestListener(TurnBasedRoomRequestListener* listener) { turnBasedRoomListener = listener; }
  void setZoneRequestListener(ZoneRequestListener* listener) { zoneListener = listener; }
  void setUpdateRequestListener(UpdateRequestListener* listener) { updateListener = listener; }

  void setRecoveryAllowance(int seconds);
  // Forgets the host so the next attempt looks it up with this region hint. Ignored (and logged)
  // while an attempt runs, because the connect thread reads geo and writes host.
  void setGeo(std::string geo);
  int getState() const { return connectionState; }
  void setState(int state) { connectionState = state; }
  int getSessionID() const { return CloudSessionID; }

  void connect(std::string userName);
  void recoverConnection();
  void recoverConnectionWithSessionID(int sessionId, std::string userName);
  void disconnect();

  // ---- Requests -------------------------------------------------------------------------------
  // Fire-and-forget, main thread only. When connected (state connected and a TCP socket), each
  // writes one frame; otherwise it reports connection_error (5) at once to the listener method
  // that would get the service's answer, when that listener is set. Arguments the client cannot
  // send are refused the same way: bad_request (4) for a chat text over kMaxChatBytes, an update of
  // kUpdateLimitBytes or more, a text holding a zero byte, a key holding ";" in a key list, a
  // private-update name over kMaxPrivateUpdateNameBytes; size_error (7) for the properties of a
  // room being created over kMaxPropertiesTextBytes. The UDP forms never report.

  // Lobby (LobbyRequestListener).
  void joinLobby();
  void leaveLobby();
  void subscribeLobby();
  void unsubscribeLobby();
  void getLiveLobbyInfo();

  // Rooms (RoomRequestListener).
  void joinRoom(std::string roomId);
  void leaveRoom(std::string roomId);
  void subscribeRoom(std::string roomId);
  void unsubscribeRoom(std::string roomId);
  void getLiveRoomInfo(std::string roomId);
  void setCustomRoomData(std::string roomId, std::string customData);

  // Zone: rooms and users (ZoneRequestListener).
  void createRoom(std::string name, std::string owner, int maxUsers);
  void createRoom(std::string name, std::string owner, int maxUsers, std::map<std::string, std::string> properties);
  void createTurnRoom(std::string name, std::string owner, int maxUsers, std::map<std::string, std::string> properties,
                      int turnTime);
  void deleteRoom(std::string roomId);
  void getAllRooms();
  void getOnlineUsers();
  void getLiveUserInfo(std::string userName);
  void setCustomUserData(std::string userName, std::string customData);

  // Chat (ChatRequestListener) and updates (UpdateRequestListener; the UDP forms need initUDP).
  void sendChat(std::string message);
  void sendPrivateChat(std::string userName, std::string message);
  void sendUpdate(unsigned char* data, int length);
  void sendUdpUpdate(unsigned char* data, int length);
  void sendPrivateUpdate(std::string userName, unsigned char* data, int length);
  void sendPrivateUdpUpdate(std::string userName, unsigned char* data, int length);

  // Room properties of the current room (RoomRequestListener).
  void lockProperties(std::map<std::string, std::string> properties);
  void unlockProperties(std::vector<std::string> keys);
  void updateRoomProperties(std::string roomId, std::map<std::string, std::string> properties,
                            std::vector<std::string> removeKeys);

  // Matchmaking (joins: RoomRequestListener; lists: ZoneRequestListener).
  void joinRoomInUserRange(int minUsers, int maxUsers, bool maxPreferred);
  void joinRoomWithProperties(std::map<std::string, std::string> properties);
  void getRoomsInUserRange(int minUsers, int maxUsers);
  void getRoomWithProperties(std::map<std::string, std::string> properties);

  // Turn-based games in the current room (TurnBasedRoomRequestListener).
  void startGame(bool isDefaultLogic, std::string nextTurn);
  void stopGame();
  void getMoveHistory();
  void sendMove(std::string moveData, std::string nextTurn);
  void setNextTurn(std::string nextTurn);
  // ---------------------------------------------------------------------------------------------

  // The per-frame tick: polls the sockets, or reports the end of an attempt or a connection.
  void update(float dt);

  // UDP side channel.
  void initUDP();
  void udpresponse(response_struct* response);
  void udpnotify(notify_struct* notify);
  void fireOnInitUDPDone(int result);

  // Stream reassembly: whether a whole frame starts at `pos` of the first `total` bytes, and the
  // entry for the bytes of each TCP read.
  bool canDecode(char* bytes, int pos, int total);
  void socketNewMsgCallback(unsigned char* bytes, int count);
  // Dispatch of one whole frame at `pos`; each returns the bytes the frame occupies.
  int handleResponse(char* bytes, int pos);
  int handleNotify(char* bytes, int pos);

  // 1: the connect failed or the connection is lost; anything else: the connection has just been
  // made (connect thread), so authenticate and publish socket_connected.
  void socketConnectionCallback(int result);
  void scheduleKeepAlive();
  void unscheduleKeepAlive();
  void sendKeepAlive(float dt);

  // The connect thread and its steps.
  static void* threadConnect(void* client);
  int lookup();
  static std::size_t hostLookupCallback(char* data, std::size_t size, std::size_t count, void* body);
  void connectSocket();

  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

 private:
  friend class Utility::Socket;
  friend class Utility::UdpSocket;
  friend struct detail::ClientAccess;
  friend void detail::initializeWith(std::string, std::string, std::string, detail::Seams&&);

  Client(std::string apiKey, std::string secretKey, std::string host, detail::Seams&& seams);

  void handleAuthResponse(const detail::ReceivedFrame& response);
  void handleLobbyResponse(int requestType, const detail::ReceivedFrame& response);
  void handleRoomResponse(int requestType, const detail::ReceivedFrame& response);
  void handleZoneResponse(int requestType, const detail::ReceivedFrame& response);

  // True while a connect thread may still be working (it has not published its outcome).
  bool attemptRunning() const;
  // Starts the connect thread for an accepted connect or recovery.
  void startAttempt();
  // The TCP stream ended (closed, freed, or replaced by a new attempt): forget its partial frame.
  void dropPendingBytes();
  // Closes and frees the TCP socket, dropping the held tail with it.
  void releaseTcpSocket();
  // Returns a work buffer's capacity to the reassembly for the next read.
  void recycle(std::vector<unsigned char>& buffer);
  // Hands one whole frame (its first byte 1 or 2) to the response or notification dispatch.
  void dispatchFrame(unsigned char* frame);
  // Treats a malformed stream as a lost connection.
  void streamBroken(const char* why);
  // The authentication answer is expected: an attempt is connected and not yet answered.
  bool authenticationOutstanding() const;

  // Helpers of the request operations.
  // Connected for a request: state connected and a TCP socket (the state is tested first, so
  // nothing reads tcpSocket while a connect thread may write it).
  bool canSendRequest() const;
  // Writes a built TCP frame with one send and frees it.
  void sendFrame(unsigned char* frame, int length);
  // Frames the payload text (empty: no payload) over TCP and writes it with one send.
  void sendRequest(int requestType, const std::string& payload);
  // Frames raw bytes (payload type 1) and writes them over TCP or, for Transport::udp, the UDP socket.
  void sendRawRequest(int requestType, const unsigned char* bytes, int size, unsigned char transport);

  std::atomic<int> socketStatus{socket_closed};
  bool idleSinceLastTick = false;
  std::string apiKey;
  std::string secretKey;
  std::string host;
  std::string geo;
  int connectionState = ConnectionState::disconnected;
  bool hasPendingBytes = false;
  bool lookupFailed = false;
  std::uint8_t unansweredKeepAlives = 0;
  std::unique_ptr<Utility::Socket> tcpSocket;
  std::unique_ptr<Utility::UdpSocket> udpSocket;
  ConnectionRequestListener* connectionListener = nullptr;
  LobbyRequestListener* lobbyListener = nullptr;
  NotificationListener* notificationListener = nullptr;
  ChatRequestListener* chatListener = nullptr;
  RoomRequestListener* roomListener = nullptr;
  ZoneRequestListener* zoneListener = nullptr;
  UpdateRequestListener* updateListener = nullptr;
  TurnBasedRoomRequestListener* turnBasedRoomListener = nullptr;
  std::string userName;
  std::vector<unsigned char> pendingBytes;
  int pendingSize = 0;

  // The host came from a lookup, so a failed connect to it forgets it (the next attempt looks up).
  bool hostLookedUp = false;
  // The lookup endpoint, copied from the setting when an attempt starts (the thread reads it).
  std::string lookupUrl;
  // Frame time spent waiting for the authentication answer.
  float authWaited = 0.0f;
  // Bumped when an attempt is accepted: frames of an older stream still being dispatched must not
  // leave a tail or reach the new attempt.
  std::uint32_t attemptEpoch = 0;
  // Bumped whenever a stream ends: a tail is kept only for the stream it came from.
  std::uint32_t streamEpoch = 0;
  bool keepAliveScheduled = false;
  // Spare capacity of the reassembly, touched by nothing else.
  std::vector<unsigned char> reassemblyBuffer;
  std::unique_ptr<detail::Ticker> ticker;
  std::unique_ptr<detail::Connector> connector;

  static Client* _instance;
};

}  // namespace Cloud
