#pragma once
// The online game scene: one engine layer in its own scene that seats two to four people at a
// table of the multiplayer service, deals the board game of the game against the computer and
// exchanges moves, hands and chat lines as room chat texts. It is also the client's connection,
// room, notification and zone listener from its first connect until it is destroyed.
// Main thread only: listener calls come from the client's per-frame update inside the engine step.
//
// The table's rules (moves and their numbers, hands, re-sends, paused and gone users, the outcome)
// are the model `Table` (TableRules); the scene feeds it what the client and the touches bring and
// shows what it answers.
//
// Files: PlayWithMultiPlayer.cpp (creation, exits, keys, settings), OnlineBoard.cpp (board, hand,
// seats), OnlineConnect.cpp (connecting and table set-up), OnlineTableList.cpp, OnlineOverlays.cpp
// (waiting and reconnecting overlays), OnlineMessages.cpp (game messages, chat panel, the model's
// answers shown), OnlineMoves.cpp (touch play, turns), OnlineResult.cpp (lines shown, result popup).

#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/BoardLayout.h"
#include "board/BoardRules.h"
#include "board/Sequences.h"
#include "engine/engine.h"
#include "multiplayer/Client.h"
#include "online/ChatHistory.h"
#include "online/OnlineText.h"
#include "online/StartGameLayer.h"
#include "online/TableRules.h"
#include "shell/SceneFrame.h"

// Logs "USer Name : %s" with strUserId and returns a copy of it: the multiplayer user name.
std::string genRandom();

class PlayWithMultiPlayer : public engine::Layer,
                            public Cloud::ConnectionRequestListener,
                            public Cloud::RoomRequestListener,
                            public Cloud::NotificationListener,
                            public Cloud::ZoneRequestListener {
 public:
  // nullptr when a signed-in player's life for the game could not be saved.
  static engine::Scene* createScene();
  static PlayWithMultiPlayer* create();

  // The multiplayer service's API key and secret key, settings of the installation (never built
  // in, never logged). When none were set, the environment's CLOUD_API_KEY and CLOUD_SECRET_KEY.
  static void setServiceKeys(std::string apiKey, std::string secretKey);

  bool init() override;
  void update(float dt) override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

  // Listener methods.
  void onConnectDone(int result, int reasonCode) override;
  void onJoinRoomDone(Cloud::room_struct room) override;
  void onSubscribeRoomDone(Cloud::room_struct room) override;
  void onChatReceived(Cloud::chat_struct chat) override;
  void onUserPaused(std::string user, std::string locationId, bool isLobby) override;
  void onUserResumed(std::string user, std::string locationId, bool isLobby) override;
  void onUserLeftRoom(Cloud::room_struct room, std::string user) override;
  void onGetLiveRoomInfoDone(Cloud::liveroom_struct room) override;
  void onCreateRoomDone(Cloud::room_struct room) override;
  void onGetLiveUserInfoDone(Cloud::liveuser_struct user) override;
  void onGetAllRoomsDone(Cloud::liveresult_struct rooms) override;

  // Exits.
  void menuLevel(engine::Ref* sender);
  void goToLevel(float dt);
  void setTouche(float on);
  void setToucheOff(float seconds);

  // Board, hand and seats.
  void SetPlayerInfo();
  void CreatePlayArea();
  void CreateBord();
  void UiEnable();

  // Result popup and the lines shown.
  void createPopup();
  void DisplayCompletePopup(float dt);

  // Connecting and table set-up.
  void showStartGameLayer();
  void checkUserJoin(float dt);
  void startPlayArea(float dt);
  void startGame();

  // Table list.
  void JoinTable();
  void displayCreateButton(float dt);
  void reJoinRoom(engine::Ref* sender);
  void CreateGame(engine::Ref* sender);

  // Overlays and recovery.
  void showReconnectingLayer(std::string message);
  // Removes the table set-up's own overlay shown last (the table list or a waiting line).
  void removeStartGameLayer();
  void scheduleRecover();
  void unscheduleRecover();
  void recover(float dt);

  // Messages and the chat panel.
  void sendCardInfo();
  void menuUserInfo(engine::Ref* sender);

  // Turns.
  void ChangePlayerTurn();

  // The rules' view of the board, kept in step with the cell overlays.
  const board::BoardState& boardState() const { return Board; }
  bool isBoardReady() const { return BoardReady; }
  // The seat whose player left the table and so ended the game (0: none).
  int goneSeat() const { return Table.namedSeat(); }
  // The table's rules as this device holds them.
  const online::TableRules& table() const { return Table; }

  // ---- Scene state ----
  bool joinedFromList = false;
  bool waitingShown = false;
  bool anyTableListed = false;
  int connectPurpose = 0;
  std::string playerName;
  bool clientPending = true;
  StartGameLayer* overlay = nullptr;
  bool roomCreated = false;
  bool browsing = false;
  engine::ScrollView* roomListView = nullptr;
  engine::Menu* roomListMenu = nullptr;
  engine::Menu* createTableMenu = nullptr;
  bool playAreaCreated = false;
  engine::Sprite* background = nullptr;
  engine::Sprite* boardShade = nullptr;
  engine::MenuItemImage* backItem = nullptr;
  engine::MenuItemImage* chatItem = nullptr;
  engine::MenuItemImage* userItem = nullptr;
  engine::MenuItemImage* sendItem = nullptr;
  engine::Menu* backMenu = nullptr;
  engine::Menu* chatMenu = nullptr;
  engine::Menu* userMenu = nullptr;
  engine::Menu* sendMenu = nullptr;
  engine::Layer* topBar = nullptr;
  engine::Layer* chatPanel = nullptr;
  engine::Sprite* chatBackground = nullptr;
  engine::Sprite* chatInputBackground = nullptr;
  engine::TextField* chatInput = nullptr;
  engine::Label* chatLog = nullptr;
  engine::ScrollView* chatLogView = nullptr;
  int seatCount = 0;
  int currentSeat = 1;
  int mySeat = 0;
  int nextSeat = 0;
  int linesToWin = 0;
  std::string seatNames[board::kSeatSlots];
  std::string seatUserIds[board::kSeatSlots];
  engine::Color3B seatColours[board::kSeatSlots];
  engine::Color3B markerColours[board::kSeatSlots];
  std::string chipPictures[board::kSeatSlots];
  int seatLines[board::kSeatSlots] = {};
  float cardScale = 0.95f;
  engine::LayerColor* boardLayer = nullptr;
  engine::Label* cellLabels[board::kCellSlots] = {};
  engine::Sprite* cells[board::kCellSlots] = {};
  // The model's board as last shown: cards, occupied flags, owner colours, cells in lines.
  board::BoardState Board;
  bool (&cellOccupied)[board::kCellSlots] = Board.IsOccupied;
  engine::Sprite* turnBarBack = nullptr;
  engine::Sprite* turnBar = nullptr;
  engine::Label* turnLabel = nullptr;
  engine::Sprite* handTray = nullptr;
  int handSize = 0;
  int handTable[board::kSeatSlots][board::kHandSlots] = {};
  engine::Sprite* hand[board::kHandSlots] = {};
  int selectedSlot = 0;
  engine::Sprite* seatMarkers[board::kSeatSlots] = {};
  int menuAction = 0;
  bool gameOver = false;
  engine::Sprite* dustbin = nullptr;
  bool dustbinShown = false;
  int gameResult = 0;
  engine::Layer* popupLayer = nullptr;
  engine::MenuItemImage* popupShadeItem = nullptr;
  engine::MenuItemImage* popupMenuItem = nullptr;
  engine::MenuItemImage* popupReplayItem = nullptr;
  engine::Menu* popupMenu = nullptr;
  engine::Menu* popupShadeMenu = nullptr;
  engine::Sprite* popupBackground = nullptr;
  engine::Label* popupLabel = nullptr;

  // Purposes of connectPurpose.
  static constexpr int kPurposeCreate = 201;
  static constexpr int kPurposeBrowse = 202;
  static constexpr int kPurposeListed = 210;
  static constexpr float kPollInterval = 2.0f;
  static constexpr float kStartDelay = 0.5f;
  static constexpr float kRecoverInterval = 5.0f;
  static constexpr float kPopupDelay = 0.5f;
  static constexpr int kRecoveryAllowanceSeconds = 60;
  // GameResult: a seated player left the table during play; nobody won.
  static constexpr int kResultSeatLeft = 20;
  static constexpr float kDustbinRestX = 850.0f;
  static constexpr float kDustbinShownX = 550.0f;
  static constexpr float kDustbinY = 700.0f;
  // Checks, every quarter second, for a client that an earlier scene left connected or connecting.
  static constexpr float kClientCheckInterval = 0.25f;
  static constexpr int kClientChecks = 60;

 protected:
  PlayWithMultiPlayer();
  ~PlayWithMultiPlayer() override;

 private:
  // Whom an overlay waits for: a paused user, this device's own reconnection, or neither (the
  // table list, the waiting line).
  enum class WaitsFor { Other, PausedUser, Reconnection };
  struct ShownOverlay {
    StartGameLayer* layer = nullptr;
    WaitsFor waitsFor = WaitsFor::Other;
    std::string pausedUser;
  };

  // Cells and overlays.
  engine::Sprite* cellChild(int cell, const char* name) const;
  void setOwner(int cell, const board::Rgb& colour);
  bool isForeign(int cell) const;
  void restCell(int cell);
  void moveDustbin(float x);
  void showMarker(int cell);
  void resetBoardHighlight(bool tintForeign);
  void showTargets(int card);
  void putChip(int cell, int seat);
  void takeChip(int cell);

  // Touch play.
  void handPass(const engine::Vec2& location);
  bool discardIfDustbinHit(const engine::Vec2& location);
  void boardPass(const engine::Vec2& location);
  int seatAfterMine() const;

  // Own moves through the model; the hand as the screen holds it.
  std::vector<int> handShown() const;
  bool playOwn(int slot, int cell, int type);
  // The line a move completed, in the mover's colour and chips.
  void showLine(const board::Line& line, int seat);

  // Messages.
  void sendText(const std::string& text);
  void flushOutbox();
  // Shows what the model answered: moves applied, texts sent, chat lines, the hand, the turn,
  // the result and whom the table still waits for.
  void show(online::TableRules::Effects effects);
  void showApplied(const online::TableRules::Applied& applied);
  void showWaits();
  // The user is at this table (a seat's user or in its last live answer).
  bool listedUser(const std::string& user) const;
  void appendChatLine(const std::string& line, float margin);
  void buildChatPanel();
  // The sender of a received message is the user at a seat of this table (1..4); 0 otherwise.
  int seatOfUser(const std::string& user) const;

  // Overlays. A resume, a recovered connection and the table set-up each remove only the
  // overlays shown for them; the others stay.
  void pushOverlay(StartGameLayer* layer);
  // Marks the overlay shown last, when one was shown since `before` overlays.
  void markLastOverlay(std::size_t before, WaitsFor waitsFor, const std::string& pausedUser);
  void removeOverlayAt(std::size_t index);
  void removeOverlaysOf(const std::string& pausedUser);
  void removeOverlaysThatWaitFor(WaitsFor waitsFor);

  // Table list.
  void showCreateTableButton();
  void buildTableRow(const Cloud::liveroom_struct& room);

  // Players who leave. During play a seat's leave ends the game the same way on every device
  // (the model); before play the seat is free again, or, when the leader has gone, the table has
  // broken up.
  void userLeftBeforePlay(std::string user);
  void pollWhilePaused(float dt);
  // A connect that failed outright, or a table request refused for want of a connection.
  void showNoConnection();
  bool connectionDown() const;
  // Every seated device marks the table once its game begins.
  void markTableBegun();
  // Refuses the table of a joiner's first live answer when its game has begun; true when it was
  // refused.
  bool refuseBegunTable(const Cloud::liveroom_struct& room);
  // This device's session ended while it was away (its resumption refused): nothing reconnects.
  void showTableLost();

  // Touch play is open only on this seat's turn, before a result, while the client is connected
  // and no seat is paused.
  bool touchAllowed() const;
  bool clientConnected() const;

  // Connecting.
  Cloud::Client* client() const;
  void connectWhenFree(float dt);
  void storeSeatInfo(const std::string& user, const std::string& customData);
  int lowestUnclaimedSeat(const std::vector<std::string>& users, int seats) const;
  bool seatsHeld() const;
  void startWhenSeated();
  void foundTable(bool afterFailedJoin);
  void writeMySeatInfo(int seat);
  void takeSeat(int seat);

  shell::SceneFrame _frame{this};
  board::BoardLayout Layout;
  bool LayoutLoaded = false;
  bool BoardReady = false;
  int PopupShownFor = 0;  // the result the popup shows (0: hidden)
  int PopupNamed = 0;     // and the seat it names
  online::TableRules Table;
  online::TableRules::Effects StartEffects;  // what the start brought, shown once the play area is built
  // The table this player picked, created or joined; live answers for other tables are not read.
  std::string TableRoomId;
  bool StartPending = false;
  bool RecoverScheduled = false;
  bool PollScheduled = false;
  bool CreateButtonShown = false;
  // The overlays shown, oldest first; `overlay` is the last.
  std::vector<ShownOverlay> Overlays;
  // Texts the client could not send while not connected, sent in order after the recovery.
  std::vector<std::string> Outbox;
  bool TableBrokeUp = false;
  bool NoConnectionShown = false;
  // The names the seats' data gave, as they were when play started (`seatNames` then shows them
  // cleaned and told apart); a peer that sends its own name as given is still understood.
  std::string SeatGivenNames[board::kSeatSlots];
  // The table's users in its last live answer, and whether they filled it.
  std::vector<std::string> TableUsers;
  bool TableFull = false;
  // The seats that the users' seat data claim (user name -> seat), read in browse mode and
  // before play; the seat tables keep the first claim of each seat.
  std::map<std::string, int> SeatClaims;
  // Users and capacity of each listed table, by the row's tag.
  std::map<int, std::vector<std::string>> RowUsers;
  std::map<int, int> RowCapacity;
  int ConnectWaits = kClientChecks;  // checks left for a client that an earlier scene left busy
  bool HadConnection = false;  // a connect of this scene succeeded once

  // The chat log's latest part, as `chatLog` shows it.
  online::ChatHistory ChatShown;
  // A joiner's first live answer after its join is still to come: a table whose game has begun
  // without this player seats it no more.
  bool JoinCheckPending = false;
};
