// The lives store over "settings.plist": reads, changes saved at once, restarts, and
// files that are missing, corrupt or hold the wrong kind of value.

#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
    // Set before the store is first asked for, as the store finds its file under this path.
    // Dropping the old instance below makes the next lives() load from the new folder and not
    // carry over a count from an earlier test.
    engine::FileUtils::getInstance()->setWritablePath(_folder + "/");
    engine::Log::clear();
    Settings::destroyInstance();
  }

  void TearDown() override {
    // The store goes first, then FileUtils with its writable path, and the folder last, when
    // neither instance is left to use it. The error_code form of remove_all reports a failure
    // without throwing.
    Settings::destroyInstance();
    engine::FileUtils::destroyInstance();
    std::error_code ignored;
    fs::remove_all(_folder, ignored);
  }

  // Fetched anew on each call; a pointer kept across restart() would refer to a destroyed store.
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
    // Tells a file that could not be read from one that holds an empty map; the map alone would
    // look the same in both cases.
    bool ok = false;
    engine::ValueMap map = engine::FileUtils::getInstance()->getValueMapFromFile(filePath(), &ok);
    EXPECT_TRUE(ok);
    return map;
  }

  // A lives file whose count is the given plist element, with more entries after it.
  static std::string plistWithCount(const std::string& element, const std::string& more = "") {
    // The element goes in as raw XML, nothing escaped, so a test can store a kind of value that
    // the store itself would not write. `more` must hold whole key and value pairs.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>__fishes__</key>" +
           element + more + "</dict></plist>\n";
  }

  std::vector<std::string> otherFileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(_folder)) {
      if (entry.path().filename() != "settings.plist") names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Every file in the folder other than settings.plist, with its content.
  std::vector<std::string> otherFileContents() const {
    std::vector<std::string> contents;
    // The order of a directory listing is unspecified, so tests compare the result whole only
    // where at most one other file is expected, and search it otherwise.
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
  // Reading the count must not create the file; only a change does.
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
  // Asking for 3 of 2 lives is refused whole: the count stays 2, neither 0 nor -1. The restart
  // then shows that the file agrees.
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
  // Zero is stored and the key stays, so lives that were used up can be told from a store that has
  // no count: a stored 0 reads back with hasCount() true.
  ASSERT_EQ(map.count("__fishes__"), 1u);
  EXPECT_EQ(map.at("__fishes__").asInt(), 0);
}

TEST_F(SettingsTest, TheStoreHasNoCapOfItsOwn) {
  lives()->addFish(8);
  // 8 and 5 must give 13, with nothing clipped. Code that wants a limit has to apply it before
  // adding.
  lives()->addFish(5);
  EXPECT_EQ(lives()->totalFish(), 13);
}

TEST_F(SettingsTest, ARestartReadsTheLastSavedCount) {
  lives()->addFish(5);
  lives()->eatFish(1);
  lives()->eatFish(1);
  restart();
  // 5 less 1 less 1 is 3. The 4 added next must build on the count that was read back, giving 7.
  EXPECT_EQ(lives()->totalFish(), 3);
  lives()->addFish(4);
  restart();
  EXPECT_EQ(lives()->totalFish(), 7);
}

TEST_F(SettingsTest, EveryChangeIsOnDiskAtOnce) {
  lives()->addFish(3);
  // readMap() goes to the file and not to the store, so the count is seen on disk with no restart
  // or explicit save in between.
  EXPECT_EQ(readMap().at("__fishes__").asInt(), 3);
  lives()->eatFish(1);
  EXPECT_EQ(readMap().at("__fishes__").asInt(), 2);
}

TEST_F(SettingsTest, NonPositiveAmountsAreLoggedAsAssertions) {
  lives()->addFish(4);
  lives()->addFish(0);
  // The whole text is pinned, with its path, function and line number, so a change to any part of
  // that message shows up here.
  EXPECT_TRUE(engine::Log::contains("jni/../../Classes/settings/Settings function:addFish line:49"));
  lives()->eatFish(0);
  EXPECT_TRUE(engine::Log::contains("jni/../../Classes/settings/Settings function:eatFish line:55"));
  // The assertion only logs: the operation goes on with that amount.
  EXPECT_EQ(lives()->totalFish(), 4);
}

// A count is a whole number of lives; another kind holding one reads as that number.
TEST_F(SettingsTest, WholeNumbersStoredAsTextOrRealReadAsThatNumber) {
  // Text may carry a leading space and a plus sign, so " +12" reads as 12. 2147483647 is the
  // largest 32-bit int, the upper end of the range.
  const struct {
    const char* stored;
    int expected;
  } cases[] = {
      {"<integer>7</integer>", 7},     {"<integer>0</integer>", 0},   {"<string>9</string>", 9},
      {"<string> +12</string>", 12},   {"<real>7.0</real>", 7},       {"<real>2147483647</real>", 2147483647},
      {"<integer>2147483647</integer>", 2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    writeFile(plistWithCount(c.stored));
    // The running store may already have loaded the previous row's file, so it has to be dropped
    // before the new one is read.
    restart();
    EXPECT_EQ(lives()->totalFish(), c.expected);
    EXPECT_TRUE(lives()->hasCount());
    EXPECT_TRUE(otherFileContents().empty()) << "nothing is kept aside";
  }
}

// Anything else is no count: logged with the file, the key and the kind, the file kept aside
// whole, and the store starts as without a file; the next change writes a new file.
TEST_F(SettingsTest, ACountThatIsNoWholeNumberKeepsTheFileAsideAndStartsWithoutLives) {
  // `kind` is the type the value has once loaded, not its plist tag: a date counts as text, and so
  // does 4294967303, which does not fit an int. Cut to 32 bits, that number would pass for a
  // believable 7, since it is 4294967296 + 7.
  const struct {
    const char* stored;
    const char* kind;
  } cases[] = {
      {"<date>2015-03-05T10:00:00Z</date>", "text"},
      {"<real>1e300</real>", "real"},
      {"<integer>4294967303</integer>", "text"},
      {"<integer>-7</integer>", "integer"},
      {"<real>7.5</real>", "real"},
      {"<real>-1</real>", "real"},
      {"<string>lots</string>", "text"},
      {"<string>7abc</string>", "text"},
      {"<string>-7</string>", "text"},
      {"<string></string>", "text"},
      {"<true/>", "boolean"},
      {"<dict><key>a</key><integer>1</integer></dict>", "dict"},
      {"<array><integer>5</integer></array>", "array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each row leaves its own kept file behind; without this the comparison with exactly one file
    // would fail from the second row on.
    for (const std::string& other : otherFileNames()) fs::remove(_folder + "/" + other);
    // The second entry is valid in itself. It shows that the whole file is set aside: the record
    // reads as null afterwards, yet its text survives in the kept copy.
    const std::string original = plistWithCount(c.stored, "<key>__claims__</key><string>kept with it</string>");
    writeFile(original);
    engine::Log::clear();
    restart();

    EXPECT_EQ(lives()->totalFish(), 0);
    EXPECT_FALSE(lives()->hasCount());
    EXPECT_TRUE(lives()->getRecord("__claims__").isNull());
    EXPECT_TRUE(engine::Log::contains("settings.plist holds"));
    EXPECT_TRUE(engine::Log::contains(std::string("holds \"__fishes__\" as ") + c.kind));
    EXPECT_FALSE(fileExists());
    EXPECT_EQ(otherFileContents(), std::vector<std::string>{original});

    lives()->addFish(5);
    restart();
    EXPECT_EQ(lives()->totalFish(), 5);
    // Still the same single file: saving a new count and reading it back neither alters the kept
    // copy nor makes another.
    EXPECT_EQ(otherFileContents(), std::vector<std::string>{original});
  }
}

TEST_F(SettingsTest, AFileThatCannotBeKeptAsideIsNeverWrittenOver) {
  const std::string original = plistWithCount("<integer>-7</integer>");
  writeFile(original);
  // Every aside name is taken.
  for (int n = 1; n <= 100; ++n) {
    // The first name has no number and the rest do: "settings.plist.unreadable", then
    // "settings.plist.unreadable.2" and so on up to ".100".
    const std::string aside = filePath() + ".unreadable" + (n > 1 ? "." + std::to_string(n) : std::string());
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("taken", aside));
  }
  restart();
  EXPECT_EQ(lives()->totalFish(), 0);
  EXPECT_FALSE(lives()->addFish(5));
  EXPECT_EQ(lives()->totalFish(), 0) << "lives that no file holds are not given";
  EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(filePath()), original);
}

// A change saved with its record: when the file cannot be written, neither changes at all.
TEST_F(SettingsTest, ALifeAndItsRecordThatCannotBeSavedLeaveNothingChanged) {
  lives()->addFish(4);
  ASSERT_TRUE(lives()->setRecord("__claims__", engine::Value("before")));
  const std::string saved = engine::FileUtils::getInstance()->getStringFromFile(filePath());
  fs::remove(filePath());
  // A folder with something in it stands where the file belongs, so the file can neither be opened
  // for writing nor replaced by a rename. Unlike removed permissions, this also stops a test run
  // as root.
  fs::create_directories(filePath() + "/in-the-way");

  EXPECT_FALSE(lives()->addFish(1, "__claims__", engine::Value("after")));
  EXPECT_EQ(lives()->totalFish(), 4);
  EXPECT_EQ(lives()->getRecord("__claims__"), engine::Value("before"));
  // The other half of the undo: a key that was not there before must be taken out again, not left
  // with an empty or new value.
  EXPECT_FALSE(lives()->addFish(1, "__new__", engine::Value(1)));
  EXPECT_TRUE(lives()->getRecord("__new__").isNull()) << "an entry that was absent is absent again";

  fs::remove_all(filePath());
  writeFile(saved);
  // The same store, with no restart, saves again once the path is free, so a failed save does not
  // block later ones. The count goes from 4 to 5, which shows that the two failed additions left
  // no trace.
  EXPECT_TRUE(lives()->addFish(1, "__claims__", engine::Value("after")));
  restart();
  EXPECT_EQ(lives()->totalFish(), 5);
  EXPECT_EQ(lives()->getRecord("__claims__"), engine::Value("after"));
}

// A count the file does not take stays as it was in memory: a spend that is not on disk would
// come back at the next start, an addition would be gone.
TEST_F(SettingsTest, ACountThatCannotBeSavedStaysAsItWas) {
  const struct {
    const char* name;
    std::function<bool()> change;
    // The answer speaks of saving, not of eating: taking 5 of 4 changes nothing, needs no write
    // and so answers true even while the file is blocked.
    bool saved;  // what the change answers while the file cannot be written
  } cases[] = {
      {"add 2", [this] { return lives()->addFish(2); }, false},
      {"eat 1", [this] { return lives()->eatFish(1); }, false},
      {"eat all 4", [this] { return lives()->eatFish(4); }, false},
      {"eat 5 of 4: nothing to write", [this] { return lives()->eatFish(5); }, true},
  };
  lives()->addFish(4);
  const std::string saved = engine::FileUtils::getInstance()->getStringFromFile(filePath());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(filePath());
    fs::create_directories(filePath() + "/in-the-way");
    EXPECT_EQ(c.change(), c.saved);
    // Checked in memory first, while the path is still blocked. The old text is then put back and
    // the store reloaded, so that the next row starts from 4 again.
    EXPECT_EQ(lives()->totalFish(), 4);
    fs::remove_all(filePath());
    writeFile(saved);
    restart();
    EXPECT_EQ(lives()->totalFish(), 4);
  }
}

TEST_F(SettingsTest, ACorruptFileReadsZeroAndIsKeptAsideBeforeTheFirstSave) {
  // Cut off inside the integer. The 7 is readable to the eye, but the store must not salvage it
  // from a broken document.
  const std::string corrupt = "<?xml version=\"1.0\"?><plist><dict><key>__fishes__</key><integer>7";
  writeFile(corrupt);
  restart();
  EXPECT_EQ(lives()->totalFish(), 0);

  lives()->addFish(5);

  EXPECT_EQ(lives()->totalFish(), 5);
  EXPECT_EQ(readMap().at("__fishes__").asInt(), 5);
  const std::vector<std::string> others = otherFileContents();
  // Searched for and not compared whole, so the test asks only that the broken text survives
  // somewhere beside the new file, under whatever name.
  EXPECT_NE(std::find(others.begin(), others.end(), corrupt), others.end())
      << "the unreadable lives file must be kept aside, not overwritten";
}

}  // namespace
