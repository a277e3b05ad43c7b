/*
 * Builds outgoing request frames and checks and parses incoming ones. Received bytes first go
 * through the frame check, which tells whether a whole frame is there or how many bytes it needs;
 * the readers then trust the length field and copy the payload into an object of its own. Both
 * request builders end in one shared routine that stamps the current session id into the header.
 */
#include "multiplayer/Framing.h"

#include <cstring>

namespace Cloud {

int CloudSessionID = 0;

namespace detail {

FrameCheck checkFrame(const unsigned char* bytes, std::size_t available, std::size_t& frameSize) {
  if (available == 0) {
    frameSize = 1;  // the kind byte, before anything can be told
    return FrameCheck::partial;
  }
  std::size_t header = 0;
  std::size_t lengthAt = 0;
  if (bytes[0] == MessageKind::response) {
    header = kResponseHeaderSize;
    lengthAt = 5;
  } else if (bytes[0] == MessageKind::notify) {
    header = kNotifyHeaderSize;
    lengthAt = 4;
  } else {
    // The kind byte alone decides this, so a broken stream is noticed without waiting for a full
    // header; frameSize is left untouched.
    return FrameCheck::malformed;
  }
  // The length field ends the header in both layouts, so it must not be read before the whole
  // header has arrived.
  if (available < header) {
    frameSize = header;
    return FrameCheck::partial;
  }
  std::uint32_t length = readU32(bytes + lengthAt);
  // Compared as unsigned, so a length with the top bit set fails here too. A payload of exactly
  // kMaxPayloadSize passes.
  if (length > kMaxPayloadSize) return FrameCheck::malformed;
  // Both terms are bounded, so the sum cannot wrap in size_t.
  frameSize = header + std::size_t(length);
  // A response announcing 100 bytes needs 109; with 50 available it is partial and frameSize tells
  // the caller 109.
  return frameSize > available ? FrameCheck::partial : FrameCheck::complete;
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
  // These two types carry the game's own bytes, so they are marked raw whichever builder was
  // called; an empty payload is marked raw for every type.
  bool raw = requestType == RequestType::update_peers || requestType == RequestType::private_update;
  frame[11] = (size > 0 && !raw) ? PayloadType::json : PayloadType::raw;
  writeU32(frame + 12, static_cast<std::uint32_t>(size));
  if (size > 0) std::memcpy(frame + kRequestHeaderSize, payload, size);
  // The length handed back counts the header: a 5-byte payload gives 21.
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
  // A null pointer or a size of zero or less yields a bare 16-byte header, and the copy is
  // skipped.
  std::size_t count = (size > 0 && payload != nullptr) ? std::size_t(size) : 0;
  return detail::frameRequest(requestType, payload, count, length, transport);
}

int bytesToInteger(char* bytes, int index) {
  // The cast keeps the bit pattern, so FF FF FF FE reads as -2 and 00 00 01 02 as 258.
  return static_cast<int>(detail::readU32(reinterpret_cast<const unsigned char*>(bytes) + index));
}

std::unique_ptr<response_struct> buildResponse(char* bytes, int pos) {
  detail::ReceivedFrame frame = detail::readFrame(bytes, pos);
  auto response = std::make_unique<response_struct>();
  response->messageType = frame.messageType;
  response->requestType = frame.type;
  response->resultCode = frame.resultCode;
  response->reserved = frame.reserved;
  response->payloadType = frame.payloadType;
  response->payloadSize = frame.payloadSize;
  // The frame's payload pointer refers into the caller's buffer; copying lets the response outlive
  // the next read into it.
  response->payload.assign(frame.payload, frame.payload + std::uint32_t(frame.payloadSize));
  return response;
}

std::unique_ptr<notify_struct> buildNotify(char* bytes, int pos) {
  // The kind byte selects the layout, so the bytes at pos must start a notification; a response
  // there would be read with its own longer header.
  detail::ReceivedFrame frame = detail::readFrame(bytes, pos);
  auto notify = std::make_unique<notify_struct>();
  notify->messageType = frame.messageType;
  notify->updateType = frame.type;
  notify->reserved = frame.reserved;
  notify->payloadType = frame.payloadType;
  notify->payloadSize = frame.payloadSize;
  notify->payload.assign(frame.payload, frame.payload + std::uint32_t(frame.payloadSize));
  return notify;
}

std::string ItoA(int value) {
  return std::to_string(value);
}

}  // namespace Cloud
