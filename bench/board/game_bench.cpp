// A whole game against three computer players in the headless engine, driven by taps and
// frames to the result, beside a baseline of the same number of frames of an idle scene.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "HumanChooser.h"
#include "board/PlayWithTwoPlayer.h"
#include "engine/Headless.h"
#include "engine/engine.h"
#include "settings/Settings.h"
#include "shell/GameGlobals.h"

namespace {

using engine::Headless;

// A folder of this process under the temporary folder, so parallel runs do not share lives.
std::string writableFolder() {
  static const std::string folder =
      (std::filesystem::temp_directory_path() / ("board-bench-" + std::to_string(::getpid()))).string() + "/";
  return folder;
}

bool startEngine(uint32_t seed) {
  resetGameGlobals();
  TotalNoOfPlayers = 4;
  TotalNoOfCards = 6;
  isPlayAsGaust = true;
  GuestLife = 1;
  engine::HeadlessOptions options;
  options.writablePath = writableFolder();
  options.resourcePath = TESSAROO_RESOURCES_DIR;
  options.seed = seed;
  options.startup = nullptr;
  return Headless::start(options);
}

PlayWithTwoPlayer* runningGame() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  for (engine::Node* child : scene->getChildren()) {
    if (auto* g = dynamic_cast<PlayWithTwoPlayer*>(child)) return g;
  }
  return nullptr;
}

// Plays the running game to its result; the frames stepped.
int playToTheEnd() {
  int frames = 0;
  for (int i = 0; i < 60 * 900; ++i) {
    PlayWithTwoPlayer* g = runningGame();
    if (!g || g->isGameEnded()) break;
    if (g->CurrentPlayer == g->MyPlayer && g->isTouchEnabled()) {
      const engine::Color3B c = g->PlayerColor[1];
      const runner::HumanMove m = runner::chooseHumanMove(g->Board, g->currentHand(), board::Rgb{c.r, c.g, c.b});
      Headless::tap(g->HandCard[m.slot]->getPosition());
      ++frames;
      if (m.kind == runner::HumanMove::Kind::Discard) {
        Headless::advance(0.6);
        frames += 36;
        const engine::Rect box = g->Dustbin->getBoundingBox();
        Headless::tap(engine::Vec2(box.getMidX(), box.getMidY()));
      } else {
        Headless::tap(g->BordLayer->convertToWorldSpace(g->CellCard[m.cell]->getPosition()));
      }
      ++frames;
    } else {
      Headless::stepFrame();
      ++frames;
    }
  }
  return frames;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Each game's virtual time (its frames at 60 Hz) over the wall time it took, the scene's
// start included, as "x_real_time" (the median game); the start's share beside the play.
// The first game of the process is reported apart ("first_x_real_time"): it is the one
// that reads every picture for the first time.
void BM_WholeHeadlessGame(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  uint32_t seed = 1;
  int frames = 0;
  std::vector<double> realTime, startMs, playMs;
  for (auto _ : state) {
    startEngine(seed++);
    const auto t0 = Clock::now();
    engine::Director::getInstance()->runWithScene(PlayWithTwoPlayer::createScene());
    Headless::stepFrame();
    const auto t1 = Clock::now();
    const int played = 1 + playToTheEnd();
    const auto t2 = Clock::now();
    frames += played;
    const double start = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double play = std::chrono::duration<double, std::milli>(t2 - t1).count();
    startMs.push_back(start);
    playMs.push_back(play);
    realTime.push_back(played * 1000.0 / 60.0 / (start + play));
    Headless::shutdown();
    Settings::destroyInstance();
  }
  state.counters["frames/game"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["first_x_real_time"] = realTime.front();
  state.counters["x_real_time"] = median(realTime);
  state.counters["start_ms"] = median(startMs);
  state.counters["play_ms"] = median(playMs);
  state.counters["start_per_play"] = median(startMs) / median(playMs);
}
BENCHMARK(BM_WholeHeadlessGame)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_BaselineIdleGameFrames(benchmark::State& state) {
  // One game scene left idle (the human never moves) for as many frames as a game takes.
  for (auto _ : state) {
    startEngine(1);
    engine::Director::getInstance()->runWithScene(PlayWithTwoPlayer::createScene());
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) Headless::stepFrame();
    Headless::shutdown();
    Settings::destroyInstance();
  }
}
BENCHMARK(BM_BaselineIdleGameFrames)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(writableFolder(), ec);
  return 0;
}
