#pragma once
// The older two-player form of the game against the computer: the human (seat 1) against one
// computer seat (seat 2), a hand of five, always the "X" design, no lives, and the winner told
// in a message box. Nothing in the game opens it. The rules are the shared ones (BoardRules,
// Sequences, CardDraws); `Board` mirrors the cell overlays for them.
// Main thread only; every callback runs inside the engine's frame step.

#include <string>

#include "board/BoardLayout.h"
#include "board/BoardRules.h"
#include "board/CardDraws.h"
#include "board/Sequences.h"
#include "engine/engine.h"
#include "shell/SceneFrame.h"

class PlayWithComputer : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static PlayWithComputer* create();

  bool init() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  void CreateBord();
  int RandomCard();
  int RandomCardWithoutWild();
  void ChangeCard(int slot);
  void CheckLevelComplete(int cell, int row, int column);

  void SetPlayerInfo();
  void ChangePlayerTurn();
  void ComputerPlay(float dt);
  void setTouche(float on);
  void setToucheOff(float seconds);

  void menuLevel(engine::Ref* sender);
  void goToLevel(float dt);

  // The human's hand as the draws see it (the tags of HandCard[1..NoOfCards]).
  board::Hand currentHand() const;
  bool isBoardReady() const { return BoardReady; }

  // ---- Scene state ----
  engine::Sprite* Background = nullptr;
  engine::Sprite* BordShade = nullptr;
  engine::MenuItemImage* TopBackButton = nullptr;
  engine::Menu* TopBackMenu = nullptr;
  engine::MenuItemImage* TopReplayButton = nullptr;  // shows "btnSettings.png" here
  engine::Menu* TopReplayMenu = nullptr;
  int NoOfPlayers = 0;
  int CurrentPlayer = 0;
  int MyPlayer = 0;
  int ComputerPlayer = 0;
  engine::Color3B PlayerColor[board::kSeatSlots];
  engine::Color3B MarkerColor[board::kSeatSlots];
  std::string ChipImage[board::kSeatSlots];
  int PlayerLines[board::kSeatSlots] = {};
  float CardScale = 0.95f;
  engine::LayerColor* BordLayer = nullptr;
  engine::Label* CellLabel[board::kCellSlots] = {};
  engine::Sprite* CellCard[board::kCellSlots] = {};
  board::BoardState Board;
  bool (&IsOccupied)[board::kCellSlots] = Board.IsOccupied;
  engine::Sprite* TopBar = nullptr;
  engine::Sprite* TurnBar = nullptr;
  engine::Label* TurnLabel = nullptr;
  engine::Sprite* HandBar = nullptr;
  int NoOfCards = 0;
  engine::Sprite* HandCard[board::kHandSlots] = {};
  int SelectedCard = 0;
  engine::Sprite* TurnMarker[board::kSeatSlots] = {};
  int MenuTag = 0;
  bool IsGameOver = false;
  engine::Sprite* Dustbin = nullptr;
  bool IsDustbinShown = false;

  static constexpr int kHandSize = 5;
  static constexpr float kComputerDelay = 0.5f;  // after the human's card is replaced
  static constexpr float kDustbinParkedX = 850.0f;
  static constexpr float kDustbinShownX = 550.0f;
  static constexpr float kDustbinY = 700.0f;

 protected:
  PlayWithComputer();
  ~PlayWithComputer() override;

 private:
  engine::Sprite* overlay(int cell, const char* name) const;
  void setOwner(int cell, const engine::Color3B& colour);
  bool isForeign(int cell) const;
  void rest(int cell);
  void raise(int cell, int z, float scale);
  void moveDustbin(float x);
  void showTurnMarker(int seat, int cell);
  void showTargets(int card);
  void endWithMessage(const char* title);
  bool handPass(const engine::Vec2& location);
  bool discardIfDustbinHit(const engine::Vec2& location);
  void boardPass(const engine::Vec2& location);
  void boardUnavailable(const std::string& why);

  shell::SceneFrame _frame{this};
  board::BoardLayout Layout;
  bool LayoutLoaded = false;
  bool BoardReady = false;
};
