#pragma once
// What the runner's online files share during one run: the stand-in service and its keys, the
// scripted players (each its process, its state and its own view of the table), the table they
// sit at, the lines waiting for the trace's next frame, and what the trace keeps of the game
// scene past its end. One instance, made on first use and kept until the process ends; main
// thread only.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "CloudServiceProcess.h"
#include "OnlinePeerTable.h"
#include "board/BoardLayout.h"

class PlayWithMultiPlayer;

namespace runner::detail {

// Real time within which an answer of the service or of a scripted player must come: a hang
// guard, far above the milliseconds they take.
constexpr double kAnswerSeconds = 20.0;

struct Peer {
  std::string name;  // as shown: "Bob"
  std::string id;    // the multiplayer user name: "bob"
  int seat = 0;
  tessaroo::testing::ChildProcess process;
  bool up = false;      // the process runs and its output is open
  bool paused = false;  // stopped by a signal
  bool stopped = false;
  bool seated = false;
  bool signedIn = false;  // connected to the service under its user name
  std::deque<std::string> heard;  // listener lines, oldest first, not yet waited for
  PeerTable table;
};

struct OnlineState {
  std::unique_ptr<cloud_testing::CloudServiceProcess> service;
  bool serviceTried = false;
  std::string apiKey;
  std::string secretKey;
  std::vector<std::unique_ptr<Peer>> peers;
  std::vector<std::string> news;  // lines for the trace's next frame
  std::string room;               // the table the scripted players sit at
  board::BoardLayout layout;
  bool layoutLoaded = false;
  int moves = 0;        // moves of the current game, for the checksum lines
  bool raw = false;     // raw message texts beside the game lines
  std::string sceneUser;  // the game's multiplayer user name and seat, kept past the scene's end
  int sceneSeat = 0;
  std::string sceneName;
  int playedCard = 0;   // the card of the player's last move, for a wild card's line
  int deckCells = 0;    // 0, or the cards run out once more cells than this are occupied
  const PlayWithMultiPlayer* deckGame = nullptr;  // the game whose deck was lowered
};

OnlineState& state();

Peer* peerNamed(const std::string& name);
Peer* peerAtSeat(int seat);
// The seat of a user at the game's table, as every player there knows it; 0 for a stranger.
int seatOfUser(const std::string& user);
// The name of the player at a seat, "seat N" for an empty one.
std::string nameOfSeat(int seat);
// A multiplayer user as the trace names it ("Bob", "You (Ada Lovelace)"), seated or not; the user
// name itself for a stranger.
std::string nameOfUser(const std::string& user);

}  // namespace runner::detail
