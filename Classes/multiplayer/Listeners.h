// The eight listener interfaces through which the client reports. Every method is called on the
// engine's main thread and does nothing unless overridden. The client never owns or clears a
// listener: a registered listener stays alive while registered, or is unregistered (null) first.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "multiplayer/Records.h"

namespace Cloud {

using Properties = std::map<std::string, std::string>;

class ConnectionRequestListener {
 public:
  virtual ~ConnectionRequestListener() = default;
  virtual void onConnectDone(int result, int reasonCode) {}
  virtual void onDisconnectDone(int result) {}
  virtual void onInitUDPDone(int result) {}
};

class NotificationListener {
 public:
  virtual ~NotificationListener() = default;
  virtual void onRoomCreated(room_struct room) {}
  virtual void onRoomDestroyed(room_struct room) {}
  virtual void onUserLeftRoom(room_struct room, std::string user) {}
  virtual void onUserJoinedRoom(room_struct room, std::string user) {}
  virtual void onUserLeftLobby(lobby_struct lobby, std::string user) {}
  virtual void onUserJoinedLobby(lobby_struct lobby, std::string user) {}
  virtual void onChatReceived(chat_struct chat) {}
  virtual void onPrivateChatReceived(std::string sender, std::string chat) {}
  // The bytes live only during the call.
  virtual void onUpdatePeersReceived(unsigned char* update, int count, bool fromUdp) {}
  virtual void onPrivateUpdateReceived(std::string sender, unsigned char* update, int count, bool fromUdp) {}
  virtual void onUserChangeRoomProperty(room_struct room, std::string sender, Properties properties,
                                        Properties lockedProperties) {}
  virtual void onUserPaused(std::string user, std::string locationId, bool isLobby) {}
  virtual void onUserResumed(std::string user, std::string locationId, bool isLobby) {}
  virtual void onGameStarted(std::string sender, std::string roomId, std::string nextTurn) {}
  virtual void onGameStopped(std::string sender, std::string roomId) {}
  virtual void onMoveCompleted(move_struct move) {}
  virtual void onNextTurnRequest(std::string lastTurn) {}
};

class RoomRequestListener {
 public:
  virtual ~RoomRequestListener() = default;
  virtual void onSubscribeRoomDone(room_struct room) {}
  virtual void onUnsubscribeRoomDone(room_struct room) {}
  virtual void onJoinRoomDone(room_struct room) {}
  virtual void onLeaveRoomDone(room_struct room) {}
  virtual void onGetLiveRoomInfoDone(liveroom_struct room) {}
  virtual void onSetCustomRoomDataDone(liveroom_struct room) {}
  virtual void onUpdatePropertyDone(liveroom_struct room) {}
  virtual void onLockPropertiesDone(int result) {}
  virtual void onUnlockPropertiesDone(int result) {}
};

class ZoneRequestListener {
 public:
  virtual ~ZoneRequestListener() = default;
  virtual void onCreateRoomDone(room_struct room) {}
  virtual void onDeleteRoomDone(room_struct room) {}
  virtual void onGetAllRoomsDone(liveresult_struct rooms) {}
  virtual void onGetOnlineUsersDone(liveresult_struct users) {}
  virtual void onGetLiveUserInfoDone(liveuser_struct user) {}
  virtual void onSetCustomUserInfoDone(liveuser_struct user) {}
  virtual void onGetMatchedRoomsDone(matchedroom_struct rooms) {}
};

// The four interfaces below are called by the client but implemented by nothing in the game; they
// get the same empty defaults so an implementer overrides only what it needs.
class LobbyRequestListener {
 public:
  virtual ~LobbyRequestListener() = default;
  virtual void onJoinLobbyDone(lobby_struct lobby) {}
  virtual void onLeaveLobbyDone(lobby_struct lobby) {}
  virtual void onSubscribeLobbyDone(lobby_struct lobby) {}
  virtual void onUnsubscribeLobbyDone(lobby_struct lobby) {}
  virtual void onGetLiveLobbyInfoDone(livelobby_struct lobby) {}
};

class ChatRequestListener {
 public:
  virtual ~ChatRequestListener() = default;
  virtual void onSendChatDone(int result) {}
  virtual void onSendPrivateChatDone(int result) {}
};

class UpdateRequestListener {
 public:
  virtual ~UpdateRequestListener() = default;
  virtual void onSendUpdateDone(int result) {}
  virtual void onSendPrivateUpdateDone(int result) {}
};

class TurnBasedRoomRequestListener {
 public:
  virtual ~TurnBasedRoomRequestListener() = default;
  virtual void onStartGameDone(int result) {}
  virtual void onStopGameDone(int result) {}
  virtual void onSendMoveDone(int result) {}
  virtual void onGetMoveHistoryDone(int result, std::vector<move_struct> moves) {}
  virtual void onSetNextTurnDone(int result) {}
};

}  // namespace Cloud
