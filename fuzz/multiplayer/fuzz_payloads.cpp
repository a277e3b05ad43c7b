// Arbitrary payload bytes into every payload reader and record builder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzClient.h"
#include "multiplayer/Records.h"

// Runs one input through the readers in turn. No result is compared with an expected one, so a
// problem shows only as a crash or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact copy: the readers must stay inside these bytes (no terminating zero follows).
  std::vector<unsigned char> payload(data, data + size);
  // For empty input this may be null, with a length of 0.
  unsigned char* bytes = payload.data();
  int length = int(payload.size());
  using fuzzing::touch;

  // Every key goes through all four typed readers, whatever type the payload holds under it.
  for (const char* key : {"id", "chat", "sender", "usernames", "properties", "history", ""}) {
    touch(Cloud::getJSONString(key, bytes, length));
    touch(Cloud::getJSONObjectAsString(key, bytes, length));
    fuzzing::sink += std::size_t(Cloud::getJSONInt(key, bytes, length)) + Cloud::getJSONBool(key, bytes, length);
  }
  Cloud::room_struct room;
  Cloud::buildRoomData(room, bytes, length);
  touch(room);
  Cloud::lobby_struct lobby;
  Cloud::buildLobbyData(lobby, bytes, length);
  touch(lobby.lobbyId);
  touch(Cloud::buildMoveEvent(bytes, length));
  for (auto& move : Cloud::buildMoveHistory(bytes, length)) touch(move);
  for (auto& r : Cloud::readMatchedRooms(bytes, length)) touch(r);
  // Built from a range, so zero bytes inside the payload are kept.
  std::string text(payload.begin(), payload.end());
  touch(Cloud::readPropertyMap(text));
  touch(Cloud::readNameList(text));
  // Chains two readers: the map reader also gets text that the string reader extracted, not only
  // raw input.
  touch(Cloud::readPropertyMap(Cloud::getJSONString("properties", bytes, length)));
  return 0;
}
