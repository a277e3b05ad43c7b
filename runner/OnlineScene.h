#pragma once
// The game's online scenes as the runner finds them in the engine's scene graph: the online game
// while it runs (and once its board is ready), whether an online scene shows, the result popup,
// the names the scene gives its seats and the hand it shows. Read afresh on every call, nothing
// kept; main thread.

#include <string>

#include "board/CardDraws.h"

class PlayWithMultiPlayer;

namespace runner::detail {

// The online game while it is the running scene (not while it slides in or out).
PlayWithMultiPlayer* runningGame();
// The online game while it is the scene shown or sliding in.
PlayWithMultiPlayer* shownGame();
// The running game once its play area and board are ready.
PlayWithMultiPlayer* readyGame();
// The online lobby, the table options or the online game is the scene shown (or sliding in).
bool onlineSceneShowing();
// The result popup is up and says something.
bool popupShown(const PlayWithMultiPlayer& g);
// A seat's name as the scene shows it, "You (NAME)" for the player's own; "nobody" off the table.
std::string seatName(const PlayWithMultiPlayer& g, int seat);

// The player's hand as the scene shows it.
board::Hand sceneHand(const PlayWithMultiPlayer& g);

}  // namespace runner::detail
