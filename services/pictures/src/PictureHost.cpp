/*
 * Serves generated PNG pictures per user over HTTP and lets a test bend the answers through
 * control URLs. A picture request is recorded, picks up the fault set for its user and is then
 * answered normally, late, wrongly or only in part. Control commands change the users and faults
 * that those requests read. One non-recursive mutex guards this state, and one condition variable
 * announces the stop, waking both the thread waiting for the end and any delayed answers.
 */
#include "PictureHost.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "Png.h"

namespace pictures {
namespace {

// The size the social network answers with when none is asked for.
constexpr int kDefaultSide = 50;

// A decimal number within [min, max]; false for anything else.
bool readNumber(const std::string& text, long long min, long long max, long long& out) {
  // Eighteen digits at most stay below the limit of long long, so the sum cannot overflow. Signs
  // and spaces are refused. On failure out is untouched, which lets callers preset a default.
  if (text.empty() || text.size() > 18) return false;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < min || value > max) return false;
  out = value;
  return true;
}

void reply(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text + "\n", "text/plain");
}

std::string param(const httplib::Request& req, const char* name) {
  return req.has_param(name) ? req.get_param_value(name) : std::string();
}

}  // namespace

PictureHost::PictureHost(HostOptions options)
    : _options(std::move(options)), _lastActivity(std::chrono::steady_clock::now()) {
  // _options.users stays as it was, so the reset command can restore the starting set from it.
  _users.insert(_options.users.begin(), _options.users.end());
}

bool PictureHost::plausibleUid(const std::string& uid) {
  if (uid.empty() || uid.size() > kMaxUidLength) return false;
  for (char c : uid) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!ok) return false;
  }
  return true;
}

void PictureHost::install(httplib::Server& server) {
  // Runs before routing for each request, control commands included, so all of them count as
  // activity. Unhandled lets httplib go on to the routes below.
  server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
    touch();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Must be registered before the picture route: httplib takes the first match, and
  // /_control/picture fits both patterns, where the second would read "_control" as a uid.
  server.Get(R"(/_control/([a-z-]+))", [this](const httplib::Request& req, httplib::Response& res) { control(req, res); });
  server.Get(R"(/([^/]+)/picture)", [this](const httplib::Request& req, httplib::Response& res) { servePicture(req, res); });
}

// Takes no lock; the caller must hold _mutex. With anyUser set, a removed user is still known as
// long as the uid has a plausible form.
bool PictureHost::known(const std::string& uid) const {
  if (_users.count(uid) != 0) return true;
  return _options.anyUser && plausibleUid(uid);
}

// A user's own fault comes before the one for "*", and only the one found is used up. With times =
// 2 the first request lowers the count to 1, the second to 0 and erases the entry, after which "*"
// applies again. A count of 0 is never lowered, so that fault lasts until it is replaced or
// cleared. The caller must hold _mutex.
Fault PictureHost::takeFault(const std::string& uid) {
  for (const std::string& key : {uid, std::string("*")}) {
    auto it = _faults.find(key);
    if (it == _faults.end()) continue;
    Fault fault = it->second;
    if (fault.times > 0 && --it->second.times == 0) _faults.erase(it);
    return fault;
  }
  return Fault();
}

void PictureHost::servePicture(const httplib::Request& req, httplib::Response& res) {
  const std::string uid = req.matches[1];
  Fault fault;
  bool isKnown = false;
  {
    // Fault and user are read in one locked step. The lock has to end before pause, which takes
    // the same mutex, and other requests can go on during the delay.
    std::lock_guard<std::mutex> lock(_mutex);
    _requests.push_back(req.target);
    fault = takeFault(uid);
    isKnown = known(uid);
  }
  if (fault.delayMs > 0 && !pause(fault.delayMs)) {
    reply(res, 503, "stopping");
    return;
  }
  // Status, garbage and big answer even for unknown users. Slow and drop fall through, so they
  // still get the 404 and the size check.
  switch (fault.mode) {
    case Fault::Mode::Status:
      reply(res, fault.status, "status " + std::to_string(fault.status));
      return;
    case Fault::Mode::Garbage:
      res.status = 200;
      res.set_content("this is not a picture\n", "image/png");
      return;
    case Fault::Mode::Big: {
      // A PNG signature followed by filler: large enough to be refused, cheap to make.
      std::string body(fault.bytes, '\0');
      const char signature[] = "\x89PNG\r\n\x1a\n";
      // The min covers bodies shorter than the signature: bytes = 3 yields just its first three
      // bytes.
      body.replace(0, std::min<std::size_t>(8, body.size()), signature, std::min<std::size_t>(8, body.size()));
      res.status = 200;
      res.set_content(body, "image/png");
      return;
    }
    default:
      break;
  }
  if (!isKnown) {
    reply(res, 404, "unknown user");
    return;
  }
  long long width = kDefaultSide, height = kDefaultSide;
  // Each side is optional on its own, so width=100 alone gives 100 by 50.
  if ((req.has_param("width") && !readNumber(param(req, "width"), 1, kMaxSide, width)) ||
      (req.has_param("height") && !readNumber(param(req, "height"), 1, kMaxSide, height))) {
    reply(res, 400, "bad size");
    return;
  }
  std::string picture = makePicture(uid, static_cast<int>(width), static_cast<int>(height));
  if (picture.empty()) {
    reply(res, 500, "picture not made");
    return;
  }
  if (fault.mode == Fault::Mode::Drop) {
    // The headers promise the whole picture; half of it is written, then the connection is cut.
    auto body = std::make_shared<std::string>(std::move(picture));
    res.status = 200;
    res.set_content_provider(body->size(), "image/png",
                             [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               // For a 1000-byte picture the length sent is 1000, the call at
                               // offset 0 writes 500, and returning false makes httplib give up
                               // the connection.
                               const std::size_t half = body->size() / 2;
                               if (offset < half) sink.write(body->data() + offset, half - offset);
                               return false;
                             });
    return;
  }
  res.status = 200;
  res.set_content(picture, "image/png");
}

void PictureHost::control(const httplib::Request& req, httplib::Response& res) {
  const std::string command = req.matches[1];
  // Held for the whole command, so nothing below may call a method that locks, such as
  // requestStop; the stop command sets the fields itself.
  std::lock_guard<std::mutex> lock(_mutex);
  if (command == "ping") {
    reply(res, 200, "ok");
  } else if (command == "reset") {
    _users.clear();
    _users.insert(_options.users.begin(), _options.users.end());
    _faults.clear();
    _requests.clear();
    reply(res, 200, "ok");
  } else if (command == "add-user" || command == "remove-user") {
    const std::string uid = param(req, "uid");
    if (uid.empty() || uid.size() > kMaxUidLength) return reply(res, 400, "error bad uid");
    if (command == "add-user") {
      _users.insert(uid);
    } else {
      _users.erase(uid);
    }
    reply(res, 200, "ok");
  } else if (command == "fault") {
    // A fault without a uid goes to "*", the entry for users who have none of their own. Mode
    // "none" likewise removes just the one entry named.
    const std::string uid = param(req, "uid").empty() ? "*" : param(req, "uid");
    const std::string mode = param(req, "mode");
    Fault fault;
    long long n = 0;
    if (mode == "none") {
      _faults.erase(uid);
      return reply(res, 200, "ok");
    } else if (mode == "slow") {
      fault.mode = Fault::Mode::Slow;
    } else if (mode == "drop") {
      fault.mode = Fault::Mode::Drop;
    } else if (mode == "garbage") {
      fault.mode = Fault::Mode::Garbage;
    } else if (mode == "big") {
      fault.mode = Fault::Mode::Big;
      if (!readNumber(param(req, "bytes"), 1, static_cast<long long>(kMaxBigBytes), n)) {
        return reply(res, 400, "error bytes must be 1 to " + std::to_string(kMaxBigBytes));
      }
      fault.bytes = static_cast<std::size_t>(n);
    } else if (mode == "status") {
      fault.mode = Fault::Mode::Status;
      if (!readNumber(param(req, "code"), 100, 599, n)) return reply(res, 400, "error code must be 100 to 599");
      fault.status = static_cast<int>(n);
    } else {
      return reply(res, 400, "error unknown mode");
    }
    if (req.has_param("ms")) {
      if (!readNumber(param(req, "ms"), 0, kMaxDelayMs, n)) return reply(res, 400, "error bad ms");
      fault.delayMs = static_cast<int>(n);
    }
    if (req.has_param("times")) {
      if (!readNumber(param(req, "times"), 0, 1000000, n)) return reply(res, 400, "error bad times");
      fault.times = static_cast<int>(n);
    }
    // Stored only after every parameter has passed, so a refused command leaves the earlier fault
    // in place. A new fault replaces the old one along with its remaining count.
    _faults[uid] = fault;
    reply(res, 200, "ok");
  } else if (command == "requests") {
    std::ostringstream out;
    // The count comes first, then one request target per line, in order of arrival. Only picture
    // requests are recorded.
    out << "ok " << _requests.size() << "\n";
    for (const std::string& r : _requests) out << r << "\n";
    res.status = 200;
    res.set_content(out.str(), "text/plain");
  } else if (command == "picture") {
    long long width = kDefaultSide, height = kDefaultSide;
    if ((req.has_param("width") && !readNumber(param(req, "width"), 1, kMaxSide, width)) ||
        (req.has_param("height") && !readNumber(param(req, "height"), 1, kMaxSide, height))) {
      return reply(res, 400, "error bad size");
    }
    // Gives a test the expected picture without using up a fault, adding to the request record or
    // checking that the user is known.
    std::string picture = makePicture(param(req, "uid"), static_cast<int>(width), static_cast<int>(height));
    if (picture.empty()) return reply(res, 500, "error picture not made");
    res.status = 200;
    res.set_content(picture, "image/png");
  } else if (command == "stop") {
    _stopping = true;
    _stopReason = "control";
    _stopChanged.notify_all();
    reply(res, 200, "ok");
  } else {
    reply(res, 404, "error unknown command");
  }
}

std::string PictureHost::waitForStop() {
  std::unique_lock<std::mutex> lock(_mutex);
  // The predicate is checked before sleeping, so a stop that came earlier returns at once.
  _stopChanged.wait(lock, [this] { return _stopping; });
  return _stopReason;
}

void PictureHost::requestStop(const std::string& reason) {
  std::lock_guard<std::mutex> lock(_mutex);
  // The first reason is kept; later calls change nothing.
  if (_stopping) return;
  _stopping = true;
  _stopReason = reason;
  _stopChanged.notify_all();
}

bool PictureHost::stopping() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _stopping;
}

bool PictureHost::pause(int ms) {
  std::unique_lock<std::mutex> lock(_mutex);
  // wait_for returns the predicate's value, so true here means the full delay passed and false
  // that a stop cut it short.
  return !_stopChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _stopping; });
}

void PictureHost::touch() {
  std::lock_guard<std::mutex> lock(_mutex);
  _lastActivity = std::chrono::steady_clock::now();
}

std::chrono::steady_clock::time_point PictureHost::lastActivity() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _lastActivity;
}

}  // namespace pictures
