// The child-process helper's reads: what the child has written is handed out whatever time is
// left, and its end is told apart from a time-out.
#include <gtest/gtest.h>
#include <poll.h>

#include "support/ChildProcess.h"

namespace {

using tessaroo::testing::ChildProcess;
using tessaroo::testing::deadlineAfter;

// Far above the few milliseconds a shell needs; only a hang reaches it.
constexpr double kGuardSeconds = 60.0;

// A shell that writes "first", then one line for each line it reads, then ends.
void startEcho(ChildProcess& child) {
  ChildProcess::Options options;
  options.argv = {"/bin/sh", "-c", "echo first; while read line; do echo \"got $line\"; done"};
  ASSERT_EQ(child.spawn(options), ChildProcess::Spawn::kStarted);
}

// Waits (bounded) until the child's output can be read without blocking.
bool outputReady(const ChildProcess& child) {
  pollfd p{child.outputDescriptor(), POLLIN, 0};
  return ::poll(&p, 1, static_cast<int>(kGuardSeconds * 1000)) == 1;
}

TEST(ChildProcessRead, HandsOutWhatIsReadyEvenWhenNoTimeIsLeft) {
  ChildProcess child;
  startEcho(child);
  std::string line;
  ASSERT_EQ(child.readLine(line, deadlineAfter(kGuardSeconds)), ChildProcess::Read::kLine);
  EXPECT_EQ(line, "first");

  ASSERT_TRUE(child.writeLine("one"));
  ASSERT_TRUE(outputReady(child));
  // A deadline long past: the line is already in the pipe, so it comes back.
  EXPECT_EQ(child.readLine(line, tessaroo::testing::Deadline{}), ChildProcess::Read::kLine);
  EXPECT_EQ(line, "got one");
  // Nothing more is ready: no wait, a time-out.
  EXPECT_EQ(child.readLine(line, tessaroo::testing::Deadline{}), ChildProcess::Read::kTimedOut);

  child.closeStdin();
  ASSERT_TRUE(outputReady(child));
  EXPECT_EQ(child.readLine(line, tessaroo::testing::Deadline{}), ChildProcess::Read::kClosed);
  EXPECT_EQ(child.outputDescriptor(), -1);
  EXPECT_TRUE(child.waitExit(kGuardSeconds));
}

}  // namespace
