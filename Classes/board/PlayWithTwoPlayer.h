#pragma once
// The game against the computer: one engine layer in its own scene. The human (seat 1) plays
// by touch against one to three computer seats that move 1.0 s after their turn begins. The
// nodes show the board; `Board` holds what the rules read (the same functions the online game
// calls), kept in step with the cell overlays by the few helpers that change a cell.
// Main thread only; every callback runs inside the engine's frame step.

#include <string>

#include "board/BoardLayout.h"
#include "board/BoardRules.h"
#include "board/CardDraws.h"
#include "board/Sequences.h"
#include "engine/engine.h"
#include "shell/SceneFrame.h"

class PlayWithTwoPlayer : public engine::Layer {
 public:
  // nullptr when the scene cannot be built, or when a signed-in player's life for the game could
  // not be saved (shell::spendLifeForGame): the caller then stays where it is.
  static engine::Scene* createScene();
  static PlayWithTwoPlayer* create();

  bool init() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

  // Board, hand and draws.
  void CreateBord();
  int RandomCardFirst(int slot);
  int RandomCard();
  int RandomCardWithoutWild();
  void ChangeCard(int slot);
  // Line check after a chip was put on `cell`; ends the game or passes the turn.
  void CheckLevelComplete(int cell, int row, int column);

  // Seats and turns.
  void SetPlayerInfo();
  void ChangePlayerTurn();
  void ComputerPlay();
  void setTouche(float on);
  void setToucheOff(float seconds);

  // Navigation and the result popup.
  void menuLevel(engine::Ref* sender);
  void goToLevel(float dt);
  void createPopup();
  void DisplayCompletePopup(float dt);

  // The human's hand as the draws see it (the tags of HandCard[1..NoOfCards]).
  board::Hand currentHand() const;
  // False when the layout or a picture was missing and only the way out was built.
  bool isBoardReady() const { return BoardReady; }
  // The game has a result of any kind: no more turns start and touches on the board are ignored.
  bool isGameEnded() const { return GameResult != board::kGameRunning; }

  // ---- Scene state ----
  engine::Sprite* Background = nullptr;
  engine::Sprite* BordShade = nullptr;
  engine::MenuItemImage* TopBackButton = nullptr;
  engine::Menu* TopBackMenu = nullptr;
  engine::MenuItemImage* TopReplayButton = nullptr;
  engine::Menu* TopReplayMenu = nullptr;
  int NoOfPlayers = 0;
  int CurrentPlayer = 0;
  int MyPlayer = 0;
  int LinesToWin = 0;
  std::string PlayerName[board::kSeatSlots];
  engine::Color3B PlayerColor[board::kSeatSlots];
  engine::Color3B MarkerColor[board::kSeatSlots];
  std::string ChipImage[board::kSeatSlots];
  int PlayerLines[board::kSeatSlots] = {};
  float CardScale = 0.95f;
  engine::LayerColor* BordLayer = nullptr;
  engine::Label* CellLabel[board::kCellSlots] = {};
  engine::Sprite* CellCard[board::kCellSlots] = {};
  // What the rules read: cards, occupied flags, owner colours, cells in completed lines.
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
  int GameResult = 0;
  engine::Layer* PopupLayer = nullptr;
  engine::MenuItemImage* PopupShade = nullptr;
  engine::MenuItemImage* PopupMenuButton = nullptr;
  engine::MenuItemImage* PopupReplayButton = nullptr;
  engine::Menu* PopupMenu = nullptr;
  engine::Menu* PopupShadeMenu = nullptr;
  engine::Sprite* PopupBG = nullptr;
  engine::Label* ResultLabel = nullptr;

  // Design positions of the dustbin (width ratio on both axes).
  static constexpr float kDustbinParkedX = 850.0f;
  static constexpr float kDustbinShownX = 550.0f;
  static constexpr float kDustbinY = 700.0f;
  static constexpr float kComputerDelay = 1.0f;
  static constexpr float kPopupDelay = 0.5f;

 protected:
  PlayWithTwoPlayer();
  ~PlayWithTwoPlayer() override;

 private:
  engine::Sprite* overlay(int cell, const char* name) const;
  void setOwner(int cell, const board::Rgb& colour);
  bool isForeign(int cell) const;
  void rest(int cell);
  void moveDustbin(float x);
  void showTurnMarker(int cell);
  void markLineCells(const board::Line& line);
  void endForLackOfCards();
  void showTargets(int card);
  void clearTargets(bool tintForeign);
  bool handPass(const engine::Vec2& location);
  bool discardIfDustbinHit(const engine::Vec2& location);
  void boardPass(const engine::Vec2& location);
  board::CardSource cardSource() const;
  void buildUnavailableBoard(const std::string& why);
  // The four navigation buttons (top bar and result popup).
  void setMenuButtonsEnabled(bool on);

  shell::SceneFrame _frame{this};
  // Read once by CreateBord; a card change looks its names up here instead of reading the file again.
  board::BoardLayout Layout;
  bool LayoutLoaded = false;
  std::string LayoutError;
  bool BoardReady = false;
  bool PopupShown = false;
};
