// The value store: load, save, reload in a fresh instance, unreadable files kept aside.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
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
#include "social/utils/JsonUtils.h"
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

// Values from outside (the JSON of a friend's request or of a graph answer) that the file could
// not carry: a zero byte, which would cut a text and merge two keys after a save and a load, and
// nesting past what the reader takes back, which would cost the whole file at the next start.
// Each is refused where it enters, logged, and the store and its file stay as they were; what
// the file can carry is stored and reads back whole.
TEST_F(DataTest, WhatTheFileCannotCarryIsRefusedAndNothingIsCutOrMerged) {
  const auto json = [](const std::string& text) {
    bool ok = false;
    Value v = social::utils::JsonUtils::parse(text, &ok);
    EXPECT_TRUE(ok) << text;
    return v;
  };
  const auto arrays = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  // The deepest value under a key of the root that a reload reads back.
  const int deepest = engine::PropertyList::kMaxDepth - 1;
  const std::string zero(1, '\0');
  const struct Case {
    const char* name;
    std::string keyPath;
    std::function<void(Data&, const std::string&)> set;
    bool refused;
  } cases[] = {
      {"a text and a key", "req", [&](Data& d, const std::string& k) { d.set(k, json(R"({"na\u0000me":"x\u0000y"})")); }, true},
      {"keys that differ after it", "req",
       [&](Data& d, const std::string& k) { d.set(k, json(R"({"a\u0000b":1,"a\u0000c":2})")); }, true},
      {"deep inside", "req", [&](Data& d, const std::string& k) { d.set(k, json(R"({"l":[1,{"k":"v\u0000"}]})")); }, true},
      {"an id in the key path", "__profiles__/1002" + zero + "x",
       [&](Data& d, const std::string& k) { d.set(k, json(R"({"name":"Mallory"})")); }, true},
      {"a typed text", "name", [&](Data& d, const std::string& k) { d.set(k, "x" + zero + "y"); }, true},
      {"a typed number under such a key", "n" + zero + "x", [](Data& d, const std::string& k) { d.set(k, 5); }, true},
      {"nesting past the file's limit", "deep",
       [&](Data& d, const std::string& k) { d.set(k, json(arrays(deepest + 1))); }, true},
      {"nesting the file takes", "deep", [&](Data& d, const std::string& k) { d.set(k, json(arrays(deepest))); }, false},
      {"every other control byte", "req",
       [&](Data& d, const std::string& k) { d.set(k, json(R"({"k\u0001\r":"\u001f\r\n\t \u00e9"})")); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir fresh{"social-data-zero"};
    engine::FileUtils::getInstance()->setWritablePath(fresh.slashed());
    engine::Log::clear();
    Store store = open();
    store->set("__profiles__/1002/name", "Ben Okri");
    store->set("req", "earlier");
    store->set("name", "Ann");
    ASSERT_TRUE(store->save());
    const Value before = store->get("__profiles__");

    c.set(*store, c.keyPath);
    const Value stored = store->get(c.keyPath);
    EXPECT_EQ(engine::Log::contains("Data: refused the value for"), c.refused);
    ASSERT_TRUE(store->save());
    Store reloaded = open();
    for (const char* key : {"__profiles__", "req", "name", "deep", "n"}) {
      EXPECT_EQ(reloaded->get(key), store->get(key)) << key << " reads back otherwise than it was stored";
    }
    EXPECT_EQ(reloaded->get("__profiles__"), before);
    if (c.refused) {
      EXPECT_EQ(reloaded->get("req"), S("earlier"));
      EXPECT_EQ(reloaded->get("name"), S("Ann"));
      EXPECT_TRUE(reloaded->get("deep").isNull());
      EXPECT_TRUE(reloaded->get("n").isNull());
    } else {
      EXPECT_FALSE(stored.isNull());
      EXPECT_EQ(reloaded->get(c.keyPath), stored);
    }
  }
}

// Saves killed by SIGKILL at random moments (seeded), each in a child process that is a new
// start on the file: every start removes what the killed one before it left, so at most the
// last one's temporary is ever there, and the file always holds one whole snapshot, never
// older than the one seen before. A last start leaves no temporary at all.
TEST_F(DataTest, SavesKilledAtRandomMomentsLeaveAWholeSnapshotAndNoTemporary) {
  constexpr int kKills = 40;
  constexpr unsigned kSeed = 21;
  SCOPED_TRACE(kSeed);
  std::mt19937 random(kSeed);
  // Snapshot n: "n" and a text whose length and letter follow from n.
  const auto pad = [](int n) { return std::string(2000 + (n * 7919) % 60000, static_cast<char>('a' + n % 26)); };
  const auto temporaries = [this] {
    int count = 0;
    for (const std::string& name : files()) count += name.find(".tmp-") != std::string::npos ? 1 : 0;
    return count;
  };
  const auto checkSnapshot = [&](int& last) {
    const Value root = onDisk();
    ASSERT_EQ(root.getType(), Value::Type::MAP) << "the file is no whole snapshot";
    const int n = root.asValueMap().at("n").asInt();
    EXPECT_GE(n, last);
    EXPECT_TRUE(root.asValueMap().at("pad").asString() == pad(n)) << "snapshot " << n << " is not whole";
    last = n;
  };
  int last = 0;
  int left = 0;  // temporaries found after the kills, over the whole run
  for (int k = 0; k < kKills; ++k) {
    SCOPED_TRACE(k);
    // A random number of finished saves; then, for half the kills, the next save held at the
    // moment its temporary is whole and named, just before its rename (a temporary has no name
    // while it is written, so only there can a kill leave one); for the others, a random spin.
    const int saves = std::uniform_int_distribution<int>(1, 3)(random);
    const bool inside = std::bernoulli_distribution(0.5)(random);
    const unsigned spins = std::uniform_int_distribution<unsigned>(0, 200000)(random);
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(saved[0]);
      int done = 0;
      if (inside) {
        engine::FileUtils::setBeforeRename([&done, saves, fd = saved[1]](const std::string&) {
          if (done < saves) return;
          const char held = 2;
          if (::write(fd, &held, 1) != 1) ::_exit(5);
          for (;;) ::pause();
        });
      }
      Data* store = new Data(engine::ValueMap(), path());
      for (int n = store->getInt("n") + 1;; ++n) {
        store->set("n", n);
        store->set("pad", pad(n));
        if (!store->save()) ::_exit(3);
        ++done;
        const char byte = 1;
        if (::write(saved[1], &byte, 1) != 1) ::_exit(4);
      }
    }
    ::close(saved[1]);
    bool ran = true;
    for (int i = 0; i < saves && ran; ++i) {
      char byte;
      ran = ::read(saved[0], &byte, 1) == 1 && byte == 1;
    }
    if (ran && inside) {
      char byte;
      ran = ::read(saved[0], &byte, 1) == 1 && byte == 2;
    } else {
      volatile unsigned spin = 0;
      for (unsigned i = spins; i > 0; --i) spin = spin + 1;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(saved[0]);
    ASSERT_TRUE(ran) << "the child ended before its saves";
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    const int found = temporaries();
    EXPECT_LE(found, 1) << "temporaries of earlier kills are still there";
    if (inside) {
      EXPECT_EQ(found, 1) << "the held save's temporary is gone";
    }
    left += found;
    checkSnapshot(last);
  }
  EXPECT_GT(left, 0) << "no kill landed inside a save; the run shows nothing";
  EXPECT_GT(last, kKills);

  Store store = open();
  EXPECT_EQ(temporaries(), 0);
  EXPECT_EQ(store->getInt("n"), last);
  EXPECT_TRUE(store->getString("pad") == pad(last));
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
      // A zero byte, raw or as a character reference however spelt, would end a key early so
      // that it overrides another: only a file this program did not write holds one.
      "<plist><dict><key>__fishes__</key><integer>4</integer><key>__fishes__&#0;x</key><integer>99</integer>"
      "</dict></plist>",
      "<plist><dict><key>__fishes__&#x00;</key><integer>99</integer></dict></plist>",
      "<plist><dict><key>__fishes__&#4294967296;</key><integer>99</integer></dict></plist>",
      "<plist><dict><key>name</key><string>x&#0;</string><key>__fishes__</key><integer>9</integer></dict></plist>",
      std::string("<plist><dict><key>__fishes__\0x</key><integer>99</integer></dict></plist>", 72),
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
