// Client object, settings and the connection lifecycle: connect, recover, disconnect and the
// per-frame update that reports how an attempt or a connection ended.
#include "multiplayer/Client.h"

#include <curl/curl.h>

#include <chrono>
#include <thread>

#include "multiplayer/Auth.h"
#include "multiplayer/internal/Say.h"
#include "multiplayer/internal/Seams.h"
#include "multiplayer/internal/Socket.h"

namespace Cloud {

std::atomic<int> RECOVERY_ALLOWANCE_TIME{0};
bool AUTO_RECOVER = false;
Client* Client::_instance = nullptr;

namespace {

// The stand-in service's lookup endpoint on this machine, until the installation sets its own.
std::string& lookupEndpointSetting() {
  static std::string endpoint = "http://127.0.0.1:12345";
  return endpoint;
}

}  // namespace

void cloudTrace(std::string message) {
  detail::say("Cloud:%s:%s\n", getODataUTCDateFilter().c_str(), message.c_str());
}

namespace detail {

void initializeWith(std::string apiKey, std::string secretKey, std::string host, Seams&& seams) {
  if (Client::_instance != nullptr || !seams.ticker) return;
  // libcurl's global set-up is done once here, on the main thread, before any connect thread runs.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  Client* client = new Client(std::move(apiKey), std::move(secretKey), std::move(host), std::move(seams));
  Client::_instance = client;
  client->ticker->startUpdate([client](float dt) { client->update(dt); });
}

}  // namespace detail

Client::Client(std::string apiKey_, std::string secretKey_, std::string host_, detail::Seams&& seams)
    : apiKey(std::move(apiKey_)),
      secretKey(std::move(secretKey_)),
      host(std::move(host_)),
      ticker(std::move(seams.ticker)),
      connector(std::move(seams.connector)) {
  if (!connector) connector = std::make_unique<detail::Connector>();
}

Client::~Client() {
  tcpSocket.reset();
  udpSocket.reset();
  dropPendingBytes();
}

Client* Client::getInstance() {
  return _instance;
}

void Client::terminate() {
  Client* client = _instance;
  if (client == nullptr) return;
  // The connect thread uses the client until it has published its outcome; its blocking steps
  // (lookup and connect) end by their own time-outs.
  while (client->attemptRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  client->ticker->stopUpdate();
  client->ticker->stopKeepAlive();
  _instance = nullptr;
  delete client;
}

void Client::setLookupEndpoint(std::string url) {
  lookupEndpointSetting() = std::move(url);
}

std::string Client::getLookupEndpoint() {
  return lookupEndpointSetting();
}

void Client::setRecoveryAllowance(int seconds) {
  RECOVERY_ALLOWANCE_TIME.store(seconds);
}

void Client::setGeo(std::string newGeo) {
  if (attemptRunning()) {
    detail::say("\nCloud: setGeo ignored while a connection attempt runs\n");
    return;
  }
  host.clear();
  hostLookedUp = false;
  geo = std::move(newGeo);
}

bool Client::attemptRunning() const {
  return socketStatus.load(std::memory_order_acquire) == socket_connecting;
}

bool Client::authenticationOutstanding() const {
  bool attempting = connectionState == ConnectionState::connecting || connectionState == ConnectionState::recovering;
  return attempting && socketStatus.load(std::memory_order_acquire) == socket_connected && tcpSocket != nullptr;
}

void Client::dropPendingBytes() {
  std::vector<unsigned char>().swap(pendingBytes);
  hasPendingBytes = false;
  pendingSize = 0;
  ++streamEpoch;
}

void Client::releaseTcpSocket() {
  dropPendingBytes();
  tcpSocket.reset();
}

void Client::connect(std::string name) {
  // The state and the socket status come first: while an attempt runs, the connect thread owns
  // tcpSocket, host and userName.
  if (name.empty() || connectionState != ConnectionState::disconnected || attemptRunning() || tcpSocket) {
    if (connectionListener != nullptr) connectionListener->onConnectDone(ResultCode::bad_request, 0);
    return;
  }
  userName = std::move(name);
  CloudSessionID = 0;
  connectionState = ConnectionState::connecting;
  udpSocket.reset();
  startAttempt();
}

void Client::recoverConnection() {
  if (connectionState != ConnectionState::disconnected || attemptRunning() || CloudSessionID == 0 ||
      userName.empty() || tcpSocket) {
    if (connectionListener != nullptr) connectionListener->onConnectDone(ResultCode::bad_request, 0);
    return;
  }
  detail::say("\n recoverConnection...State recovering");
  connectionState = ConnectionState::recovering;
  udpSocket.reset();
  startAttempt();
}

void Client::recoverConnectionWithSessionID(int sessionId, std::string name) {
  // The session id and the user name are read by a running connect thread: leave them alone then.
  if (attemptRunning()) {
    if (connectionListener != nullptr) connectionListener->onConnectDone(ResultCode::bad_request, 0);
    return;
  }
  CloudSessionID = sessionId;
  userName = std::move(name);
  recoverConnection();
}

void Client::startAttempt() {
  dropPendingBytes();
  ++attemptEpoch;
  authWaited = 0.0f;
  lookupFailed = false;
  lookupUrl = lookupEndpointSetting();
  socketStatus.store(socket_connecting, std::memory_order_release);
  if (!connector->startThread(&Client::threadConnect, this)) {
    // No thread will publish an outcome: publish the failure so the update reports it.
    detail::say("\nCloud: the connect thread could not be started\n");
    socketStatus.store(socket_closed, std::memory_order_release);
  }
}

void Client::disconnect() {
  if (attemptRunning() || !tcpSocket) {
    if (connectionListener != nullptr) connectionListener->onDisconnectDone(ResultCode::bad_request);
    return;
  }
  int length = 0;
  unsigned char* frame = buildSignOutRequest(RequestType::signout, length);
  tcpSocket->sockSend(reinterpret_cast<char*>(frame), length);
  delete[] frame;
  connectionState = ConnectionState::disconnecting;
  int closed = tcpSocket->sockDisconnect();
  dropPendingBytes();
  if (closed == 1 && connectionListener != nullptr) connectionListener->onDisconnectDone(ResultCode::bad_request);
}

void Client::update(float dt) {
  int status = socketStatus.load(std::memory_order_acquire);
  if (status == socket_connecting) return;

  if (tcpSocket && (connectionState == ConnectionState::connected || status == socket_connected)) {
    bool awaitingAnswer = authenticationOutstanding();
    tcpSocket->checkMessages();
    if (udpSocket) udpSocket->checkMessages();
    if (awaitingAnswer && authenticationOutstanding()) {
      authWaited += dt;
      if (authWaited >= kAuthAnswerTimeout) {
        detail::say("\nCloud: no authentication answer, connection treated as lost\n");
        socketConnectionCallback(1);
      }
    }
    return;
  }

  if (status != socket_closed) return;  // an authentication refusal has left no socket to poll

  idleSinceLastTick = false;
  unscheduleKeepAlive();
  if (connectionState == ConnectionState::disconnecting) {
    releaseTcpSocket();
    connectionState = ConnectionState::disconnected;
    CloudSessionID = 0;
    if (connectionListener != nullptr) connectionListener->onDisconnectDone(ResultCode::success);
  } else if (connectionState != ConnectionState::disconnected) {
    connectionState = ConnectionState::disconnected;
    if (lookupFailed) {
      if (connectionListener != nullptr) connectionListener->onConnectDone(ResultCode::auth_error, kLookupFailedReason);
    } else if (CloudSessionID != 0 && RECOVERY_ALLOWANCE_TIME.load() > 0) {
      if (connectionListener != nullptr) connectionListener->onConnectDone(ResultCode::connection_error_recoverable, 0);
    } else {
      CloudSessionID = 0;
      if (connectionListener != nullptr) connectionListener->onConnectDone(ResultCode::connection_error, 0);
    }
  }
}

}  // namespace Cloud
