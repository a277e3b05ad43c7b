#pragma once
// One run of a runner program as its tests start it: standard output read line by line (each
// line handed on as it comes), standard error kept in the file the options name. Bounded: a run
// that does not finish in its time is killed and fails the test.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/ChildProcess.h"

namespace runnertest {

struct RunOutput {
  pid_t pid = -1;       // the runner's process, once started
  int waitStatus = -1;  // -1 unless it exited
  std::string out;      // the trace (standard output)
  std::string err;      // errors and the game's own prints
};

// Plays options.argv to its end within `seconds`; `onLine` sees each trace line with the
// runner's process id.
inline RunOutput runToEnd(const tessaroo::testing::ChildProcess::Options& options, int seconds,
                          const std::function<void(const std::string&, pid_t)>& onLine = nullptr) {
  using tessaroo::testing::ChildProcess;
  RunOutput o;
  ChildProcess child;
  std::string error;
  if (child.spawn(options, &error) != ChildProcess::Spawn::kStarted) {
    ADD_FAILURE() << error;
    return o;
  }
  child.closeStdin();
  o.pid = child.pid();
  const auto deadline = tessaroo::testing::deadlineAfter(seconds);
  for (std::string line;;) {
    const ChildProcess::Read read = child.readLine(line, deadline);
    if (read == ChildProcess::Read::kTimedOut) {
      ADD_FAILURE() << "the runner did not finish";
      child.kill();
      return o;
    }
    o.out += line + "\n";
    if (read == ChildProcess::Read::kClosed) break;
    if (onLine) onLine(line, child.pid());
  }
  if (!child.waitExit(60)) {
    ADD_FAILURE() << "the runner did not exit";
    return o;
  }
  o.waitStatus = child.exitStatus();
  std::ifstream in(options.logPath);
  std::ostringstream err;
  err << in.rdbuf();
  o.err = err.str();
  return o;
}

}  // namespace runnertest
