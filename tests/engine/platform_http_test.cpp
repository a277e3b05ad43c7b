/*
 * Runs the HTTP client against a local test server and checks what a request's callback gets, and
 * on which thread. The fixture registers the server's routes. A test sends a request, waits for
 * the client to go idle, then steps the director once, which is when the callback fills in the
 * shared outcome. The shutdown test instead destroys the client while the server is still holding
 * a reply back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Director.h"
#include "platform_fixture.h"
#include "support/HttpTestServer.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// Upper limit for the blocking waits here. It must stay above the 5 seconds the shutdown test
// allows, or a client that merely sat out the slow reply would pass.
constexpr auto kWait = std::chrono::seconds(10);

struct Outcome {
  bool called = false;
  bool succeed = false;
  long code = 0;
  std::string body;
  std::string error;
  std::string tag;
  std::thread::id thread;
};

class PlatformHttp : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Puts the width in the body, so a match shows that the query string arrived: width=128 gives
    // "png-bytes:128".
    server.server().Get("/42/picture", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("png-bytes:" + req.get_param_value("width"), "image/png");
    });
    server.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "text/plain");
    });
    server.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(slowMutex);
      slowEntered = true;
      slowCv.notify_all();
      // Waiting gives up slowMutex, so the test can see slowEntered and TearDown can set
      // slowRelease. The time limit ends the handler even if nobody releases it.
      slowCv.wait_for(lock, kWait, [this] { return slowRelease; });
      res.set_content("late", "text/plain");
    });
    ASSERT_TRUE(server.start());
  }

  void TearDown() override {
    {
      // Set under the lock, so the handler cannot miss the wake-up between checking the flag and
      // going to sleep.
      std::lock_guard<std::mutex> lock(slowMutex);
      slowRelease = true;
    }
    slowCv.notify_all();
    PlatformTest::TearDown();  // the client goes before the director
    engine::Director::destroyInstance();
    server.stop();
  }

  // Sends a request whose callback records its outcome; the caller's reference is dropped
  // at once, as game code does.
  void send(const std::string& url, HttpRequest::Type type = HttpRequest::Type::GET, const std::string& data = "") {
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setRequestType(type);
    request->setTag("42");
    if (!data.empty()) request->setRequestData(data.data(), data.size());
    // Writes to the fixture without a lock, which relies on the callback running on the thread
    // that steps the director.
    request->setResponseCallback([this](HttpClient*, HttpResponse* response) {
      outcome.called = true;
      outcome.succeed = response->isSucceed();
      outcome.code = response->getResponseCode();
      outcome.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
      outcome.error = response->getErrorBuffer();
      outcome.tag = response->getHttpRequest()->getTag();
      outcome.thread = std::this_thread::get_id();
    });
    HttpClient::getInstance()->send(request);
    request->release();
  }

  // Waits until the worker has handed the response over, then runs one frame.
  void finishAndStep() {
    // A failed ASSERT leaves only this helper; the calling test goes on with outcome still at its
    // defaults.
    ASSERT_TRUE(HttpClient::getInstance()->waitForIdle(kWait));
    EXPECT_FALSE(outcome.called);  // not before the frame step
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_TRUE(outcome.called);
  }

  testsupport::HttpTestServer server;
  Outcome outcome;
  std::mutex slowMutex;
  std::condition_variable slowCv;
  bool slowEntered = false;
  bool slowRelease = false;
};

TEST_F(PlatformHttp, DownloadCompletesOnTheMainThreadDuringAStep) {
  send(server.url("/42/picture?width=128&height=128"));
  finishAndStep();
  EXPECT_TRUE(outcome.succeed);
  EXPECT_EQ(outcome.code, 200);
  EXPECT_EQ(outcome.body, "png-bytes:128");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.tag, "42");
  EXPECT_EQ(outcome.thread, std::this_thread::get_id());
}

TEST_F(PlatformHttp, PostSendsItsBody) {
  send(server.url("/echo"), HttpRequest::Type::POST, "a=1&b=2");
  finishAndStep();
  EXPECT_TRUE(outcome.succeed);
  EXPECT_EQ(outcome.body, "a=1&b=2");
}

TEST_F(PlatformHttp, NotFoundReportsFailureWithItsCode) {
  send(server.url("/nothing-here"));
  finishAndStep();
  EXPECT_FALSE(outcome.succeed);
  EXPECT_EQ(outcome.code, 404);
  EXPECT_EQ(outcome.error, "HTTP 404");
}

TEST_F(PlatformHttp, RefusedConnectionReportsFailure) {
  int port = testsupport::HttpTestServer::unusedPort();
  ASSERT_GT(port, 0);
  send("http://127.0.0.1:" + std::to_string(port) + "/42/picture");
  finishAndStep();
  EXPECT_FALSE(outcome.succeed);
  // No HTTP status was received, so the code is -1, unlike the 404 case, where a server did
  // answer.
  EXPECT_EQ(outcome.code, -1);
  EXPECT_FALSE(outcome.error.empty());
  EXPECT_TRUE(logged("HttpClient: http://127.0.0.1:" + std::to_string(port)));
}

TEST_F(PlatformHttp, OnlyWebUrlsAreFetched) {
  // The file really exists, so the empty body cannot be put down to a missing file.
  ASSERT_TRUE(dir.write("secret.txt", "secret"));
  send("file://" + dir.file("secret.txt"));
  finishAndStep();
  EXPECT_FALSE(outcome.succeed);
  EXPECT_EQ(outcome.body, "");
}

TEST_F(PlatformHttp, ShutdownDuringATransferJoinsWithoutCallingBack) {
  send(server.url("/slow"));
  {
    std::unique_lock<std::mutex> lock(slowMutex);
    // Makes sure the request has reached the server before the client is destroyed. The predicate
    // also covers a handler that got there first.
    ASSERT_TRUE(slowCv.wait_for(lock, kWait, [this] { return slowEntered; }));
  }
  auto start = std::chrono::steady_clock::now();
  HttpClient::destroyInstance();  // aborts the transfer and joins the worker
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // A response left queued by the destroyed client would show up in this step.
  engine::Director::getInstance()->step(1.0f / 60);
  EXPECT_FALSE(outcome.called);
}

}  // namespace
