// The value store: load, save, reload in a fresh instance, unreadable files kept aside.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SocialValues.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/Ref.h"
#include "social/data/Data.h"
#include "social/data/PathBuilder.h"
#include "social/utils/FileUtils.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempDir.h"

namespace {

using namespace socialtest;
using social::data::Data;

// Releases the store's reference, as its owner would.
struct Release {
  void operator()(Data* data) const { data->release(); }
};
using Store = std::unique_ptr<Data, Release>;

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    engine::FileUtils::getInstance()->setWritablePath(dir.slashed());
    engine::Log::clear();
  }
  void TearDown() override {
    engine::AutoreleasePool::getInstance()->clear();
    engine::FileUtils::destroyInstance();
  }

  std::string path(const std::string& name = "settings.plist") const {
    return social::utils::FileUtils::getDocumentPath(name);
  }
  // A store as its owners make it: an empty map and the file's path.
  Store open(const std::string& name = "settings.plist") const { return Store(new Data(engine::ValueMap(), path(name))); }
  // The file's content in another, independent reader.
  Value onDisk(const std::string& name = "settings.plist") const {
    bool parsed = false;
    Value root = engine::PropertyList::parse(dir.read(name), &parsed);
    return parsed ? root : Value();
  }
  std::vector<std::string> files() const { return dir.list(); }

  testsupport::TempDir dir{"social-data"};
};

TEST_F(DataTest, StoreOverAMissingFileIsEmpty) {
  Store store = open();
  EXPECT_EQ(store->getInt("__fishes__"), 0);
  EXPECT_EQ(store->getLong("__fishes__"), 0);
  EXPECT_EQ(store->getDouble("a/b"), 0.0);
  EXPECT_EQ(store->getString("anything"), "");
  EXPECT_TRUE(store->get("anything").isNull());
  EXPECT_TRUE(files().empty());
}

TEST_F(DataTest, FishesSavedAreReadBackAsAnInteger) {
  Store store = open();
  store->set("__fishes__", 5);
  EXPECT_TRUE(store->save());
  Store reloaded = open();
  EXPECT_EQ(reloaded->get("__fishes__"), I(5));
  EXPECT_EQ(reloaded->getInt("__fishes__"), 5);
}

TEST_F(DataTest, EveryKindSurvivesSaveAndReloadInAFreshInstance) {
  struct Case {
    std::string path;
    Value readBack;
  };
  {
    Store store = open("facebook.plist");
    store->set("int", -3);
    store->set("long", 2000000000L);
    store->set("float", 1.5f);
    store->set("double", 0.25);
    store->set("bool", true);
    store->set("text", std::string("Ann \"A\" <&>"));
    store->set("chars", "c");
    store->set("__profiles__/1001/name", "Ann");
    store->set("__profiles__/1001/installed", true);
    store->set("__friends__", Vec({S("1001"), S("1002")}));
    store->set("empty", Map());
    ASSERT_TRUE(store->save());
  }
  Store reloaded = open("facebook.plist");
  const Case cases[] = {
      {"int", I(-3)},
      {"long", S("2000000000")},
      {"float", S("1.5000000")},
      {"double", S("0.2500000000000000")},
      {"bool", B(true)},
      {"text", S("Ann \"A\" <&>")},
      {"chars", S("c")},
      {"__profiles__/1001", Map({{"name", S("Ann")}, {"installed", B(true)}})},
      {"__friends__", Vec({S("1001"), S("1002")})},
      {"empty", Map()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(reloaded->get(c.path), c.readBack);
  }
  EXPECT_EQ(reloaded->getLong("long"), 2000000000);
  EXPECT_EQ(reloaded->getFloat("float"), 1.5f);
  EXPECT_EQ(reloaded->getDouble("double"), 0.25);
  // An independent reader sees exactly those entries.
  engine::ValueMap expected;
  for (const Case& c : cases) {
    if (c.path.find('/') == std::string::npos) expected[c.path] = c.readBack;
  }
  expected["__profiles__"] = Map({{"1001", reloaded->get("__profiles__/1001")}});
  EXPECT_EQ(onDisk("facebook.plist"), Value(expected));
}

TEST_F(DataTest, ClearReachesTheFileOnlyWithSave) {
  Store store = open();
  store->set("a", 1);
  store->set("b", 2);
  ASSERT_TRUE(store->save());
  const std::string saved = dir.read("settings.plist");

  store->clear("a");
  EXPECT_TRUE(store->get("a").isNull());
  EXPECT_EQ(dir.read("settings.plist"), saved);

  ASSERT_TRUE(store->save());
  EXPECT_EQ(onDisk(), Map({{"b", I(2)}}));
}

TEST_F(DataTest, SaveWithAPathLeavesTheStoresOwnFileAlone) {
  Store store = open();
  store->set("a", 1);
  ASSERT_TRUE(store->save());
  store->set("a", 2);
  EXPECT_TRUE(store->save(path("copy.plist")));
  EXPECT_EQ(onDisk("copy.plist"), Map({{"a", I(2)}}));
  EXPECT_EQ(onDisk(), Map({{"a", I(1)}}));
}

TEST_F(DataTest, StoreInMemoryOnlyWritesNoFile) {
  Store memory(new Data(engine::ValueMap{{"k", I(1)}}));
  EXPECT_EQ(memory->getInt("k"), 1);
  EXPECT_FALSE(memory->save());
  Store empty(new Data());
  EXPECT_FALSE(empty->save());
  EXPECT_TRUE(files().empty());
}

TEST_F(DataTest, PathOnlyConstructorReadsTheFile) {
  dir.write("settings.plist", engine::PropertyList::write(Map({{"__fishes__", I(7)}})));
  Store store(new Data(path()));
  EXPECT_EQ(store->getInt("__fishes__"), 7);
  EXPECT_EQ(store->getPath(), path());
}

TEST_F(DataTest, SaveLeavesNoTemporaryFileBehind) {
  Store store = open();
  store->set("a", 1);
  ASSERT_TRUE(store->save());
  EXPECT_EQ(files(), std::vector<std::string>{"settings.plist"});
  EXPECT_EQ(onDisk(), Map({{"a", I(1)}}));
}

TEST_F(DataTest, FailedSaveKeepsThePreviousSnapshotAndTheMemory) {
  Store store = open();
  store->set("__fishes__", 5);
  ASSERT_TRUE(store->save());
  const std::string saved = dir.read("settings.plist");
  {
    // The folder takes no new file: the write cannot complete.
    testsupport::ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
    store->set("__fishes__", 4);
    EXPECT_FALSE(store->save());
  }
  EXPECT_EQ(dir.read("settings.plist"), saved);
  EXPECT_EQ(files(), std::vector<std::string>{"settings.plist"});
  EXPECT_EQ(store->getInt("__fishes__"), 4);
  // A folder that does not exist.
  EXPECT_FALSE(store->save(dir.file("missing/settings.plist")));
  EXPECT_EQ(store->getInt("__fishes__"), 4);
}

// A file that exists but is no readable property-list dictionary is kept aside, not lost.
TEST_F(DataTest, UnreadableFileIsKeptAsideAndNotLost) {
  const std::string valid = engine::PropertyList::write(Map({{"__fishes__", I(9)}, {"name", S("x")}}));
  const std::string cases[] = {
      "",
      "not a property list",
      valid.substr(0, valid.size() / 2),
      engine::PropertyList::write(Vec({I(1), I(2)})),
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key></dict></plist>",
      "<plist version=\"1.0\"><dict><key>a</key><integer>12x</integer></dict></plist>",
      std::string("\x00\xff\xfe binary \x00", 12),
  };
  for (const std::string& content : cases) {
    SCOPED_TRACE(content.substr(0, 40));
    testsupport::TempDir fresh{"social-data-bad"};
    engine::FileUtils::getInstance()->setWritablePath(fresh.slashed());
    engine::Log::clear();
    ASSERT_TRUE(fresh.write("settings.plist", content));

    Store store(new Data(engine::ValueMap(), social::utils::FileUtils::getDocumentPath("settings.plist")));
    EXPECT_EQ(store->getInt("__fishes__"), 0);
    EXPECT_TRUE(engine::Log::contains("kept as"));
    EXPECT_EQ(fresh.read("settings.plist.unreadable"), content);

    store->set("__fishes__", 5);
    ASSERT_TRUE(store->save());
    EXPECT_EQ(fresh.read("settings.plist.unreadable"), content);
    Store reloaded(new Data(engine::ValueMap(), social::utils::FileUtils::getDocumentPath("settings.plist")));
    EXPECT_EQ(reloaded->getInt("__fishes__"), 5);
  }
}

TEST_F(DataTest, EachUnreadableFileGetsANameOfItsOwn) {
  dir.write("settings.plist", "first");
  open();
  dir.write("settings.plist", "second");
  open();
  EXPECT_EQ(dir.read("settings.plist.unreadable"), "first");
  EXPECT_EQ(dir.read("settings.plist.unreadable.2"), "second");
}

TEST_F(DataTest, UnreadableFileThatCannotBeKeptAsideIsNeverOverwritten) {
  dir.write("settings.plist.unreadable", "taken");
  for (int n = 2; n <= Data::kMaxAsideNames; ++n) dir.write("settings.plist.unreadable." + std::to_string(n), "taken");
  dir.write("settings.plist", "garbage the player may still need");

  Store store = open();
  store->set("__fishes__", 5);
  EXPECT_FALSE(store->save());
  EXPECT_EQ(dir.read("settings.plist"), "garbage the player may still need");
  EXPECT_TRUE(engine::Log::contains("will not be overwritten"));
  // Another file is still fine.
  EXPECT_TRUE(store->save(path("other.plist")));
}

TEST_F(DataTest, PrintShowsThePathAndTheRoot) {
  Store store = open();
  store->set("__fishes__", 5);
  ::testing::internal::CaptureStdout();
  store->print();
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.rfind("Data at " + path() + ":\n", 0), 0u);
  EXPECT_NE(printed.find("__fishes__"), std::string::npos);
}

TEST_F(DataTest, PathBuilderJoinsPieces) {
  using social::data::PathBuilder;
  EXPECT_EQ(PathBuilder::create("a")->append("b")->build(), "a/b");
  EXPECT_EQ(PathBuilder::create("")->append("b")->build(), "/b");
  EXPECT_EQ(PathBuilder::create("a")->setSeprator(".")->append("b")->append("c")->build(), "a.b.c");
}

}  // namespace
