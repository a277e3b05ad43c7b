// The two edges of the client that are not plain bytes: what drives its per-frame update and
// keep-alive timer (the engine's scheduler), and how a connection attempt reaches the outside
// (a POSIX thread and a TCP connect). The defaults use the engine and POSIX; tests put their own.
#pragma once

#include <netinet/in.h>

#include <functional>
#include <memory>
#include <string>

namespace Cloud::detail {

// Main thread only.
class Ticker {
 public:
  virtual ~Ticker() = default;
  // Calls `tick(dt)` once per frame until stopped.
  virtual void startUpdate(std::function<void(float)> tick) = 0;
  virtual void stopUpdate() = 0;
  // Calls `tick(dt)` every `interval` seconds, the first call one interval from now, until stopped.
  // Starting it again replaces the running timer.
  virtual void startKeepAlive(float interval, std::function<void(float)> tick) = 0;
  virtual void stopKeepAlive() = 0;
};

class Connector {
 public:
  virtual ~Connector() = default;
  // Runs `entry(argument)` on a new detached thread; false when no thread could be started.
  virtual bool startThread(void* (*entry)(void*), void* argument);
  // Called on the connect thread: a blocking IPv4 stream connect to `server`; the connected
  // descriptor, or -1.
  virtual int dial(const sockaddr_in& server);
};

// The engine's scheduler.
std::unique_ptr<Ticker> makeEngineTicker();

struct Seams {
  std::unique_ptr<Ticker> ticker;  // required
  std::unique_ptr<Connector> connector;  // null: POSIX
};

// The host lookup's connect and total time-outs in milliseconds (5000 and 10000 unless set); a
// time-out counts as a failed lookup. Tests shorten them.
void setLookupTimeouts(long connectMs, long totalMs);

// Client::initialize with these edges in place of the defaults. Does nothing when a client exists.
void initializeWith(std::string apiKey, std::string secretKey, std::string host, Seams&& seams);

}  // namespace Cloud::detail
