// The table's rules under the seeded simulation (TableSimulation.h): many schedules, each checked
// after every step. TABLE_SIM_SCHEDULES sets how many (the long run), TABLE_SIM_SEED replays one
// schedule, TABLE_SIM_FIRST the first seed of a run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "TableSimulation.h"

namespace {

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

void runMany(std::uint64_t first, std::uint64_t count, double maxSeconds) {
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t run = 0, byLeave = 0, leavers = 0, moves = 0;
  for (std::uint64_t seed = first; seed < first + count; ++seed) {
    const tablesim::Outcome o = tablesim::runSchedule(seed);
    ASSERT_TRUE(o.ok) << o.failure << "\n(replay: TABLE_SIM_SEED=" << seed << ")";
    ++run;
    byLeave += o.endedByLeave ? 1 : 0;
    leavers += static_cast<std::uint64_t>(o.leavers);
    moves += static_cast<std::uint64_t>(o.moves);
    // A bound for the long run, never the check.
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > maxSeconds) break;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu schedules from seed %llu in %.1f s: %llu moves, %llu leavers, %llu ended by a leave\n",
              static_cast<unsigned long long>(run), static_cast<unsigned long long>(first), seconds,
              static_cast<unsigned long long>(moves), static_cast<unsigned long long>(leavers),
              static_cast<unsigned long long>(byLeave));
}

TEST(TableSimulation, EveryScheduleEndsWithEveryRemainingDeviceOnTheSameTable) {
  if (const char* seed = std::getenv("TABLE_SIM_SEED")) {
    const tablesim::Outcome o = tablesim::runSchedule(std::strtoull(seed, nullptr, 10));
    EXPECT_TRUE(o.ok) << o.failure;
    std::printf("seed %s: %d steps, %d moves, %d leavers\n", seed, o.steps, o.moves, o.leavers);
    return;
  }
  runMany(fromEnvironment("TABLE_SIM_FIRST", 1), fromEnvironment("TABLE_SIM_SCHEDULES", 3000), 1e9);
}

// The long run (TABLE_SIM_LONG=1): many more schedules, bounded in count and in time.
TEST(TableSimulationLong, ManyMoreSchedules) {
  if (!std::getenv("TABLE_SIM_LONG")) GTEST_SKIP() << "a long run: set TABLE_SIM_LONG=1 (TABLE_SIM_SECONDS bounds it, 600 by default)";
  runMany(fromEnvironment("TABLE_SIM_FIRST", 1000000), fromEnvironment("TABLE_SIM_SCHEDULES", 2000000),
          static_cast<double>(fromEnvironment("TABLE_SIM_SECONDS", 600)));
}

}  // namespace
