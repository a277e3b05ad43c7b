// From a connection to a full table: creating, matching or joining a table, agreeing on the seats
// and the board design through room and user custom data, polling until the table is full.
#include "PlayWithMultiPlayer.h"
#include "shell/GameGlobals.h"

using namespace engine;

// [SECTION] Connection results

void PlayWithMultiPlayer::onConnectDone(int result, int reasonCode) {
  switch (result) {
    case Cloud::ResultCode::success:
      unscheduleRecover();
      break;
    case Cloud::ResultCode::success_recovered:
      unscheduleRecover();
      removeStartGameLayer();
      return;
    case Cloud::ResultCode::connection_error_recoverable:
      scheduleRecover();
      return;
    default:
      unscheduleRecover();
      log("PlayWithMultiPlayer: connect result %d (reason %d)", result, reasonCode);
      return;
  }
  Cloud::Client* c = client();
  if (!c) return;
  if (OnlineGameType == 2) {
    connectPurpose = kPurposeCreate;
    c->createRoom("test", "test", TotalNoOfPlayers);
    removeStartGameLayer();
    showReconnectingLayer("Waiting For User To Join.");
    writeMySeatInfo(1);
    takeSeat(1);
  } else if (OnlineGameType == 3) {
    writeMySeatInfo(2);
    c->joinRoomInUserRange(1, 1, true);
    TotalNoOfPlayers = 2;
  } else {
    JoinTable();
  }
}

// [SECTION] Seats of this player

void PlayWithMultiPlayer::writeMySeatInfo(int seat) {
  if (Cloud::Client* c = client()) c->setCustomUserData(strUserId, online::writeSeatInfo(seat, strUserName));
}

void PlayWithMultiPlayer::takeSeat(int seat) {
  if (seat < 1 || seat > board::kMaxPlayers) return;
  mySeat = seat;
  seatNames[seat] = strUserName;
  seatUserIds[seat] = strUserId;
}

// A failed join or a new table: this player founds a table and leads it.
void PlayWithMultiPlayer::foundTable(bool afterFailedJoin) {
  Cloud::Client* c = client();
  if (!c) return;
  connectPurpose = kPurposeCreate;
  c->createRoom("test", "test", TotalNoOfPlayers);
  removeStartGameLayer();
  showReconnectingLayer("Waiting For User To Join.");
  writeMySeatInfo(1);
  takeSeat(1);
  if (afterFailedJoin) appendChatLine(seatNames[1] + " is the Table Leader.", 10);
}

// [SECTION] Room answers

void PlayWithMultiPlayer::onCreateRoomDone(Cloud::room_struct room) {
  if (room.result != Cloud::ResultCode::success) {
    log("PlayWithMultiPlayer: create room result %d", room.result);
    return;
  }
  Cloud::Client* c = client();
  if (!c) return;
  roomCreated = true;
  c->joinRoom(room.roomId);
  strRoomId = room.roomId;
  TableRoomId = room.roomId;
  c->setCustomRoomData(strRoomId, online::writeTableSetup(BoardType, TotalNoOfPlayers));
}

void PlayWithMultiPlayer::onJoinRoomDone(Cloud::room_struct room) {
  Cloud::Client* c = client();
  if (!c) return;
  if (room.result != Cloud::ResultCode::success) {
    log("PlayWithMultiPlayer: join room result %d", room.result);
    foundTable(true);
    return;
  }
  c->subscribeRoom(room.roomId);
  startGame();
  strRoomId = room.roomId;
  TableRoomId = room.roomId;
  if (joinedFromList) {
    connectPurpose = kPurposeListed;
    c->getLiveRoomInfo(room.roomId);
    takeSeat(mySeat);
    c->getLiveUserInfo(playerName);
    removeStartGameLayer();
    if (mySeat >= 1 && mySeat <= board::kMaxPlayers) appendChatLine(seatNames[mySeat] + " has joined the game.", 10);
    sendCardInfo();
  } else if (!roomCreated) {
    c->getLiveRoomInfo(room.roomId);
    takeSeat(2);
    c->getLiveUserInfo(playerName);
    removeStartGameLayer();
    appendChatLine(seatNames[2] + " has joined the game.", 10);
    sendCardInfo();
  } else {
    c->getLiveUserInfo(playerName);
    PollScheduled = true;
    schedule([this](float dt) { checkUserJoin(dt); }, kPollInterval, "checkUserJoin");
  }
  browsing = false;
}

void PlayWithMultiPlayer::onSubscribeRoomDone(Cloud::room_struct room) {
  if (room.result != Cloud::ResultCode::success) {
    log("PlayWithMultiPlayer: subscribe room result %d", room.result);
    return;
  }
  if (Cloud::Client* c = client()) c->getLiveRoomInfo(room.roomId);
}

void PlayWithMultiPlayer::checkUserJoin(float) {
  if (Cloud::Client* c = client()) c->getLiveRoomInfo(strRoomId);
}

void PlayWithMultiPlayer::onGetLiveRoomInfoDone(Cloud::liveroom_struct room) {
  if (room.result != Cloud::ResultCode::success) return;
  if (connectPurpose == kPurposeBrowse) {
    buildTableRow(room);
    return;
  }
  if (connectPurpose != kPurposeCreate && connectPurpose != kPurposeListed) return;
  // Only the table this player sits at may set the design and the count (answers for other rows
  // of the list can still be in flight after a pick).
  if (!TableRoomId.empty() && room.room.roomId != TableRoomId) return;
  if (playAreaCreated) return;

  int design = 0, players = 0;
  const bool setup = online::readTableSetup(room.customData, design, players);
  if (setup) {
    BoardType = design;
    TotalNoOfPlayers = players;
  } else {
    log("PlayWithMultiPlayer: table set-up not usable");
  }
  Cloud::Client* c = client();
  for (const std::string& user : room.users) {
    if (user != strUserId && c) c->getLiveUserInfo(user);
  }
  if (setup && static_cast<int>(room.users.size()) == TotalNoOfPlayers) {
    unschedule("checkUserJoin");
    PollScheduled = false;
    if (!StartPending) {
      StartPending = true;
      scheduleOnce([this](float dt) { startPlayArea(dt); }, kStartDelay, "startPlayArea");
    }
    return;
  }
  // An automatch joiner polls like a listed joiner, so it also starts at a table of three or four.
  if (connectPurpose == kPurposeListed || !roomCreated) {
    if (connectPurpose == kPurposeListed && !waitingShown) {
      showReconnectingLayer("Waiting For User To Join.");
      waitingShown = true;
    }
    if (!PollScheduled) {
      PollScheduled = true;
      schedule([this](float dt) { checkUserJoin(dt); }, kPollInterval, "checkUserJoin");
    }
  }
}

void PlayWithMultiPlayer::onGetLiveUserInfoDone(Cloud::liveuser_struct user) {
  if (user.result != Cloud::ResultCode::success) return;
  const bool tableMode = OnlineGameType == 2 || OnlineGameType == 3;
  if (tableMode || joinedFromList) {
    if (tableMode && user.name == strUserId) return;
    int seat = 0;
    std::string name;
    if (!online::readSeatInfo(user.customData, seat, name)) {
      log("PlayWithMultiPlayer: seat data of a user not usable");
      return;
    }
    seatNames[seat] = name;
    seatUserIds[seat] = user.name;
    return;
  }
  if (!browsing || !roomListView || !roomListMenu || !roomListView->isVisible()) return;
  const std::string shown = online::textAfter(user.customData, 'u');
  for (Node* row : roomListMenu->getChildren()) {
    for (Node* entry : row->getChildren()) {
      if (entry->getTag() != 202) continue;
      for (Node* child : entry->getChildren()) {
        Label* label = dynamic_cast<Label*>(child);
        if (label && label->getName() == user.name) label->setString(shown);
      }
    }
  }
}

// [SECTION] Start of play

void PlayWithMultiPlayer::startPlayArea(float) {
  StartPending = false;
  if (playAreaCreated) return;
  removeStartGameLayer();
  SetPlayerInfo();
  if (currentSeat == mySeat) {
    turnLabel->setString("Your Turn.");
  } else {
    turnLabel->setString(seatNames[currentSeat] + " Turn.");
  }
  CreatePlayArea();
  if (currentSeat == mySeat) setTouchEnabled(true);
  UiEnable();
}

void PlayWithMultiPlayer::startGame() {}
