// The host lookup against an in-test HTTP server on loopback: the query, the whole body parsed
// once, the answers that give no host, time-outs and redirects, and when the host is forgotten.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "ClientHarness.h"
#include "support/HttpTestServer.h"

namespace {

using mptest::Access;
using Events = std::vector<std::string>;

// The server's handler runs on another thread than the test: it records each request's target
// under the mutex, then lets `answer` fill the response. Tests choose `answer`, run an attempt,
// then read the client's events, host and dialed addresses and the recorded targets. The lookup
// endpoint and time-outs are set through static calls rather than on the client, so SetUp points
// them at this server and TearDown replaces them.
class CloudLookup : public mptest::ClientFixture {
 protected:
  void SetUp() override {
    makeClient("");
    http.server().Get("/lookup", [this](const httplib::Request& request, httplib::Response& response) {
      {
        // The lock ends before answer() runs, because an answer may lock the same mutex itself, as
        // the one in ATimeOutIsAFailedLookup does; std::mutex is not recursive.
        std::lock_guard<std::mutex> lock(mutex);
        queries.push_back(request.target);
      }
      answer(request, response);
    });
    http.server().Get("/loop", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/loop");
    });
    ASSERT_TRUE(http.start());
    Cloud::Client::setLookupEndpoint("http://127.0.0.1:" + std::to_string(http.port()));
    Cloud::detail::setLookupTimeouts(2000, 3000);
  }

  void TearDown() override {
    // Wakes a handler that still waits on releasedChanged before the server is stopped; otherwise
    // it could sit out its full ten seconds.
    release();
    ClientFixture::TearDown();
    http.stop();
    Cloud::Client::setLookupEndpoint("http://127.0.0.1:12345");
    Cloud::detail::setLookupTimeouts(5000, 10000);
  }

  // The server's answer; by default {"address": "127.0.0.5"}.
  std::function<void(const httplib::Request&, httplib::Response&)> answer =
      [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"address":"127.0.0.5"})", "application/json");
      };

  void answerWith(int status, const std::string& body) {
    // Status and body are captured by value, since the handler runs after this call has returned.
    // `answer` itself is not guarded by the mutex, so set it before starting the attempt that uses
    // it.
    answer = [status, body](const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_content(body, "application/json");
    };
  }

  // One attempt to its end as the main thread sees it.
  void attempt() {
    client->connect("alice");
    // A failed ASSERT here leaves only attempt(), skipping frame(); the calling test carries on
    // with its own checks.
    ASSERT_TRUE(waitAttempt(15.0));
    frame();
  }

  std::string dialedHost(std::size_t i = 0) {
    // A missing dial gives a text that equals no address, so the comparison in the test fails
    // instead of reading past the end.
    if (connector_->dialed.size() <= i) return "(none)";
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &connector_->dialed[i].sin_addr, text, sizeof text);
    return text;
  }

  // Copies and empties the list under one lock, so no request is lost in between and a second call
  // shows only what came since the first.
  std::vector<std::string> takeQueries() {
    std::lock_guard<std::mutex> lock(mutex);
    auto out = queries;
    queries.clear();
    return out;
  }

  // The flag is set under the mutex the waiter checks it with, so the wake-up cannot be missed. It
  // stays set for the rest of the test, and later waits return at once.
  void release() {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    releasedChanged.notify_all();
  }

  testsupport::HttpTestServer http;
  std::mutex mutex;
  std::condition_variable releasedChanged;
  bool released = false;
  std::vector<std::string> queries;
};

TEST_F(CloudLookup, AnAddressBecomesTheHostAndIsKept) {
  testing::internal::CaptureStdout();
  auto peer = startConnect();
  std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(peer);
  // Comparing the whole list also proves that exactly one request was made.
  EXPECT_EQ(takeQueries(), std::vector<std::string>{std::string("/lookup?api=") + mptest::kApiKey});
  EXPECT_EQ(Access::host(client), "127.0.0.5");
  EXPECT_EQ(dialedHost(), "127.0.0.5");
  EXPECT_EQ(ntohs(connector_->dialed[0].sin_port), 12346);
  EXPECT_NE(printed.find("CLOUDSERVERHOST = 127.0.0.5"), std::string::npos);
  EXPECT_FALSE(Access::lookupFailed(client));
  // The keys are settings: not in any line the client printed.
  EXPECT_EQ(printed.find(mptest::kApiKey), std::string::npos);
  EXPECT_EQ(printed.find(mptest::kSecretKey), std::string::npos);

  peer->requests(1);
  peer->send(mptest::response(1, 0, R"({"sessionid":"3"})"));
  pump();
  client->disconnect();
  frames(2);
  auto again = startConnect();
  EXPECT_TRUE(again);
  EXPECT_TRUE(takeQueries().empty());  // the host is known: no second lookup
}

TEST_F(CloudLookup, GeoIsAddedToTheQuery) {
  client->setGeo("eu");
  attempt();
  EXPECT_EQ(takeQueries(), std::vector<std::string>{std::string("/lookup?api=") + mptest::kApiKey + "&geo=eu"});
}

TEST_F(CloudLookup, NotFoundIsAFailedLookup) {
  answerWith(404, "");
  attempt();
  // "connect 1 22" is the result of a lookup that failed; a 200 answer with an unusable body gives
  // "connect 5 0" instead, as AnswersThatGiveNoHost checks.
  EXPECT_EQ(events(), Events{"connect 1 22"});
  EXPECT_EQ(Access::host(client), "");
  EXPECT_TRUE(Access::lookupFailed(client));
  EXPECT_EQ(connector_->dialCount(), 0u);
  // The flag is cleared by the next attempt.
  answerWith(200, R"({"address":"127.0.0.6"})");
  auto peer = startConnect();
  EXPECT_TRUE(peer);
  EXPECT_FALSE(Access::lookupFailed(client));
  EXPECT_EQ(dialedHost(), "127.0.0.6");
}

TEST_F(CloudLookup, AnswersThatGiveNoHost) {
  // Each body goes out with status 200, so only its content can be the reason that no host is
  // taken.
  const char* bodies[] = {
      R"({"host":"127.0.0.7","address":"127.0.0.5"})",  // the first member is not "address"
      R"({"address":"10.0.0"})",
      R"({"address":"localhost"})",
      R"({"address":"::1"})",
      R"({"address":"127.0.0.5 "})",
      R"({"address":2130706437})",
      R"(["address","127.0.0.5"])",
      "not json",
      "",
  };
  for (const char* body : bodies) {
    // One client runs through all the bodies, so the previous round's event must go before the
    // list is compared.
    events().clear();
    answerWith(200, body);
    attempt();
    EXPECT_EQ(events(), Events{"connect 5 0"}) << body;
    EXPECT_EQ(Access::host(client), "") << body;
    EXPECT_EQ(connector_->dialCount(), 0u) << body;
  }
}

TEST_F(CloudLookup, ABodyInSeveralChunksIsParsedWhole) {
  answer = [](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink& sink) {
      // The split falls inside the member name: 6 bytes, then 17. Neither part is valid JSON
      // alone, so parsing chunk by chunk would find no host.
      sink.write("{\"addr", 6);
      // Let the first chunk leave on its own before the rest.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      sink.write("ess\":\"127.0.0.8\"}", 17);
      sink.done();
      return true;
    });
  };
  auto peer = startConnect();
  EXPECT_TRUE(peer);
  EXPECT_EQ(dialedHost(), "127.0.0.8");
}

TEST_F(CloudLookup, ATimeOutIsAFailedLookup) {
  // The second limit drops to 300 ms, far below the handler's ten-second wait, so the client gives
  // up first.
  Cloud::detail::setLookupTimeouts(2000, 300);
  answer = [this](const httplib::Request&, httplib::Response& response) {
    std::unique_lock<std::mutex> lock(mutex);
    // Waiting unlocks the mutex, which lets release() take it; the predicate covers a release that
    // came before the wait.
    releasedChanged.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
    response.set_content(R"({"address":"127.0.0.5"})", "application/json");
  };
  attempt();
  EXPECT_EQ(events(), Events{"connect 1 22"});
  release();
}

TEST_F(CloudLookup, NoServerIsAFailedLookup) {
  Cloud::Client::setLookupEndpoint("http://127.0.0.1:" + std::to_string(testsupport::HttpTestServer::unusedPort()));
  attempt();
  EXPECT_EQ(events(), Events{"connect 1 22"});
}

TEST_F(CloudLookup, RedirectsAreFollowedWithinALimitAndOverHttpOnly) {
  answer = [](const httplib::Request& request, httplib::Response& response) {
    // Both requests reach this handler. The redirect target carries no "api" parameter, which
    // tells the second request from the first and ends the chain.
    if (request.has_param("api")) {
      response.set_redirect("/lookup");
    } else {
      response.set_content(R"({"address":"127.0.0.9"})", "application/json");
    }
  };
  auto peer = startConnect();
  EXPECT_TRUE(peer);
  EXPECT_EQ(dialedHost(), "127.0.0.9");
  Cloud::Client::terminate();

  makeClient("");
  // /loop redirects to itself, so following it never yields an address.
  answer = [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); };
  attempt();
  EXPECT_EQ(events(), Events{"connect 1 22"});
  Cloud::Client::terminate();

  makeClient("");
  // The case before ended with the same event, which must not be counted in this one.
  events().clear();
  answer = [this](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("https://127.0.0.1:" + std::to_string(http.port()) + "/lookup");
  };
  attempt();
  EXPECT_EQ(events(), Events{"connect 1 22"});
}

TEST_F(CloudLookup, ALookedUpHostThatCannotBeReachedIsForgotten) {
  connector_->refuse = true;
  attempt();
  EXPECT_EQ(events(), Events{"connect 5 0"});
  EXPECT_EQ(Access::host(client), "");
  EXPECT_EQ(takeQueries().size(), 1u);
  connector_->refuse = false;
  auto peer = startConnect();
  EXPECT_TRUE(peer);
  // The first query was already taken above, so one entry here means a new lookup.
  EXPECT_EQ(takeQueries().size(), 1u);  // looked up again
}

TEST_F(CloudLookup, AGivenHostIsNeverLookedUpOrForgotten) {
  // SetUp has already made a client; it is ended before one with a given host takes its place.
  Cloud::Client::terminate();
  makeClient("127.0.0.4");
  connector_->refuse = true;
  // The dial is refused as in the test before, but this host did not come from a lookup and must
  // stay.
  attempt();
  EXPECT_EQ(events(), Events{"connect 5 0"});
  EXPECT_TRUE(takeQueries().empty());
  EXPECT_FALSE(Access::lookupFailed(client));
  EXPECT_EQ(Access::host(client), "127.0.0.4");
}

}  // namespace
