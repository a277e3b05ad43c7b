#pragma once
// The mode scene: "Play With Computer" leads to the options, "Play Online" to the online
// menu, the back button and the back key to the hub. Each creation draws a fresh
// multiplayer user name suffix and shows an advertisement.

#include <vector>

#include "SceneFrame.h"
#include "engine/engine.h"

class LevelScreen : public engine::LayerColor {
 public:
  // Action codes.
  static constexpr int kComputer = 1;
  static constexpr int kBack = 2;
  static constexpr int kOnline = 3;

  static engine::Scene* createScene();
  static LevelScreen* create();

  bool init() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event) override;

  void menuLevel(engine::Ref* sender);
  void goToLevel(float dt);
  void setToucheOff(float t);
  void setTouche(float dt);

  engine::Sprite* panel(int code) const { return (code == kComputer || code == kOnline) ? _panels[code] : nullptr; }
  engine::MenuItemImage* backItem() const { return _backItem; }

 protected:
  LevelScreen();

 private:
  shell::SceneFrame _frame;
  engine::Sprite* _background = nullptr;
  engine::Node* _dragged = nullptr;
  engine::MenuItemImage* _backItem = nullptr;
  engine::Menu* _backMenu = nullptr;
  engine::Sprite* _panels[4] = {nullptr, nullptr, nullptr, nullptr};
  engine::Label* _labels[4] = {nullptr, nullptr, nullptr, nullptr};
  int MenuTag = 0;
};
