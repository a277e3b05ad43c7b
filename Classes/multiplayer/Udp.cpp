// The UDP side channel: its initialisation handshake and the two update notifications it carries.
#include <vector>

#include "multiplayer/Client.h"
#include "multiplayer/internal/PrivateUpdate.h"
#include "multiplayer/internal/Say.h"
#include "multiplayer/internal/Socket.h"

namespace Cloud {

void Client::fireOnInitUDPDone(int result) {
  if (connectionListener != nullptr) {
    connectionListener->onInitUDPDone(result);
  } else {
    detail::say("\n Set the connection listener");
  }
}

// Starts the handshake by sending assoc_port. Only local failures are reported from here, as
// bad_request; when the datagram leaves, the listener hears nothing until udpresponse delivers the
// server's answer.
void Client::initUDP() {
  // With a socket already in place the call does nothing, and the listener is not told.
  if (udpSocket) return;
  // A running connect thread may still be writing host.
  if (attemptRunning()) {
    fireOnInitUDPDone(ResultCode::bad_request);
    return;
  }
  udpSocket = std::make_unique<Utility::UdpSocket>(this);
  if (udpSocket->connect(host, static_cast<short>(kServerPort)) != 0) {
    fireOnInitUDPDone(ResultCode::bad_request);
    return;
  }
  int length = 0;
  unsigned char* frame = buildCloudRequest(RequestType::assoc_port, nullptr, 0, length, Transport::udp);
  int failed = udpSocket->sockSend(reinterpret_cast<char*>(frame), length);
  // The frame is a new[] array that the caller owns. It can go right after the send because sendto
  // has copied the datagram by the time it returns.
  delete[] frame;
  if (failed != 0) fireOnInitUDPDone(ResultCode::bad_request);
}

void Client::udpresponse(response_struct* response) {
  if (response == nullptr) return;
  // A successful answer is acknowledged before the listener hears of it. The result of that send
  // is not looked at, so the listener gets the server's code either way.
  if (response->resultCode == ResultCode::success && udpSocket) {
    int length = 0;
    unsigned char* frame = buildCloudRequest(RequestType::ack_assoc_port, nullptr, 0, length, Transport::udp);
    udpSocket->sockSend(reinterpret_cast<char*>(frame), length);
    delete[] frame;
  }
  if (connectionListener != nullptr) connectionListener->onInitUDPDone(response->resultCode);
}

void Client::udpnotify(notify_struct* notify) {
  if (notify == nullptr || notificationListener == nullptr) return;
  unsigned char* payload = notify->payload.data();
  int size = static_cast<int>(notify->payload.size());
  // The record's own copy of the bytes, alive during the call only.
  if (notify->updateType == UpdateType::update_peers) {
    notificationListener->onUpdatePeersReceived(payload, size, true);
  } else if (notify->updateType == UpdateType::private_update) {
    std::string sender;
    int offset = 0;
    // For the payload 3, 'B', 'o', 'b', 7, 9 the size is 6, sender becomes "Bob" and offset 4, so
    // the listener receives the 2 bytes 7 and 9. A payload that cannot be split is dropped
    // silently, as is any other update type.
    if (!detail::splitPrivateUpdate(payload, size, sender, offset)) return;
    notificationListener->onPrivateUpdateReceived(sender, payload + offset, size - offset, true);
  }
}

}  // namespace Cloud
