#include "multiplayer/RequestPayloads.h"

#include <cJSON.h>

#include "multiplayer/Framing.h"
#include "multiplayer/internal/Requests.h"

namespace Cloud {

namespace detail {

JsonRequest::JsonRequest() : root_(cJSON_CreateObject()) {}

JsonRequest::~JsonRequest() {
  cJSON_Delete(root_);
}

JsonRequest& JsonRequest::text(const char* key, const std::string& value) {
  if (root_ != nullptr) cJSON_AddStringToObject(root_, key, value.c_str());
  return *this;
}

JsonRequest& JsonRequest::number(const char* key, int value) {
  if (root_ != nullptr) cJSON_AddNumberToObject(root_, key, value);
  return *this;
}

JsonRequest& JsonRequest::flag(const char* key, bool value) {
  if (root_ != nullptr) cJSON_AddBoolToObject(root_, key, value ? 1 : 0);
  return *this;
}

std::string JsonRequest::print() const {
  char* printed = root_ != nullptr ? cJSON_PrintUnformatted(root_) : nullptr;
  if (printed == nullptr) return "{}";
  std::string out(printed);
  cJSON_free(printed);
  return out;
}

}  // namespace detail

namespace {

unsigned char* frameJson(int requestType, const detail::JsonRequest& json, int& length) {
  return buildCloudRequest(requestType, json.print(), length, Transport::tcp);
}

}  // namespace

unsigned char* buildLobbyRequest(int requestType, int& length) {
  detail::JsonRequest json;
  json.flag("isPrimary", true);
  return frameJson(requestType, json, length);
}

unsigned char* buildRoomRequest(int requestType, std::string roomId, int& length) {
  detail::JsonRequest json;
  json.text("id", roomId);
  return frameJson(requestType, json, length);
}

unsigned char* buildCreateRoomRequest(std::string name, std::string owner, int maxUsers, int& length) {
  detail::JsonRequest json;
  json.text("name", name).text("owner", owner).number("maxUsers", maxUsers);
  return frameJson(RequestType::create_room, json, length);
}

unsigned char* buildCreateRoomRequest(std::string name, std::string owner, int maxUsers, std::string properties,
                                      int turnTime, int& length) {
  detail::JsonRequest json;
  json.text("name", name)
      .text("owner", owner)
      .number("maxUsers", maxUsers)
      .text("properties", properties)
      .number("turnTime", turnTime)
      .flag("inox", true);
  return frameJson(RequestType::create_room, json, length);
}

std::string buildPropertiesText(const std::map<std::string, std::string>& properties) {
  detail::JsonRequest json;
  for (const auto& [key, value] : properties) json.text(key.c_str(), value);
  return json.print();
}

std::string buildKeyListText(const std::vector<std::string>& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out += ';';
    out += keys[i];
  }
  return out;
}

std::vector<unsigned char> buildPrivateUpdatePayload(const std::string& userName, const unsigned char* data,
                                                     int length) {
  std::vector<unsigned char> payload;
  std::size_t count = (data != nullptr && length > 0) ? std::size_t(length) : 0;
  payload.reserve(1 + userName.size() + count);
  payload.push_back(static_cast<unsigned char>(userName.size()));
  payload.insert(payload.end(), userName.begin(), userName.end());
  if (count > 0) payload.insert(payload.end(), data, data + count);
  return payload;
}

bool fitsJsonText(const std::string& text) {
  return text.find('\0') == std::string::npos;
}

bool fitsJsonMap(const std::map<std::string, std::string>& properties) {
  for (const auto& [key, value] : properties) {
    if (!fitsJsonText(key) || !fitsJsonText(value)) return false;
  }
  return true;
}

bool fitsKeyList(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (!fitsJsonText(key) || key.find(';') != std::string::npos) return false;
  }
  return true;
}

}  // namespace Cloud
