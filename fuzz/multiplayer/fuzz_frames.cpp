// Arbitrary chunks of arbitrary bytes into the stream reassembly, as TCP reads would bring them.
// Input: [n][chunk] repeated. n = 0 ends the stream (a new connection starts clean); n below 128
// is a chunk of n bytes; n from 128 a chunk of (n - 127) * 32 bytes, up to one 4096-byte read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzClient.h"

namespace Cloud::detail {
struct ClientAccess {
  static bool tailWithinBound(Client* c) {
    return c->pendingSize >= 0 && std::size_t(c->pendingSize) <= kMaxPendingSize &&
           c->hasPendingBytes == (c->pendingSize > 0) && c->pendingBytes.size() == std::size_t(c->pendingSize);
  }
  static void endStream(Client* c) { c->dropPendingBytes(); }
};
}  // namespace Cloud::detail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Cloud::Client* client = fuzzing::client();
  using Access = Cloud::detail::ClientAccess;
  Access::endStream(client);
  std::size_t pos = 0;
  while (pos < size) {
    std::size_t n = data[pos++];
    if (n == 0) {
      Access::endStream(client);
      continue;
    }
    if (n >= 128) n = (n - 127) * 32;
    n = std::min(n, size - pos);
    std::vector<unsigned char> chunk(data + pos, data + pos + n);
    pos += n;
    client->socketNewMsgCallback(chunk.data(), int(chunk.size()));
    if (!Access::tailWithinBound(client)) __builtin_trap();
  }
  return 0;
}
