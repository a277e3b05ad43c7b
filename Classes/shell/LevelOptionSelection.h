#pragma once
// The options scene: players (2, 3, 4), board design ("X", "Spiral") and the player's
// name; play starts the game against the computer, back returns to the mode scene (to the
// hub for a guest). The choices live in the shared globals.

#include <vector>

#include "SceneFrame.h"
#include "engine/engine.h"

class LevelOptionSelection : public engine::Layer {
 public:
  static constexpr int kBackTag = 1;
  static constexpr int kPlayTag = 10;
  static constexpr int kMaxNameLength = 15;

  // Sets GameType to gameType, then builds the scene.
  static engine::Scene* createScene(int gameType);
  static LevelOptionSelection* create();

  bool init() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event) override;

  void CreateOptions();
  void setNameText();
  void menuLevel(engine::Ref* sender);
  void goToLevel(float dt);
  void setToucheOff(float t);
  void setTouche(float dt);

  engine::Sprite* playerButton(int index) const { return index >= 1 && index <= 3 ? _playerButtons[index] : nullptr; }
  engine::Sprite* boardButton(int index) const { return index >= 1 && index <= 2 ? _boardButtons[index] : nullptr; }
  engine::TextField* nameField() const { return _nameField; }
  engine::MenuItemImage* backItem() const { return _backItem; }
  engine::MenuItemImage* playItem() const { return _playItem; }

 protected:
  LevelOptionSelection();

 private:
  void markChoice(engine::Sprite* const* buttons, int first, int last, engine::Sprite* chosen);

  shell::SceneFrame _frame;
  engine::Sprite* _background = nullptr;
  engine::Node* _dragged = nullptr;
  engine::MenuItemImage* _backItem = nullptr;
  engine::Menu* _backMenu = nullptr;
  engine::MenuItemImage* _playItem = nullptr;
  engine::Menu* _playMenu = nullptr;
  engine::TextField* _nameField = nullptr;
  engine::Sprite* _title = nullptr;
  int _optionIndex = 0;
  engine::Label* _playersLabel = nullptr;
  engine::Label* _boardLabel = nullptr;
  engine::Label* _nameLabel = nullptr;
  engine::Sprite* _playerButtons[4] = {nullptr, nullptr, nullptr, nullptr};
  engine::Sprite* _boardButtons[3] = {nullptr, nullptr, nullptr};
  engine::Label* _playerButtonLabels[4] = {nullptr, nullptr, nullptr, nullptr};
  engine::Label* _boardButtonLabels[3] = {nullptr, nullptr, nullptr};
  int MenuTag = 0;
};
