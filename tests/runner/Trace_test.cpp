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
  // What one game leaves in the records; every later game must find them holding no more.
  size_t effects = 0;
  size_t calls = 0;
  for (int game = 0; game < 3; ++game) {
    for (int tap = 0; tap < 100; ++tap) audio->playEffect("button_tap.mp3");
    audio->playEffect("win.mp3");
    engine::messageBox("You won", "Game " + std::to_string(game));
    engine::Headless::stepFrame();
    if (game == 0) {
      effects = audio->playedEffects().size();
      calls = audio->calls().size();
      EXPECT_EQ(effects, 101u);
    }
    EXPECT_EQ(audio->playedEffects().size(), effects) << "game " << game << ": the records grow";
    EXPECT_EQ(audio->calls().size(), calls) << "game " << game << ": the records grow";
    EXPECT_EQ(engine::Headless::messageBoxes().size(), 1u) << "game " << game << ": the records grow";
    trace.onFrame(engine::Director::getInstance()->getTotalFrames(), engine::Director::getInstance()->getTotalTime());
  }
  trace.finish("done");
  const std::string text = out.str();
  // Each reported once: neither lost nor reported again from a record left as it was.
  EXPECT_NE(text.find("sounds played: button_tap.mp3 x300, win.mp3 x3 "), std::string::npos) << text;
  for (const char* box : {"Game 0: You won", "Game 1: You won", "Game 2: You won"}) {
    const size_t first = text.find(box);
    EXPECT_NE(first, std::string::npos) << box << "\n" << text;
    EXPECT_EQ(text.find(box, first + 1), std::string::npos) << box << " reported twice\n" << text;
  }
  engine::Headless::shutdown();
}

}  // namespace
