// Chat texts to the room or to one user, and updates of raw bytes over TCP or UDP.
#include "multiplayer/Client.h"
#include "multiplayer/internal/Requests.h"

namespace Cloud {

using detail::JsonRequest;

namespace {

// bad_request for a chat text the client does not send, else success.
int chatRefusal(const std::string& message) {
  if (message.size() > kMaxChatBytes || !fitsJsonText(message)) return ResultCode::bad_request;
  return ResultCode::success;
}

// Whether an update's bytes are within the limit and readable (a negative count, or no bytes
// behind a positive count, is a caller's mistake that would otherwise read out of bounds).
bool updateFits(const unsigned char* data, int length) {
  return length >= 0 && length < kUpdateLimitBytes && (data != nullptr || length == 0);
}

// The private update's length byte holds the name's byte length; a longer name cannot be sent.
bool privateNameFits(const std::string& userName) {
  return userName.size() <= kMaxPrivateUpdateNameBytes;
}

}  // namespace

void Client::sendChat(std::string message) {
  int refusal = canSendRequest() ? chatRefusal(message) : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (chatListener != nullptr) chatListener->onSendChatDone(refusal);
    return;
  }
  JsonRequest json;
  json.text("chat", message);
  sendRequest(RequestType::chat, json.print());
}

void Client::sendPrivateChat(std::string toUser, std::string message) {
  int refusal = ResultCode::connection_error;
  if (canSendRequest()) {
    refusal = chatRefusal(message);
    if (!fitsJsonText(toUser)) refusal = ResultCode::bad_request;
  }
  if (refusal != ResultCode::success) {
    if (chatListener != nullptr) chatListener->onSendPrivateChatDone(refusal);
    return;
  }
  JsonRequest json;
  json.text("to", toUser).text("chat", message);
  sendRequest(RequestType::private_chat, json.print());
}

void Client::sendUpdate(unsigned char* data, int length) {
  int refusal = canSendRequest() ? (updateFits(data, length) ? ResultCode::success : ResultCode::bad_request)
                                 : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (updateListener != nullptr) updateListener->onSendUpdateDone(refusal);
    return;
  }
  sendRawRequest(RequestType::update_peers, data, length, Transport::tcp);
}

void Client::sendUdpUpdate(unsigned char* data, int length) {
  if (connectionState != ConnectionState::connected || !updateFits(data, length) || !udpSocket) return;
  sendRawRequest(RequestType::update_peers, data, length, Transport::udp);
}

void Client::sendPrivateUpdate(std::string toUser, unsigned char* data, int length) {
  int refusal = ResultCode::connection_error;
  if (canSendRequest()) {
    refusal = updateFits(data, length) && privateNameFits(toUser) ? ResultCode::success : ResultCode::bad_request;
  }
  if (refusal != ResultCode::success) {
    if (updateListener != nullptr) updateListener->onSendPrivateUpdateDone(refusal);
    return;
  }
  std::vector<unsigned char> payload = buildPrivateUpdatePayload(toUser, data, length);
  sendRawRequest(RequestType::private_update, payload.data(), int(payload.size()), Transport::tcp);
}

void Client::sendPrivateUdpUpdate(std::string toUser, unsigned char* data, int length) {
  if (connectionState != ConnectionState::connected || !updateFits(data, length) || !privateNameFits(toUser) ||
      !udpSocket) {
    return;
  }
  std::vector<unsigned char> payload = buildPrivateUpdatePayload(toUser, data, length);
  sendRawRequest(RequestType::private_update, payload.data(), int(payload.size()), Transport::udp);
}

}  // namespace Cloud
