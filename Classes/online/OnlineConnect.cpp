// From a connection to a full table: creating, matching or joining a table, agreeing on the seats
// and the board design through room and user custom data, polling until the table is full.
#include <algorithm>

#include "PlayWithMultiPlayer.h"
#include "online/ClientHandover.h"
#include "shell/GameGlobals.h"

using namespace engine;

// [SECTION] Connection results

void PlayWithMultiPlayer::onConnectDone(int result, int reasonCode) {
  // The outcome of an attempt that a scene started before it left is not this scene's connection.
  if (online::takeHandoverOutcome(result)) return;
  switch (result) {
    case Cloud::ResultCode::success:
      unscheduleRecover();
      HadConnection = true;
      break;
    case Cloud::ResultCode::success_recovered:
      unscheduleRecover();
      removeOverlaysThatWaitFor(WaitsFor::Reconnection);
      flushOutbox();
      // The model re-sends what others may have missed and asks for the table's users: a seat
      // may have left while this device was away, and its notification went nowhere.
      show(Table.recovered());
      return;
    case Cloud::ResultCode::connection_error_recoverable:
      scheduleRecover();
      return;
    default:
      unscheduleRecover();
      log("PlayWithMultiPlayer: connect result %d (reason %d)", result, reasonCode);
      if (result == Cloud::ResultCode::auth_error || result == Cloud::ResultCode::connection_error) {
        // Once connected, the service refused to resume this device's session (its allowance ran
        // out, or the name signed in elsewhere): nothing will reconnect, and the table has let it
        // go. Before that the service was never reached (a failed lookup, a refused sign-in, no
        // connection).
        if (HadConnection) showTableLost();
        else showNoConnection();
        return;
      }
      // This scene's first connect refused while the client was busy: connect once it is free.
      if (result == Cloud::ResultCode::bad_request && !playerName.empty() && !HadConnection && !playAreaCreated &&
          !isScheduled("connectWhenFree")) {
        --ConnectWaits;
        if (ConnectWaits > 0) schedule([this](float dt) { connectWhenFree(dt); }, kClientCheckInterval, "connectWhenFree");
      }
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
  if (afterFailedJoin) appendChatLine(online::cleanName(seatNames[1]) + " is the Table Leader.", 10);
}

// [SECTION] Room answers

void PlayWithMultiPlayer::onCreateRoomDone(Cloud::room_struct room) {
  if (room.result != Cloud::ResultCode::success) {
    log("PlayWithMultiPlayer: create room result %d", room.result);
    if (room.result == Cloud::ResultCode::connection_error && connectionDown()) showNoConnection();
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
    // A join refused for want of a connection founds no table on it.
    if (room.result == Cloud::ResultCode::connection_error) {
      if (connectionDown()) showNoConnection();
      return;
    }
    foundTable(true);
    return;
  }
  c->subscribeRoom(room.roomId);
  startGame();
  strRoomId = room.roomId;
  TableRoomId = room.roomId;
  JoinCheckPending = !roomCreated;
  if (joinedFromList) {
    connectPurpose = kPurposeListed;
    c->getLiveRoomInfo(room.roomId);
    takeSeat(mySeat);
    c->getLiveUserInfo(playerName);
    removeStartGameLayer();
    if (mySeat >= 1 && mySeat <= board::kMaxPlayers) {
      appendChatLine(online::cleanName(seatNames[mySeat]) + " has joined the game.", 10);
    }
    sendCardInfo();
    sendText(online::encodeNumbersMark(mySeat));
  } else if (!roomCreated) {
    c->getLiveRoomInfo(room.roomId);
    takeSeat(2);
    c->getLiveUserInfo(playerName);
    removeStartGameLayer();
    appendChatLine(online::cleanName(seatNames[2]) + " has joined the game.", 10);
    sendCardInfo();
    sendText(online::encodeNumbersMark(mySeat));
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
  if (JoinCheckPending && !playAreaCreated) {
    JoinCheckPending = false;
    if (refuseBegunTable(room)) return;
  }
  if (playAreaCreated) {
    show(Table.liveRoom(room.users));
    return;
  }
  if (TableBrokeUp) return;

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
  // A user who has left holds no seat any more.
  TableUsers = room.users;
  for (int s = 1; s <= board::kMaxPlayers; ++s) {
    if (s == mySeat || seatUserIds[s].empty()) continue;
    bool present = false;
    for (const std::string& user : TableUsers) present = present || user == seatUserIds[s];
    if (!present) {
      userLeftBeforePlay(seatUserIds[s]);
      if (TableBrokeUp) return;
    }
  }
  TableFull = setup && static_cast<int>(room.users.size()) == TotalNoOfPlayers;
  if (TableFull && seatsHeld()) {
    startWhenSeated();
    return;
  }
  // An automatch joiner polls like a listed joiner, so it also starts at a table of three or four;
  // a full table whose seats are not yet settled is polled until they are.
  if (connectPurpose == kPurposeListed && !waitingShown) {
    showReconnectingLayer("Waiting For User To Join.");
    waitingShown = true;
  }
  if (!PollScheduled && (connectPurpose == kPurposeListed || !roomCreated || TableFull)) {
    PollScheduled = true;
    schedule([this](float dt) { checkUserJoin(dt); }, kPollInterval, "checkUserJoin");
  }
}

// Play starts only when seats 1..N are each held by exactly one user of the table.
bool PlayWithMultiPlayer::seatsHeld() const {
  if (TotalNoOfPlayers < 2 || TotalNoOfPlayers > board::kMaxPlayers) return false;
  if (mySeat < 1 || mySeat > TotalNoOfPlayers) return false;
  std::set<std::string> holders;
  for (int s = 1; s <= TotalNoOfPlayers; ++s) {
    const std::string& user = seatUserIds[s];
    bool present = user == strUserId;
    for (const std::string& u : TableUsers) present = present || u == user;
    if (user.empty() || !present || !holders.insert(user).second) return false;
  }
  return static_cast<int>(holders.size()) == static_cast<int>(TableUsers.size());
}

void PlayWithMultiPlayer::startWhenSeated() {
  unschedule("checkUserJoin");
  PollScheduled = false;
  if (!StartPending) {
    StartPending = true;
    scheduleOnce([this](float dt) { startPlayArea(dt); }, kStartDelay, "startPlayArea");
  }
}

// The lowest seat from 2 (1 is the leader's) that none of these users' seat data claims; 0 when
// every seat up to `seats` is claimed.
int PlayWithMultiPlayer::lowestUnclaimedSeat(const std::vector<std::string>& users, int seats) const {
  for (int s = 2; s <= seats && s <= board::kMaxPlayers; ++s) {
    bool claimed = false;
    for (const std::string& user : users) {
      auto it = SeatClaims.find(user);
      claimed = claimed || (it != SeatClaims.end() && it->second == s);
    }
    if (!claimed) return s;
  }
  return 0;
}

// A peer's seat data before play: it takes a free seat, or moves its user to one. It never takes
// this player's seat or a seat another user holds. When two joiners claim one seat, the user whose
// name sorts later moves on to the lowest free seat, so both devices settle the same way.
void PlayWithMultiPlayer::storeSeatInfo(const std::string& user, const std::string& customData) {
  int seat = 0;
  std::string name;
  if (!online::readSeatInfo(customData, seat, name)) {
    log("PlayWithMultiPlayer: seat data of a user not usable");
    return;
  }
  SeatClaims[user] = seat;
  const bool atThisTable = std::find(TableUsers.begin(), TableUsers.end(), user) != TableUsers.end();
  if (seat == mySeat && mySeat != 1 && atThisTable && strUserId > user && !playAreaCreated) {
    std::vector<std::string> claimants{user};
    for (const std::string& u : TableUsers) {
      if (u != strUserId) claimants.push_back(u);
    }
    const int free = lowestUnclaimedSeat(claimants, TotalNoOfPlayers);
    if (free != 0) {
      log("PlayWithMultiPlayer: seat %d claimed by %s as well, moving to seat %d", seat, user.c_str(), free);
      seatUserIds[mySeat].clear();
      seatNames[mySeat].clear();
      takeSeat(free);
      writeMySeatInfo(free);
    }
  }
  if (seat == mySeat) {
    log("PlayWithMultiPlayer: refused seat data of %s for this player's seat %d", user.c_str(), seat);
    return;
  }
  if (!seatUserIds[seat].empty() && seatUserIds[seat] != user) {
    log("PlayWithMultiPlayer: refused seat data of %s for seat %d, held by another user", user.c_str(), seat);
    return;
  }
  for (int s = 1; s <= board::kMaxPlayers; ++s) {
    if (s != seat && s != mySeat && seatUserIds[s] == user) {
      seatUserIds[s].clear();
      seatNames[s].clear();
    }
  }
  seatNames[seat] = name;
  seatUserIds[seat] = user;
  if (TableFull && seatsHeld()) startWhenSeated();
}

void PlayWithMultiPlayer::onGetLiveUserInfoDone(Cloud::liveuser_struct user) {
  if (user.result != Cloud::ResultCode::success) return;
  const bool tableMode = OnlineGameType == 2 || OnlineGameType == 3;
  if (tableMode || joinedFromList) {
    // This player's own seat is set by this device alone, and the seats are frozen once play starts.
    if (user.name == strUserId) return;
    if (playAreaCreated) {
      log("PlayWithMultiPlayer: seat data after the start ignored");
      return;
    }
    storeSeatInfo(user.name, user.customData);
    return;
  }
  int claimed = 0;
  std::string ignored;
  if (online::readSeatInfo(user.customData, claimed, ignored)) SeatClaims[user.name] = claimed;
  if (!browsing || !roomListView || !roomListMenu || !roomListView->isVisible()) return;
  const std::string shown = online::cleanName(online::textAfter(user.customData, 'u'));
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
  // The seats may have changed since the start was scheduled (a user left or moved).
  if (!seatsHeld()) {
    log("PlayWithMultiPlayer: start put off, the seats are not settled");
    if (!PollScheduled) {
      PollScheduled = true;
      schedule([this](float dt) { checkUserJoin(dt); }, kPollInterval, "checkUserJoin");
    }
    return;
  }
  removeStartGameLayer();
  markTableBegun();
  // The names are settled now: shown cleaned and told apart, the same on every device, on the
  // turn bar and in the chat log alike.
  for (int s = 1; s < board::kSeatSlots; ++s) SeatGivenNames[s] = seatNames[s];
  online::distinctNames(seatNames, TotalNoOfPlayers);
  SetPlayerInfo();
  if (currentSeat == mySeat) {
    turnLabel->setString("Your Turn.");
  } else {
    turnLabel->setString(seatNames[currentSeat] + " Turn.");
  }
  CreatePlayArea();
  if (currentSeat == mySeat) setTouchEnabled(true);
  UiEnable();
  // What came before the board, and the start's own texts.
  show(std::move(StartEffects));
  StartEffects = {};
}

void PlayWithMultiPlayer::startGame() {}

// [SECTION] Begun tables and a lost table

// Every seated device marks the table once its game begins, so that whoever finds it later (from
// the list, by automatch, under a new name or the name of a seat that left) takes no seat there.
void PlayWithMultiPlayer::markTableBegun() {
  if (TableRoomId.empty()) return;
  if (Cloud::Client* c = client()) {
    c->setCustomRoomData(TableRoomId, online::writeTableSetup(BoardType, TotalNoOfPlayers, true));
  }
}

// Read from the first live answer after a join: a game that had begun then began without this
// player (the table was full before it came). It leaves before any board or seat is set up and,
// as after a join that found no place, founds a table of its own.
bool PlayWithMultiPlayer::refuseBegunTable(const Cloud::liveroom_struct& room) {
  if (!online::readTableBegun(room.customData)) return false;
  log("PlayWithMultiPlayer: the game at table %s has begun without this player; not seated", room.room.roomId.c_str());
  if (Cloud::Client* c = client()) c->leaveRoom(room.room.roomId);
  for (int s = 1; s < board::kSeatSlots; ++s) {
    seatUserIds[s].clear();
    seatNames[s].clear();
  }
  SeatClaims.clear();
  TableUsers.clear();
  TableFull = false;
  TableRoomId.clear();
  unschedule("checkUserJoin");
  PollScheduled = false;
  foundTable(true);
  return true;
}

// Said alone: the overlays waiting on a reconnection, a paused peer or a joiner all go with the
// table. The result popup, when shown, stays above it; the back key and the menu lead out.
void PlayWithMultiPlayer::showTableLost() {
  unschedule("checkUserJoin");
  unschedule("startPlayArea");
  unschedule("pollWhilePaused");
  PollScheduled = false;
  StartPending = false;
  NoConnectionShown = true;
  while (!Overlays.empty()) removeOverlayAt(Overlays.size() - 1);
  waitingShown = false;
  showReconnectingLayer("The table is lost: no connection to the game service.");
}
