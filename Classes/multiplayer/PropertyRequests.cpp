// Room properties (lock, unlock, update) and matchmaking by user count or by properties.
#include "multiplayer/Client.h"
#include "multiplayer/internal/Requests.h"

namespace Cloud {

using detail::JsonRequest;
using detail::refused;

// ---- properties of the current room

void Client::lockProperties(std::map<std::string, std::string> properties) {
  int refusal = ResultCode::connection_error;
  if (canSendRequest()) refusal = fitsJsonMap(properties) ? ResultCode::success : ResultCode::bad_request;
  if (refusal != ResultCode::success) {
    if (roomListener != nullptr) roomListener->onLockPropertiesDone(refusal);
    return;
  }
  JsonRequest json;
  json.text("lockProperties", buildPropertiesText(properties));
  sendRequest(RequestType::lock_properties, json.print());
}

void Client::unlockProperties(std::vector<std::string> keys) {
  int refusal = ResultCode::connection_error;
  if (canSendRequest()) refusal = fitsKeyList(keys) ? ResultCode::success : ResultCode::bad_request;
  if (refusal != ResultCode::success) {
    if (roomListener != nullptr) roomListener->onUnlockPropertiesDone(refusal);
    return;
  }
  JsonRequest json;
  json.text("unlockProperties", buildKeyListText(keys));
  sendRequest(RequestType::unlock_properties, json.print());
}

void Client::updateRoomProperties(std::string roomId, std::map<std::string, std::string> properties,
                                  std::vector<std::string> removeKeys) {
  int refusal = ResultCode::connection_error;
  if (canSendRequest()) {
    bool fits = fitsJsonText(roomId) && fitsJsonMap(properties) && fitsKeyList(removeKeys);
    refusal = fits ? ResultCode::success : ResultCode::bad_request;
  }
  if (refusal != ResultCode::success) {
    if (roomListener != nullptr) roomListener->onUpdatePropertyDone(refused<liveroom_struct>(refusal));
    return;
  }
  JsonRequest json;
  json.text("id", roomId).text("addOrUpdate", buildPropertiesText(properties)).text("remove", buildKeyListText(removeKeys));
  sendRequest(RequestType::update_room_property, json.print());
}

// ---- matchmaking

void Client::joinRoomInUserRange(int minUsers, int maxUsers, bool maxPreferred) {
  if (!canSendRequest()) {
    if (roomListener != nullptr) roomListener->onJoinRoomDone(refused<room_struct>(ResultCode::connection_error));
    return;
  }
  JsonRequest json;
  json.number("minUsers", minUsers).number("maxUsers", maxUsers).flag("maxPreferred", maxPreferred);
  sendRequest(RequestType::join_room_in_range, json.print());
}

void Client::joinRoomWithProperties(std::map<std::string, std::string> properties) {
  int refusal = ResultCode::connection_error;
  if (canSendRequest()) refusal = fitsJsonMap(properties) ? ResultCode::success : ResultCode::bad_request;
  if (refusal != ResultCode::success) {
    if (roomListener != nullptr) roomListener->onJoinRoomDone(refused<room_struct>(refusal));
    return;
  }
  JsonRequest json;
  json.text("properties", buildPropertiesText(properties));
  sendRequest(RequestType::join_room_with_properties, json.print());
}

void Client::getRoomsInUserRange(int minUsers, int maxUsers) {
  if (!canSendRequest()) {
    if (zoneListener != nullptr) {
      zoneListener->onGetMatchedRoomsDone(refused<matchedroom_struct>(ResultCode::connection_error));
    }
    return;
  }
  JsonRequest json;
  json.number("minUsers", minUsers).number("maxUsers", maxUsers);
  sendRequest(RequestType::get_room_in_range, json.print());
}

void Client::getRoomWithProperties(std::map<std::string, std::string> properties) {
  int refusal = ResultCode::connection_error;
  if (canSendRequest()) refusal = fitsJsonMap(properties) ? ResultCode::success : ResultCode::bad_request;
  if (refusal != ResultCode::success) {
    if (zoneListener != nullptr) zoneListener->onGetMatchedRoomsDone(refused<matchedroom_struct>(refusal));
    return;
  }
  JsonRequest json;
  json.text("properties", buildPropertiesText(properties));
  sendRequest(RequestType::get_room_with_properties, json.print());
}

}  // namespace Cloud
