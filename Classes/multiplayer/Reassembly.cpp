// Cuts the TCP byte stream into whole frames and dispatches each, in stream order, within the read
// that completed it. A malformed stream is a lost connection, never a tail that grows.
#include <algorithm>

#include "multiplayer/Client.h"
#include "multiplayer/internal/Say.h"

namespace Cloud {

bool Client::canDecode(char* bytes, int pos, int total) {
  if (bytes == nullptr || pos < 0 || total <= pos) return false;
  std::size_t frameSize = 0;
  return detail::checkFrame(reinterpret_cast<const unsigned char*>(bytes) + pos, std::size_t(total - pos),
                            frameSize) == detail::FrameCheck::complete;
}

void Client::streamBroken(const char* why) {
  detail::say("\nCloud: %s in the stream, connection treated as lost\n", why);
  socketConnectionCallback(1);
}

void Client::socketNewMsgCallback(unsigned char* bytes, int count) {
  if (bytes == nullptr || count <= 0) return;

  const std::uint32_t attempt = attemptEpoch;
  const std::uint32_t stream = streamEpoch;
  const std::size_t total = std::size_t(count);
  std::size_t pos = 0;

  if (hasPendingBytes) {
    // The held frame takes from the new bytes only what it lacks; the frames behind it are read
    // where they lie. The tail moves into a buffer of the reassembly's own (no listener called
    // below can reach it) so that dispatch may end the stream.
    std::vector<unsigned char> work;
    work.swap(pendingBytes);
    pendingBytes.swap(reassemblyBuffer);  // spare capacity for the next tail
    hasPendingBytes = false;
    pendingSize = 0;
    std::size_t needed = 0;
    detail::FrameCheck check = detail::checkFrame(work.data(), work.size(), needed);
    while (check == detail::FrameCheck::partial && pos < total) {
      std::size_t take = std::min(needed - work.size(), total - pos);
      work.insert(work.end(), bytes + pos, bytes + pos + take);
      pos += take;
      check = detail::checkFrame(work.data(), work.size(), needed);
    }
    if (check == detail::FrameCheck::malformed) {
      streamBroken("an oversized frame");
      recycle(work);
      return;
    }
    if (check == detail::FrameCheck::partial) {
      // Every new byte belongs to the held frame.
      pendingSize = int(work.size());
      hasPendingBytes = true;
      recycle(pendingBytes);
      pendingBytes.swap(work);
      return;
    }
    dispatchFrame(work.data());
    recycle(work);
    // A listener started a new attempt: what is left belongs to a stream that is gone.
    if (attemptEpoch != attempt) return;
  }

  while (pos < total) {
    std::size_t frameSize = 0;
    detail::FrameCheck check = detail::checkFrame(bytes + pos, total - pos, frameSize);
    if (check == detail::FrameCheck::malformed) {
      streamBroken(bytes[pos] == MessageKind::response || bytes[pos] == MessageKind::notify ? "an oversized frame"
                                                                                           : "a frame of unknown kind");
      return;
    }
    if (check == detail::FrameCheck::partial) break;
    dispatchFrame(bytes + pos);
    pos += frameSize;
    if (attemptEpoch != attempt) return;
  }
  if (pos < total && streamEpoch == stream) {
    std::size_t left = total - pos;
    if (left > kMaxPendingSize) {
      streamBroken("an overlong partial frame");
      return;
    }
    if (pendingBytes.capacity() < reassemblyBuffer.capacity()) pendingBytes.swap(reassemblyBuffer);
    pendingBytes.assign(bytes + pos, bytes + total);
    hasPendingBytes = true;
    pendingSize = int(left);
  }
}

void Client::dispatchFrame(unsigned char* frame) {
  char* at = reinterpret_cast<char*>(frame);
  if (frame[0] == MessageKind::response) {
    handleResponse(at, 0);
  } else {
    handleNotify(at, 0);
  }
}

void Client::recycle(std::vector<unsigned char>& buffer) {
  // Keep a spare buffer of a few reads for the next tail; give back what a huge frame needed.
  buffer.clear();
  if (buffer.capacity() > 4 * std::size_t(kTcpReadSize)) std::vector<unsigned char>().swap(buffer);
  if (buffer.capacity() > reassemblyBuffer.capacity()) reassemblyBuffer.swap(buffer);
}

}  // namespace Cloud
