#pragma once
// The marks a table's devices add to the game messages, each ignored by a reader of the listed
// keys and by the previous version:
// - a move carries the card played and the mover's hand before it after the keys "p" and "h"
//   ("c2n3s45t1q7p45h45,11,3,9,20,31"), and "x1" before them when the mover's draw after it
//   failed ("c2n3s45t1q7x1p45h..."): a reader of "c", "n", "s", "t" (and "q") finds those first,
//   so the rest is never read;
// - a relay of a move made by a seat that has gone is "z0c<relayer>q2r<move>i": a reader of the
//   listed keys takes it for an empty hand of the relayer, the previous version for a numbering
//   mark; the move inside is the gone seat's text as it was sent.
// Plain functions, no engine.

#include <string>
#include <vector>

namespace online {

std::string encodeMoveWithHand(int seat, int next, int cell, int type, int number, int card,
                               const std::vector<int>& before, bool drawFailed = false);
// The move says that its mover's draw after it failed: the game ends for lack of cards there.
bool readDrawFailed(const std::string& move);
// The card and hand a move carries; false when it carries none (or they do not read as cards).
bool readMoveHand(const std::string& text, int& card, std::vector<int>& before);

std::string encodeRelay(int relayer, const std::string& move);
// True for a relay; `move` is the text inside.
bool readRelay(const std::string& text, std::string& move);

}  // namespace online
