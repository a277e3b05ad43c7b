// Wire framing of the multiplayer protocol: frame layouts, their limits, the request builders and
// the readers of received frames. Pure functions over bytes; nothing here knows a socket.
//
// All multi-byte integers are big-endian. Byte 0 of every frame is its message kind.
//
//   request (client to server), 16-byte header:
//     0 kind=0 | 1 request type | 2..5 session id | 6..9 request id (0) | 10 transport | 11 payload type
//     | 12..15 payload length n | 16.. payload
//   response (server to client), 9-byte header:
//     0 kind=1 | 1 request type | 2 result code | 3 reserved | 4 payload type | 5..8 length n | 9.. payload
//   notification (server to client), 8-byte header:
//     0 kind=2 | 1 update type | 2 reserved | 3 payload type | 4..7 length n | 8.. payload
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Cloud {

namespace MessageKind {
enum : int { request = 0, response = 1, notify = 2 };
}

namespace Transport {
enum : unsigned char { tcp = 0, udp = 2 };
}

namespace PayloadType {
enum : int { raw = 1, json = 2 };
}

constexpr int kRequestHeaderSize = 16;
constexpr int kResponseHeaderSize = 9;
constexpr int kNotifyHeaderSize = 8;

// The largest payload the client accepts in a received frame. The game's own payloads stay below
// 2 KB (chat 511 bytes, properties 2047); room and user lists of a busy zone stay far below this.
// A larger length, or one with the top bit set, marks the stream as broken: the connection is
// treated as lost instead of holding (or allocating for) a frame that cannot be meant.
constexpr std::uint32_t kMaxPayloadSize = 1u << 20;
// The held tail never exceeds one frame of the largest accepted size.
constexpr std::size_t kMaxPendingSize = kMaxPayloadSize + kResponseHeaderSize;

// One TCP read and one UDP datagram per frame tick.
constexpr int kTcpReadSize = 4096;
constexpr int kUdpReadSize = 2048;

// The game server's port, TCP and UDP.
constexpr unsigned short kServerPort = 12346;

// Request types this client sends (byte 1 of a request).
namespace RequestType {
enum : int {
  auth = 1,
  join_lobby = 2,
  subscribe_lobby = 3,
  unsubscribe_lobby = 4,
  leave_lobby = 5,
  create_room = 6,
  join_room = 7,
  subscribe_room = 8,
  unsubscribe_room = 9,
  leave_room = 10,
  delete_room = 11,
  chat = 12,
  update_peers = 13,
  signout = 14,
  get_rooms = 17,
  get_users = 18,
  get_user_info = 19,
  get_room_info = 20,
  set_custom_room_data = 21,
  set_custom_user_data = 22,
  get_lobby_info = 23,
  join_room_auto = 24,  // answered by the service, never sent by this client
  update_room_property = 25,
  join_room_with_properties = 27,
  get_room_with_n_users = 28,  // answered by the service, never sent by this client
  get_room_with_properties = 29,
  private_chat = 30,
  move = 31,
  private_update = 32,
  lock_properties = 35,
  unlock_properties = 36,
  join_room_in_range = 37,
  get_room_in_range = 38,
  keep_alive = 63,
  assoc_port = 64,  // UDP initialisation
  ack_assoc_port = 65,  // UDP acknowledgement
  start_game = 66,
  stop_game = 67,
  get_move_history = 68,
  set_next_turn = 69,
};
}

// Update types of notifications (byte 1 of a notification).
namespace UpdateType {
enum : int {
  room_created = 1,
  room_deleted = 2,
  user_joined_lobby = 3,
  user_left_lobby = 4,
  user_joined_room = 5,
  user_left_room = 6,
  user_online = 7,  // not handled
  user_offline = 8,  // not handled
  chat = 9,
  update_peers = 10,
  room_property_change = 11,
  private_chat = 12,
  move_completed = 13,
  user_paused = 14,
  user_resumed = 15,
  game_started = 16,
  game_stopped = 17,
  private_update = 18,
  next_turn_request = 19,
};
}

// The session id of the last successful authentication, written into every request header.
// Main thread; the connect thread reads it only while the main thread leaves it alone.
extern int CloudSessionID;

// One received response frame; owns a copy of its payload.
struct response_struct {
  int messageType = 0;
  int requestType = 0;
  int resultCode = 0;
  int reserved = 0;
  int payloadType = 0;
  int payloadSize = 0;
  std::vector<unsigned char> payload;
};

// One received notification frame; owns a copy of its payload.
struct notify_struct {
  int messageType = 0;
  int updateType = 0;
  int reserved = 0;
  int payloadType = 0;
  int payloadSize = 0;
  std::vector<unsigned char> payload;
};

// Request frames, allocated with array new; the caller sends and frees them with delete[].
// The header carries CloudSessionID as it is at the moment of the call.
unsigned char* buildCloudRequest(int requestType, std::string payload, int& length, unsigned char transport);
unsigned char* buildCloudRequest(int requestType, unsigned char* payload, int size, int& length,
                                 unsigned char transport);

// Readers of a frame at `pos`. The caller has made sure the whole frame lies in `bytes`
// (see Client::canDecode, or checkFrame below for a datagram). The result code is read as an
// unsigned byte (0 to 255); the other one-byte fields as signed bytes.
std::unique_ptr<response_struct> buildResponse(char* bytes, int pos);
std::unique_ptr<notify_struct> buildNotify(char* bytes, int pos);

// The four bytes at `index`, most significant first, each taken as unsigned.
int bytesToInteger(char* bytes, int index);

// Decimal text of `value`, "-" before a negative value.
std::string ItoA(int value);

namespace detail {

// What a received frame's first bytes say about it.
enum class FrameCheck {
  complete,  // a whole, acceptable frame lies in the bytes
  partial,  // the bytes end inside an acceptable frame
  malformed,  // impossible first byte or a length above kMaxPayloadSize
};

// Checks the frame that starts at `bytes` given `available` bytes. `frameSize` is set to the
// frame's size for a complete frame and, for a partial one, to the bytes it needs as far as they
// tell: its header's size while the header is incomplete, then the whole frame's size. Never reads
// past `available` and never overflows on hostile lengths.
FrameCheck checkFrame(const unsigned char* bytes, std::size_t available, std::size_t& frameSize);

// A received response or notification read where it lies: its header fields, and its payload
// inside the caller's bytes (valid as long as they are). Fields a notification does not have
// (the result code) are 0.
struct ReceivedFrame {
  int messageType = 0;
  int type = 0;  // the request type of a response, the update type of a notification
  int resultCode = 0;
  int reserved = 0;
  int payloadType = 0;
  int payloadSize = 0;
  unsigned char* payload = nullptr;

  int frameSize() const {
    return payloadSize + (messageType == MessageKind::response ? kResponseHeaderSize : kNotifyHeaderSize);
  }
};

// Big-endian 32-bit helpers.
inline std::uint32_t readU32(const unsigned char* bytes) {
  return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
         std::uint32_t(bytes[3]);
}

inline void writeU32(unsigned char* bytes, std::uint32_t value) {
  bytes[0] = static_cast<unsigned char>(value >> 24);
  bytes[1] = static_cast<unsigned char>(value >> 16);
  bytes[2] = static_cast<unsigned char>(value >> 8);
  bytes[3] = static_cast<unsigned char>(value);
}

// Reads the whole frame at `bytes + pos` (byte 0 is 1 or 2), as buildResponse and buildNotify do
// but without copying the payload. Inline: it runs once for every frame received.
inline ReceivedFrame readFrame(char* bytes, int pos) {
  auto* frame = reinterpret_cast<unsigned char*>(bytes) + pos;
  ReceivedFrame read;
  read.messageType = static_cast<signed char>(frame[0]);
  read.type = static_cast<signed char>(frame[1]);
  if (frame[0] == MessageKind::response) {
    read.resultCode = frame[2];  // a code the service sends, 0 to 255
    read.reserved = static_cast<signed char>(frame[3]);
    read.payloadType = static_cast<signed char>(frame[4]);
    read.payloadSize = static_cast<int>(readU32(frame + 5));
    read.payload = frame + kResponseHeaderSize;
  } else {
    read.reserved = static_cast<signed char>(frame[2]);
    read.payloadType = static_cast<signed char>(frame[3]);
    read.payloadSize = static_cast<int>(readU32(frame + 4));
    read.payload = frame + kNotifyHeaderSize;
  }
  return read;
}

}  // namespace detail
}  // namespace Cloud
