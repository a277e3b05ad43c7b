#pragma once
// The online menu: "Browse Games", "Create Game" and "Automatch" set OnlineGameType (1, 2,
// 3) and lead, 0.4 s after the press, into the online game or the table creation scene;
// the back button and the back key return to the mode scene. Main thread only.

#include <vector>

#include "engine/engine.h"
#include "shell/SceneFrame.h"

class PlayOnline : public engine::Layer {
 public:
  // Codes of menuAction.
  static constexpr int kBrowse = 1;
  static constexpr int kCreate = 2;
  static constexpr int kAutomatch = 3;
  static constexpr int kBack = 5;
  // Handled by goToLevel, produced by no control of this scene.
  static constexpr int kComputerGame = 10;

  // A new scene holding a new layer; the scene is returned without a layer when the layer
  // cannot be built.
  static engine::Scene* createScene();
  static PlayOnline* create();

  ~PlayOnline() override;
  bool init() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

  void menuLevel(engine::Ref* sender);
  void goToLevel(float dt);
  void setToucheOff(float t);
  void setTouche(float dt);

  // 0 Browse Games, 1 Create Game, 2 Automatch.
  engine::Sprite* getModeButton(int index) const {
    return index >= 0 && index < 3 ? modeButtons[index] : nullptr;
  }
  engine::Label* getModeLabel(int index) const { return index >= 0 && index < 3 ? modeLabels[index] : nullptr; }
  engine::MenuItemImage* getBackItem() const { return backItem; }
  int getMenuAction() const { return menuAction; }

 protected:
  PlayOnline();

 private:
  void pressModeButton(int index);

  shell::SceneFrame _frame;
  engine::Sprite* background = nullptr;
  engine::Node* draggedNode = nullptr;
  engine::MenuItemImage* backItem = nullptr;
  engine::Menu* backMenu = nullptr;
  engine::Sprite* titleSprite = nullptr;
  engine::Sprite* modeButtons[3] = {nullptr, nullptr, nullptr};
  engine::Label* modeLabels[3] = {nullptr, nullptr, nullptr};
  int menuAction = 0;
};
