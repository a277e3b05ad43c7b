// Result records handed to listeners by value, and the readers that fill them from a frame's JSON
// payload. Payloads come from the service and from other players, so every reader bounds its parse
// by the payload's length and never trusts a member's type.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Cloud {

// Codes of the client's own reports; the service sends others too, passed on unchanged.
namespace ResultCode {
enum : int {
  success = 0,
  auth_error = 1,
  bad_request = 4,
  connection_error = 5,
  size_error = 7,
  success_recovered = 8,
  connection_error_recoverable = 9,
};
}

// Reason code reported with auth_error when the host lookup fails.
constexpr int kLookupFailedReason = 22;

struct room_struct {
  std::string roomId;
  std::string owner;
  int maxUsers = -1;
  std::string name;
  int result = 0;
};

struct lobby_struct {
  std::string lobbyId;
  std::string owner;
  int maxUsers = -1;
  std::string name;
  bool isPrimary = false;
  int result = 0;
};

struct liveroom_struct {
  room_struct room;
  std::string customData;
  std::vector<std::string> users;
  std::map<std::string, std::string> properties;
  int result = 0;
};

struct livelobby_struct {
  room_struct room;
  std::string customData;
  std::vector<std::string> users;
  int result = 0;
};

struct liveuser_struct {
  std::string name;
  std::string locationId;
  std::string customData;
  int result = 0;
};

struct liveresult_struct {
  int result = 0;
  std::vector<std::string> list;
};

struct matchedroom_struct {
  int result = 0;
  std::vector<room_struct> roomData;
};

struct chat_struct {
  std::string chat;
  std::string sender;
  int locId = -1;
  bool isLocationLobby = false;
  int result = 0;
};

struct move_struct {
  std::string sender;
  std::string moveData;
  std::string nextTurn;
  std::string roomId;
};

// Member readers: each parses exactly `length` payload bytes and looks at top-level members only,
// taking the first member whose key matches byte for byte.
//   getJSONString: the string value; "" when absent, unparsable, or not a string.
//   getJSONObjectAsString: the value of any type printed back as compact JSON; "" when absent.
//   getJSONInt: a number truncated toward zero and clamped to int; true gives 1; other types 0;
//               absent -1.
//   getJSONBool: true only for JSON true.
std::string getJSONString(const char* key, unsigned char* payload, int length);
std::string getJSONObjectAsString(const char* key, unsigned char* payload, int length);
int getJSONInt(const char* key, unsigned char* payload, int length);
bool getJSONBool(const char* key, unsigned char* payload, int length);

// Record builders; they leave `result` alone.
void buildRoomData(room_struct& room, unsigned char* payload, int length);
void buildLobbyData(lobby_struct& lobby, unsigned char* payload, int length);
move_struct buildMoveEvent(unsigned char* payload, int length);
std::vector<move_struct> buildMoveHistory(unsigned char* payload, int length);

// The shapes carried inside JSON strings and whole payloads.
//   Name list: each name followed by ';' ("a;b;"); text after the last ';' is dropped.
//   Property text: the JSON text of an object of strings; the first occurrence of a key wins.
//   Matched-room list: an object keyed by room id whose values are room objects.
std::vector<std::string> readNameList(const std::string& text);
std::map<std::string, std::string> readPropertyMap(const std::string& text);
std::vector<room_struct> readMatchedRooms(unsigned char* payload, int length);

}  // namespace Cloud
