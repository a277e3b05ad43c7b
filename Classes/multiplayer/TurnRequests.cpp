// Turn-based game requests of the current room.
#include "multiplayer/Client.h"
#include "multiplayer/internal/Requests.h"

namespace Cloud {

using detail::JsonRequest;
using detail::textsRefusal;

namespace {

// The service always returns at most this many moves: the request carries no count of its own.
constexpr int kMoveHistoryCount = 5;

}  // namespace

// The connection is tested before the text, so without one the refusal is connection_error even if
// nextTurn could not be carried either. A refusal reaches the listener before this call returns,
// and nothing is sent.
void Client::startGame(bool isDefaultLogic, std::string nextTurn) {
  int refusal = canSendRequest() ? textsRefusal({&nextTurn}) : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (turnBasedRoomListener != nullptr) turnBasedRoomListener->onStartGameDone(refusal);
    return;
  }
  JsonRequest json;
  json.flag("isDefaultLogic", isDefaultLogic).text("nextTurn", nextTurn);
  sendRequest(RequestType::start_game, json.print());
}

void Client::stopGame() {
  if (!canSendRequest()) {
    if (turnBasedRoomListener != nullptr) turnBasedRoomListener->onStopGameDone(ResultCode::connection_error);
    return;
  }
  // This request has no parameters, so its payload is an empty string rather than an empty JSON
  // object.
  sendRequest(RequestType::stop_game, std::string());
}

void Client::getMoveHistory() {
  if (!canSendRequest()) {
    if (turnBasedRoomListener != nullptr) {
      // The listener method takes a list of moves in every case, so a refusal passes an empty one
      // along with the code.
      turnBasedRoomListener->onGetMoveHistoryDone(ResultCode::connection_error, std::vector<move_struct>());
    }
    return;
  }
  JsonRequest json;
  json.number("count", kMoveHistoryCount);
  sendRequest(RequestType::get_move_history, json.print());
}

// Both texts travel in one payload, so either of them can refuse the whole move: a good moveData
// with an unfit nextTurn gives bad_request and sends neither.
void Client::sendMove(std::string moveData, std::string nextTurn) {
  int refusal = canSendRequest() ? textsRefusal({&moveData, &nextTurn}) : ResultCode::connection_error;
  if (refusal != ResultCode::success) {
    if (turnBasedRoomListener != nullptr) turnBasedRoomListener->onSendMoveDone(refusal);
    return;
  }
  JsonRequest json;
  json.text("moveData", moveData).text("nextTurn", nextTurn);
  sendRequest(RequestType::move, json.print());
}

void Client::setNextTurn(std::string nextTurn) {
  int refusal = canSendRequest() ? textsRefusal({&nextTurn}) : ResultCode::connection_error;
  // Only a request that passed both checks goes on. On this path the method itself makes no
  // listener call.
  if (refusal != ResultCode::success) {
    if (turnBasedRoomListener != nullptr) turnBasedRoomListener->onSetNextTurnDone(refusal);
    return;
  }
  JsonRequest json;
  json.text("nextTurn", nextTurn);
  sendRequest(RequestType::set_next_turn, json.print());
}

}  // namespace Cloud
