/*
 * Holds the one shared state and translates between users, seats and names. The game's own player
 * is matched through the values kept from its scene, the scripted ones through the list of peers.
 */
#include "OnlineSession.h"

#include "OnlineScene.h"
#include "online/PlayWithMultiPlayer.h"

namespace runner::detail {

OnlineState& state() {
  static OnlineState s;
  return s;
}

Peer* peerNamed(const std::string& name) {
  for (auto& p : state().peers) {
    if (p->name == name) return p.get();
  }
  return nullptr;
}

Peer* peerAtSeat(int seat) {
  for (auto& p : state().peers) {
    if (p->seated && p->seat == seat) return p.get();
  }
  return nullptr;
}

int seatOfUser(const std::string& user) {
  // Until a game has been seen the kept name is empty, and must not match an empty user.
  if (!state().sceneUser.empty() && user == state().sceneUser) return state().sceneSeat;
  for (auto& p : state().peers) {
    if (p->seated && p->id == user) return p->seat;
  }
  return 0;
}

std::string nameOfSeat(int seat) {
  if (Peer* p = peerAtSeat(seat)) return p->name;
  // Seat 0 means no seat, and is also the kept seat's starting value.
  if (seat != 0 && seat == state().sceneSeat) return state().sceneName;
  return "seat " + std::to_string(seat);
}

std::string nameOfUser(const std::string& user) {
  // The game's own player, before its board (and the name kept from it) exists.
  const PlayWithMultiPlayer* g = shownGame();
  if (g && !user.empty() && user == g->playerName) {
    // Before a seat is given there is no name to show, just "You".
    return g->mySeat >= 1 && g->mySeat <= board::kMaxPlayers ? seatName(*g, g->mySeat) : "You";
  }
  if (!user.empty() && user == state().sceneUser && !state().sceneName.empty()) return state().sceneName;
  for (auto& p : state().peers) {
    if (p->id == user) return p->name;
  }
  return user;
}

}  // namespace runner::detail
