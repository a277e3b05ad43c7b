// trace_check as the runner's sessions rely on it: an expectation file passes only when each of
// its lines names something the trace holds there, and one that matches any line, or spells too
// little to name anything, is refused.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#ifndef TRACE_CHECK
#define TRACE_CHECK ""
#endif

namespace {

using tessaroo::testing::ChildProcess;

struct Checked {
  // Stays -1 when the child cannot start, does not exit in time or is ended by a signal. No row of
  // the table expects -1, so such a run cannot pass for a refusal.
  int exitCode = -1;
  std::string err;
};

// trace_check on `expect` against a program that prints `trace` (one line a "\n").
Checked check(const testsupport::TempDir& dir, const std::string& expect, const std::string& trace) {
  const std::string expectPath = dir.file("session.expect");
  const std::string tracePath = dir.file("trace.txt");
  // Both streams are temporaries, closed at the end of their statement, so the text is on disk
  // before the child starts. Opening truncates, so rows sharing one folder do not mix.
  std::ofstream(expectPath) << expect;
  std::ofstream(tracePath) << trace;
  ChildProcess child;
  ChildProcess::Options options;
  options.argv = {TRACE_CHECK, "--expect", expectPath, "--", "/bin/cat", tracePath};
  options.logPath = dir.file("stderr.txt");
  std::string error;
  Checked c;
  if (child.spawn(options, &error) != ChildProcess::Spawn::kStarted) {
    ADD_FAILURE() << error;
    return c;
  }
  child.closeStdin();
  std::string line;
  // Reads the output to its end, so that the child cannot block on a full pipe before waitExit.
  // The deadline is taken anew for each line.
  while (child.readLine(line, tessaroo::testing::deadlineAfter(60)) == ChildProcess::Read::kLine) {
  }
  if (!child.waitExit(60)) {
    ADD_FAILURE() << "trace_check did not exit";
    return c;
  }
  c.exitCode = WIFEXITED(child.exitStatus()) ? WEXITSTATUS(child.exitStatus()) : -1;
  std::ifstream in(options.logPath);
  c.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return c;
}

TEST(TraceCheck, EveryExpectationMustNameWhatHoldsTheCheck) {
  testsupport::TempDir dir("trace-check");
  const std::string trace = "[ 1.000 s] scene title\n[ 2.000 s] > tap 1 2\n[ 3.000 s] result: won\n[ 4.000 s] done\n";
  // Here "result: won" at 3.000 and "done" at 4.000 come again at 5.000 and 6.000, so the same
  // expectations can be met without the first pair.
  const std::string twice = trace + "[ 5.000 s] result: won\n[ 6.000 s] done\n";
  struct Case {
    const char* what;
    // A reference, so the trace strings must outlive the table; both are declared before it.
    const std::string& trace;
    const char* expect;
    int exitCode;
    const char* message;  // in the error output, "" when it passes
  };
  // Exit code 2 goes with lines refused for what they spell, 1 with lines that fail against the
  // trace. For example "title" gives 2 although it matches, while "\.000 s\] " spells enough but
  // occurs in all four trace lines and gives 1.
  const Case cases[] = {
      {"each line held by what it names", trace, "scene title\n> tap 1 2\nresult: won\n\\] done\n", 0, ""},
      {"a match-anything line among them", trace, "scene title\n.*\nresult: won\n", 2, "too few to name"},
      {"a line that matches the empty line", trace, "scene title\n(x)?\nresult: won\n", 2, "too few to name"},
      {"a line every trace line meets", trace, "scene title\n\\.000 s\\] \nresult: won\n", 1, "matches any line"},
      {"a line of one letter", trace, "scene title\ne\nresult: won\n", 2, "too few to name"},
      {"a line of one word", trace, "scene title\ntitle\nresult: won\n", 2, "too few to name"},
      {"classes and wildcards spell nothing", trace, "[a-z]+ [a-z]+\\b.\\d\n", 2, "too few to name"},
      {"a short branch of an alternation", trace, "scene title\n(result: won|won)\n", 2, "too few to name"},
      {"a line met later as well", twice, "scene title\nresult: won\n\\] done\n", 1, "still passes without"},
      {"a line nothing meets", trace, "scene title\nresult: lost\n", 1, "no trace line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Checked out = check(dir, c.expect, c.trace);
    EXPECT_EQ(out.exitCode, c.exitCode) << out.err;
    if (*c.message) {
      EXPECT_NE(out.err.find(c.message), std::string::npos) << out.err;
    }
  }
}

}  // namespace
