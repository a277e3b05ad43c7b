#include "multiplayer/Framing.h"

#include <cstring>

namespace Cloud {

int CloudSessionID = 0;

namespace detail {

std::uint32_t readU32(const unsigned char* bytes) {
  return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
         std::uint32_t(bytes[3]);
}

void writeU32(unsigned char* bytes, std::uint32_t value) {
  bytes[0] = static_cast<unsigned char>(value >> 24);
  bytes[1] = static_cast<unsigned char>(value >> 16);
  bytes[2] = static_cast<unsigned char>(value >> 8);
  bytes[3] = static_cast<unsigned char>(value);
}

FrameCheck checkFrame(const unsigned char* bytes, std::size_t available, std::size_t& frameSize) {
  if (available == 0) return FrameCheck::partial;
  std::size_t header = 0;
  std::size_t lengthAt = 0;
  if (bytes[0] == MessageKind::response) {
    header = kResponseHeaderSize;
    lengthAt = 5;
  } else if (bytes[0] == MessageKind::notify) {
    header = kNotifyHeaderSize;
    lengthAt = 4;
  } else {
    return FrameCheck::malformed;
  }
  if (available < header) return FrameCheck::partial;
  std::uint32_t length = readU32(bytes + lengthAt);
  if (length > kMaxPayloadSize) return FrameCheck::malformed;
  // Both terms are bounded, so the sum cannot wrap in size_t.
  std::size_t total = header + std::size_t(length);
  if (total > available) return FrameCheck::partial;
  frameSize = total;
  return FrameCheck::complete;
}

namespace {

unsigned char* frameRequest(int requestType, const unsigned char* payload, std::size_t size, int& length,
                            unsigned char transport) {
  std::size_t total = kRequestHeaderSize + size;
  auto* frame = new unsigned char[total];
  frame[0] = MessageKind::request;
  frame[1] = static_cast<unsigned char>(requestType & 0xFF);
  writeU32(frame + 2, static_cast<std::uint32_t>(CloudSessionID));
  writeU32(frame + 6, 0);
  frame[10] = transport;
  bool raw = requestType == RequestType::update_peers || requestType == RequestType::private_update;
  frame[11] = (size > 0 && !raw) ? PayloadType::json : PayloadType::raw;
  writeU32(frame + 12, static_cast<std::uint32_t>(size));
  if (size > 0) std::memcpy(frame + kRequestHeaderSize, payload, size);
  length = static_cast<int>(total);
  return frame;
}

}  // namespace
}  // namespace detail

unsigned char* buildCloudRequest(int requestType, std::string payload, int& length, unsigned char transport) {
  return detail::frameRequest(requestType, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                              length, transport);
}

unsigned char* buildCloudRequest(int requestType, unsigned char* payload, int size, int& length,
                                 unsigned char transport) {
  std::size_t count = (size > 0 && payload != nullptr) ? std::size_t(size) : 0;
  return detail::frameRequest(requestType, payload, count, length, transport);
}

int bytesToInteger(char* bytes, int index) {
  return static_cast<int>(detail::readU32(reinterpret_cast<const unsigned char*>(bytes) + index));
}

std::unique_ptr<response_struct> buildResponse(char* bytes, int pos) {
  const auto* frame = reinterpret_cast<const unsigned char*>(bytes) + pos;
  auto response = std::make_unique<response_struct>();
  response->messageType = static_cast<signed char>(frame[0]);
  response->requestType = static_cast<signed char>(frame[1]);
  response->resultCode = static_cast<signed char>(frame[2]);
  response->reserved = static_cast<signed char>(frame[3]);
  response->payloadType = static_cast<signed char>(frame[4]);
  std::uint32_t size = detail::readU32(frame + 5);
  response->payloadSize = static_cast<int>(size);
  response->payload.assign(frame + kResponseHeaderSize, frame + kResponseHeaderSize + size);
  return response;
}

std::unique_ptr<notify_struct> buildNotify(char* bytes, int pos) {
  const auto* frame = reinterpret_cast<const unsigned char*>(bytes) + pos;
  auto notify = std::make_unique<notify_struct>();
  notify->messageType = static_cast<signed char>(frame[0]);
  notify->updateType = static_cast<signed char>(frame[1]);
  notify->reserved = static_cast<signed char>(frame[2]);
  notify->payloadType = static_cast<signed char>(frame[3]);
  std::uint32_t size = detail::readU32(frame + 4);
  notify->payloadSize = static_cast<int>(size);
  notify->payload.assign(frame + kNotifyHeaderSize, frame + kNotifyHeaderSize + size);
  return notify;
}

std::string ItoA(int value) {
  return std::to_string(value);
}

}  // namespace Cloud
