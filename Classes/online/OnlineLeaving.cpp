// Players who leave the table for good (the service's "user left room": a quit, a session ended
// after its recovery allowance or replaced by a fresh sign-in under the same name), and a connect
// that never reached the service. Nobody waits on a seat that is gone.
#include <algorithm>

#include "PlayWithMultiPlayer.h"
#include "shell/GameGlobals.h"

using namespace engine;

// [SECTION] The notification

void PlayWithMultiPlayer::onUserLeftRoom(Cloud::room_struct room, std::string user) {
  // Only this table's users count; this player's own leave is never announced to it.
  if (user.empty() || user == strUserId || TableRoomId.empty() || room.roomId != TableRoomId) return;
  if (!playAreaCreated) {
    userLeftBeforePlay(user);
    return;
  }
  const int seat = seatOfUser(user);
  if (seat == 0 || seat == mySeat || seat > seatCount) return;
  seatLeft(seat);
}

// [SECTION] During play

// The service sends its notifications to every device in one order, so every device ends here at
// the same move, with the same seat gone. A game already decided keeps its result.
void PlayWithMultiPlayer::seatLeft(int seat) {
  if (seat < 1 || seat > board::kMaxPlayers) return;
  const std::string user = seatUserIds[seat];
  if (user.empty() || !GoneUsers.insert(user).second) return;
  log("PlayWithMultiPlayer: %s (seat %d) left the table", user.c_str(), seat);
  PausedUsers.erase(user);
  removeOverlaysOf(user);
  if (gameOver || gameResult != 0) return;
  GoneSeat = seat;
  gameResult = kResultSeatLeft;
  setTouchEnabled(false);
  if (!isScheduled("DisplayCompletePopup")) {
    scheduleOnce([this](float dt) { DisplayCompletePopup(dt); }, kPopupDelay, "DisplayCompletePopup");
  }
}

void PlayWithMultiPlayer::checkSeatsStillThere(const std::vector<std::string>& users) {
  for (int s = 1; s <= seatCount && s <= board::kMaxPlayers; ++s) {
    const std::string& user = seatUserIds[s];
    if (s == mySeat || user.empty() || GoneUsers.count(user)) continue;
    if (std::find(users.begin(), users.end(), user) == users.end()) seatLeft(s);
  }
}

// While a seat is paused the table's users are read now and then: a pause that outlives the
// recovery allowance ends in a leave, and its notification may have gone to this device while
// it was itself away.
void PlayWithMultiPlayer::pollWhilePaused(float) {
  if (PausedUsers.empty() || !playAreaCreated || gameOver || gameResult != 0) {
    unschedule("pollWhilePaused");
    return;
  }
  if (clientConnected()) client()->getLiveRoomInfo(TableRoomId);
}

// [SECTION] Before play

void PlayWithMultiPlayer::userLeftBeforePlay(std::string user) {
  if (TableBrokeUp) return;
  SeatClaims.erase(user);
  TableUsers.erase(std::remove(TableUsers.begin(), TableUsers.end(), user), TableUsers.end());
  TableFull = false;
  const int seat = seatOfUser(user);
  if (seat == 0 || seat == mySeat) return;
  seatUserIds[seat].clear();
  seatNames[seat].clear();
  log("PlayWithMultiPlayer: %s left seat %d before play", user.c_str(), seat);
  if (seat == 1) {
    // Only the leader's device founds a table's seats: without it the table cannot fill again.
    TableBrokeUp = true;
    unschedule("checkUserJoin");
    unschedule("startPlayArea");
    PollScheduled = false;
    StartPending = false;
    removeStartGameLayer();
    showReconnectingLayer("The table broke up.");
    if (Cloud::Client* c = client()) c->leaveRoom(strRoomId);
    return;
  }
  // The table waits for a player again; a start already due finds the seat free and is put off.
  bool waiting = false;
  for (const ShownOverlay& shown : Overlays) waiting = waiting || shown.waitsFor == WaitsFor::Other;
  if (!waiting) {
    showReconnectingLayer("Waiting For User To Join.");
    waitingShown = true;
  }
  if (!PollScheduled) {
    PollScheduled = true;
    schedule([this](float dt) { checkUserJoin(dt); }, kPollInterval, "checkUserJoin");
  }
}

// [SECTION] No connection

bool PlayWithMultiPlayer::connectionDown() const {
  const Cloud::Client* c = client();
  return c == nullptr || c->getState() == Cloud::ConnectionState::disconnected;
}

// Said once; the back key leads out as from any overlay, and no table is founded meanwhile.
void PlayWithMultiPlayer::showNoConnection() {
  if (NoConnectionShown) return;
  NoConnectionShown = true;
  unschedule("checkUserJoin");
  PollScheduled = false;
  removeStartGameLayer();
  showReconnectingLayer("No connection to the game service.");
}
