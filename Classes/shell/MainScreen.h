#pragma once
// The title scene: the title picture and the play button slide in from the left, the
// title sound plays, the cached life count is refreshed; play leads to the hub 0.4 s after
// its press, the back key ends the application.

#include <vector>

#include "SceneFrame.h"
#include "engine/engine.h"

class MainScreen : public engine::LayerColor {
 public:
  static engine::Scene* createScene();
  static MainScreen* create();

  bool init() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event) override;

  void goToLevel(float dt);
  // Unreached aids kept with the scene pattern.
  void setToucheOff(float t);
  void setTouche(float dt);

  engine::Sprite* playButton() const { return _playButton; }
  engine::Sprite* titlePicture() const { return _titles[1]; }

 protected:
  MainScreen();

 private:
  shell::SceneFrame _frame;
  engine::Sprite* _background = nullptr;
  engine::Node* _dragged = nullptr;
  engine::Sprite* _playButton = nullptr;
  engine::Label* _playLabel = nullptr;
  engine::Sprite* _titles[2] = {nullptr, nullptr};
  int MenuTag = 0;
};
