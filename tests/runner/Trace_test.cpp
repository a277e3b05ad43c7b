// The trace as a long session meets it: what it has reported of the engine's records (sounds,
// message boxes) is taken out of them, so a session of hours keeps its memory flat.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Trace.h"
#include "engine/engine.h"
#include "support/TempDir.h"

namespace {

TEST(RunnerTrace, TakesTheSoundsAndMessageBoxesItReportsOutOfTheEnginesRecords) {
  testsupport::TempDir device("runner-trace");
  engine::Headless::Options options;
  options.writablePath = device.path();
  ASSERT_TRUE(engine::Headless::start(options));
  std::ostringstream out;
  runner::Trace trace(out);
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  for (int game = 0; game < 3; ++game) {
    for (int tap = 0; tap < 100; ++tap) audio->playEffect("button_tap.mp3");
    audio->playEffect("win.mp3");
    engine::messageBox("You won", "Game " + std::to_string(game));
    engine::Headless::stepFrame();
    trace.onFrame(engine::Director::getInstance()->getTotalFrames(), engine::Director::getInstance()->getTotalTime());
    EXPECT_TRUE(audio->playedEffects().empty()) << "after game " << game;
    EXPECT_TRUE(audio->calls().empty()) << "after game " << game;
    EXPECT_TRUE(engine::Headless::messageBoxes().empty()) << "after game " << game;
  }
  trace.finish("done");
  EXPECT_NE(out.str().find("button_tap.mp3 x300"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("win.mp3 x3"), std::string::npos) << out.str();
  for (const char* box : {"Game 0: You won", "Game 1: You won", "Game 2: You won"}) {
    EXPECT_NE(out.str().find(box), std::string::npos) << box << "\n" << out.str();
  }
  engine::Headless::shutdown();
}

}  // namespace
