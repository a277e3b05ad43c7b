// Wire constants and frame coding of the game server.
//
// All multi-byte integers are big-endian. First byte of every frame: 0 request, 1 response,
// 2 notification.
//
// Request (client -> service), 16-byte header:
//   0 kind(0) | 1 request type | 2..5 session id | 6..9 request id | 10 transport (0 TCP, 2 UDP)
//   | 11 payload type (2 JSON when the payload is not empty and the type is neither 13 nor 32,
//   else 1) | 12..15 payload length n | 16.. payload
// Response (service -> client), 9-byte header:
//   0 kind(1) | 1 request type answered | 2 result code | 3 reserved | 4 payload type | 5..8 n | 9..
// Notification (service -> client), 8-byte header:
//   0 kind(2) | 1 update type | 2 reserved | 3 payload type | 4..7 n | 8..
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cloudsvc {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kGamePort = 12346;

constexpr uint8_t kKindRequest = 0;
constexpr uint8_t kKindResponse = 1;
constexpr uint8_t kKindNotification = 2;

constexpr size_t kRequestHeaderSize = 16;
constexpr size_t kResponseHeaderSize = 9;
constexpr size_t kNotificationHeaderSize = 8;

constexpr uint8_t kTransportTcp = 0;
constexpr uint8_t kTransportUdp = 2;

constexpr uint8_t kPayloadRaw = 1;
constexpr uint8_t kPayloadJson = 2;

// Limits on what a client may send. The largest legitimate request is a properties text of
// 2047 bytes whose every character is escaped; 16 KiB leaves room and bounds every buffer.
constexpr size_t kMaxRequestPayload = 16 * 1024;
constexpr size_t kMaxDatagram = 2048;           // what the client reads per datagram
constexpr size_t kMaxChatBytes = 511;
constexpr size_t kMaxUpdateBytes = 999;
constexpr size_t kMaxPropertiesText = 2047;
constexpr size_t kMaxCustomData = 2048;
constexpr size_t kMaxMoveData = 2048;
constexpr size_t kMaxUserName = 255;            // must fit the private update's length byte
constexpr size_t kMaxRoomName = 255;
constexpr int kMaxRoomCapacity = 64;
constexpr size_t kMaxRooms = 1024;
constexpr size_t kMaxSessions = 1024;
constexpr size_t kMaxSubscriptions = 32;
constexpr size_t kMaxProperties = 64;
constexpr size_t kMaxHistory = 100;
constexpr size_t kMaxQueuedBytesPerClient = 4 * 1024 * 1024;

const std::string kClientVersion = "Native_1.10";

namespace Req {
constexpr uint8_t Auth = 1, JoinLobby = 2, SubscribeLobby = 3, UnsubscribeLobby = 4, LeaveLobby = 5,
                  CreateRoom = 6, JoinRoom = 7, SubscribeRoom = 8, UnsubscribeRoom = 9, LeaveRoom = 10,
                  DeleteRoom = 11, Chat = 12, Update = 13, SignOut = 14, GetAllRooms = 17,
                  GetOnlineUsers = 18, GetLiveUserInfo = 19, GetLiveRoomInfo = 20,
                  SetCustomRoomData = 21, SetCustomUserData = 22, GetLiveLobbyInfo = 23,
                  UpdateRoomProperties = 25, JoinRoomWithProperties = 27, GetRoomWithProperties = 29,
                  PrivateChat = 30, Move = 31, PrivateUpdate = 32, LockProperties = 35,
                  UnlockProperties = 36, JoinRoomInUserRange = 37, GetRoomsInUserRange = 38,
                  KeepAlive = 63, UdpInit = 64, UdpAck = 65, StartGame = 66, StopGame = 67,
                  GetMoveHistory = 68, SetNextTurn = 69;
}

namespace Upd {
constexpr uint8_t RoomCreated = 1, RoomDestroyed = 2, UserJoinedLobby = 3, UserLeftLobby = 4,
                  UserJoinedRoom = 5, UserLeftRoom = 6, Chat = 9, UpdatePeers = 10,
                  RoomPropertyChanged = 11, PrivateChat = 12, MoveCompleted = 13, UserPaused = 14,
                  UserResumed = 15, GameStarted = 16, GameStopped = 17, PrivateUpdate = 18,
                  NextTurnRequest = 19;
}

// Result codes this service sends.
namespace Result {
constexpr uint8_t Success = 0;
constexpr uint8_t AuthError = 1;         // authentication refused; request before authentication
constexpr uint8_t NotFound = 2;          // room, user or lobby does not exist; nothing matched
constexpr uint8_t NotAllowed = 3;        // not in the room, locked by another user, not your turn...
constexpr uint8_t BadRequest = 4;        // malformed payload, wrong member type, value out of range
constexpr uint8_t Full = 6;              // room or lobby full, room limit reached
constexpr uint8_t SizeError = 7;         // properties, custom data or move data too long
}

// Reason codes in the payload of an authentication refusal (result 1).
namespace Reason {
constexpr int UnknownApiKey = 1;
constexpr int BadSignature = 2;
constexpr int BadVersion = 3;
constexpr int BadTimeStamp = 4;
constexpr int UserNameRefused = 5;       // empty, too long, contains ';', or in use
constexpr int SessionExpired = 6;        // resumption of an unknown or expired session
constexpr int ServiceFull = 7;
}

bool isKnownRequestType(uint8_t type);

inline void putBe32(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value >> 24);
  out[1] = static_cast<uint8_t>(value >> 16);
  out[2] = static_cast<uint8_t>(value >> 8);
  out[3] = static_cast<uint8_t>(value);
}

inline uint32_t getBe32(const uint8_t* in) {
  return (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
         (static_cast<uint32_t>(in[2]) << 8) | static_cast<uint32_t>(in[3]);
}

struct RequestFrame {
  uint8_t type = 0;
  uint32_t sessionId = 0;
  uint32_t requestId = 0;
  uint8_t transport = 0;
  uint8_t payloadType = 0;
  Bytes payload;
};

// Payload type the client must have written for this request type and payload size.
inline uint8_t expectedPayloadType(uint8_t requestType, size_t payloadSize) {
  if (payloadSize > 0 && requestType != 13 && requestType != 32) return kPayloadJson;
  return kPayloadRaw;
}

Bytes buildResponse(uint8_t requestType, uint8_t result, const std::string& payload,
                    uint8_t payloadType = 0);  // 0: JSON when not empty, else raw
Bytes buildNotification(uint8_t updateType, const Bytes& payload, uint8_t payloadType);
Bytes buildNotification(uint8_t updateType, const std::string& jsonPayload);

// Parses a request header and payload from a datagram (which must hold exactly one frame).
// Returns an empty string on success, else the reason the datagram is refused.
std::string parseDatagram(const uint8_t* data, size_t size, RequestFrame& out);

// Cuts the TCP byte stream of one client into request frames. A malformed header (wrong first
// byte, a length over the limit) is sticky: the connection is to be dropped.
class FrameReader {
 public:
  // Appends bytes; complete frames are appended to `frames`. Returns false once the stream is
  // malformed (see error()).
  bool feed(const uint8_t* data, size_t size, std::vector<RequestFrame>& frames);
  const std::string& error() const { return error_; }
  size_t buffered() const { return buffer_.size(); }

 private:
  Bytes buffer_;
  std::string error_;
};

std::string hexOf(const uint8_t* data, size_t size);
bool parseHex(const std::string& text, Bytes& out);

}  // namespace cloudsvc
