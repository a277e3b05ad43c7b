// A chat flood from one seat of a two-player table: 3 500 lines of 480 bytes reach the online
// game scene as the client delivers them. Lines 3 001 to 3 500 are timed beside lines 1 to 500 of
// the same run; the counter late_to_early is their ratio (about 1 when a line's cost does not grow
// with the log). No service: the table is seated by hand and the connect goes to a loopback port
// where nothing listens.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/Headless.h"
#include "engine/engine.h"
#include "multiplayer/Client.h"
#include "online/PlayWithMultiPlayer.h"
#include "shell/GameGlobals.h"
#include "shell/SceneTargets.h"

namespace {

using engine::Headless;

constexpr int kLines = 3500;
constexpr int kTimedLines = 500;
constexpr std::size_t kLineBytes = 480;

std::string writableFolder() {
  static const std::string folder =
      (std::filesystem::temp_directory_path() / ("online-bench-" + std::to_string(::getpid()))).string() + "/";
  return folder;
}

PlayWithMultiPlayer* seatedGame() {
  resetGameGlobals();
  isPlayAsGaust = true;
  GuestLife = 1;
  strUserId = "alice";
  strUserName = "Alice";
  OnlineGameType = 2;
  TotalNoOfPlayers = 2;
  BoardType = 1;
  engine::HeadlessOptions options;
  options.writablePath = writableFolder();
  options.resourcePath = TESSAROO_RESOURCES_DIR;
  options.seed = 7;
  options.startup = nullptr;
  if (!Headless::start(options)) return nullptr;
  Cloud::Client::setLookupEndpoint("http://127.0.0.1:9/lookup");
  PlayWithMultiPlayer::setServiceKeys(std::string(64, 'a'), std::string(64, 'b'));
  engine::Scene* scene = PlayWithMultiPlayer::createScene();
  if (!scene) return nullptr;
  engine::Director::getInstance()->runWithScene(scene);
  Headless::stepFrame();
  PlayWithMultiPlayer* game = nullptr;
  for (engine::Node* child : scene->getChildren()) {
    if (auto* g = dynamic_cast<PlayWithMultiPlayer*>(child)) game = g;
  }
  if (!game) return nullptr;
  game->mySeat = 1;
  game->seatUserIds[1] = "alice";
  game->seatNames[1] = "Alice";
  game->seatUserIds[2] = "bob";
  game->seatNames[2] = "Bob";
  game->CreatePlayArea();
  return game->playAreaCreated ? game : nullptr;
}

// Seconds that lines first..last (1-based) of the flood take to reach the log.
double deliver(PlayWithMultiPlayer* game, int first, int last) {
  const auto start = std::chrono::steady_clock::now();
  for (int n = first; n <= last; ++n) {
    std::string text = "m0c2dBob : " + std::to_string(n) + " ";
    text.append(kLineBytes - (text.size() - 5), 'x');
    Cloud::chat_struct chat;
    chat.sender = "bob";
    chat.chat = text;
    game->onChatReceived(chat);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ChatFloodLateToEarly(benchmark::State& state) {
  for (auto _ : state) {
    PlayWithMultiPlayer* game = seatedGame();
    if (!game) {
      state.SkipWithError("the online game scene could not be set up");
      break;
    }
    const double early = deliver(game, 1, kTimedLines);
    deliver(game, kTimedLines + 1, kLines - kTimedLines);
    const double late = deliver(game, kLines - kTimedLines + 1, kLines);
    state.SetIterationTime(early + late);
    state.counters["late_to_early"] = late / early;
    state.counters["log_bytes"] = static_cast<double>(game->chatLog->getString().size());
    Cloud::Client::terminate();
    Headless::shutdown();
  }
  std::filesystem::remove_all(writableFolder());
}
BENCHMARK(BM_ChatFloodLateToEarly)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
