// The runner over a whole online session, as a user lives it: interrupted by Ctrl-C or `timeout`
// it stops its children and removes its files; a service that cannot start ends the run at once,
// saying why; and online games follow one another with pauses longer than the services' idle
// limit between them (made short here through the environment).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "RunnerRun.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#ifndef TESSAROO_RUNNER
#define TESSAROO_RUNNER ""
#endif

namespace {

using tessaroo::testing::ChildProcess;

// Signed in, from the mode scene to the online menu.
const char* const kToOnlineMenu =
    "wait 1.5\ntap-text \"Play\"\nwait 1\ntap-text \"LOG IN WITH FACEBOOK \"\nwait 2.5\n"
    "tap-text \"Play\"\nwait 1.5\ntap-text \"Play Online\"\nwait 1.5\n";
// From the online menu: a table of two, Bob at it, played to the result, both gone again.
const char* const kOneGame =
    "tap-text \"Create Game\"\nwait 1.5\ntap-text \"Create Game\"\nawait-text \"Waiting For User To Join.\"\n"
    "online-opponent join\nonline-play 200\nwait 1\nback\nawait-text \"Browse Games\"\nonline-opponent leave\n";

using Outcome = runnertest::RunOutput;

class RunnerLifetime : public ::testing::Test {
 protected:
  std::string scenario(const std::string& text) {
    const std::string path = _scratch.file("session.txt");
    std::ofstream(path) << text;
    return path;
  }

  // Plays the scenario; `onLine` sees each trace line as it comes, with the runner's process id.
  // Bounded: a run that hangs is killed after five minutes.
  Outcome run(const std::string& scenarioText, const std::vector<std::string>& environment = {},
              const std::function<void(const std::string&, pid_t)>& onLine = nullptr) {
    ChildProcess::Options options;
    options.argv = {TESSAROO_RUNNER, scenario(scenarioText), "--seed", "3"};
    options.environment = {"TMPDIR=" + _tmp.path()};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    options.logPath = _scratch.file("stderr.txt");
    std::filesystem::remove(options.logPath);
    Outcome o = runnertest::runToEnd(options, 300, onLine);
    _runner = o.pid;
    return o;
  }

  // The processes whose parent is `parent`, from /proc.
  static std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream in(entry.path() / "stat");
      std::string stat;
      std::getline(in, stat);
      // "pid (comm) state ppid ...": the command may hold spaces, so read after its ')'.
      const std::size_t close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(stat.substr(close + 1));
      char state = 0;
      pid_t ppid = 0;
      if (rest >> state >> ppid && ppid == parent) found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
  }

  static bool alive(pid_t pid) { return std::filesystem::exists("/proc/" + std::to_string(pid)); }

  testsupport::TempDir _scratch{"runner-lifetime"};
  testsupport::TempDir _tmp{"runner-lifetime-tmp"};
  pid_t _runner = -1;
};

TEST_F(RunnerLifetime, ASignalMidSessionStopsEveryChildAndLeavesNoFile) {
  // Ctrl-C, `timeout`, a closed terminal and Ctrl-\ alike.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(::strsignal(signal));
    std::vector<pid_t> children;
    const Outcome o = run(std::string(kToOnlineMenu) +
                              "tap-text \"Create Game\"\nwait 1.5\ntap-text \"Create Game\"\n"
                              "await-text \"Waiting For User To Join.\"\nonline-opponent join\nwait 600\n",
                          {}, [&](const std::string& line, pid_t runner) {
                            if (line.find("> wait 600") == std::string::npos) return;
                            children = childrenOf(runner);
                            ::kill(runner, signal);
                          });
    ASSERT_TRUE(WIFSIGNALED(o.waitStatus)) << "status " << o.waitStatus << "\n" << o.err << o.out;
    EXPECT_EQ(WTERMSIG(o.waitStatus), signal);
    EXPECT_NE(o.out.find("interrupted"), std::string::npos) << o.out;
    // The picture host, the multiplayer service and Bob's process at least.
    EXPECT_GE(children.size(), 3u) << o.out;
    for (pid_t child : children) EXPECT_FALSE(alive(child)) << "process " << child << " outlived the runner";
    EXPECT_TRUE(std::filesystem::is_empty(_tmp.path())) << "a temporary folder was left behind";
    EXPECT_FALSE(std::filesystem::exists("/tmp/.java_pid" + std::to_string(_runner))) << "the VM's attach file";
    EXPECT_FALSE(std::filesystem::exists(_tmp.file(".java_pid" + std::to_string(_runner))));
  }
}

// The address is one of the runner's own, so no other test meets the taken port.
TEST_F(RunnerLifetime, ATakenServicePortEndsTheRunWhereItHappensAndSaysWhy) {
  const std::string address = "127.44." + std::to_string(1 + ::getpid() % 250) + "." + std::to_string(2 + ::getpid() / 250 % 250);
  const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(12346);
  ASSERT_EQ(::inet_pton(AF_INET, address.c_str(), &sa.sin_addr), 1);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0) << address;
  ASSERT_EQ(::listen(holder, 1), 0);
  const Outcome o = run(std::string(kToOnlineMenu) + "tap-text \"Create Game\"\n", {"TESSAROO_SERVICE_ADDRESS=" + address});
  ::close(holder);
  ASSERT_TRUE(WIFEXITED(o.waitStatus)) << o.waitStatus;
  EXPECT_EQ(WEXITSTATUS(o.waitStatus), 1) << o.err << o.out;
  const std::string why = "the multiplayer service could not start: port 12346 is taken on " + address;
  EXPECT_NE(o.out.find("] " + why + "\n"), std::string::npos) << "a trace line of its own:\n" << o.out;
  EXPECT_NE(o.out.find("session.txt:9: " + why), std::string::npos) << "the step where it came:\n" << o.out;
  EXPECT_EQ(o.out.find("> tap-text \"Create Game\""), std::string::npos) << "played on:\n" << o.out;
  EXPECT_NE(o.err.find("session.txt:9: " + why), std::string::npos) << o.err;
}

// Bob's process paces the frames between the games, so the pause is real time: without a
// keep-alive, both services would quit in it.
TEST_F(RunnerLifetime, OnlineGamesFollowOneAnotherAcrossAPauseLongerThanTheIdleLimit) {
  const Outcome o = run(std::string(kToOnlineMenu) + kOneGame + "wait 9\n" + kOneGame, {"TESSAROO_SERVICE_IDLE_SECONDS=4"});
  ASSERT_TRUE(WIFEXITED(o.waitStatus)) << o.waitStatus;
  EXPECT_EQ(WEXITSTATUS(o.waitStatus), 0) << o.err << o.out;
  std::size_t results = 0;
  for (std::size_t at = o.out.find("] result: "); at != std::string::npos; at = o.out.find("] result: ", at + 1)) ++results;
  EXPECT_EQ(results, 2u) << o.out;
  EXPECT_EQ(o.out.find("has stopped"), std::string::npos) << o.out;
  EXPECT_TRUE(std::filesystem::is_empty(_tmp.path()));
}

}  // namespace
