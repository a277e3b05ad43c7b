#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Jni.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

std::vector<int> draws(uint32_t seed, int count) {
  engine::Random::seed(seed);
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(engine::random(1, 999));
  return out;
}

TEST(PlatformRandom, ASeedReplaysTheSameNumbers) {
  EXPECT_EQ(draws(7, 50), draws(7, 50));
  EXPECT_NE(draws(7, 50), draws(8, 50));
  // Pinned: the mapping is our own, so these hold on every platform.
  engine::Random::seed(1);
  EXPECT_EQ(engine::Random::next(), 1791095845u);  // std::mt19937's first output for seed 1
}

TEST(PlatformRandom, RangesAreInclusiveAndBoundsMayBeSwapped) {
  engine::Random::seed(3);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = engine::random(1, 52);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 52);
    seen.insert(v);
    int w = engine::random(5, -5);
    ASSERT_GE(w, -5);
    ASSERT_LE(w, 5);
    float f = engine::rand_0_1();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
  }
  EXPECT_EQ(seen.size(), 52u);  // both ends come up
  EXPECT_EQ(engine::random(4, 4), 4);
  int any = engine::random(INT_MIN, INT_MAX);
  (void)any;
}

TEST(PlatformLog, KeepsFormattedLinesForTests) {
  engine::Log::clear();
  engine::log("Width : %f , Height : %f", 768.0, 1024.0);
  engine::androidLog(engine::ANDROID_LOG_DEBUG, "main", "started %d\n", 1);
  std::string longText(2000, 'x');
  engine::log("%s", longText.c_str());
  std::vector<std::string> lines = engine::Log::lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Width : 768.000000 , Height : 1024.000000");
  EXPECT_EQ(lines[1], "D/main: started 1");
  EXPECT_EQ(lines[2], longText);
  EXPECT_TRUE(engine::Log::contains("Height"));
  engine::Log::clear();
  EXPECT_TRUE(engine::Log::lines().empty());
}

// Lines of any length, any number of them: the log keeps the newest within its bounds on
// lines and bytes, and cuts a line that is too long where it says so.
TEST(PlatformLog, KeepsTheNewestLinesWithinItsBoundOnBytes) {
  using engine::Log;
  engine::Log::clear();
  const std::string longest(Log::kMaxLineBytes, 'a');
  const size_t lines = 2 * Log::kMaxBytes / Log::kMaxLineBytes;
  for (size_t i = 0; i < lines; ++i) engine::log("%zu %s", i, longest.c_str());
  std::vector<std::string> kept = Log::lines();
  size_t bytes = 0;
  for (const std::string& line : kept) bytes += line.size();
  EXPECT_LE(bytes, Log::kMaxBytes);
  EXPECT_GE(bytes, Log::kMaxBytes - Log::kMaxLineBytes) << "the log keeps what its bound lets it";
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back().rfind(std::to_string(lines - 1) + " aaa", 0), 0u) << "the newest line stays";
  EXPECT_EQ(kept.back().size(), Log::kMaxLineBytes);
  EXPECT_NE(kept.back().find("(" + std::to_string(longest.size() + std::to_string(lines - 1).size() + 1) +
                              " bytes, cut)"),
            std::string::npos);

  // A line of a mebibyte, cut before a character of two bytes it would split.
  engine::Log::clear();
  std::string huge(Log::kMaxLineBytes - 24, 'b');
  for (int i = 0; i < 1 << 19; ++i) huge += "\xC3\xA9";
  engine::log("%s", huge.c_str());
  kept = Log::lines();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_LE(kept[0].size(), Log::kMaxLineBytes);
  const size_t mark = kept[0].find("... (");
  ASSERT_NE(mark, std::string::npos);
  EXPECT_EQ((mark - huge.find('\xC3')) % 2, 0u) << "a character split at the cut";
  engine::Log::clear();
}

// What a log line shows of outside text.
TEST(PlatformLog, PrintableShowsABoundedReadablePrefix) {
  const struct {
    std::string text;
    size_t limit;
    std::string shown;
  } cases[] = {
      {"plain", 10, "plain"},
      {"exactly10!", 10, "exactly10!"},
      {"eleven char", 10, "eleven cha..."},
      {std::string("a\0b", 3), 10, "a\\0b"},
      {"tab\there\r\n\x1b[2J\x7f", 40, "tab\\x09here\\x0d\\x0a\\x1b[2J\\x7f"},
      {"caf\xC3\xA9", 10, "caf\xC3\xA9"},
      {"caf\xC3\xA9s", 4, "caf..."},  // the cut would split the character
      {"\xF0\x9F\x8E\xB2!", 3, "..."},
      {"", 0, ""},
      {"x", 0, "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::printable(c.text, c.limit), c.shown) << c.text;
}

TEST(PlatformClock, FixedTimeGivesAFixedLocalDay) {
  engine::Clock::setFixedLocalTime(2015, 3, 5);
  std::tm now = engine::Clock::localTime();
  EXPECT_EQ(now.tm_mday, 5);
  EXPECT_EQ(now.tm_mon + 1, 3);
  EXPECT_EQ(now.tm_year + 1900, 2015);
  EXPECT_TRUE(engine::Clock::isFixed());
  engine::Clock::useSystemTime();
  EXPECT_FALSE(engine::Clock::isFixed());
  EXPECT_GT(engine::Clock::localTime().tm_year + 1900, 2015);
}

TEST(PlatformJni, WithoutAJavaVmLookupsFailAndLog) {
  engine::Log::clear();
  engine::JniHelper::setJavaVM(nullptr);
  engine::JniMethodInfo info;
  EXPECT_FALSE(engine::JniHelper::getStaticMethodInfo(info, "org/example/AppActivity", "displayInterstitial", "()V"));
  EXPECT_EQ(info.env, nullptr);
  EXPECT_EQ(info.classID, nullptr);
  EXPECT_EQ(engine::JniHelper::getEnv(), nullptr);
  EXPECT_EQ(engine::JniHelper::jstring2string(nullptr), "");
  EXPECT_TRUE(engine::Log::contains("displayInterstitial"));
}

TEST(PlatformAudio, RecordsEveryCallAndPlaysNothing) {
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  unsigned id = audio->playEffect("button_tap.mp3", false, 1.0f, 0.0f, 1.0f);
  audio->playBackgroundMusic("Title.mp3", true);
  EXPECT_NE(audio->playEffect("Put_Sound_1.wav"), id);
  ASSERT_EQ(audio->playedEffects().size(), 2u);
  EXPECT_EQ(audio->playedEffects()[0].file, "button_tap.mp3");
  EXPECT_EQ(audio->playedEffects()[0].gain, 1.0f);
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  EXPECT_EQ(audio->calls().size(), 3u);
  EXPECT_EQ(audio->calls()[1], "playBackgroundMusic Title.mp3 loop");
  audio->clearRecord();
  EXPECT_TRUE(audio->playedEffects().empty());
  engine::AudioEngine::destroyInstance();
}

}  // namespace
