#pragma once
// The engine benchmarks' common ground: a headless engine in a folder of its own, and a
// scene of the board game's shape at a chosen size.

#include <string>

#include "engine/engine.h"

namespace benchscene {

// Starts the headless engine for the scope; shuts it down and removes its folder after.
struct Engine {
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  std::string dir;
};

// `sprites` sprites in the board scene's shape, every one running an action: a fifth of
// them are cards with two overlays each (at 500, the 10 x 10 board), then loose sprites,
// a menu of 10 items and four labels on a touch-enabled layer.
engine::Scene* boardScene(int sprites);

}  // namespace benchscene
