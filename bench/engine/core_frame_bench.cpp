// One frame step of the headless engine. BM_StepBoardScene is the board game's size: a
// 10 x 10 board of cards with an overlay and a chip each (300 sprites), a hand, menus and
// labels, 500 sprites in all, every one running an action. "budget_%" is the step's share
// of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchScene.h"

namespace {

using namespace engine;

using benchscene::boardScene;
using benchscene::Engine;

// Times `work` once per iteration and reports its share of a 60 Hz frame as "budget_%".
template <typename Work>
void timeFrames(benchmark::State& state, Work work) {
  std::chrono::steady_clock::duration spent{};
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    work();
    spent += std::chrono::steady_clock::now() - t0;
  }
  double perStepMs = std::chrono::duration<double, std::milli>(spent).count() / static_cast<double>(state.iterations());
  state.counters["budget_%"] = perStepMs / (1000.0 / 60.0) * 100.0;
}

void BM_StepEmptyScene(benchmark::State& state) {
  Engine engine;
  Director::getInstance()->runWithScene(Scene::create());
  timeFrames(state, [] { Director::getInstance()->step(1.0f / 60.0f); });
}
BENCHMARK(BM_StepEmptyScene);

void BM_StepBoardScene(benchmark::State& state) {
  Engine engine;
  Director::getInstance()->runWithScene(boardScene(500));
  state.counters["actions"] = static_cast<double>(Director::getInstance()->getActionManager()->getNumberOfRunningActions());
  timeFrames(state, [] { Director::getInstance()->step(1.0f / 60.0f); });
}
BENCHMARK(BM_StepBoardScene);

// A tap (down, frame, up) on the board: mostly the frame step; the touches alone are in
// touch_dispatch_bench.
void BM_TapOnBoardScene(benchmark::State& state) {
  Engine engine;
  Director::getInstance()->runWithScene(boardScene(500));
  timeFrames(state, [] { Headless::tap(Vec2(300, 500)); });
}
BENCHMARK(BM_TapOnBoardScene);

}  // namespace

BENCHMARK_MAIN();
