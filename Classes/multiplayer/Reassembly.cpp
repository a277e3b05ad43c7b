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
  // The tail is taken out of the client first, because a listener called below may end the stream.
  std::vector<unsigned char> work;
  unsigned char* data = bytes;
  std::size_t total = std::size_t(count);
  if (hasPendingBytes) {
    work.swap(pendingBytes);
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
    if (attemptEpoch != attempt) return;
  }
  if (pos >= total || streamEpoch != stream) return;

  std::size_t left = total - pos;
  if (left > kMaxPendingSize) {
    streamBroken("an overlong partial frame");
    return;
  }
  if (pos == 0 && !work.empty()) {
    pendingBytes.swap(work);  // nothing consumed: keep the buffer as it is
  } else {
    pendingBytes.assign(data + pos, data + total);
  }
  hasPendingBytes = true;
  pendingSize = int(left);
}

}  // namespace Cloud
