#pragma once
// The table creation scene: the number of players (2, 3, 4) and the board design ("X",
// "Spiral") of the table the player is about to open, kept in TotalNoOfPlayers,
// TotalNoOfCards and BoardType as soon as they are chosen; "Create Game" enters the online
// game, the back button and the back key return to the online menu. Main thread only.

#include <vector>

#include "engine/engine.h"
#include "shell/SceneFrame.h"

class CreateRoomOption : public engine::Layer {
 public:
  // Tags of the two image items, kept in menuAction.
  static constexpr int kBackTag = 1;
  static constexpr int kCreateTag = 10;
  // The option arrays are indexed from 1 (players: 1..3 for 2..4; boards: 1..2).
  static constexpr int kOptionSlots = 5;

  // A new scene holding a new layer; the scene is returned without a layer when the layer
  // cannot be built.
  static engine::Scene* createScene();
  static CreateRoomOption* create();

  ~CreateRoomOption() override;
  bool init() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

  void CreateOptions();
  void menuPlayer(engine::Ref* sender);
  void menuBordType(engine::Ref* sender);
  void menuLevel(engine::Ref* sender);
  void goToLevel(float dt);
  void setToucheOff(float t);
  void setTouche(float dt);

  // k = 1, 2, 3 for 2, 3, 4 players; k = 1, 2 for the designs 1, 2.
  engine::Sprite* getPlayerButton(int k) const { return k >= 1 && k <= 3 ? playerButtons[k] : nullptr; }
  engine::Sprite* getBoardButton(int k) const { return k >= 1 && k <= 2 ? boardButtons[k] : nullptr; }
  engine::Label* getBoardNameLabel(int k) const { return k >= 1 && k <= 2 ? boardNameLabels[k] : nullptr; }
  engine::MenuItemImage* getBackItem() const { return backItem; }
  engine::MenuItemImage* getCreateItem() const { return createItem; }
  int getMenuAction() const { return menuAction; }

 protected:
  CreateRoomOption();

 private:
  engine::Sprite* addOption(int v, float x, float y, bool playerRow, engine::Label** labelOut,
                            engine::MenuItemSprite** itemOut, engine::Menu** menuOut);
  // Green for every button of the row, then red for the chosen one.
  static void markChoice(engine::Sprite* const* buttons, int count, engine::Sprite* chosen);
  // The first k whose button's tag is value, 0 when none.
  int findOption(engine::Sprite* const* buttons, int count, int value);

  shell::SceneFrame _frame;
  engine::Sprite* background = nullptr;
  engine::Node* draggedNode = nullptr;
  engine::MenuItemImage* backItem = nullptr;
  engine::Menu* backMenu = nullptr;
  engine::MenuItemImage* createItem = nullptr;
  engine::Menu* createMenu = nullptr;
  engine::Sprite* titleSprite = nullptr;
  int optionIndex = 0;
  engine::Label* playersLabel = nullptr;
  engine::Label* boardLabel = nullptr;
  engine::Sprite* playerButtons[kOptionSlots] = {};
  engine::Sprite* boardButtons[kOptionSlots] = {};
  engine::Label* playerNumberLabels[kOptionSlots] = {};
  engine::Label* boardNameLabels[kOptionSlots] = {};
  engine::MenuItemSprite* playerItems[kOptionSlots] = {};
  engine::MenuItemSprite* boardItems[kOptionSlots] = {};
  engine::Menu* playerMenus[kOptionSlots] = {};
  engine::Menu* boardMenus[kOptionSlots] = {};
  int menuAction = 0;
};
