// What the game adds to the runner's trace: the lives stored and the messages queued.

#include <sstream>

#include "AppHooks.h"
#include "Scenario.h"
#include "ShellFixture.h"
#include "Trace.h"
#include "settings/Settings.h"
#include "shell/Notification.h"

namespace shelltest {
namespace {

// Runs the launched application with the runner's trace attached and checks the text that the
// trace writes. Each stepped frame reaches the trace through the engine's frame observer, the
// trace writes into a string stream owned by the fixture, and the tests search or count in that
// text. The hooks are installed before the launch, and the observer is removed before the stream
// and the trace it uses are destroyed.
class RunnerTraceTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    runner::installApplicationHooks(_trace, _scenario);
    launch();
    _trace.onFrame(0, 0.0);
    engine::Headless::setFrameObserver([this](unsigned int n, double t) { _trace.onFrame(n, t); });
  }
  void TearDown() override {
    engine::Headless::setFrameObserver(nullptr);
    ShellTest::TearDown();
  }
  std::string printed() const { return _out.str(); }
  int count(const std::string& text) const {
    int n = 0;
    for (std::size_t at = printed().find(text); at != std::string::npos; at = printed().find(text, at + 1)) ++n;
    return n;
  }

  // Members are built in this order and destroyed in reverse, so the stream exists before the
  // trace that writes to it, and the trace before the scenario that takes it.
  std::ostringstream _out;
  runner::Trace _trace{_out};
  runner::Scenario _scenario{_trace};
};

TEST_F(RunnerTraceTest, LivesArePrintedFirstAndOnEveryChange) {
  EXPECT_EQ(count("lives stored 5"), 1);
  Settings::getInstance()->eatFish(1);
  frame();
  frame();
  EXPECT_EQ(count("lives stored 4"), 1);
  // Two lines in total, one for 5 and one for 4: the second frame finds the count unchanged and
  // adds none.
  EXPECT_EQ(count("lives stored"), 2);
}

TEST_F(RunnerTraceTest, EachQueuedMessageIsPrintedOnceInOrder) {
  Notification::getInstance()->show("Login first", 2.0f, engine::Vec2(0, 0), NotificationAnchorTop);
  Notification::getInstance()->show("Ask for a Life to Play", 2.0f, engine::Vec2(0, 0), NotificationAnchorTop);
  frame();
  advance(1.0);
  Notification::getInstance()->show("Lifes Is Full.", 2.0f, engine::Vec2(0, 0), NotificationAnchorTop);
  advance(8.0);
  const std::string out = printed();
  const auto first = out.find("message \"Login first\" (2.0 s)");
  const auto second = out.find("message \"Ask for a Life to Play\" (2.0 s)");
  const auto third = out.find("message \"Lifes Is Full.\" (2.0 s)");
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(third, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_EQ(count("message \""), 3);
  // Once, when queued: not again when the box shows it or takes it away.
  EXPECT_EQ(count("Lifes Is Full."), 1) << out;
}

TEST_F(RunnerTraceTest, TheEnterCommandMakesTheHubsSceneChanges) {
  ASSERT_TRUE(_scenario.parse("enter mode\nwait 1\n"));
  ASSERT_TRUE(_scenario.play()) << _scenario.error();
  EXPECT_NE(printed().find("scene title -> game modes (slides in from the bottom, 0.50 s)"),
            std::string::npos)
      << printed();
  // An unknown target may be refused either while parsing or while playing; the test fails only if
  // both succeed.
  EXPECT_FALSE(_scenario.parse("enter nowhere\n") && _scenario.play());
}

}  // namespace
}  // namespace shelltest
