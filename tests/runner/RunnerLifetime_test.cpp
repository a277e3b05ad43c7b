// The runner over a whole online session, as a user lives it: interrupted by Ctrl-C or `timeout`
// it stops its children and removes its files; a service that cannot start ends the run at once,
// saying why; online games follow one another with pauses longer than the services' idle limit
// between them (made short here through the environment); and online play takes the real time it
// covers at any frame rate, a sign-out and the next connect included, while a pause outside it
// does not.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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
using Clock = std::chrono::steady_clock;

// A trace line as it came: when it was read, and the virtual time it is stamped with.
struct Stamped {
  Clock::time_point read;
  double virtualSeconds = 0;
  std::string text;
};

double stampOf(const std::string& line) {
  return line.size() > 1 && line[0] == '[' ? std::strtod(line.c_str() + 1, nullptr) : 0.0;
}

class RunnerLifetime : public ::testing::Test {
 protected:
  std::string scenario(const std::string& text) {
    const std::string path = _scratch.file("session.txt");
    std::ofstream(path) << text;
    return path;
  }

  // Plays the scenario (with `arguments` after the seed); `onLine` sees each trace line as it
  // comes, with the runner's process id. Bounded: a run that hangs is killed after five minutes.
  Outcome run(const std::string& scenarioText, const std::vector<std::string>& environment = {},
              const std::function<void(const std::string&, pid_t)>& onLine = nullptr,
              const std::vector<std::string>& arguments = {}) {
    ChildProcess::Options options;
    options.argv = {TESSAROO_RUNNER, scenario(scenarioText), "--seed", "3"};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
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

// The online game's scene paces its frames after the result too, so the first pause is real time:
// without a keep-alive, both services would quit in it (the idle limit leaves room for a runner
// starved on a busy machine). The second pause, between the games with Bob's process still
// running, is no online play: its virtual hour passes in moments, so the run ends within its bound.
TEST_F(RunnerLifetime, OnlineGamesFollowOneAnotherAcrossAPauseLongerThanTheIdleLimit) {
  std::string first = kOneGame;
  first.replace(first.find("wait 1\n"), 7, "wait 10\n");
  const Outcome o = run(std::string(kToOnlineMenu) + first + "wait 3000\n" + kOneGame, {"TESSAROO_SERVICE_IDLE_SECONDS=8"});
  ASSERT_TRUE(WIFEXITED(o.waitStatus)) << o.waitStatus;
  EXPECT_EQ(WEXITSTATUS(o.waitStatus), 0) << o.err << o.out;
  std::size_t results = 0;
  for (std::size_t at = o.out.find("] result: "); at != std::string::npos; at = o.out.find("] result: ", at + 1)) ++results;
  EXPECT_EQ(results, 2u) << o.out;
  EXPECT_EQ(o.out.find("has stopped"), std::string::npos) << o.out;
  EXPECT_TRUE(std::filesystem::is_empty(_tmp.path()));
}

// A paced frame waits for its real time (or an answer): an online step's virtual time never runs
// ahead of the real time it took, by more than the answers that woke frames early and the test's
// own reading of the lines. Measured on the connect of a second table, after the sign-out that
// closed the first one's socket, and on a pause at the table; at a thousand frames a second too,
// where a frame is due in less than a millisecond.
TEST_F(RunnerLifetime, OnlineStepsTakeTheRealTimeTheyCoverAfterASignOutAtAnyFrameRate) {
  const std::string second =
      "wait 1\ntap-text \"Create Game\"\nwait 1.5\ntap-text \"Create Game\"\nawait-text \"Waiting For User To Join.\"\nwait 5\n";
  for (const char* fps : {"60", "1000"}) {
    SCOPED_TRACE(std::string(fps) + " frames per second");
    std::vector<Stamped> lines;
    const std::string text = std::string(kToOnlineMenu) + kOneGame + second;
    const Outcome o = run(
        text, {}, [&](const std::string& line, pid_t) { lines.push_back(Stamped{Clock::now(), stampOf(line), line}); },
        {"--frames-per-second", fps});
    ASSERT_TRUE(WIFEXITED(o.waitStatus)) << o.waitStatus;
    ASSERT_EQ(WEXITSTATUS(o.waitStatus), 0) << o.err << o.out;
    // The steps measured: from each one's command line to the next command's (or the end's).
    std::size_t measured = 0;
    for (const char* step : {"> await-text \"Waiting For User To Join.\"", "> wait 5"}) {
      std::size_t from = lines.size();
      for (std::size_t l = 0; l < lines.size(); ++l) {
        if (lines[l].text.find(step) != std::string::npos) from = l;  // the last one: the second table's
      }
      ASSERT_LT(from, lines.size()) << step << "\n" << o.out;
      std::size_t to = from + 1;
      auto ends = [](const std::string& line) {
        return line.find("] > ") != std::string::npos || line.find("] scenario done") != std::string::npos;
      };
      while (to < lines.size() && !ends(lines[to].text)) ++to;
      ASSERT_LT(to, lines.size()) << step << "\n" << o.out;
      const double virtualTime = lines[to].virtualSeconds - lines[from].virtualSeconds;
      const double realTime = std::chrono::duration<double>(lines[to].read - lines[from].read).count();
      EXPECT_LE(virtualTime, realTime + 3.0) << step << ": " << virtualTime << " s of virtual time in " << realTime
                                             << " s\n" << o.out;
      ++measured;
    }
    EXPECT_EQ(measured, 2u);
  }
}

// A scripted player's drop ends once the game shows the player back: the game hears of the
// return from the service on its own connection, here held back (a slow network) well past the
// player's own answer, and the player's move right after the step is taken.
TEST_F(RunnerLifetime, ADroppedPlayerIsBackAtTheTableWhenItsStepEnds) {
  const Outcome o = run(std::string(kToOnlineMenu) +
                        "tap-text \"Create Game\"\nwait 1.5\ntap-text \"Create Game\"\n"
                        "await-text \"Waiting For User To Join.\"\nonline-opponent join\nwait 0.5\nonline-move\n"
                        "online-delay you 400\nonline-drop Bob\nonline-delay you 0\nonline-opponent move\nonline-move\n");
  ASSERT_TRUE(WIFEXITED(o.waitStatus)) << o.waitStatus;
  EXPECT_EQ(WEXITSTATUS(o.waitStatus), 0) << o.err << o.out;
  const std::size_t away = o.out.find("] label \"Waiting for bob response...\" appears");
  const std::size_t back = o.out.find("] label \"Waiting for bob response...\" goes away");
  const std::size_t done = o.out.find("] Bob's connection is back");
  ASSERT_NE(done, std::string::npos) << o.out;
  EXPECT_LT(away, back) << o.out;
  EXPECT_LT(back, done) << "the step ended while the table still waited for Bob:\n" << o.out;
  EXPECT_NE(o.out.find("] checksums after move 3: "), std::string::npos) << o.out;
}

}  // namespace
