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

}  // namespace
