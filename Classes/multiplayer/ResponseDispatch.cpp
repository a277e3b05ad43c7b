// Answers of the service, routed by request type alone to one listener method each.
#include <cctype>
#include <climits>

#include "multiplayer/Client.h"
#include "multiplayer/internal/JsonPayload.h"
#include "multiplayer/internal/Say.h"
#include "multiplayer/internal/Socket.h"

namespace Cloud {

namespace {

using detail::JsonPayload;

// A decimal text as the session id: optional leading blanks and sign, then digits; no digits
// give 0, and a value beyond int is clamped.
int sessionIdFrom(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > (long long)INT_MAX + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}

JsonPayload parse(const detail::ReceivedFrame& response) {
  return JsonPayload(response.payload, response.payloadSize);
}

}  // namespace

int Client::handleResponse(char* bytes, int pos) {
  const detail::ReceivedFrame response = detail::readFrame(bytes, pos);
  const int type = response.type;
  const int result = response.resultCode;
  switch (type) {
    case RequestType::auth:
      handleAuthResponse(response);
      break;
    case RequestType::join_lobby:
    case RequestType::subscribe_lobby:
    case RequestType::unsubscribe_lobby:
    case RequestType::leave_lobby:
    case RequestType::get_lobby_info:
      handleLobbyResponse(type, response);
      break;
    case RequestType::join_room:
    case RequestType::join_room_auto:
    case RequestType::join_room_with_properties:
    case RequestType::join_room_in_range:
      handleRoomResponse(RequestType::join_room, response);
      break;
    case RequestType::subscribe_room:
    case RequestType::unsubscribe_room:
    case RequestType::leave_room:
    case RequestType::get_room_info:
    case RequestType::set_custom_room_data:
    case RequestType::update_room_property:
      handleRoomResponse(type, response);
      break;
    case RequestType::create_room:
    case RequestType::delete_room:
    case RequestType::get_rooms:
    case RequestType::get_users:
    case RequestType::get_user_info:
    case RequestType::set_custom_user_data:
    case RequestType::get_room_with_n_users:
    case RequestType::get_room_with_properties:
    case RequestType::get_room_in_range:
      handleZoneResponse(type, response);
      break;
    case RequestType::chat:
      if (chatListener != nullptr) chatListener->onSendChatDone(result);
      break;
    case RequestType::private_chat:
      if (chatListener != nullptr) chatListener->onSendPrivateChatDone(result);
      break;
    case RequestType::update_peers:
      if (updateListener != nullptr) updateListener->onSendUpdateDone(result);
      break;
    case RequestType::private_update:
      if (updateListener != nullptr) updateListener->onSendPrivateUpdateDone(result);
      break;
    case RequestType::lock_properties:
      if (roomListener != nullptr) roomListener->onLockPropertiesDone(result);
      break;
    case RequestType::unlock_properties:
      if (roomListener != nullptr) roomListener->onUnlockPropertiesDone(result);
      break;
    case RequestType::start_game:
      if (turnBasedRoomListener != nullptr) turnBasedRoomListener->onStartGameDone(result);
      break;
    case RequestType::stop_game:
      if (turnBasedRoomListener != nullptr) turnBasedRoomListener->onStopGameDone(result);
      break;
    case RequestType::move:
      if (turnBasedRoomListener != nullptr) turnBasedRoomListener->onSendMoveDone(result);
      break;
    case RequestType::set_next_turn:
      if (turnBasedRoomListener != nullptr) turnBasedRoomListener->onSetNextTurnDone(result);
      break;
    case RequestType::get_move_history:
      if (turnBasedRoomListener != nullptr) {
        std::vector<move_struct> moves;
        if (result == ResultCode::success) moves = buildMoveHistory(response.payload, response.payloadSize);
        turnBasedRoomListener->onGetMoveHistoryDone(result, moves);
      }
      break;
    case RequestType::keep_alive:
      if (unansweredKeepAlives > 0) --unansweredKeepAlives;
      break;
    default:
      break;  // the sign-out answer among them
  }
  return response.frameSize();
}

void Client::handleAuthResponse(const detail::ReceivedFrame& response) {
  // Acted on only while this client waits for it: a stray or second answer could otherwise close a
  // socket that is not there or mark a socket-less client connected.
  if (!authenticationOutstanding()) {
    detail::say("\nCloud: authentication answer ignored, none is outstanding\n");
    return;
  }
  int result = response.resultCode;
  int reasonCode = 0;
  if (result == ResultCode::success) {
    CloudSessionID = sessionIdFrom(parse(response).text("sessionid"));
    if (connectionState == ConnectionState::recovering) result = ResultCode::success_recovered;
    connectionState = ConnectionState::connected;
    scheduleKeepAlive();
  } else {
    if (result == ResultCode::auth_error && response.payloadType == PayloadType::json) {
      reasonCode = parse(response).integer("reasonCode");
    }
    idleSinceLastTick = false;
    unscheduleKeepAlive();
    connectionState = ConnectionState::disconnected;
    if (tcpSocket) tcpSocket->sockDisconnect();
    releaseTcpSocket();
  }
  if (connectionListener != nullptr) connectionListener->onConnectDone(result, reasonCode);
}

void Client::handleLobbyResponse(int requestType, const detail::ReceivedFrame& response) {
  JsonPayload json = parse(response);
  lobby_struct lobby;
  detail::readLobby(json, lobby);
  lobby.result = response.resultCode;
  if (requestType == RequestType::get_lobby_info) {
    livelobby_struct live;
    live.result = response.resultCode;
    detail::readRoom(json, live.room);
    live.customData = json.text("data");
    live.users = readNameList(json.text("usernames"));
    if (lobbyListener != nullptr) lobbyListener->onGetLiveLobbyInfoDone(live);
    return;
  }
  if (lobbyListener == nullptr) return;
  switch (requestType) {
    case RequestType::join_lobby: lobbyListener->onJoinLobbyDone(lobby); break;
    case RequestType::subscribe_lobby: lobbyListener->onSubscribeLobbyDone(lobby); break;
    case RequestType::unsubscribe_lobby: lobbyListener->onUnsubscribeLobbyDone(lobby); break;
    case RequestType::leave_lobby: lobbyListener->onLeaveLobbyDone(lobby); break;
    default: break;
  }
}

void Client::handleRoomResponse(int requestType, const detail::ReceivedFrame& response) {
  JsonPayload json = parse(response);
  room_struct room;
  detail::readRoom(json, room);
  room.result = response.resultCode;
  switch (requestType) {
    case RequestType::join_room:
      if (roomListener != nullptr) roomListener->onJoinRoomDone(room);
      return;
    case RequestType::subscribe_room:
      if (roomListener != nullptr) roomListener->onSubscribeRoomDone(room);
      return;
    case RequestType::unsubscribe_room:
      if (roomListener != nullptr) roomListener->onUnsubscribeRoomDone(room);
      return;
    case RequestType::leave_room:
      if (roomListener != nullptr) roomListener->onLeaveRoomDone(room);
      return;
    default:
      break;
  }
  liveroom_struct live;
  live.result = response.resultCode;
  live.room = room;
  live.room.result = 0;  // the embedded room carries no result of its own
  live.customData = json.text("data");
  live.users = readNameList(json.text("usernames"));
  live.properties = readPropertyMap(json.text("properties"));
  if (roomListener == nullptr) return;
  switch (requestType) {
    case RequestType::get_room_info: roomListener->onGetLiveRoomInfoDone(live); break;
    case RequestType::set_custom_room_data: roomListener->onSetCustomRoomDataDone(live); break;
    case RequestType::update_room_property: roomListener->onUpdatePropertyDone(live); break;
    default: break;
  }
}

void Client::handleZoneResponse(int requestType, const detail::ReceivedFrame& response) {
  JsonPayload json = parse(response);
  room_struct room;
  detail::readRoom(json, room);
  room.result = response.resultCode;
  switch (requestType) {
    case RequestType::create_room:
      if (zoneListener != nullptr) zoneListener->onCreateRoomDone(room);
      break;
    case RequestType::delete_room:
      if (zoneListener != nullptr) zoneListener->onDeleteRoomDone(room);
      break;
    case RequestType::get_user_info:
    case RequestType::set_custom_user_data: {
      liveuser_struct user;
      user.result = response.resultCode;
      user.name = json.text("name");
      user.customData = json.text("custom");
      user.locationId = json.text("locationId");
      if (zoneListener == nullptr) break;
      if (requestType == RequestType::get_user_info) {
        zoneListener->onGetLiveUserInfoDone(user);
      } else {
        zoneListener->onSetCustomUserInfoDone(user);
      }
      break;
    }
    case RequestType::get_rooms:
    case RequestType::get_users: {
      liveresult_struct list;
      list.result = response.resultCode;
      list.list = readNameList(json.text(requestType == RequestType::get_rooms ? "ids" : "names"));
      if (zoneListener == nullptr) break;
      if (requestType == RequestType::get_rooms) {
        zoneListener->onGetAllRoomsDone(list);
      } else {
        zoneListener->onGetOnlineUsersDone(list);
      }
      break;
    }
    default: {
      matchedroom_struct matched;
      matched.result = response.resultCode;
      matched.roomData = readMatchedRooms(response.payload, response.payloadSize);
      if (zoneListener != nullptr) zoneListener->onGetMatchedRoomsDone(matched);
      break;
    }
  }
}

}  // namespace Cloud
