// A touch down and up on the board scene, without the frame step between them: the
// dispatcher's own cost of finding who hears a touch. It should not grow with the scene,
// so the same touch is measured at 100, 500 and 2000 sprites; the paired benchmarks put
// the figures side by side in one run and print them as ratios (to the 100-sprite scene,
// and to one frame step of the same scene).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BenchScene.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

const Vec2 kPoint(300, 500);

void touchDownUp() {
  Headless::touchDown(kPoint);
  Headless::touchUp(kPoint);
}

void runBoard(int sprites) {
  Director::getInstance()->runWithScene(benchscene::boardScene(sprites));
  Headless::stepFrame();
}

void BM_TouchDownUp(benchmark::State& state) {
  benchscene::Engine engine;
  runBoard(static_cast<int>(state.range(0)));
  for (auto _ : state) touchDownUp();
}
BENCHMARK(BM_TouchDownUp)->Arg(100)->Arg(500)->Arg(2000);

// Microseconds per call of work, over count calls.
template <typename Work>
double microsEach(int count, Work work) {
  auto t0 = Clock::now();
  for (int i = 0; i < count; ++i) work();
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / count;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Rounds of the three sizes one after another; the median of each size's rounds.
void BM_PairedTouchBySceneSize(benchmark::State& state) {
  constexpr int kRounds = 7;
  constexpr int kTouches = 2000;
  const std::vector<int> sizes{100, 500, 2000};
  std::vector<std::vector<double>> us(sizes.size());
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      for (std::size_t i = 0; i < sizes.size(); ++i) {
        benchscene::Engine engine;
        runBoard(sizes[i]);
        // Untimed touches first: the first after the scene's start builds what later ones
        // reuse, and the fresh engine's memory is warmed.
        microsEach(kTouches / 10, touchDownUp);
        us[i].push_back(microsEach(kTouches, touchDownUp));
      }
    }
  }
  const double at100 = median(us[0]);
  state.counters["us_100"] = at100;
  state.counters["us_500"] = median(us[1]);
  state.counters["us_2000"] = median(us[2]);
  state.counters["ratio_500_to_100"] = median(us[1]) / at100;
  state.counters["ratio_2000_to_100"] = median(us[2]) / at100;
}
BENCHMARK(BM_PairedTouchBySceneSize)->Iterations(1)->Unit(benchmark::kMillisecond);

// Touches and frame steps of the 500-sprite scene, alternated in one loop.
void BM_PairedTouchToFrameStep(benchmark::State& state) {
  constexpr int kRounds = 15;
  constexpr int kCount = 500;
  std::vector<double> touch, step;
  benchscene::Engine engine;
  runBoard(500);
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      touch.push_back(microsEach(kCount, touchDownUp));
      step.push_back(microsEach(kCount, [] { Headless::stepFrame(); }));
    }
  }
  state.counters["touch_us"] = median(touch);
  state.counters["step_us"] = median(step);
  state.counters["touch_per_step"] = median(touch) / median(step);
}
BENCHMARK(BM_PairedTouchToFrameStep)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
