/*
 * Runs HTTP requests one at a time on a worker thread with libcurl and hands the responses back
 * through the scheduler. send queues a task, Impl::run takes it and calls perform, and the posted
 * function invokes the request's callback. The mutex guards the queue, the timeouts, the
 * undelivered list and the busy and stopping flags, while abort is atomic because curl's callbacks
 * read it during a transfer. Destruction stops and joins the worker before it marks the client
 * gone and releases what is left.
 */
#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace engine {
namespace {

HttpClient* gInstance = nullptr;
constexpr long kMaxRedirects = 5;

// Releases the response on the main thread even when the posted function is dropped
// unrun (the scheduler torn down first).
struct Delivery {
  HttpClient* client;
  HttpResponse* response;
  std::shared_ptr<bool> alive;
  ~Delivery() { response->release(); }
};

// Borrows the response's buffers and the client's abort flag for one perform call, and must
// outlive the curl transfer that points at it.
struct Transfer {
  std::vector<char>* body;
  std::vector<char>* header;
  const std::atomic<bool>* abort;
  bool tooLarge = false;
};

// Checks the limit before appending, so the body never grows past kMaxResponseBytes. tooLarge lets
// perform report the real cause, since curl itself sees just a failed write.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body->size() + n > HttpClient::kMaxResponseBytes) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body->insert(t->body->end(), data, data + n);
  return n;
}

// Header bytes have their own allowance, apart from the body. After redirects the buffer holds the
// headers of every response in the chain, because curl passes them all here.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->header->size() + n > HttpClient::kMaxResponseBytes) return 0;
  t->header->insert(t->header->end(), data, data + n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;  // non-zero aborts the transfer
}

}  // namespace

struct HttpClient::Impl {
  // Carries the scheduler and both timeouts as they were at send time, so the worker need not ask
  // the director and a later timeout change leaves queued requests alone.
  struct Task {
    HttpRequest* request;
    Scheduler* scheduler;
    int connectTimeout;
    int readTimeout;
  };

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<Task> queue;
  std::vector<HttpResponse*> undelivered;
  bool busy = false;
  bool stopping = false;
  std::atomic<bool> abort{false};
  int connectTimeout = 30;
  int readTimeout = 60;
  // A shared flag that outlives the client. Posted functions hold it and test it before they touch
  // the client pointer.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::thread worker;

  void run(HttpClient* client);
  void perform(const Task& task, HttpResponse* response);
};

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {
  if (_request != nullptr) _request->retain();
}

HttpResponse::~HttpResponse() {
  if (_request != nullptr) _request->release();
}

// The null check has no lock, so first use and destroyInstance belong on one thread.
HttpClient* HttpClient::getInstance() {
  if (gInstance == nullptr) gInstance = new HttpClient();
  return gInstance;
}

void HttpClient::destroyInstance() {
  delete gInstance;
  gInstance = nullptr;
}

HttpClient::HttpClient() : _impl(new Impl) {
  static std::once_flag curlInit;
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  // Started last, once _impl is in place, because run uses its mutex and queue at once.
  _impl->worker = std::thread([this] { _impl->run(this); });
}

// Sets stopping under the lock so the worker cannot miss it between testing its condition and
// going to sleep. Queued requests are taken out unsent and their callbacks do not run. A running
// transfer is cut short through abort, and the join waits for it to end.
HttpClient::~HttpClient() {
  std::deque<Impl::Task> dropped;
  {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->stopping = true;
    _impl->abort = true;
    dropped.swap(_impl->queue);
  }
  _impl->wake.notify_all();
  if (_impl->worker.joinable()) _impl->worker.join();
  // Responses already posted to the main thread now find the client gone and are dropped.
  *_impl->alive = false;
  for (Impl::Task& task : dropped) task.request->release();
  // Read without the lock, as the worker that fills this list has been joined.
  for (HttpResponse* response : _impl->undelivered) response->release();
}

// The retain here keeps the request alive in the queue. It is balanced by the worker once a
// response holds the request, or by the destructor if the task is dropped.
void HttpClient::send(HttpRequest* request) {
  if (request == nullptr) return;
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  request->retain();
  {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->queue.push_back(Impl::Task{request, scheduler, _impl->connectTimeout, _impl->readTimeout});
  }
  _impl->wake.notify_one();
}

void HttpClient::setTimeoutForConnect(int seconds) {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  _impl->connectTimeout = seconds;
}

int HttpClient::getTimeoutForConnect() const {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  return _impl->connectTimeout;
}

void HttpClient::setTimeoutForRead(int seconds) {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  _impl->readTimeout = seconds;
}

int HttpClient::getTimeoutForRead() const {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  return _impl->readTimeout;
}

// True means that the queue is empty and the last response has been handed over, not that its
// callback has run; the scheduler still has to do that. False means the timeout passed first.
bool HttpClient::waitForIdle(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(_impl->mutex);
  return _impl->idle.wait_for(lock, timeout, [this] { return _impl->queue.empty() && !_impl->busy; });
}

void HttpClient::Impl::run(HttpClient* client) {
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      // Stopping wins over waiting tasks, which the destructor has already taken out of the queue.
      if (stopping) return;
      task = queue.front();
      queue.pop_front();
      // Set under the same lock as the pop, so waitForIdle cannot see an empty queue while a task
      // is in hand.
      busy = true;
    }
    auto* response = new HttpResponse(task.request);
    task.request->release();  // the response holds the request from here on
    perform(task, response);
    if (abort.load()) {
      // Shutting down: the destructor releases it on the main thread, so that the request
      // (and whatever its callback holds) is never freed on this thread.
      std::lock_guard<std::mutex> lock(mutex);
      undelivered.push_back(response);
    } else {
      std::shared_ptr<Delivery> delivery(new Delivery{client, response, alive});
      task.scheduler->performFunctionInMainThread([delivery] {
        // Must come first: once the client is destroyed, delivery->client dangles.
        if (!*delivery->alive) return;
        HttpRequest* request = delivery->response->getHttpRequest();
        const HttpRequestCallback& callback = request->getCallback();
        if (callback) callback(delivery->client, delivery->response);
      });
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      busy = false;
    }
    idle.notify_all();
  }
}

// Fills the response with either a server reply or an error text. A status of 400 or more is a
// failure that keeps its body, while a transfer that breaks off gets code -1 and an empty body.
void HttpClient::Impl::perform(const Task& task, HttpResponse* response) {
  HttpRequest* request = task.request;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    response->setSucceed(false);
    response->setErrorBuffer("cannot start a transfer");
    log("HttpClient: %s failed: cannot start a transfer", request->getUrl());
    return;
  }
  char errorText[CURL_ERROR_SIZE] = {0};
  Transfer transfer{response->getResponseData(), response->getResponseHeader(), &abort};
  curl_slist* headers = nullptr;
  for (const std::string& h : request->getHeaders()) headers = curl_slist_append(headers, h.c_str());

  curl_easy_setopt(curl, CURLOPT_URL, request->getUrl());
  // Stops curl from using signals for timeouts, which is unsuitable outside a single-threaded
  // program.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(task.connectTimeout));
  // Limits the whole transfer, connecting included, not a single read.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(task.readTimeout));
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Holds redirects to the same two schemes, so one that points to another scheme ends in an
  // error.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  // Progress reporting is off by default, and without this curl would not call onProgress, leaving
  // abort unseen.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  if (headers != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  switch (request->getRequestType()) {
    case HttpRequest::Type::POST:
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      // The size has to be set before the copy below; otherwise curl measures the data as a C
      // string and stops at the first zero byte.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request->getRequestDataSize()));
      curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, request->getRequestData());
      break;
    case HttpRequest::Type::PUT:
      // The post fields supply the body and this replaces the POST verb they would imply.
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request->getRequestDataSize()));
      curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, request->getRequestData());
      break;
    case HttpRequest::Type::DELETE:
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
      break;
    default:
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
      break;
  }

  CURLcode result = curl_easy_perform(curl);
  long code = -1;
  if (result == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    response->setResponseCode(code);
    if (code >= 400) {
      response->setSucceed(false);
      response->setErrorBuffer("HTTP " + std::to_string(code));
    } else {
      response->setSucceed(true);
    }
  } else {
    // Picks the most specific text: the size limit, then curl's detailed message, then the generic
    // text for the code.
    std::string error = transfer.tooLarge ? std::string("response larger than the limit")
                        : errorText[0] != '\0' ? std::string(errorText)
                                               : std::string(curl_easy_strerror(result));
    response->setResponseCode(-1);
    response->setSucceed(false);
    response->setErrorBuffer(error);
    // Drops a partly received body, so a failed transfer does not pass for a short reply.
    response->getResponseData()->clear();
    log("HttpClient: %s failed: %s", request->getUrl(), error.c_str());
  }
  // Freed after the transfer because curl keeps using the caller's header list instead of copying
  // it.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}

}  // namespace engine
