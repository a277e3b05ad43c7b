// Reads of distinct files on other threads share the remembered full paths with the main
// thread, which changes files (and so empties that memory) meanwhile.
#include <gtest/gtest.h>

#include <atomic>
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

// A sweep for the temporaries of unfinished writes, run while writes of the same files are under
// way on other threads of this process: no temporary being written is taken away.
TEST_F(PlatformFileUtilsThreads, SweepsNeverTakeATemporaryThatIsBeingWritten) {
  constexpr int kWriters = 3;
  constexpr int kWrites = 40;  // each one syncs to disk
  std::atomic<int> failed{0};
  std::atomic<int> running{kWriters};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([w, &failed, &running] {
      const std::string name = "swept-" + std::to_string(w) + ".plist";
      for (int i = 0; i < kWrites; ++i) {
        if (!files()->writeStringToFile(std::string(4096, static_cast<char>('a' + i % 26)), name)) ++failed;
      }
      --running;
    });
  }
  int sweeps = 0;
  while (running.load() > 0) {
    for (int w = 0; w < kWriters; ++w) files()->removeStaleTemporaries("swept-" + std::to_string(w) + ".plist");
    ++sweeps;
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_GT(sweeps, 0);
  EXPECT_FALSE(logged("temporary file(s) of unfinished writes"));
  for (int w = 0; w < kWriters; ++w) {
    const std::string last(4096, static_cast<char>('a' + (kWrites - 1) % 26));
    EXPECT_TRUE(files()->getStringFromFile("swept-" + std::to_string(w) + ".plist") == last) << w;
  }
  EXPECT_EQ(dir.list().size(), static_cast<size_t>(kWriters));
}

}  // namespace
