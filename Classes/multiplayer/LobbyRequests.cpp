// The lobby requests: the same {"isPrimary":true} payload under five request types.
#include "multiplayer/Client.h"
#include "multiplayer/internal/Requests.h"

namespace Cloud {

using detail::refused;

// A refusal is reported synchronously: the listener runs before joinLobby returns, so the caller
// must be ready for it by then. With no listener set, the refusal goes unreported.
void Client::joinLobby() {
  if (!canSendRequest()) {
    if (lobbyListener != nullptr) lobbyListener->onJoinLobbyDone(refused<lobby_struct>(ResultCode::connection_error));
    return;
  }
  int length = 0;
  unsigned char* frame = buildLobbyRequest(RequestType::join_lobby, length);
  // The frame is not touched again after this call, unlike in the keep-alive code, which deletes
  // its own frame.
  sendFrame(frame, length);
}

void Client::leaveLobby() {
  if (!canSendRequest()) {
    if (lobbyListener != nullptr) lobbyListener->onLeaveLobbyDone(refused<lobby_struct>(ResultCode::connection_error));
    return;
  }
  int length = 0;
  unsigned char* frame = buildLobbyRequest(RequestType::leave_lobby, length);
  sendFrame(frame, length);
}

// Each method pairs its request type with its own callback, so a refusal reaches the handler of
// the request that was made.
void Client::subscribeLobby() {
  if (!canSendRequest()) {
    if (lobbyListener != nullptr) {
      lobbyListener->onSubscribeLobbyDone(refused<lobby_struct>(ResultCode::connection_error));
    }
    return;
  }
  int length = 0;
  unsigned char* frame = buildLobbyRequest(RequestType::subscribe_lobby, length);
  sendFrame(frame, length);
}

void Client::unsubscribeLobby() {
  if (!canSendRequest()) {
    if (lobbyListener != nullptr) {
      lobbyListener->onUnsubscribeLobbyDone(refused<lobby_struct>(ResultCode::connection_error));
    }
    return;
  }
  int length = 0;
  unsigned char* frame = buildLobbyRequest(RequestType::unsubscribe_lobby, length);
  sendFrame(frame, length);
}

// The refusal here carries a livelobby_struct, not the lobby_struct of the other four requests,
// because the callback takes that record.
void Client::getLiveLobbyInfo() {
  if (!canSendRequest()) {
    if (lobbyListener != nullptr) {
      lobbyListener->onGetLiveLobbyInfoDone(refused<livelobby_struct>(ResultCode::connection_error));
    }
    return;
  }
  int length = 0;
  unsigned char* frame = buildLobbyRequest(RequestType::get_lobby_info, length);
  sendFrame(frame, length);
}

}  // namespace Cloud
