// A raw protocol client for driving the stand-in service byte by byte: frames are built here
// by hand from the wire layout, independently of the service's own coding.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace rawclient {

const std::string kApiKey = "3f1c0a9b8e7d6c5b4a39281706f5e4d3c2b1a0f9e8d7c6b5a4938271605f4e3d";
const std::string kSecretKey = "9a8b7c6d5e4f30211203f4e5d6c7b8a99a8b7c6d5e4f30211203f4e5d6c7b8a9";

inline std::string be32(uint32_t v) {
  std::string s(4, '\0');
  s[0] = static_cast<char>(v >> 24);
  s[1] = static_cast<char>(v >> 16);
  s[2] = static_cast<char>(v >> 8);
  s[3] = static_cast<char>(v);
  return s;
}

inline uint32_t readBe32(const std::string& s, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) | (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3]));
}

// One request frame: 16-byte header then the payload. payloadType 0 picks the protocol's rule.
inline std::string request(uint8_t type, const std::string& payload, uint32_t session, uint8_t transport = 0,
                           int payloadType = -1) {
  if (payloadType < 0) payloadType = (!payload.empty() && type != 13 && type != 32) ? 2 : 1;
  std::string f;
  f.push_back(0);
  f.push_back(static_cast<char>(type));
  f += be32(session);
  f += be32(0);
  f.push_back(static_cast<char>(transport));
  f.push_back(static_cast<char>(payloadType));
  f += be32(static_cast<uint32_t>(payload.size()));
  return f + payload;
}

inline std::string timeStamp(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char b[64];
  std::snprintf(b, sizeof b, "%d-%02d-%02dT%d:%d:%d.000Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
  return b;
}

inline std::string signature(const std::string& secret, const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  HMAC(EVP_sha1(), secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(text.data()),
       text.size(), digest, &n);
  unsigned char b64[64];
  int len = EVP_EncodeBlock(b64, digest, static_cast<int>(n));
  std::string out;
  for (int i = 0; i < len; ++i) {
    unsigned char c = b64[i];
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// JSON text of one string value (quotes, backslash and control characters escaped).
inline std::string quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') {
      out.push_back('\\');
      out.push_back(c == '\b' ? 'b' : c == '\f' ? 'f' : c == '\n' ? 'n' : c == '\r' ? 'r' : 't');
    } else if (c < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04X", c);
      out += b;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

struct AuthFields {
  std::string apiKey = kApiKey;
  std::string secretKey = kSecretKey;
  std::string version = "Native_1.10";
  std::string timeStamp;  // empty: now
  std::string user;
  int keepalive = 6;
  int recoverytime = 60;
  std::string signatureOverride;
};

inline std::string authPayload(const AuthFields& a) {
  std::string ts = a.timeStamp.empty() ? timeStamp(std::time(nullptr)) : a.timeStamp;
  std::string sig = a.signatureOverride.empty()
                        ? signature(a.secretKey, "apiKey" + a.apiKey + "timeStamp" + ts + "user" + a.user + "version" + a.version)
                        : a.signatureOverride;
  return "{\"apiKey\":" + quote(a.apiKey) + ",\"version\":" + quote(a.version) + ",\"timeStamp\":" + quote(ts) +
         ",\"user\":" + quote(a.user) + ",\"signature\":" + quote(sig) + ",\"keepalive\":" + std::to_string(a.keepalive) +
         ",\"recoverytime\":" + std::to_string(a.recoverytime) + "}";
}

struct Frame {
  uint8_t kind = 0;
  uint8_t type = 0;    // request type of a response, update type of a notification
  uint8_t result = 0;  // responses only
  uint8_t payloadType = 0;
  std::string payload;
};

// Reads the text value of a top-level member from a flat JSON payload written by the service
// (enough for the tests: values without escaped quotes).
inline std::string member(const std::string& json, const std::string& key) {
  std::string needle = "\"" + key + "\":";
  size_t at = json.find(needle);
  if (at == std::string::npos) return "<absent>";
  at += needle.size();
  if (json[at] == '"') {
    std::string out;
    for (size_t i = at + 1; i < json.size() && json[i] != '"'; ++i) {
      if (json[i] == '\\' && i + 1 < json.size()) ++i;
      out.push_back(json[i]);
    }
    return out;
  }
  size_t end = json.find_first_of(",}", at);
  return json.substr(at, end - at);
}

class RawClient {
 public:
  RawClient() = default;
  ~RawClient() { close(); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connect(const std::string& address, uint16_t port = 12346) {
    address_ = address;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return false;
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    if (udp_ >= 0) ::close(udp_);
    fd_ = udp_ = -1;
  }

  bool sendBytes(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  bool send(uint8_t type, const std::string& payload = {}) { return sendBytes(request(type, payload, session)); }

  // Authenticates; returns the answer. On success `session` holds the new session id.
  Frame auth(const AuthFields& fields, uint32_t headerSession = 0) {
    sendBytes(request(1, authPayload(fields), headerSession));
    Frame f = response(1);
    if (f.kind == 1 && f.result == 0) session = static_cast<uint32_t>(std::stoul(member(f.payload, "sessionid")));
    return f;
  }
  Frame auth(const std::string& user, int recoverytime = 60) {
    AuthFields a;
    a.user = user;
    a.recoverytime = recoverytime;
    return auth(a);
  }

  // The next response; notifications met on the way are kept in order for notification().
  Frame response(uint8_t expectType, double timeout = 5.0) {
    Frame f = next(1, timeout);
    if (f.kind == 1 && f.type != expectType) f.kind = 0xEE;  // marks a response of another type
    return f;
  }

  // The next notification in arrival order (kind 0xFF when none comes in time).
  Frame notification(double timeout = 5.0) { return next(2, timeout); }

  // A round trip: every frame the service queued for this client before now has arrived after it.
  void sync() {
    send(17);
    response(17);
  }
  size_t pendingNotifications() const {
    size_t n = 0;
    for (const auto& f : inbox_) n += f.kind == 2;
    return n;
  }

  // Raw bytes of the stream, without framing (for fault tests). Returns what one read gave.
  std::string readRaw(double timeout = 5.0) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout * 1000)) <= 0) return {};
    char b[65536];
    ssize_t n = ::recv(fd_, b, sizeof b, 0);
    return n > 0 ? std::string(b, static_cast<size_t>(n)) : std::string();
  }

  // True when the service closes the connection within the time-out.
  bool closedByPeer(double timeout = 5.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(timeout * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char b[4096];
      ssize_t n = ::recv(fd_, b, sizeof b, 0);
      if (n <= 0) return true;
    }
    return false;
  }

  // True when nothing arrives within `ms` milliseconds.
  bool silentFor(int ms) {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, ms) == 0;
  }

  // UDP side channel, from an ephemeral port on the same loopback address.
  bool openUdp() {
    udp_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return udp_ >= 0;
  }
  bool sendUdp(const std::string& datagram) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(12346);
    ::inet_pton(AF_INET, address_.c_str(), &sa.sin_addr);
    return ::sendto(udp_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa) ==
           static_cast<ssize_t>(datagram.size());
  }
  std::string recvUdp(double timeout = 5.0) {
    pollfd p{udp_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout * 1000)) <= 0) return {};
    char b[4096];
    ssize_t n = ::recv(udp_, b, sizeof b, 0);
    return n > 0 ? std::string(b, static_cast<size_t>(n)) : std::string();
  }
  // Initialises UDP and acknowledges; true when the service answered with result 0.
  bool initUdp() {
    if (udp_ < 0 && !openUdp()) return false;
    sendUdp(request(64, "", session, 2));
    std::string answer = recvUdp();
    if (answer.size() != 9 || answer[0] != 1 || answer[1] != 64 || answer[2] != 0) return false;
    return sendUdp(request(65, "", session, 2));
  }

  uint32_t session = 0;

 private:
  // The oldest frame of `kind` (1 response, 2 notification), read from the stream if need be;
  // kind 0xFF when none comes in time. Frames of the other kind stay in the inbox.
  Frame next(uint8_t kind, double timeout) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(timeout * 1000));
    while (true) {
      for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
        if (it->kind == kind) {
          Frame f = *it;
          inbox_.erase(it);
          return f;
        }
      }
      if (!readMore(deadline)) return Frame{0xFF, 0, 0, 0, {}};
    }
  }

  bool readMore(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char b[65536];
    ssize_t n = ::recv(fd_, b, sizeof b, 0);
    if (n <= 0) return false;
    buffer_.append(b, static_cast<size_t>(n));
    while (!buffer_.empty()) {
      uint8_t kind = static_cast<uint8_t>(buffer_[0]);
      size_t header = kind == 1 ? 9 : kind == 2 ? 8 : 0;
      if (header == 0) return false;  // not a frame the service should ever send
      if (buffer_.size() < header) break;
      uint32_t length = readBe32(buffer_, header - 4);
      if (buffer_.size() < header + length) break;
      Frame f;
      f.kind = kind;
      f.type = static_cast<uint8_t>(buffer_[1]);
      f.result = kind == 1 ? static_cast<uint8_t>(buffer_[2]) : 0;
      f.payloadType = static_cast<uint8_t>(buffer_[header - 5]);
      f.payload = buffer_.substr(header, length);
      inbox_.push_back(f);
      buffer_.erase(0, header + length);
    }
    return true;
  }

  int fd_ = -1;
  int udp_ = -1;
  std::string address_;
  std::string buffer_;
  std::deque<Frame> inbox_;
};

}  // namespace rawclient
