// One parse of a frame's JSON payload, read member by member. The dispatch reads several members of
// one payload through this, where the public readers parse once per member.
#pragma once

#include <cstddef>
#include <string>

#include "multiplayer/Records.h"

struct cJSON;

namespace Cloud::detail {

class JsonPayload {
 public:
  // Parses exactly `length` bytes; a payload that is empty, does not parse or is not an object
  // reads as an object without members.
  JsonPayload(const unsigned char* payload, int length);
  // Parses a text, as the property texts and the move history are carried.
  explicit JsonPayload(const std::string& text);
  ~JsonPayload();
  JsonPayload(const JsonPayload&) = delete;
  JsonPayload& operator=(const JsonPayload&) = delete;

  // The first top-level member with exactly this key, or null.
  const cJSON* member(const char* key) const;
  // The first top-level member of each of `count` distinct keys, found in one walk over the
  // members that stops once every key is found: found[i] is the member of keys[i], or null.
  void members(const char* const* keys, std::size_t count, const cJSON** found) const;
  const cJSON* root() const { return root_; }

  std::string text(const char* key) const;
  std::string printed(const char* key) const;
  int integer(const char* key) const;
  bool flag(const char* key) const;

 private:
  cJSON* root_ = nullptr;
};

// Value conversions shared by the readers: a string's text or ""; a number clamped into int and
// truncated toward zero, true as 1, anything else 0; true only for JSON true.
std::string textOf(const cJSON* item);
int integerOf(const cJSON* item);
bool flagOf(const cJSON* item);

// Several members of one payload, found in one walk and read as the single-member readers of
// JsonPayload read them: text(i), integer(i) and flag(i) read the member of keys[i].
template <std::size_t N>
class Members {
 public:
  Members(const JsonPayload& json, const char* const (&keys)[N]) { json.members(keys, N, found_); }

  std::string text(std::size_t i) const { return textOf(found_[i]); }
  int integer(std::size_t i) const { return found_[i] == nullptr ? -1 : integerOf(found_[i]); }
  bool flag(std::size_t i) const { return flagOf(found_[i]); }

 private:
  const cJSON* found_[N];
};

// Record readers over one parsed payload (the public builders parse and call these).
void readRoom(const JsonPayload& json, room_struct& room);
void readLobby(const JsonPayload& json, lobby_struct& lobby);
move_struct readMove(const JsonPayload& json);

}  // namespace Cloud::detail
