#pragma once
// The life a signed-in player pays on the way into a game: against the computer (a replay
// included) or online. Main thread only.

namespace shell {

// Queued when a life could not be written to the lives file, claimed or spent.
inline constexpr char kLifeNotSavedMessage[] = "The Life could not be saved. Try again later.";

// Spends one life and sets TotalLife to the count left. False when the lives file did not take
// the spend: the count stays as it was (a spend that is not on disk would give the life back at
// the next start), kLifeNotSavedMessage is queued, and the caller must not start the game.
bool spendLifeForGame();

}  // namespace shell
