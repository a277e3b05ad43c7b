// Reads of distinct files on other threads share the remembered full paths with the main
// thread, which changes files (and so empties that memory) meanwhile; writes on other threads
// are never robbed of their temporaries by a sweep.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform_fixture.h"

namespace {

class PlatformFileUtilsThreads : public PlatformTest {};

TEST_F(PlatformFileUtilsThreads, ReadsOnOtherThreadsWhileTheMainThreadWrites) {
  constexpr int kReaders = 4;
  constexpr int kRounds = 200;
  constexpr int kWrites = 50;  // each one syncs to disk
  for (int r = 0; r < kReaders; ++r) {
    ASSERT_TRUE(dir.write("read-" + std::to_string(r) + ".txt", "content " + std::to_string(r)));
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([r, &wrong] {
      const std::string name = "read-" + std::to_string(r) + ".txt";
      const std::string want = "content " + std::to_string(r);
      for (int i = 0; i < kRounds; ++i) {
        if (files()->getStringFromFile(name) != want || !files()->isFileExist(name)) ++wrong;
      }
    });
  }
  int failedWrites = 0;
  for (int i = 0; i < kWrites; ++i) {
    if (!files()->writeStringToFile(std::to_string(i), "written.txt")) ++failedWrites;
    if (i % 5 == 0) files()->purgeCachedEntries();
  }
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(failedWrites, 0);
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(files()->getStringFromFile("written.txt"), std::to_string(kWrites - 1));
}

// A write on another thread, stopped between its last byte and its rename, while the file is
// started on under another spelling of its path: the sweep leaves its temporary, and the write
// ends whole.
TEST_F(PlatformFileUtilsThreads, ASweepUnderAnotherSpellingLeavesAWriteOnAnotherThreadWhole) {
  ASSERT_TRUE(files()->createDirectory("sub"));
  const std::string d = dir.path();
  const struct {
    std::string written;
    std::string swept;
  } cases[] = {
      {d + "/./x.plist", d + "/x.plist"},  {d + "//x.plist", d + "/x.plist"},
      {d + "/x.plist", d + "//x.plist"},   {d + "/sub/../x.plist", "x.plist"},
      {"x.plist", d + "/./x.plist"},       {d + "/x.plist", d + "/x.plist"},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written + " swept as " + c.swept);
    std::promise<void> reached;
    std::promise<void> go;
    std::shared_future<void> goOn = go.get_future().share();
    engine::FileUtils::setBeforeRename([&reached, goOn](const std::string&) {
      reached.set_value();
      goOn.wait();
    });
    const std::string content = "round " + std::to_string(++round);
    bool written = false;
    std::thread writer([&] { written = files()->writeStringToFile(content, c.written); });
    const bool stopped = reached.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (stopped) {
      EXPECT_EQ(files()->removeStaleTemporaries(c.swept), 0);
      EXPECT_EQ(dir.list().size(), round == 1 ? 2u : 3u) << "the temporary is there beside the folder (and the file)";
    }
    go.set_value();
    writer.join();
    engine::FileUtils::setBeforeRename(nullptr);
    ASSERT_TRUE(stopped) << "the write never reached its rename";
    EXPECT_TRUE(written);
    EXPECT_EQ(dir.read("x.plist"), content);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"sub", "x.plist"}));
  }
  EXPECT_FALSE(logged("temporary file(s) of unfinished writes"));
}

// Sweeps of the temporaries of unfinished writes, run while writes of the same files (their
// paths spelt in several ways) are under way on other threads of this process: no temporary
// being written is taken away.
TEST_F(PlatformFileUtilsThreads, SweepsNeverTakeATemporaryThatIsBeingWritten) {
  constexpr int kWriters = 3;
  constexpr int kWrites = 40;  // each one syncs to disk
  std::atomic<int> failed{0};
  std::atomic<int> running{kWriters};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([this, w, &failed, &running] {
      const std::string name = "swept-" + std::to_string(w) + ".plist";
      const std::string spellings[] = {name, dir.path() + "//" + name, dir.path() + "/./" + name};
      for (int i = 0; i < kWrites; ++i) {
        const std::string& path = spellings[i % 3];
        if (!files()->writeStringToFile(std::string(4096, static_cast<char>('a' + i % 26)), path)) ++failed;
      }
      --running;
    });
  }
  while (running.load() > 0) {
    for (int w = 0; w < kWriters; ++w) files()->removeStaleTemporaries("swept-" + std::to_string(w) + ".plist");
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_FALSE(logged("temporary file(s) of unfinished writes"));
  for (int w = 0; w < kWriters; ++w) {
    const std::string last(4096, static_cast<char>('a' + (kWrites - 1) % 26));
    EXPECT_TRUE(files()->getStringFromFile("swept-" + std::to_string(w) + ".plist") == last) << w;
  }
  EXPECT_EQ(dir.list().size(), static_cast<size_t>(kWriters));
}

}  // namespace
