// Notifications pushed by the service, dispatched by update type to the notification listener.
#include "multiplayer/Client.h"
#include "multiplayer/internal/JsonPayload.h"
#include "multiplayer/internal/PrivateUpdate.h"

namespace Cloud {

namespace detail {

// The payload is one length byte, the name, then the data. For the six bytes 3 'b' 'o' 'b' 1 2,
// nameLength is 3, name becomes "bob" and dataOffset 4, leaving two data bytes. On false, name and
// dataOffset are left as they were.
bool splitPrivateUpdate(const unsigned char* payload, int size, std::string& name, int& dataOffset) {
  if (payload == nullptr || size <= 0) return false;
  int nameLength = payload[0];
  // The length byte comes from the sender and can be up to 255, so it is checked against the bytes
  // that follow it. Equality passes: the name then fills the payload and the data is empty.
  if (nameLength > size - 1) return false;
  name.assign(reinterpret_cast<const char*>(payload) + 1, std::size_t(nameLength));
  dataOffset = 1 + nameLength;
  return true;
}

}  // namespace detail

// Every path returns the full frame size, even without a listener or with a malformed payload, so
// the result always tells how far the frame reaches.
int Client::handleNotify(char* bytes, int pos) {
  const detail::ReceivedFrame notify = detail::readFrame(bytes, pos);
  const int frameSize = notify.frameSize();
  NotificationListener* listener = notificationListener;
  if (listener == nullptr) return frameSize;

  unsigned char* payload = notify.payload;
  const int size = notify.payloadSize;
  const int type = notify.type;

  // The update bytes handed to a listener are the frame's own, read in place; they are valid only
  // during the call.
  if (type == UpdateType::update_peers) {
    listener->onUpdatePeersReceived(payload, size, false);
    return frameSize;
  }
  if (type == UpdateType::private_update) {
    std::string sender;
    int offset = 0;
    // A private update whose name does not fit is dropped without a callback.
    if (detail::splitPrivateUpdate(payload, size, sender, offset)) {
      listener->onPrivateUpdateReceived(sender, payload + offset, size - offset, false);
    }
    return frameSize;
  }

  // The two raw byte types have returned above; the rest is read as JSON. A payload that is not a
  // JSON object still reaches the listener, with empty strings from json.text and false from
  // json.flag.
  detail::JsonPayload json(payload, size);
  switch (type) {
    case UpdateType::room_created:
    case UpdateType::room_deleted:
    case UpdateType::user_joined_room:
    case UpdateType::user_left_room: {
      room_struct room;
      detail::readRoom(json, room);
      if (type == UpdateType::room_created) listener->onRoomCreated(room);
      else if (type == UpdateType::room_deleted) listener->onRoomDestroyed(room);
      else if (type == UpdateType::user_joined_room) listener->onUserJoinedRoom(room, json.text("user"));
      else listener->onUserLeftRoom(room, json.text("user"));
      break;
    }
    case UpdateType::user_joined_lobby:
    case UpdateType::user_left_lobby: {
      lobby_struct lobby;
      detail::readLobby(json, lobby);
      if (type == UpdateType::user_joined_lobby) listener->onUserJoinedLobby(lobby, json.text("user"));
      else listener->onUserLeftLobby(lobby, json.text("user"));
      break;
    }
    case UpdateType::chat: {
      // The numbers below are positions in this key list: reordering the keys means renumbering
      // the reads.
      const detail::Members m(json, {"chat", "sender", "locid", "isLocationLobby"});
      // Built in the argument itself: the record is not needed after the call.
      listener->onChatReceived(chat_struct{m.text(0), m.text(1), m.integer(2), m.flag(3)});
      break;
    }
    case UpdateType::room_property_change: {
      room_struct room;
      detail::readRoom(json, room);
      // Both property members are strings that themselves contain JSON, hence the second parse. A
      // member sent as a nested object reads as empty text and gives an empty map.
      listener->onUserChangeRoomProperty(room, json.text("sender"), readPropertyMap(json.text("properties")),
                                         readPropertyMap(json.text("lockProperties")));
      break;
    }
    case UpdateType::private_chat:
      listener->onPrivateChatReceived(json.text("sender"), json.text("chat"));
      break;
    case UpdateType::move_completed:
      listener->onMoveCompleted(detail::readMove(json));
      break;
    case UpdateType::user_paused:
      listener->onUserPaused(json.text("user"), json.text("id"), json.flag("isLobby"));
      break;
    case UpdateType::user_resumed:
      listener->onUserResumed(json.text("user"), json.text("id"), json.flag("isLobby"));
      break;
    case UpdateType::game_started:
      listener->onGameStarted(json.text("sender"), json.text("id"), json.text("nextTurn"));
      break;
    case UpdateType::game_stopped:
      listener->onGameStopped(json.text("sender"), json.text("id"));
      break;
    case UpdateType::next_turn_request:
      listener->onNextTurnRequest(json.text("lastTurn"));
      break;
    default:
      break;  // 7, 8 and unknown types are consumed silently
  }
  return frameSize;
}

}  // namespace Cloud
