// Cuts the TCP byte stream into whole frames and dispatches each, in stream order, within the read
// that completed it. A malformed stream is a lost connection, never a tail that grows.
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

  // The work buffer: the held tail with the new bytes behind it, or the new bytes themselves.
  // The tail moves into a buffer of the reassembly's own (no listener called below can reach it)
  // so that dispatch may end the stream; both buffers keep their capacity from read to read.
  std::vector<unsigned char> work;
  unsigned char* data = bytes;
  std::size_t total = std::size_t(count);
  if (hasPendingBytes) {
    work.swap(reassemblyBuffer);
    work.swap(pendingBytes);  // work holds the tail; pendingBytes the spare capacity
    hasPendingBytes = false;
    pendingSize = 0;
    work.insert(work.end(), bytes, bytes + count);
    data = work.data();
    total = work.size();
  }

  const std::uint32_t attempt = attemptEpoch;
  const std::uint32_t stream = streamEpoch;
  std::size_t pos = 0;
  while (pos < total) {
    std::size_t frameSize = 0;
    detail::FrameCheck check = detail::checkFrame(data + pos, total - pos, frameSize);
    if (check == detail::FrameCheck::malformed) {
      streamBroken(data[pos] == MessageKind::response || data[pos] == MessageKind::notify ? "an oversized frame"
                                                                                          : "a frame of unknown kind");
      recycle(work);
      return;
    }
    if (check == detail::FrameCheck::partial) break;
    char* frame = reinterpret_cast<char*>(data);
    if (data[pos] == MessageKind::response) {
      handleResponse(frame, int(pos));
    } else {
      handleNotify(frame, int(pos));
    }
    pos += frameSize;
    // A listener started a new attempt: what is left belongs to a stream that is gone.
    if (attemptEpoch != attempt) {
      recycle(work);
      return;
    }
  }
  if (pos < total && streamEpoch == stream) {
    std::size_t left = total - pos;
    if (left > kMaxPendingSize) {
      recycle(work);
      streamBroken("an overlong partial frame");
      return;
    }
    if (!work.empty()) {
      // Move the partial frame to the front and keep the buffer as the new tail.
      if (pos > 0) work.erase(work.begin(), work.begin() + std::ptrdiff_t(pos));
      pendingBytes.swap(work);
    } else {
      pendingBytes.assign(data + pos, data + total);
    }
    hasPendingBytes = true;
    pendingSize = int(left);
  }
  recycle(work);
}

void Client::recycle(std::vector<unsigned char>& buffer) {
  // Keep a spare buffer of a few reads for the next tail; give back what a huge frame needed.
  buffer.clear();
  if (buffer.capacity() > 4 * std::size_t(kTcpReadSize)) std::vector<unsigned char>().swap(buffer);
  if (buffer.capacity() > reassemblyBuffer.capacity()) reassemblyBuffer.swap(buffer);
}

}  // namespace Cloud
