// The stand-in picture host: answers GET /<uid>/picture?width=W&height=H with a generated PNG
// for the users it knows and 404 for the others, records every picture request, and misbehaves
// on request (slow answers, dropped connections, bodies that are no picture, oversized bodies,
// other status codes). Test control goes through GET /_control/... on the same port (README).
//
// The handlers run on cpp-httplib's worker threads; every piece of state is guarded by one
// mutex. Loopback only: main.cpp refuses any other bind address.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace pictures {

// Limits on what the control port accepts.
constexpr int kMaxDelayMs = 60000;
constexpr std::size_t kMaxBigBytes = 64u << 20;
constexpr std::size_t kMaxUidLength = 64;

struct Fault {
  enum class Mode { None, Slow, Drop, Garbage, Big, Status };
  Mode mode = Mode::None;
  int delayMs = 0;          // every mode waits this long before answering
  std::size_t bytes = 0;    // Big: the size of the body
  int status = 500;         // Status: the code answered
  int times = 0;            // 0: until changed; otherwise the picture requests it still applies to
};

struct HostOptions {
  std::vector<std::string> users;  // known at start (and after a reset)
  bool anyUser = false;            // every id of digits and letters counts as known
};

class PictureHost {
 public:
  explicit PictureHost(HostOptions options);

  // Registers the picture route and the control routes.
  void install(httplib::Server& server);

  // Blocks until a stop is requested (control command, end of standard input, idle limit,
  // signal); returns the reason.
  std::string waitForStop();
  void requestStop(const std::string& reason);
  bool stopping() const;
  // Waits up to ms milliseconds, less when a stop is requested; false when stopping.
  bool pause(int ms);

  // Anything arrived (a request, a line on standard input).
  void touch();
  std::chrono::steady_clock::time_point lastActivity() const;

  // An id of 1 to kMaxUidLength ASCII digits and letters (what --any-user knows).
  static bool plausibleUid(const std::string& uid);

 private:
  void servePicture(const httplib::Request& req, httplib::Response& res);
  void control(const httplib::Request& req, httplib::Response& res);
  bool known(const std::string& uid) const;
  // The fault for uid (its own, else "*"), counting one use down; None when there is none.
  Fault takeFault(const std::string& uid);

  HostOptions _options;
  mutable std::mutex _mutex;
  std::condition_variable _stopChanged;
  bool _stopping = false;
  std::string _stopReason;
  std::chrono::steady_clock::time_point _lastActivity;
  std::set<std::string> _users;
  std::map<std::string, Fault> _faults;
  std::vector<std::string> _requests;
};

}  // namespace pictures
