// The lives store over "settings.plist": reads, changes saved at once, restarts, and
// files that are missing, corrupt or hold the wrong kind of value.

#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Value.h"

namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/settings_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _folder = pattern;
    engine::FileUtils::getInstance()->setWritablePath(_folder + "/");
    engine::Log::clear();
    Settings::destroyInstance();
  }

  void TearDown() override {
    Settings::destroyInstance();
    engine::FileUtils::destroyInstance();
    std::error_code ignored;
    fs::remove_all(_folder, ignored);
  }

  Settings* lives() { return Settings::getInstance(); }
  // A new process over the same folder.
  void restart() { Settings::destroyInstance(); }

  std::string filePath() const { return _folder + "/settings.plist"; }
  bool fileExists() const { return fs::exists(filePath()); }

  void writeFile(const std::string& text) {
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, filePath()));
  }
  void writeMap(const engine::ValueMap& map) {
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(map, filePath()));
  }
  engine::ValueMap readMap() const {
    bool ok = false;
    engine::ValueMap map = engine::FileUtils::getInstance()->getValueMapFromFile(filePath(), &ok);
    EXPECT_TRUE(ok);
    return map;
  }

  // Every file in the folder other than settings.plist, with its content.
  std::vector<std::string> otherFileContents() const {
    std::vector<std::string> contents;
    for (const auto& entry : fs::directory_iterator(_folder)) {
      if (entry.path().filename() == "settings.plist") continue;
      contents.push_back(engine::FileUtils::getInstance()->getStringFromFile(entry.path().string()));
    }
    return contents;
  }

  std::string _folder;
};

TEST_F(SettingsTest, NoFileReadsZeroAndTheFirstAddCreatesIt) {
  EXPECT_EQ(lives()->totalFish(), 0);
  EXPECT_FALSE(fileExists());

  lives()->addFish(5);

  EXPECT_EQ(lives()->totalFish(), 5);
  ASSERT_TRUE(fileExists());
  const engine::ValueMap map = readMap();
  ASSERT_EQ(map.size(), 1u);
  ASSERT_EQ(map.count("__fishes__"), 1u);
  EXPECT_EQ(map.at("__fishes__").getType(), engine::Value::Type::INTEGER);
  EXPECT_EQ(map.at("__fishes__").asInt(), 5);
}

TEST_F(SettingsTest, EatingWithTooFewLivesChangesNothingAndWritesNoFile) {
  lives()->eatFish(1);
  EXPECT_EQ(lives()->totalFish(), 0);
  EXPECT_FALSE(fileExists());

  lives()->addFish(2);
  lives()->eatFish(3);
  EXPECT_EQ(lives()->totalFish(), 2);
  restart();
  EXPECT_EQ(lives()->totalFish(), 2);
}

TEST_F(SettingsTest, EatingTheLastLifeKeepsTheKeyWithZero) {
  lives()->addFish(1);
  lives()->eatFish(1);
  EXPECT_EQ(lives()->totalFish(), 0);
  const engine::ValueMap map = readMap();
  ASSERT_EQ(map.count("__fishes__"), 1u);
  EXPECT_EQ(map.at("__fishes__").asInt(), 0);
}

TEST_F(SettingsTest, TheStoreHasNoCapOfItsOwn) {
  lives()->addFish(8);
  lives()->addFish(5);
  EXPECT_EQ(lives()->totalFish(), 13);
}

TEST_F(SettingsTest, ARestartReadsTheLastSavedCount) {
  lives()->addFish(5);
  lives()->eatFish(1);
  lives()->eatFish(1);
  restart();
  EXPECT_EQ(lives()->totalFish(), 3);
  lives()->addFish(4);
  restart();
  EXPECT_EQ(lives()->totalFish(), 7);
}

TEST_F(SettingsTest, EveryChangeIsOnDiskAtOnce) {
  lives()->addFish(3);
  EXPECT_EQ(readMap().at("__fishes__").asInt(), 3);
  lives()->eatFish(1);
  EXPECT_EQ(readMap().at("__fishes__").asInt(), 2);
}

TEST_F(SettingsTest, NonPositiveAmountsAreLoggedAsAssertions) {
  lives()->addFish(4);
  lives()->addFish(0);
  EXPECT_TRUE(engine::Log::contains("jni/../../Classes/settings/Settings function:addFish line:49"));
  lives()->eatFish(0);
  EXPECT_TRUE(engine::Log::contains("jni/../../Classes/settings/Settings function:eatFish line:55"));
  // The assertion only logs: the operation goes on with that amount.
  EXPECT_EQ(lives()->totalFish(), 4);
}

TEST_F(SettingsTest, StoredValuesOfTheWrongKindReadAsTheirNumber) {
  const struct {
    const char* name;
    engine::Value stored;
    int expected;
  } cases[] = {
      {"integer", engine::Value(7), 7},
      {"numeric text", engine::Value("9"), 9},
      {"text", engine::Value("lots"), 0},
      {"negative", engine::Value(-3), -3},
      {"boolean", engine::Value(true), 1},
      {"map", engine::Value(engine::ValueMap{{"a", engine::Value(1)}}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeMap(engine::ValueMap{{"__fishes__", c.stored}});
    restart();
    EXPECT_EQ(lives()->totalFish(), c.expected);
  }
}

TEST_F(SettingsTest, ACorruptFileReadsZeroAndIsKeptAsideBeforeTheFirstSave) {
  const std::string corrupt = "<?xml version=\"1.0\"?><plist><dict><key>__fishes__</key><integer>7";
  writeFile(corrupt);
  restart();
  EXPECT_EQ(lives()->totalFish(), 0);

  lives()->addFish(5);

  EXPECT_EQ(lives()->totalFish(), 5);
  EXPECT_EQ(readMap().at("__fishes__").asInt(), 5);
  const std::vector<std::string> others = otherFileContents();
  EXPECT_NE(std::find(others.begin(), others.end(), corrupt), others.end())
      << "the unreadable lives file must be kept aside, not overwritten";
}

}  // namespace
