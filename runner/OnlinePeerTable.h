#pragma once
// A scripted online player's own view of its table, kept as that player's device keeps it: the
// board of the table's design, whose turn it is, every seat's lines and its own hand. It changes
// only by the moves the player makes and the moves it receives, with the board game's rules, so
// its checksum can be compared with the game scene's after every move. Plain code, no engine
// node; main thread.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "board/BoardLayout.h"
#include "board/BoardRules.h"
#include "board/CardDraws.h"

namespace runner {

struct PeerMove {
  int type = 0;  // online::MoveType; 0: no move possible
  int cell = 0;  // 0 for a discard
  int slot = 0;  // hand slot played
  int card = 0;  // the card played
};

class PeerTable {
 public:
  // A table of `players` seats (2..4) on the layout's `design`, this player at `seat`, its hand
  // dealt from `seed`. The hand size and lines to win are the online game's for that count.
  void setUp(const board::BoardLayout& layout, int design, int players, int seat, unsigned seed);
  bool ready() const { return _seats > 0; }

  // A move received from the user at `senderSeat`, checked as a device checks it (the sender's
  // own seat, on its turn, a cell that fits the move, and its place in the game when it carries
  // one: `number` 0 for none); "" when applied, kCopy for a move already applied (sent again
  // after a loss), else why it is refused.
  static constexpr const char* kCopy = "a copy of a move already applied";
  std::string receive(int senderSeat, int seat, int cell, int type, int number = 0);
  // A hand received from the user at `senderSeat` (its `cards`, 0 for an empty piece; `valid`
  // false when the list held a number out of range): "" when taken, else why it is refused. A
  // short hand from the seat that moved last tells that its draw failed: no more cards.
  std::string receiveHand(int senderSeat, int seat, const std::vector<int>& cards, bool valid = true);
  // Moves applied so far; this player's next move is number moves() + 1.
  int moves() const { return _moves; }
  // This player's move on its turn, as the computer player chooses: the first card of its hand
  // that has a free cell, on the lowest such cell; a discard of slot 1 when no card fits.
  PeerMove choose() const;
  // Applies the player's own move and draws the slot's replacement (a computer seat's draw, with
  // the online game's threshold); a failed draw leaves the slot 0 and ends the game once the
  // move is applied, the move and that hand still to be sent.
  void play(const PeerMove& move);

  // The cards run out as soon as more than `cells` cells are occupied, corners included (the
  // game's own limit is 96 - hand size), as a scenario lowers it on every device.
  void lowerDeck(int cells) { _deckHand = 96 - cells; }

  std::uint64_t checksum() const;
  int seat() const { return _seat; }
  int seats() const { return _seats; }
  int currentSeat() const { return _currentSeat; }
  bool over() const { return _over; }
  const board::BoardState& board() const { return _board; }
  std::vector<int> hand() const;
  // The lines completed by the last move (0, or the cells of the line).
  const std::vector<int>& lastLine() const { return _lastLine; }
  int lines(int seat) const { return seat >= 1 && seat < board::kSeatSlots ? _lines[seat] : 0; }
  int linesToWin() const { return _linesToWin; }

 private:
  void apply(int seat, int cell, int type);
  void endIfMoverCannotDraw();

  board::BoardState _board;
  board::SeatTable _table;
  board::Hand _hand;
  std::mt19937 _random;
  int _seat = 0;
  int _seats = 0;
  int _currentSeat = 1;
  int _linesToWin = 0;
  int _lines[board::kSeatSlots] = {};
  int _moves = 0;
  bool _over = false;
  bool _noMoreCards = false;
  int _deckHand = 0;        // the hand size the draw's threshold is read from
  int _lastMover = 0;       // the seat of the last move applied
  int _outOfCardsSeat = 0;  // the seat whose hand came short, 0 for none
  std::vector<int> _lastLine;
};

}  // namespace runner
