// The runner as a user starts it: bad input is refused with a clear error and a non-zero exit,
// before anything starts and without leaving a temporary folder or touching a trace file; a
// signal ends a scenario read that waits; a kept writable folder serves a second run; --help
// lists every scenario command; the trace says what a step met, and a trace that cannot be
// written fails the run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RunnerRun.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#ifndef TESSAROO_RUNNER
#define TESSAROO_RUNNER ""
#endif
#ifndef TESSAROO_RUNNER_DEMO
#define TESSAROO_RUNNER_DEMO ""
#endif
#ifndef TESSAROO_RESOURCES
#define TESSAROO_RESOURCES ""
#endif

namespace {

using tessaroo::testing::ChildProcess;

struct Outcome {
  int exitCode = -1;
  std::string out;  // the trace (standard output)
  std::string err;  // errors and the game's own prints
};

// A scenario of `size` bytes: a comment, then `steps`.
std::string ofSize(std::size_t size, const std::string& steps) { return std::string(size - steps.size(), '#') + steps; }

class RunnerCommandLine : public ::testing::Test {
 protected:
  // Writes a scenario into the scratch folder and returns its path.
  std::string scenario(const std::string& text, const std::string& name = "scenario.txt") {
    const std::string path = _scratch.file(name);
    std::ofstream(path) << text;
    return path;
  }

  // Runs the runner with its temporary folder in a folder of its own, which must be empty again
  // afterwards. Bounded: a run that hangs is killed after a minute.
  // `from`, when given, is the folder the runner is started in; `program` another runner.
  Outcome run(const std::vector<std::string>& args, const std::string& from = "",
              const std::string& program = TESSAROO_RUNNER) {
    ChildProcess::Options options;
    options.argv = {program};
    if (!from.empty()) options.argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", from, program};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.environment = {"TMPDIR=" + _tmp.path()};
    options.logPath = _scratch.file("stderr.txt");
    std::filesystem::remove(options.logPath);
    const runnertest::RunOutput r = runnertest::runToEnd(options, 60);
    Outcome o;
    o.out = r.out;
    if (r.waitStatus == -1) return o;
    o.exitCode = WIFEXITED(r.waitStatus) ? WEXITSTATUS(r.waitStatus) : -1;
    o.err = r.err;
    EXPECT_TRUE(std::filesystem::is_empty(_tmp.path())) << "a temporary folder was left behind";
    return o;
  }

  testsupport::TempDir _scratch{"runner-test"};
  testsupport::TempDir _tmp{"runner-tmp"};
};

TEST_F(RunnerCommandLine, RefusesBadInputClearlyBeforeAnythingStarts) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // "@" stands for the scenario file written from `text`, "~/x"
                                    // for x in the scratch folder
    const char* text;
    const char* error;  // on standard error
  };
  const std::string pastTheLimit = ofSize(1024 * 1024 + 1, "\nwait 1\n");
  const Case cases[] = {
      {"a seed that is not a number", {"--seed", "soon"}, nullptr, "--seed needs a number from 0 to 4294967295"},
      {"a negative seed", {"--seed", "-1"}, nullptr, "--seed needs a number from 0 to 4294967295"},
      {"a seed past 32 bits", {"--seed", "4294967297"}, nullptr, "--seed needs a number from 0 to 4294967295"},
      {"a seed with a tail", {"--seed", "12abc"}, nullptr, "--seed needs a number"},
      {"a zero-padded seed past 32 bits", {"--seed", "0004294967296"}, nullptr, "--seed needs a number from 0"},
      {"a missing resource folder", {"--resources", "no-such-folder"}, nullptr,
       "--resources \"no-such-folder\": no such folder"},
      {"a file as the resource folder", {"--resources", "@"}, "wait 1\n", "scenario.txt\" is not a folder"},
      {"a seed without a value", {"--seed"}, nullptr, "--seed needs a value"},
      {"no frames", {"--frames-per-second", "0"}, nullptr, "--frames-per-second needs 1 to 1000"},
      {"a window without a height", {"--window", "768"}, nullptr, "--window needs WxH"},
      {"an unknown option", {"--fast"}, nullptr, "unknown option --fast"},
      {"two scenarios", {"@", "@"}, "wait 1\n", "more than one scenario file"},
      {"a missing scenario",
       {"no-such-scenario.txt"},
       nullptr,
       "cannot read the scenario \"no-such-scenario.txt\": no such file"},
      {"a folder as the scenario", {"/"}, nullptr, "\"/\" is a folder, not a scenario file"},
      {"an unknown command", {"@"}, "wait 1\n\n# a comment\ndance\n", "scenario.txt:4: unknown command \"dance\""},
      {"an unclosed quote", {"@"}, "tap-text \"Play\n", "scenario.txt:1: unclosed quote"},
      {"an empty node name", {"@"}, "wait 1\ntap-node \"\"\n", "scenario.txt:2: tap-node needs a NAME"},
      {"an empty label text", {"@"}, "tap-text \"\"\n", "scenario.txt:1: tap-text needs a \"TEXT\""},
      {"a tap without Y", {"@"}, "tap 100\n", "scenario.txt:1: tap needs X Y"},
      {"a tap with a stray word", {"@"}, "tap 100 200 thrice\n", "scenario.txt:1: tap needs X Y [twice]"},
      {"a wait that is not a number", {"@"}, "wait soon\n", "scenario.txt:1: wait needs SECONDS"},
      {"a negative wait", {"@"}, "wait -1\n", "scenario.txt:1: wait needs SECONDS"},
      {"a scroll without its distance", {"@"}, "scroll 100 200\n", "scenario.txt:1: scroll needs X Y DY"},
      {"back with an argument", {"@"}, "back twice\n", "scenario.txt:1: back takes no argument"},
      {"a game limit that is not a number", {"@"}, "play-game soon\n", "scenario.txt:1: play-game needs SECONDS"},
      {"an unknown friend", {"@"}, "friend-gift Zed\n", "scenario.txt:1: no account named \"Zed\""},
      {"an unknown scene", {"@"}, "enter nowhere\n", "scenario.txt:1: enter needs one scene"},
      {"a dialog answer that does not exist", {"@"}, "dialog accept\n", "scenario.txt:1: dialog needs send"},
      {"a dialog sent to a stranger", {"@"}, "dialog send Ben Zed\n", "scenario.txt:1: no account named \"Zed\""},
      {"a lives count out of range", {"@"}, "stored-lives 100\n", "scenario.txt:1: stored-lives needs a count"},
      {"an unknown scripted player", {"@"}, "wait 1\nonline-peer Eve join\n",
       "scenario.txt:2: online-peer: no scripted player is called \"Eve\" (Bob, Carol or Dave)"},
      {"an opponent step that does not exist", {"@"}, "online-opponent fly\n",
       "scenario.txt:1: online-opponent needs join, create, move [CELL], chat \"TEXT\", leave, pause, resume or stop"},
      {"a player's step with a stray word", {"@"}, "online-peer Carol leave now\n",
       "scenario.txt:1: online-peer Carol leave takes nothing more"},
      {"a move off the board", {"@"}, "online-opponent move 101\n",
       "scenario.txt:1: online-opponent move takes at most a CELL of the board"},
      {"a chat without its text", {"@"}, "online-peer Dave chat\n", "scenario.txt:1: online-peer Dave chat needs"},
      {"a drop of a stranger", {"@"}, "online-drop Eve\n", "scenario.txt:1: online-drop needs you, Bob, Carol or Dave"},
      {"a move count that is not a number", {"@"}, "online-play many\n", "scenario.txt:1: online-play needs a move count"},
      {"a label wait past its limit", {"@"}, "await-text \"Play\" 121\n", "scenario.txt:1: await-text needs"},
      {"a label wait that is not a number", {"@"}, "await-text \"Play\" soon\n", "scenario.txt:1: await-text needs"},
      {"a game limit past a day", {"@"}, "play-game 86401\n", "scenario.txt:1: play-game needs SECONDS of"},
      {"a file as the writable folder", {"--writable", "@"}, "wait 1\n", "scenario.txt\" is not a folder"},
      {"a writable folder nothing can be written in", {"--writable", "/proc"}, nullptr,
       "--writable \"/proc\": cannot write in the folder"},
      {"a writable folder whose parent is missing", {"--writable", "~/no-parent/device"}, nullptr,
       "no-parent/device\": no such folder"},
      {"a scenario of zero bytes", {"/dev/zero"}, nullptr, "/dev/zero:1: a zero byte: the scenario is not a text file"},
      {"a scenario that is not UTF-8", {"@"}, "wait 1\ntap-text \"caf\xe9\"\n",
       "scenario.txt:2: the byte \\xe9 is not UTF-8: the scenario must be UTF-8 text"},
      {"a scenario past its limit", {"@"}, pastTheLimit.c_str(), "holds more than 1 MiB, the most a scenario may hold"},
      {"a value that is not UTF-8", {"--resources", "no-\xff-folder"}, nullptr,
       "--resources \"no-\\xff-folder\": no such folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    for (const std::string& a : c.args) {
      args.push_back(a == "@" ? scenario(c.text) : a.rfind("~/", 0) == 0 ? _scratch.file(a.substr(2)) : a);
    }
    const Outcome o = run(args);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find(c.error), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("error:"), o.err.rfind("error:")) << "one error, said once:\n" << o.err;
    EXPECT_EQ(o.err.find_first_of("\xe9\xff"), std::string::npos) << "a byte that is not UTF-8, unescaped:\n" << o.err;
    EXPECT_EQ(o.out, "\n") << "nothing played";
  }
  EXPECT_FALSE(std::filesystem::exists(_scratch.file("no-parent"))) << "only the writable folder itself is made";
}

// Nothing is written to a trace file, nor is it emptied, until the run is accepted; the scenario
// file itself, by any name, is never taken as the trace.
TEST_F(RunnerCommandLine, ATraceFileIsTouchedOnlyOnceTheRunIsAccepted) {
  const std::string mine = scenario("wait 0.5\n", "mine.txt");
  std::filesystem::create_symlink("mine.txt", _scratch.file("link.txt"));
  std::filesystem::create_hard_link(mine, _scratch.file("hard.txt"));
  const std::string earlier = scenario("an earlier trace\n", "earlier.txt");
  const std::string bad = scenario("dance\n", "bad.txt");
  struct Case {
    std::vector<std::string> args;  // from the scratch folder
    const char* error;
  };
  const Case cases[] = {
      {{"mine.txt", "--trace", "mine.txt"}, "--trace \"mine.txt\" is the scenario file"},
      {{"mine.txt", "--trace", "./mine.txt"}, "is the scenario file"},
      {{"./mine.txt", "--trace", mine}, "is the scenario file"},
      {{"mine.txt", "--trace", "link.txt"}, "is the scenario file"},
      {{"mine.txt", "--trace", "hard.txt"}, "is the scenario file"},
      {{"bad.txt", "--trace", "earlier.txt"}, "bad.txt:1: unknown command"},
      {{"mine.txt", "--trace", "earlier.txt", "--writable", "/proc"}, "cannot write in the folder"},
      {{"no-such.txt", "--trace", "earlier.txt"}, "no such file"},
      {{"bad.txt", "--trace", "new.txt"}, "bad.txt:1: unknown command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome o = run(c.args, _scratch.path());
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find(c.error), std::string::npos) << o.err;
    std::ifstream kept(mine), before(earlier);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "wait 0.5\n") << "the scenario was overwritten";
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), "an earlier trace\n") << "the trace was emptied";
    EXPECT_FALSE(std::filesystem::exists(_scratch.file("new.txt"))) << "a trace made for a refused run";
  }
}

// A scenario read from a pipe that has not ended yet is ended by a signal as a run is: the status
// of that signal, nothing left behind.
TEST_F(RunnerCommandLine, ASignalEndsAScenarioReadThatWaitsForInput) {
  const std::string pipe = _scratch.file("steps");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(::strsignal(signal));
    ChildProcess::Options options;
    options.argv = {TESSAROO_RUNNER, pipe};
    options.environment = {"TMPDIR=" + _tmp.path()};
    options.logPath = _scratch.file("stderr.txt");
    std::filesystem::remove(options.logPath);
    ChildProcess child;
    ASSERT_EQ(child.spawn(options), ChildProcess::Spawn::kStarted);
    // A writer may open the pipe once the runner holds it open for reading.
    int writer = -1;
    for (const auto deadline = tessaroo::testing::deadlineAfter(60); writer < 0 && child.running();) {
      writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer < 0 && tessaroo::testing::millisecondsLeft(deadline) == 0) break;
      if (writer < 0) ::poll(nullptr, 0, 10);
    }
    ASSERT_GE(writer, 0) << "the runner never opened the pipe";
    ASSERT_EQ(::write(writer, "wait 1\nwait", 11), 11);  // a step and the start of another
    ::kill(child.pid(), signal);
    const bool ended = child.waitExit(30);
    ::close(writer);
    ASSERT_TRUE(ended) << "the read went on after the signal";
    EXPECT_TRUE(WIFSIGNALED(child.exitStatus()) && WTERMSIG(child.exitStatus()) == signal) << child.exitStatus();
    std::ifstream in(options.logPath);
    const std::string err(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(err.find(" while the scenario was read"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::is_empty(_tmp.path())) << "a temporary folder was left behind";
  }
}

// What a scenario may be at its edges: a byte-order mark before the first step, the most it may
// hold, a game's longest limit; a path that is not UTF-8 is shown escaped in the trace and the
// error.
TEST_F(RunnerCommandLine, AScenarioAtItsEdgesIsPlayed) {
  struct Case {
    const char* what;
    std::string name;
    std::string text;
    int exitCode;
    const char* trace;  // a line of the trace
  };
  const Case cases[] = {
      {"a byte-order mark", "bom.txt", "\xef\xbb\xbfwait 0.1\n", 0, "] > wait 0.1\n"},
      {"the most a scenario holds", "full.txt", ofSize(1024 * 1024, "\nwait 0.1\n"), 0, "] > wait 0.1\n"},
      {"a day-long game limit", "game.txt", "wait 0.1\nplay-game 86400\n", 1, "] > play-game 86400\n"},
      {"a path that is not UTF-8", "caf\xe9.txt", "wait 0.1\ntap-text \"Nowhere\"\n", 1,
       "/caf\\xe9.txt:2: no visible label reads \"Nowhere\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = run({scenario(c.text, c.name)});
    EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
    EXPECT_NE(o.out.find(c.trace), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find('\xe9'), std::string::npos) << "a byte that is not UTF-8, unescaped:\n" << o.out;
    EXPECT_EQ(o.err.find('\xe9'), std::string::npos) << "a byte that is not UTF-8, unescaped:\n" << o.err;
  }
}

// The demonstration's runner says its own name, not the game's runner's.
TEST_F(RunnerCommandLine, TheDemoRunnerGoesByItsOwnName) {
  const Outcome refused = run({"--fast"}, "", TESSAROO_RUNNER_DEMO);
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("tessaroo-runner-demo: error: unknown option --fast\nusage: tessaroo-runner-demo "),
            std::string::npos)
      << refused.err;
  const Outcome played = run({scenario("wait 0.1\n")}, "", TESSAROO_RUNNER_DEMO);
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_NE(played.out.find("] tessaroo-runner-demo: seed 1, "), std::string::npos) << played.out;
}

TEST_F(RunnerCommandLine, PlaysTheSeedItPrintsAndAcceptsTrailingComments) {
  const Outcome o = run({scenario("wait 0.5   # half a second\ntap-text \"Play\" twice # a double tap\nwait 0.1\n"),
                         "--seed", "4294967295"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("tessaroo-runner: seed 4294967295,"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("> wait 0.5\n"), std::string::npos) << "the comment is not part of the step:\n" << o.out;
  EXPECT_NE(o.out.find("> tap-text \"Play\" twice\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("scenario done"), std::string::npos) << o.out;
}

TEST_F(RunnerCommandLine, ASeedWithLeadingZerosIsTheNumberItWrites) {
  const Outcome o = run({scenario("wait 0.1\n"), "--seed", "00000000001"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("tessaroo-runner: seed 1,"), std::string::npos) << o.out;
}

TEST_F(RunnerCommandLine, AStepThatFailsWhilePlayingNamesItsLine) {
  const Outcome o = run({scenario("wait 0.1\ntap-text \"No such button\"\n")});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("scenario.txt:2: no visible label reads \"No such button\""), std::string::npos) << o.err;
  EXPECT_NE(o.out.find("error: "), std::string::npos) << "the trace ends with the error:\n" << o.out;
}

// A tap is told by what a player would call what it hit; a game asked for where none runs says
// only that.
TEST_F(RunnerCommandLine, TheTraceSaysWhatAStepMet) {
  const Outcome o = run({scenario("wait 1.5\ntap 5 5\ntap -10 3000\ntap 384 242\nwait 1\nplay-game\n")});
  EXPECT_EQ(o.exitCode, 1);
  const char* const lines[] = {
      "] > tap 5 5: nothing there\n",
      "] > tap -10 3000: off the screen, nothing there\n",
      "] > tap 384 242: the button \"Play\"\n",
      "] > play-game\n",
      "/scenario.txt:6: no game is running\n",
  };
  for (const char* line : lines) EXPECT_NE(o.out.find(line), std::string::npos) << line << o.out;
  EXPECT_NE(o.err.find("/scenario.txt:6: no game is running\n"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("error:"), o.err.rfind("error:")) << "one error, said once:\n" << o.err;
}

TEST_F(RunnerCommandLine, ATraceThatCannotBeWrittenFailsTheRun) {
  const Outcome o = run({scenario("wait 0.5\n"), "--trace", "/dev/full"});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("tessaroo-runner: error: cannot write the trace: No space left on device\n"), std::string::npos)
      << o.err;
  EXPECT_EQ(o.err.find("error:"), o.err.rfind("error:")) << "one error, said once:\n" << o.err;
}

// The stamp's virtual time of the first trace line holding `text`, -1 when there is none.
double stampOf(const std::string& trace, const std::string& text) {
  const std::size_t at = trace.find(text);
  if (at == std::string::npos) return -1;
  const std::size_t start = trace.rfind("\n[", at);
  return std::stod(trace.substr(start == std::string::npos ? 1 : start + 2));
}

TEST_F(RunnerCommandLine, AGameLimitCountsVirtualSecondsAtAnyFrameRate) {
  const std::string game = scenario(
      "wait 1.5\ntap-text \"Play\"\nwait 1\ntap-text \"Play As Guest\"\nwait 1.5\n"
      "tap 658 160\nwait 1.5\nplay-game 3\n");
  for (const char* fps : {"30", "60", "120"}) {
    SCOPED_TRACE(fps);
    const Outcome o = run({game, "--frames-per-second", fps});
    EXPECT_EQ(o.exitCode, 1);
    const double start = stampOf(o.out, "> play-game 3");
    const double end = stampOf(o.out, "the game did not end within 3 s");
    ASSERT_GE(start, 0) << o.out;
    ASSERT_GE(end, 0) << o.out;
    EXPECT_NEAR(end - start, 3.0, 0.05) << o.out;
  }
}

// The help says how long await-text waits, and it waits that long in virtual time; a scripted
// player asked to join while no online scene shows says so without waiting at all.
TEST_F(RunnerCommandLine, LabelWaitsAndJoinsTakeTheTimeTheHelpSays) {
  const Outcome help = run({"--help"});
  EXPECT_NE(help.out.find("for SECONDS of virtual time at most (default 15, up to 120)"), std::string::npos) << help.out;
  struct Case {
    const char* step;
    const char* error;
    double seconds;
  };
  const Case cases[] = {
      {"await-text \"No such label\" 2.5", "scenario.txt:2: no label read \"No such label\" within 2.5 s", 2.5},
      {"await-text \"No such label\"", "scenario.txt:2: no label read \"No such label\" within 15 s", 15.0},
      {"online-opponent join", "scenario.txt:2: no online table to join: no online game is showing", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const Outcome o = run({scenario(std::string("wait 0.5\n") + c.step + "\n")});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find(c.error), std::string::npos) << o.err;
    const double start = stampOf(o.out, std::string("> ") + c.step);
    const double end = stampOf(o.out, "error: ");
    ASSERT_GE(start, 0) << o.out;
    ASSERT_GE(end, 0) << o.out;
    EXPECT_NEAR(end - start, c.seconds, 0.05) << o.out;
  }
}

TEST_F(RunnerCommandLine, HelpListsEveryScenarioCommandOnALineOfItsOwn) {
  const Outcome o = run({"--help"});
  EXPECT_EQ(o.exitCode, 0);
  for (const char* command : {"tap X Y", "tap-node NAME", "tap-text \"TEXT\"", "scroll X Y DY", "back", "wait SECONDS",
                              "type \"TEXT\"", "enter ", "play-game", "friend-gift NAME", "friend-ask NAME",
                              "login-as NAME", "dialog send", "stored-lives N", "stored-claims N", "login accept"}) {
    EXPECT_NE(o.out.find("\n  " + std::string(command)), std::string::npos) << command << "\n" << o.out;
  }
  for (const char* option : {"--seed N", "--frames-per-second F", "--writable DIR", "--trace FILE", "--sounds"}) {
    EXPECT_NE(o.out.find(option), std::string::npos) << option;
  }
  // What the checks take, as the help says it.
  for (const char* limit : {"for SECONDS of virtual time at most (default 900, up to 86400)",
                            "UTF-8 text of 1 MiB at most", "made when missing,\n                         but not its parent"}) {
    EXPECT_NE(o.out.find(limit), std::string::npos) << limit << "\n" << o.out;
  }
}

// The stand-in network goes on with new request ids, so a gift sent in the second run is not
// mistaken for the one claimed in the first (whose id the lives file keeps). The folder may be
// given from where the runner is started, and so may the resource folder.
TEST_F(RunnerCommandLine, AKeptWritableFolderServesASecondRun) {
  testsupport::TempDir place("runner-place");
  const std::string from = place.file("work");
  std::filesystem::create_directories(from + "/sub");
  const std::string resources = std::filesystem::relative(TESSAROO_RESOURCES, from).string();
  const std::string claim = scenario(
      "wait 1.5\ntap-text \"Play\"\nwait 1\ntap-text \"LOG IN WITH FACEBOOK \"\nwait 1\nfriend-gift Ben\n"
      "tap-text \"View Request\"\nwait 1.5\ntap-text \"Ben Okri gave you a Life\"\nwait 0.5\n");
  struct Case {
    std::string writable;
    std::string device;  // where the files must be
    std::vector<std::string> more;
  };
  const Case cases[] = {
      {place.file("device"), place.file("device"), {}},
      {"state", from + "/state", {"--resources", resources}},
      {"./sub/../sub/state", from + "/sub/state", {}},
      {"fresh/", from + "/fresh", {}},
      {"../up", place.file("up"), {"--resources", "../work/" + resources}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writable);
    std::vector<std::string> args = {claim, "--writable", c.writable};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const Outcome first = run(args, from);
    ASSERT_EQ(first.exitCode, 0) << first.err << first.out;
    EXPECT_NE(first.out.find("lives stored 6"), std::string::npos) << first.out;
    const Outcome second = run(args, from);
    ASSERT_EQ(second.exitCode, 0) << second.err << second.out;
    EXPECT_NE(second.out.find("lives stored 6\n"), std::string::npos) << "the first run's life was kept:\n" << second.out;
    EXPECT_NE(second.out.find("lives stored 7\n"), std::string::npos) << "the new gift was claimed:\n" << second.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(c.device + "/UserDefault.xml")) << c.device;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(c.device)) {
      EXPECT_EQ(entry.path().string().find("state/state"), std::string::npos) << "written twice behind the folder";
      EXPECT_EQ(entry.path().string().find("up/up"), std::string::npos) << "written twice behind the folder";
    }
  }
}

}  // namespace
