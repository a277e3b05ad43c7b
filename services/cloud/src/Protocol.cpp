/*
 * Builds outgoing frames and cuts incoming bytes into request frames, both from datagrams that
 * hold exactly one frame and from a TCP stream that delivers them in pieces or several at once.
 * Both readers share the header decoding and check kind and length before copying a payload. The
 * stream reader carries its unfinished tail and its first error from call to call.
 */
#include "Protocol.h"

#include <cstring>

namespace cloudsvc {

// Lists the same values as namespace Req, so a type added there has to be added here too. Gaps
// such as 15 or 24 are unknown.
bool isKnownRequestType(uint8_t type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11:
    case 12: case 13: case 14: case 17: case 18: case 19: case 20: case 21: case 22: case 23:
    case 25: case 27: case 29: case 30: case 31: case 32: case 35: case 36: case 37: case 38:
    case 63: case 64: case 65: case 66: case 67: case 68: case 69:
      return true;
    default:
      return false;
  }
}

Bytes buildResponse(uint8_t requestType, uint8_t result, const std::string& payload,
                    uint8_t payloadType) {
  Bytes frame(kResponseHeaderSize + payload.size());
  frame[0] = kKindResponse;
  frame[1] = requestType;
  frame[2] = result;
  frame[3] = 0;
  frame[4] = payloadType != 0 ? payloadType : (payload.empty() ? kPayloadRaw : kPayloadJson);
  putBe32(&frame[5], static_cast<uint32_t>(payload.size()));
  // For an empty payload the index would lie one past the end of the frame.
  if (!payload.empty()) std::memcpy(&frame[kResponseHeaderSize], payload.data(), payload.size());
  return frame;
}

Bytes buildNotification(uint8_t updateType, const Bytes& payload, uint8_t payloadType) {
  Bytes frame(kNotificationHeaderSize + payload.size());
  frame[0] = kKindNotification;
  frame[1] = updateType;
  frame[2] = 0;
  frame[3] = payloadType;
  putBe32(&frame[4], static_cast<uint32_t>(payload.size()));
  if (!payload.empty()) std::memcpy(&frame[kNotificationHeaderSize], payload.data(), payload.size());
  return frame;
}

// Marks even an empty text as JSON, whereas buildResponse() falls back to raw.
Bytes buildNotification(uint8_t updateType, const std::string& jsonPayload) {
  return buildNotification(updateType, Bytes(jsonPayload.begin(), jsonPayload.end()), kPayloadJson);
}

// The caller must have made sure of 16 readable bytes. Kind and length are left to the callers,
// which judge the length differently.
static void readHeader(const uint8_t* p, RequestFrame& out) {
  out.type = p[1];
  out.sessionId = getBe32(p + 2);
  out.requestId = getBe32(p + 6);
  out.transport = p[10];
  out.payloadType = p[11];
}

std::string parseDatagram(const uint8_t* data, size_t size, RequestFrame& out) {
  // Has to come first: the lines below read header bytes and subtract the header size.
  if (size < kRequestHeaderSize) return "datagram shorter than a request header";
  if (data[0] != kKindRequest) return "first byte is not 0 (request)";
  uint32_t length = getBe32(data + 12);
  // Unsigned arithmetic: a huge length can never wrap past the datagram's size.
  if (length != size - kRequestHeaderSize) return "length field does not match the datagram";
  readHeader(data, out);
  out.payload.assign(data + kRequestHeaderSize, data + size);
  return {};
}

// If a 20-byte frame arrives as 10 and 10 bytes, the first call yields nothing and the second
// yields the frame.
bool FrameReader::feed(const uint8_t* data, size_t size, std::vector<RequestFrame>& frames) {
  if (!error_.empty()) return false;
  buffer_.insert(buffer_.end(), data, data + size);
  size_t pos = 0;
  while (buffer_.size() - pos >= 1) {
    const uint8_t* p = buffer_.data() + pos;
    size_t remaining = buffer_.size() - pos;
    if (p[0] != kKindRequest) {
      error_ = "first byte " + std::to_string(p[0]) + " is not 0 (request)";
      break;
    }
    if (remaining < kRequestHeaderSize) break;
    uint32_t length = getBe32(p + 12);
    // Checked before waiting for the payload, so a huge claimed length cannot make the buffer
    // grow.
    if (length > kMaxRequestPayload) {
      error_ = "payload length " + std::to_string(length) + " over the limit of " +
               std::to_string(kMaxRequestPayload);
      break;
    }
    if (remaining < kRequestHeaderSize + length) break;
    RequestFrame frame;
    readHeader(p, frame);
    frame.payload.assign(p + kRequestHeaderSize, p + kRequestHeaderSize + length);
    frames.push_back(std::move(frame));
    pos += kRequestHeaderSize + length;
  }
  // Frames cut before the bad header stay in `frames` and are still good to use.
  if (!error_.empty()) {
    buffer_.clear();
    return false;
  }
  // Erased once after the loop, keeping the incomplete tail for the next call.
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
  return true;
}

std::string hexOf(const uint8_t* data, size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

static int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Blanks and colons may stand anywhere, so "01:ff 2a" gives three bytes. After a false return
// `out` may hold the bytes before the bad digit.
bool parseHex(const std::string& text, Bytes& out) {
  out.clear();
  if (text == "-") return true;
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != ':') digits.push_back(c);
  if (digits.size() % 2 != 0) return false;
  for (size_t i = 0; i < digits.size(); i += 2) {
    int hi = hexDigit(digits[i]), lo = hexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

}  // namespace cloudsvc
