// Room requests (join, leave, subscribe, unsubscribe, live info, custom data) and zone requests
// (create, delete, list rooms and users, user info and custom data).
#include "multiplayer/Client.h"
#include "multiplayer/internal/Requests.h"

namespace Cloud {

using detail::JsonRequest;
using detail::refused;
using detail::textsRefusal;

// ---- rooms

void Client::joinRoom(std::string roomId) {
  int refusal = canSendRequest() ? textsRefusal({&roomId}) : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (roomListener != nullptr) roomListener->onJoinRoomDone(refused<room_struct>(refusal));
    return;
  }
  int length = 0;
  unsigned char* frame = buildRoomRequest(RequestType::join_room, roomId, length);
  sendFrame(frame, length);
}

void Client::leaveRoom(std::string roomId) {
  int refusal = canSendRequest() ? textsRefusal({&roomId}) : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (roomListener != nullptr) roomListener->onLeaveRoomDone(refused<room_struct>(refusal));
    return;
  }
  int length = 0;
  unsigned char* frame = buildRoomRequest(RequestType::leave_room, roomId, length);
  sendFrame(frame, length);
}

void Client::subscribeRoom(std::string roomId) {
  int refusal = canSendRequest() ? textsRefusal({&roomId}) : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (roomListener != nullptr) roomListener->onSubscribeRoomDone(refused<room_struct>(refusal));
    return;
  }
  int length = 0;
  unsigned char* frame = buildRoomRequest(RequestType::subscribe_room, roomId, length);
  sendFrame(frame, length);
}

void Client::unsubscribeRoom(std::string roomId) {
  int refusal = canSendRequest() ? textsRefusal({&roomId}) : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (roomListener != nullptr) roomListener->onUnsubscribeRoomDone(refused<room_struct>(refusal));
    return;
  }
  int length = 0;
  unsigned char* frame = buildRoomRequest(RequestType::unsubscribe_room, roomId, length);
  sendFrame(frame, length);
}

void Client::getLiveRoomInfo(std::string roomId) {
  int refusal = canSendRequest() ? textsRefusal({&roomId}) : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (roomListener != nullptr) roomListener->onGetLiveRoomInfoDone(refused<liveroom_struct>(refusal));
    return;
  }
  int length = 0;
  unsigned char* frame = buildRoomRequest(RequestType::get_room_info, roomId, length);
  sendFrame(frame, length);
}

void Client::setCustomRoomData(std::string roomId, std::string customData) {
  int refusal = canSendRequest() ? textsRefusal({&roomId, &customData}) : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (roomListener != nullptr) roomListener->onSetCustomRoomDataDone(refused<liveroom_struct>(refusal));
    return;
  }
  JsonRequest json;
  json.text("id", roomId).text("data", customData);
  sendRequest(RequestType::set_custom_room_data, json.print());
}

// ---- zone

void Client::createRoom(std::string name, std::string owner, int maxUsers) {
  int refusal = canSendRequest() ? textsRefusal({&name, &owner}) : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (zoneListener != nullptr) zoneListener->onCreateRoomDone(refused<room_struct>(refusal));
    return;
  }
  int length = 0;
  unsigned char* frame = buildCreateRoomRequest(name, owner, maxUsers, length);
  sendFrame(frame, length);
}

void Client::createRoom(std::string name, std::string owner, int maxUsers,
                        std::map<std::string, std::string> properties) {
  createTurnRoom(std::move(name), std::move(owner), maxUsers, std::move(properties), 0);
}

void Client::createTurnRoom(std::string name, std::string owner, int maxUsers,
                            std::map<std::string, std::string> properties, int turnTime) {
  int refusal = ResultCode::success;
  std::string text;
  if (!canSendRequest()) {
    refusal = ResultCode::connection_error;
  } else if (textsRefusal({&name, &owner}) != ResultCode::success || !fitsJsonMap(properties)) {
    refusal = ResultCode::bad_request;
  } else {
    text = buildPropertiesText(properties);
    if (text.size() > kMaxPropertiesTextBytes) refusal = ResultCode::size_error;
  }
  if (refusal != ResultCode::success) {
    if (zoneListener != nullptr) zoneListener->onCreateRoomDone(refused<room_struct>(refusal));
    return;
  }
  int length = 0;
  unsigned char* frame = buildCreateRoomRequest(name, owner, maxUsers, text, turnTime, length);
  sendFrame(frame, length);
}

void Client::deleteRoom(std::string roomId) {
  int refusal = canSendRequest() ? textsRefusal({&roomId}) : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (zoneListener != nullptr) zoneListener->onDeleteRoomDone(refused<room_struct>(refusal));
    return;
  }
  int length = 0;
  unsigned char* frame = buildRoomRequest(RequestType::delete_room, roomId, length);
  sendFrame(frame, length);
}

void Client::getAllRooms() {
  if (!canSendRequest()) {
    if (zoneListener != nullptr) zoneListener->onGetAllRoomsDone(refused<liveresult_struct>(ResultCode::connection_error));
    return;
  }
  sendRequest(RequestType::get_rooms, std::string());
}

void Client::getOnlineUsers() {
  if (!canSendRequest()) {
    if (zoneListener != nullptr) {
      zoneListener->onGetOnlineUsersDone(refused<liveresult_struct>(ResultCode::connection_error));
    }
    return;
  }
  sendRequest(RequestType::get_users, std::string());
}

void Client::getLiveUserInfo(std::string user) {
  int refusal = canSendRequest() ? textsRefusal({&user}) : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (zoneListener != nullptr) zoneListener->onGetLiveUserInfoDone(refused<liveuser_struct>(refusal));
    return;
  }
  JsonRequest json;
  json.text("name", user);
  sendRequest(RequestType::get_user_info, json.print());
}

void Client::setCustomUserData(std::string user, std::string customData) {
  int refusal = canSendRequest() ? textsRefusal({&user, &customData}) : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (zoneListener != nullptr) zoneListener->onSetCustomUserInfoDone(refused<liveuser_struct>(refusal));
    return;
  }
  JsonRequest json;
  json.text("name", user).text("data", customData);
  sendRequest(RequestType::set_custom_user_data, json.print());
}

}  // namespace Cloud
