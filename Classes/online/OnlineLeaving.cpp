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
    Table.userLeftBeforeStart(user);
    userLeftBeforePlay(user);
    return;
  }
  log("PlayWithMultiPlayer: %s left the table", user.c_str());
  show(Table.userGone(user));
}

// While a seat is paused the table's users are read now and then: a pause that outlives the
// recovery allowance ends in a leave, and its notification may have gone to this device while
// it was itself away. A game with a result waits for nobody.
void PlayWithMultiPlayer::pollWhilePaused(float) {
  if (Table.waitingFor().empty() || !playAreaCreated || gameResult != 0) {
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
