// The connection callback (a connect result or a loss) and the keep-alive timer.
#include "multiplayer/Auth.h"
#include "multiplayer/Client.h"
#include "multiplayer/internal/Say.h"
#include "multiplayer/internal/Seams.h"
#include "multiplayer/internal/Socket.h"

namespace Cloud {

// Result 1 means no usable connection; any other value is taken as a finished connect.
void Client::socketConnectionCallback(int result) {
  if (result == 1) {
    releaseTcpSocket();
    socketStatus.store(socket_closed, std::memory_order_release);
    return;
  }
  // On the connect thread, right after the connect: authenticate, then hand over.
  int length = 0;
  unsigned char* frame = buildAuthRequest(userName, length, apiKey, secretKey);
  tcpSocket->sockSend(reinterpret_cast<char*>(frame), length);
  delete[] frame;
  // Published last and with release order: a thread that loads this status with acquire also sees
  // the writes made before it.
  socketStatus.store(socket_connected, std::memory_order_release);
}

void Client::scheduleKeepAlive() {
  // Unanswered keep-alives of an earlier connection must not count against this one.
  unansweredKeepAlives = 0;
  keepAliveScheduled = true;
  ticker->startKeepAlive(kKeepAliveInterval, [this](float dt) { sendKeepAlive(dt); });
}

void Client::unscheduleKeepAlive() {
  if (!keepAliveScheduled) return;
  keepAliveScheduled = false;
  ticker->stopKeepAlive();
}

void Client::sendKeepAlive(float) {
  if (connectionState != ConnectionState::connected || !tcpSocket) {
    unscheduleKeepAlive();
    return;
  }
  // Tested before sending: at a limit of 3, the tick that finds three unanswered sends no fourth
  // but takes the loss path.
  if (unansweredKeepAlives >= kMaxUnansweredKeepAlives) {
    detail::say("\nCloud: keep-alives unanswered, connection treated as lost\n");
    socketConnectionCallback(1);
    return;
  }
  if (idleSinceLastTick) {
    int length = 0;
    unsigned char* frame = buildKeepAliveRequest(RequestType::keep_alive, length);
    tcpSocket->sockSend(reinterpret_cast<char*>(frame), length);
    delete[] frame;
    idleSinceLastTick = true;
    ++unansweredKeepAlives;
  } else {
    // A tick that finds the flag false only arms it; a keep-alive goes out if it is still true at
    // the next tick.
    idleSinceLastTick = true;
  }
}

}  // namespace Cloud
