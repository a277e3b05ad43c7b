#pragma once
// The overlay of the online game scene: white with the background picture for the table list,
// or (recoloured by the scene) black at opacity 50 with one centred message line. Main thread only.

#include "engine/engine.h"

class StartGameLayer : public engine::LayerColor {
 public:
  static StartGameLayer* create();
  bool init() override;

  engine::Sprite* background = nullptr;

 protected:
  StartGameLayer() = default;
  ~StartGameLayer() override = default;
};
