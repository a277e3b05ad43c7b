// How every request operation reaches the wire: the connected test and the one-call sends.
#include "multiplayer/Client.h"
#include "multiplayer/internal/Socket.h"

namespace Cloud {

bool Client::canSendRequest() const {
  return connectionState == ConnectionState::connected && tcpSocket != nullptr;
}

void Client::sendFrame(unsigned char* frame, int length) {
  // A failed write is noticed by the receive side and the keep-alive, not reported here.
  tcpSocket->sockSend(reinterpret_cast<char*>(frame), length);
  delete[] frame;
}

void Client::sendRequest(int requestType, const std::string& payload) {
  int length = 0;
  unsigned char* frame = buildCloudRequest(requestType, payload, length, Transport::tcp);
  sendFrame(frame, length);
}

void Client::sendRawRequest(int requestType, const unsigned char* bytes, int size, unsigned char transport) {
  int length = 0;
  unsigned char* frame = buildCloudRequest(requestType, const_cast<unsigned char*>(bytes), size, length, transport);
  if (transport == Transport::udp) {
    udpSocket->sockSend(reinterpret_cast<char*>(frame), length);
    delete[] frame;
  } else {
    sendFrame(frame, length);
  }
}

}  // namespace Cloud
