#pragma once
// The HTTP client: requests queue up and run one after another on one worker thread
// (libcurl); each finished request becomes a response that is handed to the main thread
// and whose callback runs there, during the next Director::step.
//
// Ownership: send() retains the request until its callback has run; the caller may
// release its own reference right after send(). The response passed to the callback lives
// until the callback returns.
// A transport failure (refused connection, time-out, bad URL) gives isSucceed() false,
// response code -1 and curl's error text; an HTTP status of 400 or more gives isSucceed()
// false, the status code, the body as received and an error text "HTTP <code>".
// Requests are limited to http:// and https:// (redirects included), and a body larger
// than kMaxResponseBytes fails.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

using HttpRequestCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

class HttpRequest : public Ref {
 public:
  enum class Type { GET, POST, PUT, DELETE, UNKNOWN };

  HttpRequest() = default;

  void setRequestType(Type type) { _type = type; }
  Type getRequestType() const { return _type; }
  void setUrl(const std::string& url) { _url = url; }
  const char* getUrl() const { return _url.c_str(); }
  void setRequestData(const char* data, size_t size) { _data.assign(data, data + size); }
  const char* getRequestData() const { return _data.data(); }
  size_t getRequestDataSize() const { return _data.size(); }
  void setTag(const std::string& tag) { _tag = tag; }
  const char* getTag() const { return _tag.c_str(); }
  // Each header as "Name: value".
  void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
  const std::vector<std::string>& getHeaders() const { return _headers; }
  void setResponseCallback(const HttpRequestCallback& callback) { _callback = callback; }
  const HttpRequestCallback& getCallback() const { return _callback; }
  void setUserData(void* data) { _userData = data; }
  void* getUserData() const { return _userData; }

 private:
  Type _type = Type::GET;
  std::string _url;
  std::vector<char> _data;
  std::string _tag;
  std::vector<std::string> _headers;
  HttpRequestCallback _callback;
  void* _userData = nullptr;
};

class HttpResponse : public Ref {
 public:
  // Retains the request for the response's lifetime.
  explicit HttpResponse(HttpRequest* request);
  ~HttpResponse() override;

  HttpRequest* getHttpRequest() const { return _request; }
  bool isSucceed() const { return _succeed; }
  long getResponseCode() const { return _code; }
  std::vector<char>* getResponseData() { return &_data; }
  // The raw header lines as received.
  std::vector<char>* getResponseHeader() { return &_header; }
  // "" when there is no error.
  const char* getErrorBuffer() const { return _error.c_str(); }

  void setSucceed(bool succeed) { _succeed = succeed; }
  void setResponseCode(long code) { _code = code; }
  void setErrorBuffer(const std::string& error) { _error = error; }

 private:
  HttpRequest* _request;
  bool _succeed = false;
  long _code = -1;
  std::vector<char> _data;
  std::vector<char> _header;
  std::string _error;
};

class HttpClient {
 public:
  static constexpr size_t kMaxResponseBytes = 32u << 20;

  static HttpClient* getInstance();
  // Stops the worker (an ongoing transfer is aborted), drops queued requests and
  // undelivered responses without calling their callbacks, and joins the thread.
  // Call before the Director is torn down.
  static void destroyInstance();

  // Main thread. Queues the request; its completion is posted to the Director's scheduler.
  void send(HttpRequest* request);

  // Seconds; defaults 30 (connect) and 60 (whole transfer).
  void setTimeoutForConnect(int seconds);
  int getTimeoutForConnect() const;
  void setTimeoutForRead(int seconds);
  int getTimeoutForRead() const;

  // For tests and the runner: waits until no request is queued or running, so that every
  // response so far has been posted to the main thread. False on time-out.
  bool waitForIdle(std::chrono::milliseconds timeout);

 private:
  struct Impl;
  HttpClient();
  ~HttpClient();

  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
