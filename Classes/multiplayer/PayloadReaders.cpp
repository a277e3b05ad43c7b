/*
 * Turns JSON payloads into the records and containers that listeners receive. JsonPayload parses
 * once and owns the cJSON tree; its lookups return pointers into that tree, which are valid only
 * while it lives, and textOf, integerOf and flagOf convert a node without failing on null or on
 * the wrong kind. The room, lobby and move readers work on an already parsed payload, while the
 * functions taking raw bytes parse for themselves on each call. Bad input gives empty or default
 * values rather than an error.
 */
#include <cJSON.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "multiplayer/Records.h"
#include "multiplayer/internal/JsonPayload.h"

namespace Cloud {
namespace detail {

namespace {

// A value's kind tested on the node itself, as cJSON's own tests do, without a call into the
// library for each member read.
bool isKind(const cJSON* item, int kind) {
  // The low byte of type is the kind and higher bits are flags: a string with a constant key has
  // type 16 + 512 = 528, and the mask brings it back to 16.
  return item != nullptr && (item->type & 0xFF) == kind;
}

// Only an object is accepted as root, so the lookups can rely on named children. An array or bare
// number is deleted here and reported as null; a returned tree belongs to the caller.
cJSON* parseObject(const char* text, std::size_t length) {
  if (text == nullptr || length == 0) return nullptr;
  cJSON* root = cJSON_ParseWithLength(text, length);
  if (root != nullptr && !isKind(root, cJSON_Object)) {
    cJSON_Delete(root);
    return nullptr;
  }
  return root;
}

// Keys are a few bytes long: compared here rather than through a library call.
bool sameKey(const cJSON* item, const char* key) {
  const char* name = item->string;
  if (name == nullptr) return false;
  // Stops at the first difference or at the common end. For "id" against "idx" it stops at '\0'
  // and 'x', so the final comparison gives false. Case matters.
  while (*name == *key && *key != '\0') {
    ++name;
    ++key;
  }
  return *name == *key;
}

}  // namespace

// A negative length is turned into 0 first; cast directly to size_t it would become a huge size.
JsonPayload::JsonPayload(const unsigned char* payload, int length)
    : root_(parseObject(reinterpret_cast<const char*>(payload), length > 0 ? std::size_t(length) : 0)) {}

JsonPayload::JsonPayload(const std::string& text) : root_(parseObject(text.data(), text.size())) {}

JsonPayload::~JsonPayload() {
  cJSON_Delete(root_);
}

// With duplicate keys the first one wins.
const cJSON* JsonPayload::member(const char* key) const {
  if (root_ == nullptr || key == nullptr) return nullptr;
  for (const cJSON* item = root_->child; item != nullptr; item = item->next) {
    if (sameKey(item, key)) return item;
  }
  return nullptr;
}

void JsonPayload::members(const char* const* keys, std::size_t count, const cJSON** found) const {
  // The slots are cleared before the early return, so callers can test them even when nothing was
  // parsed.
  for (std::size_t i = 0; i < count; ++i) found[i] = nullptr;
  if (root_ == nullptr || count == 0) return;
  std::size_t missing = count;
  // Payloads mostly hold their members in the order they are asked for: each member is first
  // compared with the key after the last one found.
  std::size_t expected = 0;
  for (const cJSON* item = root_->child; item != nullptr && missing > 0; item = item->next) {
    std::size_t i = expected;
    // The search wraps round, so order affects only speed. With keys id, owner, name and members
    // id, name, owner: id fills slot 0, name tries slot 1 and then matches 2, and owner tries 3
    // and 0 before matching 1.
    for (std::size_t tried = 0; tried < count; ++tried, i = i + 1 == count ? 0 : i + 1) {
      if (found[i] == nullptr && sameKey(item, keys[i])) {
        found[i] = item;
        --missing;
        expected = i + 1 == count ? 0 : i + 1;
        break;
      }
    }
  }
}

std::string JsonPayload::text(const char* key) const {
  return textOf(member(key));
}

// Gives the member as JSON text, so a string value comes back with its quotes. cJSON allocates the
// text, which is copied and then released with cJSON_free.
std::string JsonPayload::printed(const char* key) const {
  const cJSON* item = member(key);
  if (item == nullptr) return std::string();
  char* printedText = cJSON_PrintUnformatted(item);
  if (printedText == nullptr) return std::string();
  std::string result(printedText);
  cJSON_free(printedText);
  return result;
}

int JsonPayload::integer(const char* key) const {
  const cJSON* item = member(key);
  // A missing member gives -1, while one that is present but neither a number nor true gives 0.
  return item == nullptr ? -1 : integerOf(item);
}

bool JsonPayload::flag(const char* key) const {
  return flagOf(member(key));
}

// Numbers are not converted: a member holding 42 reads as empty text.
std::string textOf(const cJSON* item) {
  if (!isKind(item, cJSON_String) || item->valuestring == nullptr) return std::string();
  return std::string(item->valuestring);
}

bool flagOf(const cJSON* item) {
  return isKind(item, cJSON_True);
}

int integerOf(const cJSON* item) {
  if (isKind(item, cJSON_True)) return 1;
  if (!isKind(item, cJSON_Number)) return 0;
  double value = item->valuedouble;
  // NaN fails both range tests below and would reach the cast, which is undefined for it. The
  // limits are there for the same reason: 3e9 becomes INT_MAX, and -2.7 passes through to give -2.
  if (std::isnan(value)) return 0;
  if (value >= double(INT_MAX)) return INT_MAX;
  if (value <= double(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);  // truncates toward zero
}

}  // namespace detail

using detail::JsonPayload;

// Each of these four helpers parses the whole payload for one member; to read several, keep one
// JsonPayload.
std::string getJSONString(const char* key, unsigned char* payload, int length) {
  return JsonPayload(payload, length).text(key);
}

std::string getJSONObjectAsString(const char* key, unsigned char* payload, int length) {
  return JsonPayload(payload, length).printed(key);
}

int getJSONInt(const char* key, unsigned char* payload, int length) {
  return JsonPayload(payload, length).integer(key);
}

bool getJSONBool(const char* key, unsigned char* payload, int length) {
  return JsonPayload(payload, length).flag(key);
}

namespace detail {

void readRoom(const JsonPayload& json, room_struct& room) {
  const Members m(json, {"id", "owner", "name", "maxUsers"});
  room.roomId = m.text(0);
  room.owner = m.text(1);
  room.name = m.text(2);
  room.maxUsers = m.integer(3);
}

void readLobby(const JsonPayload& json, lobby_struct& lobby) {
  const Members m(json, {"id", "isPrimary", "maxUsers", "name", "owner"});
  lobby.lobbyId = m.text(0);
  lobby.isPrimary = m.flag(1);
  lobby.maxUsers = m.integer(2);
  lobby.name = m.text(3);
  lobby.owner = m.text(4);
}

move_struct readMove(const JsonPayload& json) {
  const Members m(json, {"id", "sender", "nextTurn", "moveData"});
  move_struct move;
  move.roomId = m.text(0);
  move.sender = m.text(1);
  move.nextTurn = m.text(2);
  move.moveData = m.text(3);
  return move;
}

}  // namespace detail

void buildRoomData(room_struct& room, unsigned char* payload, int length) {
  detail::readRoom(JsonPayload(payload, length), room);
}

void buildLobbyData(lobby_struct& lobby, unsigned char* payload, int length) {
  detail::readLobby(JsonPayload(payload, length), lobby);
}

move_struct buildMoveEvent(unsigned char* payload, int length) {
  return detail::readMove(JsonPayload(payload, length));
}

std::vector<move_struct> buildMoveHistory(unsigned char* payload, int length) {
  std::vector<move_struct> moves;
  // The array is printed and parsed again as a tree of its own, which must be deleted below. A
  // history member that is a string stays a quoted string here and yields no moves.
  std::string historyText = getJSONObjectAsString("history", payload, length);
  if (historyText.empty()) return moves;
  cJSON* history = cJSON_ParseWithLength(historyText.data(), historyText.size());
  if (history == nullptr) return moves;
  if (cJSON_IsArray(history)) {
    for (const cJSON* element = history->child; element != nullptr; element = element->next) {
      // Another player's data: an element that is not an object carries no move.
      if (!cJSON_IsObject(element)) continue;
      move_struct move;
      for (const cJSON* item = element->child; item != nullptr; item = item->next) {
        if (item->string == nullptr) continue;
        std::string key(item->string);
        // Later duplicates overwrite earlier ones here, unlike in JsonPayload::member.
        if (key == "id") move.roomId = detail::textOf(item);
        else if (key == "moveData") move.moveData = detail::textOf(item);
        else if (key == "nextTurn") move.nextTurn = detail::textOf(item);
        else if (key == "sender") move.sender = detail::textOf(item);
      }
      moves.push_back(std::move(move));
    }
  }
  cJSON_Delete(history);
  return moves;
}

std::vector<std::string> readNameList(const std::string& text) {
  std::vector<std::string> names;
  std::string current;
  for (char c : text) {
    if (c == ';') {
      // A name is added when its ';' is reached: "ann;bob;" gives two names and ";;" two empty
      // ones.
      names.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is cleared before the next name is
      // collected.
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  return names;
}

// A value that is not a string keeps its key but maps to empty text.
std::map<std::string, std::string> readPropertyMap(const std::string& text) {
  std::map<std::string, std::string> properties;
  JsonPayload json(text);
  if (json.root() == nullptr) return properties;
  for (const cJSON* item = json.root()->child; item != nullptr; item = item->next) {
    if (item->string == nullptr) continue;
    // emplace keeps the first occurrence of a key.
    properties.emplace(item->string, detail::textOf(item));
  }
  return properties;
}

std::vector<room_struct> readMatchedRooms(unsigned char* payload, int length) {
  std::vector<room_struct> rooms;
  JsonPayload json(payload, length);
  if (json.root() == nullptr) return rooms;
  for (const cJSON* entry = json.root()->child; entry != nullptr; entry = entry->next) {
    if (entry->string == nullptr || !cJSON_IsObject(entry)) continue;
    room_struct room;
    // The room id is the member's key, not a field: {"17":{"name":"a","maxUsers":4}} gives one
    // room with id "17". Members that are not objects are skipped.
    room.roomId = entry->string;
    for (const cJSON* item = entry->child; item != nullptr; item = item->next) {
      if (item->string == nullptr) continue;
      std::string key(item->string);
      if (key == "name") room.name = detail::textOf(item);
      else if (key == "owner") room.owner = detail::textOf(item);
      else if (key == "maxUsers") room.maxUsers = detail::integerOf(item);
    }
    rooms.push_back(std::move(room));
  }
  return rooms;
}

}  // namespace Cloud
